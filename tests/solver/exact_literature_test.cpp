// The exact solvers on the literature's cost model: its symmetric hexagonal
// neighbourhood, checked against a literal pricing and the published 4 x 4 optima.

#include <gtest/gtest.h>

#include <cstdint>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "solver/exact_branch_and_bound.h"
#include "solver/exact_enumeration.h"
#include "core/network_file.h"
#include "solver/exact_pricer.h"

namespace rcplan::solver {
namespace {

// The hexagonal neighbours of (r, c), odd columns shifted down.
std::vector<std::int32_t> hexagonal_neighbours(std::int32_t n, std::int32_t p)
{
    // Cells are numbered row by row, p = r * n + c: with n = 4, cell 6 is row 1, column 2.
    const std::int32_t r = p / n;
    const std::int32_t c = p % n;
    std::vector<std::pair<std::int32_t, std::int32_t>> steps = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // Even columns reach diagonally into the row above and odd columns into the row below, which
    // makes the relation symmetric: with n = 4, cell 5 in column 1 lists cell 8, and cell 8 in
    // column 0 lists cell 5. Changing one branch without the other would break this.
    if (c % 2 == 0) {
        steps.push_back({-1, -1});
        steps.push_back({-1, 1});
    } else {
        steps.push_back({1, -1});
        steps.push_back({1, 1});
    }
    std::vector<std::int32_t> cells;
    // Row and column are tested apart, since an index alone would run on from the end of one row
    // to the start of the next. With n = 4, cell 0 keeps two of its six steps, to cells 4 and 1.
    for (const auto& [dr, dc] : steps)
        if (r + dr >= 0 && r + dr < n && c + dc >= 0 && c + dc < n)
            cells.push_back((r + dr) * n + c + dc);
    return cells;
}

// The model word for word: ordinary areas by breadth-first search; a reporting
// cell's vicinity is 1 + the cells of the areas it touches, an ordinary cell's
// the largest among the reporting cells touching its area.
std::int64_t literal_hexagonal_total(const Network& network, LayoutMask layout)
{
    const std::int32_t n = network.size();
    const std::int32_t cells = network.cell_count();
    const auto reporting = [&](std::int32_t p) { return (layout >> p & 1u) != 0; };
    // With no reporting cell the steps below would add up to 0, so this case is priced apart: each
    // call costs all the cells. It relies on total_call_weight being summed already.
    if (layout == 0)
        return cells * network.total_call_weight;
    // -1 marks a cell without an area. Reporting cells keep it to the end, and the neighbour
    // lookup in the pricing loop relies on that to pass them over.
    std::vector<std::int32_t> area(static_cast<std::size_t>(cells), -1);
    std::vector<std::int32_t> area_size;
    for (std::int32_t p = 0; p < cells; ++p) {
        if (reporting(p) || area[static_cast<std::size_t>(p)] >= 0)
            continue;
        // The id is the index that the entry pushed next gets in area_size, so area_size.back() is
        // this area's count for the whole search.
        const auto id = static_cast<std::int32_t>(area_size.size());
        area_size.push_back(0);
        std::queue<std::int32_t> open;
        open.push(p);
        area[static_cast<std::size_t>(p)] = id;
        while (!open.empty()) {
            const std::int32_t at = open.front();
            open.pop();
            ++area_size.back();
            for (const std::int32_t next : hexagonal_neighbours(n, at)) {
                if (!reporting(next) && area[static_cast<std::size_t>(next)] < 0) {
                    // A cell gets its id when queued, not when taken out; otherwise one reached
                    // from two neighbours could be queued and counted twice.
                    area[static_cast<std::size_t>(next)] = id;
                    open.push(next);
                }
            }
        }
    }
    std::vector<std::int32_t> vicinity(static_cast<std::size_t>(cells), 0);
    // Indexed by area id. The loop over the reporting cells must finish before the last loop reads
    // it, since any later reporting cell can still raise an entry.
    std::vector<std::int32_t> area_largest(area_size.size(), 0);
    std::int64_t total = 0;
    for (std::int32_t p = 0; p < cells; ++p) {
        if (!reporting(p))
            continue;
        // Fresh for each reporting cell, so an area it touches on several sides adds its size
        // once. With n = 4 and only cell 5 reporting, the other 15 cells form one area touched on
        // six sides, and value is 1 + 15 = 16.
        std::vector<bool> touched(area_size.size(), false);
        std::int32_t value = 1;
        for (const std::int32_t next : hexagonal_neighbours(n, p)) {
            const std::int32_t a = area[static_cast<std::size_t>(next)];
            if (a >= 0 && !touched[static_cast<std::size_t>(a)]) {
                touched[static_cast<std::size_t>(a)] = true;
                value += area_size[static_cast<std::size_t>(a)];
            }
        }
        // Runs after value is complete, because each touched area has to be offered the whole
        // vicinity and not the sum so far.
        for (std::size_t a = 0; a < touched.size(); ++a)
            if (touched[a])
                area_largest[a] = std::max(area_largest[a], value);
        // The casts come before the products, so these are computed in 64 bits.
        total += 10 * static_cast<std::int64_t>(network[p].update_weight) +
                 static_cast<std::int64_t>(network[p].call_weight) * value;
    }
    // The grid is connected, so once any cell reports, every area touches a reporting cell and its
    // largest value is at least 2.
    for (std::int32_t p = 0; p < cells; ++p)
        if (!reporting(p))
            total += static_cast<std::int64_t>(network[p].call_weight) *
                     area_largest[static_cast<std::size_t>(area[static_cast<std::size_t>(p)])];
    return total;
}

// The seed is set before the draw, so equal arguments give the same network in every test here.
Network generated(std::int32_t size, std::uint32_t seed)
{
    RandomSource random;
    random.seed = seed;
    return generate_network(size, random);
}

TEST(HexagonalMaskPricer, TotalsAsTheLiteralModel)
{
    // A fixed seed makes the layouts the same on every run, so a failure can be repeated.
    std::mt19937_64 draw(11);
    for (std::int32_t size = 1; size <= largest_exact_size; ++size) {
        const Network network = generated(size, static_cast<std::uint32_t>(size));
        const MaskPricer pricer(network, MaskMoves::hexagonal);
        for (int k = 0; k < 300; ++k) {
            // The AND clears bits beyond the network's cells. Each further draw halves the
            // expected share of reporting cells, giving about 1/2, 1/4 and 1/8 for k % 3 of 0, 1
            // and 2; the sparse layouts leave larger areas to search. The first layout is then
            // emptied to reach the case priced apart.
            LayoutMask layout = draw() & pricer.all_cells();
            if (k % 3 == 1)
                layout &= draw();
            if (k % 3 == 2)
                layout &= draw() & draw();
            if (k == 0)
                layout = 0;
            SCOPED_TRACE(mask_layout_text(layout, pricer.cell_count()));
            EXPECT_EQ(pricer.total(layout), literal_hexagonal_total(network, layout));
        }
    }
}

// Both lists must hold 16 values, in row order. The flag is set to 0 since the layouts to price
// come as masks.
Network network_of(const std::vector<std::int32_t>& calls, const std::vector<std::int32_t>& updates)
{
    Network network(4);
    for (std::int32_t p = 0; p < 16; ++p)
        network[p] = Cell{0, updates[static_cast<std::size_t>(p)], calls[static_cast<std::size_t>(p)]};
    // The cells were assigned directly, so the total is summed here, before a pricer is built on
    // the network.
    network.compute_total_call_weight();
    return network;
}

// The three published 4 x 4 networks: their totals are exact optima.
TEST(HexagonalExactSearch, PublishedFourByFourOptima)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> calls;
        std::vector<std::int32_t> updates;
        std::int64_t total;
    };
    const Case cases[] = {
        {"TN1",
         {484, 377, 284, 518, 365, 1355, 438, 415, 366, 435, 510, 501, 470, 376, 569, 361},
         {452, 767, 360, 548, 591, 1451, 816, 574, 647, 989, 1105, 736, 529, 423, 1058, 434},
         98535},
        {"TN2",
         {353, 438, 599, 503, 403, 560, 648, 431, 412, 681, 508, 408, 503, 530, 473, 336},
         {280, 762, 686, 617, 447, 978, 1349, 562, 608, 1305, 966, 466, 664, 710, 746, 282},
         97156},
        {"TN3",
         {455, 290, 201, 475, 247, 1479, 377, 300, 240, 422, 1545, 274, 485, 196, 354, 488},
         {488, 765, 271, 626, 550, 1572, 1010, 635, 526, 962, 1643, 642, 570, 249, 842, 516},
         95038},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MaskPricer pricer(network_of(c.calls, c.updates), MaskMoves::hexagonal);
        ExactOptions options;
        options.threads = 2;
        const ExactResult enumerated = enumerate_layouts(pricer, options);
        EXPECT_EQ(enumerated.total, c.total);
        const ExactResult bounded = branch_and_bound(pricer, options);
        EXPECT_EQ(bounded.total, c.total);
        // Equal totals would still allow two different optimal layouts, so this also demands that
        // both solvers settle ties alike, whatever order their threads finish in.
        EXPECT_EQ(bounded.layout, enumerated.layout);
        EXPECT_EQ(bounded.optimal_count, enumerated.optimal_count);
    }
}

TEST(HexagonalExactSearch, EnumerationAndBranchAndBoundAgree)
{
    for (const std::int32_t size : {2, 3, 4, 5}) {
        // Size 5 gets one seed because its enumeration covers 2^25 = 33554432 layouts, against
        // 65536 for size 4. The smaller sizes get 15 seeds each.
        for (std::uint32_t seed = 1; seed <= (size < 5 ? 15u : 1u); ++seed) {
            SCOPED_TRACE("size " + std::to_string(size) + " seed " + std::to_string(seed));
            const MaskPricer pricer(generated(size, seed), MaskMoves::hexagonal);
            const ExactResult enumerated = enumerate_layouts(pricer, {});
            const ExactResult bounded = branch_and_bound(pricer, {});
            EXPECT_EQ(bounded.total, enumerated.total);
            EXPECT_EQ(bounded.layout, enumerated.layout);
            // A search that cuts off branches merely equal to the best would still find the total
            // but miss some optima; the count shows that.
            EXPECT_EQ(bounded.optimal_count, enumerated.optimal_count);
        }
    }
}

} // namespace
} // namespace rcplan::solver
