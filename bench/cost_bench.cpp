// The cost function on networks of 10 to 1000 cells a side and four kinds of
// layout: LayoutCost, the literal definition, a straightforward near-linear
// version kept here for comparison, and a floor pass that only sums the call
// weights of the grid (the last three up to 100 cells a side), and at 10 cells
// a side the same layouts priced whole on 128-bit masks (mask/*). Then one
// neighbour priced by what its move changes (MoveCost) next to a full pricing of
// it, and per layout the median over all its single moves of both and of their
// ratio, each move timed alone between full pricings and again with the moves
// priced one after another (consecutive_*), also on a layout that a genetic
// algorithm run ended with; and on random half layouts with every change priced
// by its reach, whatever it costs (every_move_by_reach).
//
//   cost_bench --benchmark_min_time=0.05 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_networks.h"
#include "core/cost/cell_mask_cost.h"
#include "core/cost/layout_cost.h"
#include "core/cost/move_cost.h"
#include "core/network.h"
#include "core/network_file.h"

namespace {

using rcplan::Network;

// The four drawn kinds in the shared order, then the genetic algorithm's end layout.
enum class Kind { random_half, random_sparse, planned, single, ga_end };

const char* kind_name(Kind kind)
{
    return kind == Kind::ga_end ? "ga_end" : rcplan::bench::layout_kind_name(static_cast<rcplan::bench::LayoutKind>(kind));
}

// The network and best layout of `rcplan run --method ga --iterations 300
// --network-size 100 --population 100 --seed fixed`: its generated network file
// with the flags of Files/optimum.
Network ga_end_network()
{
    Network network = rcplan::load_network_text(rcplan::read_text_file(RCPLAN_BENCH_DATA_DIR "/ga_end_100.txt")).network;
    network.compute_total_call_weight();
    return network;
}

// The shared drawn networks, and the layout a genetic algorithm run ended with.
Network make_network(std::int32_t size, Kind kind)
{
    if (kind == Kind::ga_end)
        return ga_end_network();
    return rcplan::bench::drawn_network(size, static_cast<rcplan::bench::LayoutKind>(kind));
}

// The plain near-linear way: components of ordinary cells by breadth-first search
// over the four straight moves, their strongly connected groups over the diagonal
// steps (Tarjan), one search over the groups per reporting cell, and the largest
// vicinity passed down the groups for the ordinary cells. Arrays are kept between
// calls.
class StraightforwardCost {
public:
    double cost(const Network& network)
    {
        const std::int32_t n = network.size();
        const std::int32_t cells = network.cell_count();
        const auto ordinary = [&](std::int32_t p) { return network[p].reporting != 1; };
        const auto inside = [n](std::int32_t r, std::int32_t c) { return r >= 0 && r < n && c >= 0 && c < n; };
        vicinity.assign(static_cast<std::size_t>(cells), 0);

        std::int64_t updates = 0;
        bool any_reporting = false;
        for (std::int32_t p = 0; p < cells; ++p)
            if (!ordinary(p)) {
                any_reporting = true;
                updates += network[p].update_weight;
            }
        if (!any_reporting) {
            std::fill(vicinity.begin(), vicinity.end(), cells);
        } else {
            label_components(network, n, ordinary, inside);
            find_groups();
            // One search per reporting cell.
            seen_.assign(group_size_.size(), -1);
            for (std::int32_t r = 0; r < n; ++r)
                for (std::int32_t c = 0; c < n; ++c) {
                    const std::int32_t p = r * n + c;
                    if (ordinary(p))
                        continue;
                    queue_.clear();
                    for (const auto& [dr, dc] : moves) {
                        if (!inside(r + dr, c + dc) || !ordinary(p + dr * n + dc))
                            continue;
                        const std::int32_t g = group_of_(p + dr * n + dc);
                        if (seen_[idx(g)] != p) {
                            seen_[idx(g)] = p;
                            queue_.push_back(g);
                        }
                    }
                    std::int32_t total = 1;
                    for (std::size_t q = 0; q < queue_.size(); ++q) {
                        const std::int32_t g = queue_[q];
                        total += group_size_[idx(g)];
                        for (const std::int32_t t : group_edges_[idx(g)])
                            if (seen_[idx(t)] != p) {
                                seen_[idx(t)] = p;
                                queue_.push_back(t);
                            }
                    }
                    vicinity[idx(p)] = total;
                }
            // Ordinary cells: the largest vicinity met, passed down the groups.
            best_.assign(group_size_.size(), 0);
            for (std::int32_t r = 0; r < n; ++r)
                for (std::int32_t c = 0; c < n; ++c) {
                    const std::int32_t p = r * n + c;
                    if (!ordinary(p))
                        continue;
                    std::int32_t& best = best_[idx(group_of_(p))];
                    for (const auto& [dr, dc] : moves)
                        if (inside(r + dr, c + dc) && !ordinary(p + dr * n + dc))
                            best = std::max(best, vicinity[idx(p + dr * n + dc)]);
                }
            for (std::size_t g = 0; g < group_size_.size(); ++g)
                for (const std::int32_t t : group_edges_[g])
                    best_[g] = std::max(best_[g], best_[idx(t)]);
            for (std::int32_t p = 0; p < cells; ++p)
                if (ordinary(p))
                    vicinity[idx(p)] = best_[idx(group_of_(p))];
        }
        std::int64_t paging = 0;
        for (std::int32_t p = 0; p < cells; ++p)
            paging += static_cast<std::int64_t>(vicinity[idx(p)]) * network[p].call_weight;
        return static_cast<double>(paging + 10 * updates) / static_cast<double>(network.total_call_weight);
    }

    std::vector<std::int32_t> vicinity;

private:
    static constexpr std::pair<std::int32_t, std::int32_t> moves[6] = {
        {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1},
    };
    static std::size_t idx(std::int32_t i) { return static_cast<std::size_t>(i); }
    std::int32_t group_of_(std::int32_t p) const { return group_of_component_[idx(component_[idx(p)])]; }

    template <typename Ordinary, typename Inside>
    void label_components(const Network& network, std::int32_t n, Ordinary ordinary, Inside inside)
    {
        component_.assign(static_cast<std::size_t>(network.cell_count()), -1);
        component_size_.clear();
        for (std::int32_t p0 = 0; p0 < network.cell_count(); ++p0) {
            if (!ordinary(p0) || component_[idx(p0)] >= 0)
                continue;
            const std::int32_t k = static_cast<std::int32_t>(component_size_.size());
            queue_.assign(1, p0);
            component_[idx(p0)] = k;
            for (std::size_t q = 0; q < queue_.size(); ++q) {
                const std::int32_t p = queue_[q];
                const std::int32_t r = p / n;
                const std::int32_t c = p % n;
                for (int m = 0; m < 4; ++m) {
                    const auto [dr, dc] = moves[m];
                    if (!inside(r + dr, c + dc))
                        continue;
                    const std::int32_t t = p + dr * n + dc;
                    if (ordinary(t) && component_[idx(t)] < 0) {
                        component_[idx(t)] = k;
                        queue_.push_back(t);
                    }
                }
            }
            component_size_.push_back(static_cast<std::int32_t>(queue_.size()));
        }
        const std::size_t k = component_size_.size();
        if (component_edges_.size() < k)
            component_edges_.resize(k);
        for (std::size_t i = 0; i < k; ++i)
            component_edges_[i].clear();
        for (std::int32_t r = 0; r < n; ++r)
            for (std::int32_t c = 1; c < n; ++c) {
                const std::int32_t p = r * n + c;
                if (!ordinary(p))
                    continue;
                for (int m = 4; m < 6; ++m) {
                    const auto [dr, dc] = moves[m];
                    if (!inside(r + dr, c + dc))
                        continue;
                    const std::int32_t t = p + dr * n + dc;
                    if (ordinary(t) && component_[idx(t)] != component_[idx(p)])
                        component_edges_[idx(component_[idx(p)])].push_back(component_[idx(t)]);
                }
            }
    }

    // Groups come out after every group they reach.
    void find_groups()
    {
        const std::size_t k = component_size_.size();
        index_.assign(k, -1);
        low_.assign(k, 0);
        on_stack_.assign(k, 0);
        group_of_component_.assign(k, -1);
        group_size_.clear();
        stack_.clear();
        std::int32_t counter = 0;
        for (std::size_t root = 0; root < k; ++root) {
            if (index_[root] >= 0)
                continue;
            calls_.assign(1, {static_cast<std::int32_t>(root), 0});
            enter(static_cast<std::int32_t>(root), counter);
            while (!calls_.empty()) {
                const std::int32_t v = calls_.back().first;
                const std::size_t next = calls_.back().second;
                if (next < component_edges_[idx(v)].size()) {
                    ++calls_.back().second;
                    const std::int32_t t = component_edges_[idx(v)][next];
                    if (index_[idx(t)] < 0) {
                        enter(t, counter);
                        calls_.push_back({t, 0});
                    } else if (on_stack_[idx(t)] != 0) {
                        low_[idx(v)] = std::min(low_[idx(v)], index_[idx(t)]);
                    }
                    continue;
                }
                calls_.pop_back();
                if (!calls_.empty())
                    low_[idx(calls_.back().first)] = std::min(low_[idx(calls_.back().first)], low_[idx(v)]);
                if (low_[idx(v)] == index_[idx(v)]) {
                    const std::int32_t g = static_cast<std::int32_t>(group_size_.size());
                    std::int32_t size = 0;
                    std::int32_t member;
                    do {
                        member = stack_.back();
                        stack_.pop_back();
                        on_stack_[idx(member)] = 0;
                        group_of_component_[idx(member)] = g;
                        size += component_size_[idx(member)];
                    } while (member != v);
                    group_size_.push_back(size);
                }
            }
        }
        const std::size_t groups = group_size_.size();
        if (group_edges_.size() < groups)
            group_edges_.resize(groups);
        for (std::size_t g = 0; g < groups; ++g)
            group_edges_[g].clear();
        for (std::size_t a = 0; a < k; ++a)
            for (const std::int32_t b : component_edges_[a]) {
                const std::int32_t ga = group_of_component_[a];
                const std::int32_t gb = group_of_component_[idx(b)];
                if (ga != gb)
                    group_edges_[idx(ga)].push_back(gb);
            }
    }

    void enter(std::int32_t v, std::int32_t& counter)
    {
        index_[idx(v)] = low_[idx(v)] = counter++;
        stack_.push_back(v);
        on_stack_[idx(v)] = 1;
    }

    std::vector<std::int32_t> component_, component_size_, queue_;
    std::vector<std::vector<std::int32_t>> component_edges_, group_edges_;
    std::vector<std::int32_t> index_, low_, stack_, group_of_component_, group_size_, seen_, best_;
    std::vector<char> on_stack_;
    std::vector<std::pair<std::int32_t, std::size_t>> calls_;
};

void fast_cost(benchmark::State& state, std::int32_t size, Kind kind)
{
    const Network network = make_network(size, kind);
    std::atomic<std::int64_t> count{0};
    rcplan::LayoutCost cost(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(cost.layout_cost(network));
}

// The same layout priced whole on 128-bit masks (networks up to 10 x 10).
void mask_cost(benchmark::State& state, std::int32_t size, Kind kind)
{
    const Network network = make_network(size, kind);
    rcplan::CellMaskCost masks(network);
    const rcplan::CellMask reporting = masks.mask_of(network.layout());
    for (auto _ : state)
        benchmark::DoNotOptimize(masks.numerator(reporting));
}

void literal_cost(benchmark::State& state, std::int32_t size, Kind kind)
{
    const Network network = make_network(size, kind);
    for (auto _ : state)
        benchmark::DoNotOptimize(rcplan::reference_layout_cost(network));
}

void straightforward_cost(benchmark::State& state, std::int32_t size, Kind kind)
{
    const Network network = make_network(size, kind);
    StraightforwardCost cost;
    double result = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(result = cost.cost(network));
    // The comparison is only fair if both compute the same thing.
    std::atomic<std::int64_t> count{0};
    rcplan::LayoutCost fast(count);
    const double expected = fast.layout_cost(network);
    if (result != expected || !std::equal(cost.vicinity.begin(), cost.vicinity.end(), fast.vicinity_grid().begin(),
                                          fast.vicinity_grid().end()))
        state.SkipWithError("the straightforward cost differs from LayoutCost");
}

// What any exact method has to pay at least: one pass over the cells.
void floor_pass(benchmark::State& state, std::int32_t size, Kind kind)
{
    const Network network = make_network(size, kind);
    for (auto _ : state) {
        std::int64_t total = 0;
        for (const rcplan::Cell& cell : network.cells())
            total += cell.call_weight;
        benchmark::DoNotOptimize(total);
    }
}

// One neighbour priced by its change: the moves of every cell in turn, each
// priced on the layout itself.
void change_cost(benchmark::State& state, std::int32_t size, Kind kind)
{
    const Network network = make_network(size, kind);
    std::atomic<std::int64_t> count{0};
    rcplan::MoveCost moves(count);
    moves.set_layout(network, network.layout());
    std::int32_t p = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(moves.flip_cost(p));
        p = p + 1 == network.cell_count() ? 0 : p + 1;
    }
    const rcplan::MoveCost::Statistics& statistics = moves.statistics();
    state.counters["in_full"] = static_cast<double>(statistics.full_pricings) / static_cast<double>(statistics.changes);
    state.counters["on_components"] =
        static_cast<double>(statistics.component_pricings) / static_cast<double>(statistics.changes);
}

// The same neighbours, each priced in full.
void neighbour_in_full(benchmark::State& state, std::int32_t size, Kind kind)
{
    const Network network = make_network(size, kind);
    std::atomic<std::int64_t> count{0};
    rcplan::LayoutCost cost(count);
    std::vector<std::int32_t> layout = network.layout();
    std::size_t p = 0;
    for (auto _ : state) {
        const std::int32_t before = layout[p];
        layout[p] = rcplan::MoveCost::flipped(before);
        benchmark::DoNotOptimize(cost.layout_cost(network, layout));
        layout[p] = before;
        p = p + 1 == layout.size() ? 0 : p + 1;
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// Every single move of the layout timed alone both ways: the medians of the two
// times and of their ratio, the share priced in full, and the mean numbers of
// cells whose vicinity a change priced by its reach worked out again, and of
// the groups of them worked out as a whole.
void every_move(benchmark::State& state, std::int32_t size, Kind kind, bool every_change_by_reach)
{
    using Clock = std::chrono::steady_clock;
    const Network network = make_network(size, kind);
    std::atomic<std::int64_t> count{0};
    rcplan::MoveCost moves(count);
    rcplan::LayoutCost full(count);
    std::vector<std::int32_t> layout = network.layout();
    if (every_change_by_reach)
        moves.set_step_budget(std::int64_t{1} << 40);
    moves.set_layout(network, layout);
    std::vector<double> by_change, in_full, ratio;
    for (auto _ : state) {
        by_change.clear();
        in_full.clear();
        ratio.clear();
        for (std::int32_t p = 0; p < network.cell_count(); ++p) {
            const auto t0 = Clock::now();
            const double a = moves.flip_cost(p);
            const auto t1 = Clock::now();
            const std::int32_t before = layout[static_cast<std::size_t>(p)];
            layout[static_cast<std::size_t>(p)] = rcplan::MoveCost::flipped(before);
            const double b = full.layout_cost(network, layout);
            const auto t2 = Clock::now();
            layout[static_cast<std::size_t>(p)] = before;
            if (a != b)
                state.SkipWithError("a change priced by its reach differs from a full pricing");
            by_change.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            in_full.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
            ratio.push_back(in_full.back() / by_change.back());
        }
    }
    // The same moves priced one after another, as a tabu step prices them: the
    // change's data stay in the caches that a full pricing between them takes.
    std::vector<double> consecutive, consecutive_ratio;
    for (std::int32_t p = 0; p < network.cell_count(); ++p) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(moves.flip_cost(p));
        const auto t1 = Clock::now();
        consecutive.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        consecutive_ratio.push_back(in_full[static_cast<std::size_t>(p)] / consecutive.back());
    }
    const rcplan::MoveCost::Statistics& statistics = moves.statistics();
    state.counters["change_us"] = median(by_change);
    state.counters["full_us"] = median(in_full);
    state.counters["speedup"] = median(ratio);
    state.counters["consecutive_us"] = median(consecutive);
    state.counters["consecutive_speedup"] = median(consecutive_ratio);
    state.counters["in_full"] = static_cast<double>(statistics.full_pricings) / static_cast<double>(statistics.changes);
    state.counters["on_components"] =
        static_cast<double>(statistics.component_pricings) / static_cast<double>(statistics.changes);
    const std::int64_t by_reach = statistics.changes - statistics.full_pricings - statistics.component_pricings;
    state.counters["cells_reached"] =
        by_reach > 0 ? static_cast<double>(statistics.cells_reworked) / static_cast<double>(by_reach) : 0.0;
    state.counters["groups_reached"] =
        by_reach > 0 ? static_cast<double>(statistics.groups_reworked) / static_cast<double>(by_reach) : 0.0;
}

const bool registered = [] {
    const std::pair<const char*, void (*)(benchmark::State&, std::int32_t, Kind)> methods[] = {
        {"fast", fast_cost}, {"literal", literal_cost}, {"straightforward", straightforward_cost}, {"floor", floor_pass}};
    const Kind kinds[] = {Kind::random_half, Kind::random_sparse, Kind::planned, Kind::single};
    const auto title = [](const char* name, Kind kind, std::int32_t size) {
        return std::string(name) + "/" + kind_name(kind) + "/" + std::to_string(size);
    };
    for (const Kind kind : kinds)
        for (const std::int32_t size : {10, 30, 100, 300, 1000})
            for (const auto& [name, method] : methods) {
                if (size > 100 && method != fast_cost && method != floor_pass)
                    continue;
                benchmark::RegisterBenchmark(title(name, kind, size).c_str(), method, size, kind)
                    ->Unit(benchmark::kMicrosecond);
            }
    for (const Kind kind : kinds)
        benchmark::RegisterBenchmark(title("mask", kind, 10).c_str(), mask_cost, 10, kind)
            ->Unit(benchmark::kMicrosecond);
    for (const Kind kind : kinds)
        for (const std::int32_t size : {10, 30, 100}) {
            benchmark::RegisterBenchmark(title("change", kind, size).c_str(), change_cost, size, kind)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(title("neighbour_in_full", kind, size).c_str(), neighbour_in_full, size, kind)
                ->Unit(benchmark::kMicrosecond);
        }
    for (const Kind kind : {Kind::planned, Kind::random_half, Kind::ga_end})
        benchmark::RegisterBenchmark(title("every_move", kind, 100).c_str(), every_move, 100, kind, false)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    // Every change priced by its reach, whatever it costs: how large the areas of
    // half reporting cells are and what pricing them takes.
    for (const std::int32_t size : {30, 100})
        benchmark::RegisterBenchmark(title("every_move_by_reach", Kind::random_half, size).c_str(), every_move, size,
                                     Kind::random_half, true)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
