/*
 * Checks that pricing a change of one or two cells against a stored base layout gives the same
 * total as pricing the changed layout from scratch. Random networks and layouts come from seeded
 * generators, so each run draws the same sequence. The base is set first, trial flips are priced
 * against it, and then a flip is applied to both the base and the test's own copy, which have to
 * stay in step. A second test covers the evaluation counter and the refusal of bad input.
 */
#include "core/cost/literature_moves.h"
#include "core/cost/literature_cost.h"
#include "core/network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace rcplan {
namespace {

using Grid = std::vector<std::int32_t>;

Network random_network(std::mt19937& random, std::int32_t size)
{
    std::uniform_int_distribution<std::int32_t> call(0, 99);
    std::uniform_int_distribution<std::int32_t> update(0, 199);
    Network network(size);
    // Braced initialisers run left to right, so the update weight is drawn before the call weight;
    // swapping them would change every seeded network.
    for (Cell& cell : network.cells())
        cell = Cell{0, update(random), call(random)};
    // The total is derived from the call weights, so it is computed once they are all filled in.
    network.compute_total_call_weight();
    return network;
}

Grid random_layout(std::mt19937& random, std::int32_t cells, double share, bool odd_flags)
{
    std::uniform_real_distribution<double> real(0.0, 1.0);
    Grid layout(static_cast<std::size_t>(cells));
    for (std::int32_t& flag : layout) {
        flag = real(random) < share ? 1 : 0;
        // About one flag in ten becomes 2 or -3, values that have to be priced like 0.
        if (odd_flags && real(random) < 0.1)
            flag = real(random) < 0.5 ? 2 : -3;
    }
    return layout;
}

// Takes the layout by value, so the caller's copy stays as it was. Flags other than 1 become 0
// before the flips: a cell holding 2 ends as 1, and one holding 1 ends as 0. A cell listed twice
// would flip back.
Grid flipped(Grid layout, std::initializer_list<std::int32_t> cells)
{
    for (std::int32_t& flag : layout)
        flag = flag == 1 ? 1 : 0;
    for (const std::int32_t p : cells)
        layout[static_cast<std::size_t>(p)] ^= 1;
    return layout;
}

// Every flip and pair of flips priced by change equals the whole pricing of the
// flipped layout, before and after the base takes some of them; pairs are often
// neighbours, whose areas overlap.
TEST(LiteratureMoveCost, SameAsWholePricing)
{
    std::mt19937 random(161803);
    std::atomic<std::int64_t> count{0};
    LiteratureMoveCost moves(count);
    LiteratureCost whole(count);
    int failures = 0;
    const auto expect = [&](const Network& network, const Grid& layout, CostTotal priced, const char* what) {
        const CostTotal expected = whole.layout_total(network, layout);
        // Each mismatch is counted but only the first five are printed; the check after the loops
        // fails on any.
        if (priced != expected && ++failures <= 5)
            ADD_FAILURE() << what << " on " << layout_text(layout) << " of size " << network.size() << ": "
                          << cost_total_text(priced) << " against " << cost_total_text(expected);
    };
    for (int round = 0; round < 600; ++round) {
        // Sizes run 1 to 12 for 500 rounds, then 20 to 44 for the last 100.
        const std::int32_t size = round < 500 ? 1 + round % 12 : 20 + round % 25;
        const double share = static_cast<double>(round % 11) / 10.0;  // 0, 0.1 ... 1
        const Network network = random_network(random, size);
        const std::int32_t cells = network.cell_count();
        Grid layout = random_layout(random, cells, share, round % 3 == 2);
        ASSERT_EQ(moves.set_base(network, layout), whole.layout_total(network, layout));
        std::uniform_int_distribution<std::int32_t> cell(0, cells - 1);
        for (int step = 0; step < 6; ++step) {
            // All eight trials compare with the same layout, so pricing a flip must leave the base
            // unchanged.
            for (int trial = 0; trial < 8; ++trial) {
                const std::int32_t p = cell(random);
                expect(network, flipped(layout, {p}), moves.flipped_total(p), "one flip");
                if (cells < 2)
                    continue;
                std::int32_t q = cell(random);
                if (trial % 2 == 0) {  // a neighbour of p where there is one
                    const std::int32_t r = p / size, c = p % size;
                    // With size 5 and p = 7 (row 1, column 2), trials 0 and 4 give q = 12 below,
                    // trials 2 and 6 give q = 8 to the right. On the last row or column the random
                    // q stays.
                    const std::int32_t nr = r + (trial % 4 == 0 ? 1 : 0), nc = c + (trial % 4 == 0 ? 0 : 1);
                    if (nr < size && nc < size)
                        q = nr * size + nc;
                }
                if (q == p)
                    continue;
                expect(network, flipped(layout, {p, q}), moves.flipped_total(p, q), "two flips");
            }
            // The base takes a flip (or two) and is priced again by change.
            const std::int32_t p = cell(random);
            // This also turns odd flags into 0, so the comparison below expects the base to hold
            // only 0 and 1 after a flip.
            layout = flipped(layout, {p});
            moves.flip(p);
            EXPECT_EQ(Grid(moves.base_layout().begin(), moves.base_layout().end()), layout);
            expect(network, layout, moves.base_total(), "base after a flip");
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(LiteratureMoveCost, CountsAndErrors)
{
    std::mt19937 random(3);
    const Network network = random_network(random, 4);
    std::atomic<std::int64_t> count{0};
    LiteratureMoveCost moves(count);
    EXPECT_THROW(moves.flipped_total(0), std::invalid_argument);  // no base yet
    EXPECT_THROW(moves.set_base(network, Grid(15, 0)), std::invalid_argument);
    EXPECT_EQ(count.load(), 0);
    moves.set_base(network, Grid(16, 0));
    moves.flipped_total(3);
    moves.flipped_total(3, 4);
    moves.flip(3);
    moves.flip(4, 5);
    // Five calls succeeded since the count was 0, yet it stands at 3: not every call counts as an
    // evaluation.
    EXPECT_EQ(count.load(), 3);
    struct Case {
        std::int32_t p, q;
        const char* message;
    };
    // Cells of a 4 by 4 network run from 0 to 15, so 16 is the first one past the end.
    const Case cases[] = {
        {-1, 2, "cell -1 outside a network of 16 cells"},
        {2, 16, "cell 16 outside a network of 16 cells"},
        {5, 5, "the same cell 5 flipped twice"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.message);
        try {
            moves.flipped_total(tc.p, tc.q);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), tc.message);
        }
        EXPECT_THROW(moves.flip(tc.p, tc.q), std::invalid_argument);
    }
    EXPECT_THROW(moves.flipped_total(16), std::invalid_argument);
    // The refused calls above add nothing to the count.
    EXPECT_EQ(count.load(), 3);
}

} // namespace
} // namespace rcplan
