// The graph network map: the Voronoi regions of a generated network worked out as
// polygons, the whole map drawn afresh (a new layout, a resize), the map drawn
// zoomed in, and the cell under the pointer found; for 1,000, 10,000 and 100,000
// sites, in a view of 940 x 480 pixels.
//
//   graph_map_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <benchmark/benchmark.h>

#include <QPointF>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/cell_graph.h"
#include "ui/graph_map_view.h"

namespace {

struct MapCase {
    std::shared_ptr<const rcplan::CellGraph> graph;
    std::vector<QPolygonF> regions;
};

const MapCase& map_case(std::int32_t sites)
{
    static std::map<std::int32_t, MapCase> cases;
    auto found = cases.find(sites);
    if (found == cases.end()) {
        rcplan::GeneratedGraphSettings settings;
        settings.sites = sites;
        settings.seed = 3;
        MapCase made;
        auto graph = std::make_shared<rcplan::CellGraph>(rcplan::generate_cell_graph(settings));
        made.regions = rcplan::graph_map_regions(*graph);
        made.graph = std::move(graph);
        found = cases.emplace(sites, std::move(made)).first;
    }
    return found->second;
}

std::unique_ptr<rcplan::GraphMapView> shown_map(std::int32_t sites)
{
    const MapCase& shown = map_case(sites);
    auto map = std::make_unique<rcplan::GraphMapView>();
    map->resize(940, 480);
    map->set_graph(shown.graph, shown.regions);
    return map;
}

void BM_GraphMapRegions(benchmark::State& state)
{
    const MapCase& shown = map_case(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rcplan::graph_map_regions(*shown.graph));
}
BENCHMARK(BM_GraphMapRegions)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A new layout each time, so that the whole map is drawn again.
void draw_each_time(benchmark::State& state, double zoom)
{
    auto map = shown_map(static_cast<std::int32_t>(state.range(0)));
    map->zoom_at(QPointF(470, 240), zoom);
    std::vector<std::int32_t> layout = map->layout();
    std::size_t flipped = 0;
    for (auto _ : state) {
        layout[flipped] = layout[flipped] == 1 ? 0 : 1;
        flipped = (flipped + 7919) % layout.size();
        map->set_layout(layout);
        benchmark::DoNotOptimize(map->shown_picture());
    }
}

void BM_GraphMapDrawWhole(benchmark::State& state) { draw_each_time(state, 1); }
BENCHMARK(BM_GraphMapDrawWhole)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_GraphMapDrawZoomed(benchmark::State& state) { draw_each_time(state, 8); }
BENCHMARK(BM_GraphMapDrawZoomed)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_GraphMapCellAt(benchmark::State& state)
{
    auto map = shown_map(static_cast<std::int32_t>(state.range(0)));
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map->cell_at(QPointF(k % 940, (k * 7) % 480)));
        ++k;
    }
}
BENCHMARK(BM_GraphMapCellAt)->Arg(1'000)->Arg(10'000)->Arg(100'000);

} // namespace
