// The exact searches under both cost models: the mask pricer's totals against
// each model's literal pricing, and the enumeration against the branch and bound.
// What only one model has (hand-made optima of the own model, the published
// 4 x 4 optima of the literature's) stays in exact_search_test.cpp and
// exact_literature_test.cpp.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/cost/layout_cost.h"
#include "core/network_file.h"
#include "solver/exact_branch_and_bound.h"
#include "solver/exact_enumeration.h"
#include "solver/exact_pricer.h"
#include "solver/exact_search.h"

namespace rcplan::solver {
namespace {

// The hexagonal neighbours of (r, c), odd columns shifted down.
std::vector<std::int32_t> hexagonal_neighbours(std::int32_t n, std::int32_t p)
{
    const std::int32_t r = p / n;
    const std::int32_t c = p % n;
    std::vector<std::pair<std::int32_t, std::int32_t>> steps = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    if (c % 2 == 0) {
        steps.push_back({-1, -1});
        steps.push_back({-1, 1});
    } else {
        steps.push_back({1, -1});
        steps.push_back({1, 1});
    }
    std::vector<std::int32_t> cells;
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
    if (layout == 0)
        return cells * network.total_call_weight;
    std::vector<std::int32_t> area(static_cast<std::size_t>(cells), -1);
    std::vector<std::int32_t> area_size;
    for (std::int32_t p = 0; p < cells; ++p) {
        if (reporting(p) || area[static_cast<std::size_t>(p)] >= 0)
            continue;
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
                    area[static_cast<std::size_t>(next)] = id;
                    open.push(next);
                }
            }
        }
    }
    std::vector<std::int32_t> vicinity(static_cast<std::size_t>(cells), 0);
    std::vector<std::int32_t> area_largest(area_size.size(), 0);
    std::int64_t total = 0;
    for (std::int32_t p = 0; p < cells; ++p) {
        if (!reporting(p))
            continue;
        std::vector<bool> touched(area_size.size(), false);
        std::int32_t value = 1;
        for (const std::int32_t next : hexagonal_neighbours(n, p)) {
            const std::int32_t a = area[static_cast<std::size_t>(next)];
            if (a >= 0 && !touched[static_cast<std::size_t>(a)]) {
                touched[static_cast<std::size_t>(a)] = true;
                value += area_size[static_cast<std::size_t>(a)];
            }
        }
        for (std::size_t a = 0; a < touched.size(); ++a)
            if (touched[a])
                area_largest[a] = std::max(area_largest[a], value);
        total += 10 * static_cast<std::int64_t>(network[p].update_weight) +
                 static_cast<std::int64_t>(network[p].call_weight) * value;
    }
    for (std::int32_t p = 0; p < cells; ++p)
        if (!reporting(p))
            total += static_cast<std::int64_t>(network[p].call_weight) *
                     area_largest[static_cast<std::size_t>(area[static_cast<std::size_t>(p)])];
    return total;
}

Network generated(std::int32_t size, std::uint32_t seed)
{
    RandomSource random;
    random.seed = seed;
    return generate_network(size, random);
}

ExactOptions with_threads(unsigned threads)
{
    ExactOptions options;
    options.threads = threads;
    return options;
}

class ExactModels : public ::testing::TestWithParam<CostModel> {
protected:
    MaskPricer pricer_of(const Network& network) const { return MaskPricer(network, mask_moves(GetParam())); }

    // The model's own price of a mask: the cost of its class (LayoutCost), and for
    // the literature's also the literal total of its hexagonal neighbourhood.
    void expect_model_price(const MaskPricer& pricer, const Network& network, LayoutMask layout) const
    {
        SCOPED_TRACE(mask_layout_text(layout, pricer.cell_count()));
        std::atomic<std::int64_t> count{0};
        CostFunction cost(count, GetParam());
        EXPECT_EQ(pricer.cost(pricer.total(layout)), cost.layout_cost(network, mask_layout(layout, network.cell_count())));
        if (GetParam() == CostModel::literature) {
            EXPECT_EQ(pricer.total(layout), literal_hexagonal_total(network, layout));
        }
        if (layout != 0) {
            EXPECT_EQ(pricer.region_bound(pricer.all_cells(), layout), pricer.total(layout));
        }
    }
};

// Every size the pricer takes, layouts of every density and the extreme ones:
// the same double as the model's class, bit for bit.
TEST_P(ExactModels, TotalsAsTheModel)
{
    // Generated networks of seeds 1 to 4, layouts of eight densities.
    std::mt19937_64 draw(7);
    for (std::int32_t size = 1; size <= largest_exact_size; ++size) {
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("size " + std::to_string(size) + " seed " + std::to_string(seed));
            const Network network = generated(size, seed);
            const MaskPricer pricer = pricer_of(network);
            std::vector<LayoutMask> layouts = {0, pricer.all_cells(), 1, LayoutMask{1} << (pricer.cell_count() - 1)};
            for (int density = 1; density < 8; ++density) {
                for (int k = 0; k < 40; ++k) {
                    LayoutMask layout = 0;
                    for (std::int32_t p = 0; p < pricer.cell_count(); ++p)
                        if (static_cast<int>(draw() % 8) < density)
                            layout |= LayoutMask{1} << p;
                    layouts.push_back(layout);
                }
            }
            for (const LayoutMask layout : layouts)
                expect_model_price(pricer, network, layout);
        }
    }
    // The network of each size's own seed, layouts drawn as random words of
    // three densities.
    std::mt19937_64 words(11);
    for (std::int32_t size = 1; size <= largest_exact_size; ++size) {
        SCOPED_TRACE("size " + std::to_string(size));
        const Network network = generated(size, static_cast<std::uint32_t>(size));
        const MaskPricer pricer = pricer_of(network);
        for (int k = 0; k < 300; ++k) {
            LayoutMask layout = words() & pricer.all_cells();
            if (k % 3 == 1)
                layout &= words();
            if (k % 3 == 2)
                layout &= words() & words();
            if (k == 0)
                layout = 0;
            expect_model_price(pricer, network, layout);
        }
    }
}

// The enumeration and the branch and bound agree on many generated networks up to
// 5 x 5, and neither depends on the number of threads.
TEST_P(ExactModels, EnumerationAndBranchAndBoundAgree)
{
    struct Case {
        std::int32_t size;
        std::uint32_t first_seed;
        std::uint32_t networks;
    };
    // One 5 x 5 network: an enumeration of 2^25 layouts is the slowest test of the suite.
    const Case cases[] = {{1, 1, 5}, {2, 1, 15}, {3, 1, 20}, {4, 1, 40}, {5, 1, 1}};
    for (const Case& c : cases) {
        for (std::uint32_t seed = c.first_seed; seed < c.first_seed + c.networks; ++seed) {
            SCOPED_TRACE("size " + std::to_string(c.size) + " seed " + std::to_string(seed));
            const MaskPricer pricer = pricer_of(generated(c.size, seed));
            const ExactResult enumerated = enumerate_layouts(pricer, with_threads(c.size < 5 && seed % 2 == 0 ? 1 : 4));
            for (const unsigned threads : {0u, 1u, 3u}) {
                const ExactResult bounded = branch_and_bound(pricer, with_threads(threads));
                EXPECT_TRUE(bounded.proven);
                EXPECT_EQ(bounded.total, enumerated.total);
                EXPECT_EQ(bounded.cost, enumerated.cost);
                EXPECT_EQ(bounded.layout, enumerated.layout);
                EXPECT_EQ(bounded.optimal_count, enumerated.optimal_count);
            }
            EXPECT_EQ(pricer.total(enumerated.layout), enumerated.total);
        }
    }
}

std::string model_name(const ::testing::TestParamInfo<CostModel>& model)
{
    return std::string(cost_model_name(model.param));
}

INSTANTIATE_TEST_SUITE_P(EachModel, ExactModels, ::testing::Values(CostModel::rcplan, CostModel::literature),
                         model_name);

} // namespace
} // namespace rcplan::solver
