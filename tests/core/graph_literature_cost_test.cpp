/*
 * Checks the pricing of layouts on cell graphs from three sides. A grid turned into a graph must
 * cost what LiteratureCost charges for the grid; random graphs with cut edges must cost what
 * literal_total finds by searching afresh from each cell; and GraphLiteratureMoves, which prices
 * flips by change, must agree with whole pricings as it goes. Random engines have fixed seeds and
 * are passed by reference, so one added draw changes all the data drawn after it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

#include "core/cell_graph.h"
#include "core/cost/graph_literature_cost.h"
#include "core/cost/literature_cost.h"
#include "core/network.h"

namespace rcplan {
namespace {

using Layout = std::vector<std::int32_t>;

Network random_grid(std::int32_t size, std::mt19937& random)
{
    Network network(size);
    for (Cell& cell : network.cells()) {
        cell.call_weight = static_cast<std::int32_t>(random() % 100);
        cell.update_weight = static_cast<std::int32_t>(random() % 200);
    }
    // The total is stored in the network, so it has to be computed after the weights are set; the
    // cost per call divides by it.
    network.compute_total_call_weight();
    return network;
}

Layout random_layout(std::size_t cells, double reporting, std::mt19937& random)
{
    std::bernoulli_distribution draw(reporting);
    Layout layout(cells);
    for (std::int32_t& flag : layout)
        flag = draw(random) ? 1 : 0;
    return layout;
}

// The rule read literally: each cell's vicinity from a fresh search of its own.
CostTotal literal_total(const CellGraph& graph, const Layout& layout, std::vector<std::int32_t>* vicinities = nullptr)
{
    const std::int32_t n = graph.cell_count();
    const auto ordinary = [&](std::int32_t x) { return layout[static_cast<std::size_t>(x)] != 1; };
    // The ordinary cells reached from `from` through ordinary cells (`from` itself
    // counted when ordinary), and the reporting cells touching them.
    const auto reach = [&](std::int32_t from, std::vector<std::int32_t>& area, std::vector<std::int32_t>& around) {
        // Fresh for each search, so a cell enters `area` or `around` at most once, however many
        // paths lead to it.
        std::vector<char> seen(static_cast<std::size_t>(n), 0);
        std::vector<std::int32_t> stack;
        const auto visit = [&](std::int32_t y) {
            if (seen[static_cast<std::size_t>(y)])
                return;
            seen[static_cast<std::size_t>(y)] = 1;
            if (ordinary(y)) {
                area.push_back(y);
                stack.push_back(y);
            } else {
                around.push_back(y);
            }
        };
        // From a reporting cell, only its ordinary neighbours open the search. The cell itself is
        // not marked, so it can turn up in its own `around`; for such cells the code below uses
        // only `area`.
        if (ordinary(from))
            visit(from);
        else
            for (const std::int32_t y : graph.neighbours(from))
                if (ordinary(y))
                    visit(y);
        // Only ordinary cells are put on the stack, so the search goes up to reporting cells but
        // not through them.
        while (!stack.empty()) {
            const std::int32_t x = stack.back();
            stack.pop_back();
            for (const std::int32_t y : graph.neighbours(x))
                visit(y);
        }
    };
    CostTotal total = 0;
    for (std::int32_t p = 0; p < n; ++p) {
        std::vector<std::int32_t> area, around;
        reach(p, area, around);
        std::int32_t vicinity = 0;
        if (!ordinary(p)) {
            // A reporting cell pages itself and the ordinary cells it reaches, and its update
            // weight counts tenfold. For a - b - c with only b reporting, b gets 1 + 2 = 3.
            vicinity = 1 + static_cast<std::int32_t>(area.size());
            total += 10 * static_cast<CostTotal>(graph.cells[static_cast<std::size_t>(p)].update_weight);
        } else {
            // An ordinary cell takes the largest vicinity among the reporting cells around its
            // area: in a - b - c, a finds b and gets 3 as well.
            for (const std::int32_t r : around) {
                std::vector<std::int32_t> r_area, r_around;
                reach(r, r_area, r_around);
                vicinity = std::max(vicinity, 1 + static_cast<std::int32_t>(r_area.size()));
            }
            // With no reporting cell to bound the area, the whole graph is paged, including pieces
            // not linked to this one.
            if (around.empty())
                vicinity = n;
        }
        if (vicinities)
            vicinities->push_back(vicinity);
        total += static_cast<CostTotal>(graph.cells[static_cast<std::size_t>(p)].call_weight) * vicinity;
    }
    return total;
}

// A graph of random sites with Voronoi neighbours, some of its edges cut (so
// that it falls apart) and a few cells cut off entirely.
CellGraph broken_graph(std::int32_t sites, std::uint32_t seed)
{
    GeneratedGraphSettings settings;
    settings.sites = sites;
    settings.seed = seed;
    const CellGraph whole = generate_cell_graph(settings);
    std::mt19937 random(seed);
    std::vector<std::pair<std::int32_t, std::int32_t>> kept;
    // Each edge is looked at once, from its lower end. About one in three is dropped at random,
    // and cells 5, 16, 27 and so on lose all of theirs.
    for (std::int32_t a = 0; a < whole.cell_count(); ++a)
        for (const std::int32_t b : whole.neighbours(a))
            if (a < b && random() % 3 != 0 && a % 11 != 5 && b % 11 != 5)
                kept.emplace_back(a, b);
    CellGraph graph = whole;
    // The neighbours of cell i lie in neighbour_list from neighbour_start[i] up to, but not
    // including, neighbour_start[i + 1], so there is one start more than there are cells.
    graph.neighbour_start.assign(graph.cells.size() + 1, 0);
    graph.neighbour_list.clear();
    std::vector<std::vector<std::int32_t>> lists(graph.cells.size());
    for (const auto& [a, b] : kept) {
        lists[static_cast<std::size_t>(a)].push_back(b);
        lists[static_cast<std::size_t>(b)].push_back(a);
    }
    for (std::size_t i = 0; i < lists.size(); ++i) {
        std::sort(lists[i].begin(), lists[i].end());
        graph.neighbour_list.insert(graph.neighbour_list.end(), lists[i].begin(), lists[i].end());
        // The end of list i is the start of the next; a cell cut off entirely gets two equal
        // entries, an empty range.
        graph.neighbour_start[i + 1] = static_cast<std::int32_t>(graph.neighbour_list.size());
    }
    return graph;
}

TEST(GraphLiteratureCost, GridAsGraphPricesAsTheGridForEveryLayoutOfFourByFour)
{
    std::mt19937 random(4);
    const Network network = random_grid(4, random);
    const CellGraph graph = grid_cell_graph(network);
    std::atomic<std::int64_t> count{0};
    LiteratureCost grid(count);
    GraphLiteratureCost any(count);
    Layout layout(16);
    for (std::uint32_t mask = 0; mask < (1u << 16); ++mask) {
        // Bit p of the mask is cell p: mask 5 makes cells 0 and 2 report.
        for (std::size_t p = 0; p < 16; ++p)
            layout[p] = (mask >> p) & 1u;
        ASSERT_EQ(any.layout_total(graph, layout), grid.layout_total(network, layout)) << mask;
    }
}

TEST(GraphLiteratureCost, GridAsGraphPricesAsTheGridOnRandomLayouts)
{
    std::mt19937 random(7);
    std::atomic<std::int64_t> count{0};
    LiteratureCost grid(count);
    GraphLiteratureCost any(count);
    for (const std::int32_t size : {5, 6, 9, 10, 17, 32}) {
        const Network network = random_grid(size, random);
        const CellGraph graph = grid_cell_graph(network);
        for (const double share : {0.0, 0.05, 0.3, 0.6, 0.95, 1.0}) {
            for (int k = 0; k < 20; ++k) {
                SCOPED_TRACE(testing::Message() << size << " x " << size << ", share " << share << ", layout " << k);
                const Layout layout = random_layout(network.cells().size(), share, random);
                ASSERT_EQ(any.layout_total(graph, layout), grid.layout_total(network, layout));
                ASSERT_EQ(any.layout_cost(graph, layout), grid.layout_cost(network, layout));
                // The vicinities belong to the layout priced last, so they are compared before the
                // next pricing. Equal totals alone could hide errors that cancel out.
                const std::span<const std::int32_t> expected = grid.vicinity_grid();
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), any.vicinities().begin()));
            }
        }
    }
}

TEST(GraphLiteratureCost, DisconnectedGraphByHand)
{
    // a - b - c   d (alone)   e - f
    // Reporting: b and f. Areas: {a}, {c} touch b; {d} touches nothing; {e} touches f.
    CellGraph graph;
    graph.ids = {"a", "b", "c", "d", "e", "f"};
    // Each cell is given as reporting flag, update weight, call weight.
    graph.cells = {{0, 1, 2}, {1, 3, 5}, {0, 2, 7}, {0, 4, 11}, {0, 6, 13}, {1, 8, 17}};
    graph.neighbour_start = {0, 1, 3, 4, 4, 5, 6};
    graph.neighbour_list = {1, 0, 2, 1, 5, 4};
    // Taken from the flags in `cells`: {0, 1, 0, 0, 0, 1}. The layout passed in is what gets
    // priced, so the last check can reuse the graph with no cell reporting.
    const Layout layout = graph.layout();
    std::atomic<std::int64_t> count{0};
    GraphLiteratureCost cost(count);
    // Vicinities: b 1 + 1 + 1 = 3, a 3, c 3, d 6 (cut off), f 1 + 1 = 2, e 2.
    const CostTotal expected = 10 * (3 + 8) + 2 * 3 + 5 * 3 + 7 * 3 + 11 * 6 + 13 * 2 + 17 * 2;
    EXPECT_EQ(cost.layout_total(graph, layout), expected);
    EXPECT_EQ(std::vector<std::int32_t>(cost.vicinities().begin(), cost.vicinities().end()),
              (std::vector<std::int32_t>{3, 3, 3, 6, 2, 2}));
    // The reference has to pass the hand-worked case too, as the random graphs below are judged by
    // it alone.
    EXPECT_EQ(literal_total(graph, layout), expected);
    // No reporting cell: every cell pages all six.
    EXPECT_EQ(cost.layout_total(graph, Layout(6, 0)), CostTotal{6} * (2 + 5 + 7 + 11 + 13 + 17));
}

TEST(GraphLiteratureCost, SameAsTheLiteralRuleOnBrokenVoronoiGraphs)
{
    std::mt19937 random(11);
    std::atomic<std::int64_t> count{0};
    GraphLiteratureCost cost(count);
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const CellGraph graph = broken_graph(60, seed);
        for (const double share : {0.0, 0.1, 0.4, 0.8}) {
            for (int k = 0; k < 10; ++k) {
                const Layout layout = random_layout(graph.cells.size(), share, random);
                std::vector<std::int32_t> vicinities;
                ASSERT_EQ(cost.layout_total(graph, layout), literal_total(graph, layout, &vicinities));
                ASSERT_TRUE(std::equal(vicinities.begin(), vicinities.end(), cost.vicinities().begin()));
            }
        }
    }
}

TEST(GraphLiteratureCost, RefusesALayoutOfTheWrongLengthAndZeroCalls)
{
    CellGraph graph;
    graph.ids = {"a"};
    graph.cells = {{0, 0, 0}};
    graph.neighbour_start = {0, 0};
    std::atomic<std::int64_t> count{0};
    GraphLiteratureCost cost(count);
    // Two flags for one cell are refused. In the next call the length fits, but a total call
    // weight of 0 leaves nothing to divide by. Neither refusal adds to the count.
    EXPECT_THROW(cost.layout_total(graph, Layout(2, 0)), std::invalid_argument);
    EXPECT_THROW(cost.layout_cost(graph, Layout(1, 0)), ZeroCallWeightError);
    EXPECT_EQ(count.load(), 0);
}

// Flip after flip, priced by change and committed, always equals a whole pricing.
void check_flips(const CellGraph& graph, double share, int flips, std::mt19937& random)
{
    std::atomic<std::int64_t> count{0};
    GraphLiteratureCost whole(count);
    GraphLiteratureMoves moves(graph);
    Layout layout = random_layout(graph.cells.size(), share, random);
    moves.set_layout(layout);
    ASSERT_EQ(moves.total(), whole.layout_total(graph, layout));
    for (int k = 0; k < flips; ++k) {
        const auto p = static_cast<std::int32_t>(random() % graph.cells.size());
        const CostTotal priced = moves.price_flip(p);
        layout[static_cast<std::size_t>(p)] ^= 1;
        ASSERT_EQ(priced, whole.layout_total(graph, layout)) << "flip " << k << " of cell " << p;
        // About a quarter of the priced flips are dropped. `moves` must then still hold the layout
        // from before the flip, or the next price would be wrong.
        if (random() % 4 == 0) {
            layout[static_cast<std::size_t>(p)] ^= 1;  // priced, not taken
            continue;
        }
        if (random() % 4 == 0) {
            // A pair priced instead, the layout left as it was.
            layout[static_cast<std::size_t>(p)] ^= 1;
            // The offset runs from 1 to one less than the number of cells, so q differs from p:
            // with 16 cells, p = 3 and offset 15 give q = 2. This needs at least two cells.
            const auto q = static_cast<std::int32_t>((static_cast<std::size_t>(p) + 1 + random() % (graph.cells.size() - 1)) %
                                                     graph.cells.size());
            Layout both = layout;
            both[static_cast<std::size_t>(p)] ^= 1;
            both[static_cast<std::size_t>(q)] ^= 1;
            ASSERT_EQ(moves.price_pair(p, q), whole.layout_total(graph, both)) << "pair " << p << ", " << q;
            ASSERT_EQ(moves.layout(), layout);
            ASSERT_EQ(moves.total(), whole.layout_total(graph, layout));
            continue;
        }
        // The flip priced last is the one taken. `whole` last priced this same layout, in the
        // check above, so its vicinities are the ones to compare with.
        moves.commit();
        ASSERT_EQ(moves.total(), priced);
        ASSERT_EQ(moves.layout(), layout);
        for (std::int32_t q = 0; q < graph.cell_count(); ++q)
            ASSERT_EQ(moves.vicinity(q), whole.vicinities()[static_cast<std::size_t>(q)]) << "cell " << q;
    }
}

TEST(GraphLiteratureMoves, FlipsPricedByChangeEqualWholePricingsOnGrids)
{
    std::mt19937 random(3);
    for (const std::int32_t size : {4, 7, 12}) {
        const CellGraph graph = grid_cell_graph(random_grid(size, random));
        for (const double share : {0.0, 0.2, 0.5, 0.9}) {
            SCOPED_TRACE(testing::Message() << size << " x " << size << ", share " << share);
            check_flips(graph, share, 300, random);
        }
    }
}

// In a graph that falls apart, flipping the only reporting cell of a piece moves that whole piece
// to the vicinity of the full graph, and flipping it back undoes that.
TEST(GraphLiteratureMoves, FlipsPricedByChangeEqualWholePricingsOnBrokenGraphs)
{
    std::mt19937 random(5);
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        const CellGraph graph = broken_graph(120, seed);
        for (const double share : {0.0, 0.15, 0.6}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", share " << share);
            check_flips(graph, share, 400, random);
        }
    }
}

} // namespace
} // namespace rcplan
