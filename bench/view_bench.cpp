// The network view: drawing one layout of 4, 10, 80 and 100 cells a side, the cost
// of handing a layout to the view from the run thread, and a run of pricing work
// on a 100 x 100 network with and without the view drawing its best layout every
// generation (the counter "generations_per_s" of the two RunWithView cases compare).
// The cost chart: drawing 500 points per series, and taking a run's points.
//
//   view_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "core/cost/layout_cost.h"
#include "core/network.h"
#include "ui/cost_chart_window.h"
#include "ui/network_view.h"

namespace {

std::vector<std::int32_t> random_layout(std::int32_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::bernoulli_distribution reporting(0.3);
    std::vector<std::int32_t> layout(static_cast<std::size_t>(size) * size);
    for (std::int32_t& state : layout)
        state = reporting(random) ? 1 : 0;
    return layout;
}

void DrawLayout(benchmark::State& state)
{
    const auto size = static_cast<std::int32_t>(state.range(0));
    const std::vector<std::int32_t> layout = random_layout(size, 7);
    const rcplan::PixelSize outer = rcplan::view_window_outer_size(size);
    QImage surface(outer.width, outer.height, QImage::Format_RGB32);
    surface.fill(rcplan::layout_background_colour());
    for (auto _ : state) {
        rcplan::draw_layout(surface, layout, size);
        benchmark::DoNotOptimize(surface.constBits());
    }
    state.SetItemsProcessed(state.iterations() * size * size);
}
BENCHMARK(DrawLayout)->Arg(4)->Arg(10)->Arg(80)->Arg(100)->Unit(benchmark::kMillisecond);

// What the run thread pays per layout it shows: the copy and the hand-over.
void ShowLayoutCall(benchmark::State& state)
{
    rcplan::TForm4 view;
    view.size_view_window(100);
    const std::vector<std::int32_t> layout = random_layout(100, 11);
    for (auto _ : state)
        view.show_layout(layout, 100);
    QApplication::processEvents();
}
BENCHMARK(ShowLayoutCall)->Unit(benchmark::kMicrosecond);

// A run thread pricing `population` layouts of a 100 x 100 network per generation
// (1: a step of a tabu search over a small set, 10: a small population); with the
// view it shows a layout every generation, and the window thread draws at most once
// per frame meanwhile. Compare generations_per_s with and without the view.
void RunWithView(benchmark::State& state)
{
    const bool with_view = state.range(0) != 0;
    const std::int32_t size = 100;
    const int population = static_cast<int>(state.range(1));
    const int generations = 3000 / population;  // the same work in every case
    rcplan::Network network(size);
    std::mt19937 random(3);
    for (rcplan::Cell& cell : network.cells()) {
        cell.call_weight = static_cast<std::int32_t>(random() % 100);
        cell.update_weight = static_cast<std::int32_t>(random() % 200);
    }
    network.compute_total_call_weight();
    std::vector<std::vector<std::int32_t>> layouts;
    for (int k = 0; k < population; ++k)
        layouts.push_back(random_layout(size, 100 + static_cast<std::uint32_t>(k)));

    rcplan::TForm4 view;
    view.size_view_window(size);
    const std::int64_t drawings_before = view.drawings();
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread run([&] {
            std::atomic<std::int64_t> evaluations{0};
            rcplan::LayoutCost cost(evaluations);
            double sum = 0;
            for (int g = 0; g < generations; ++g) {
                for (const auto& layout : layouts)
                    sum += cost.layout_cost(network, layout);
                if (with_view)
                    view.show_layout(layouts[static_cast<std::size_t>(g) % layouts.size()], size);
            }
            benchmark::DoNotOptimize(sum);
            done = true;
        });
        while (!done)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        run.join();
    }
    QApplication::processEvents();
    state.counters["generations_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(generations), benchmark::Counter::kIsRate);
    state.counters["drawings_per_run"] = static_cast<double>(view.drawings() - drawings_before) /
                                         static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(RunWithView)
    ->ArgNames({"view", "population"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 10})
    ->Args({1, 10})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The cost chart with 500 points per series: drawing it once (as a repaint does),
// with the value labels hidden, with those of one series and with those of all three.
void ChartFiveHundredPoints(benchmark::State& state)
{
    const auto labels = state.range(0);
    rcplan::TForm3 form;
    for (int g = 1; g <= 500; ++g) {
        form.add_point(rcplan::ChartSeries::min, g, 30.0 + 20.0 / g);
        form.add_point(rcplan::ChartSeries::max, g, 60.0 + (g % 7));
        form.add_point(rcplan::ChartSeries::average, g, 45.0 + 10.0 / g);
    }
    form.Chart1->flush();
    form.Chart1->set_labels_visible(rcplan::ChartSeries::max, labels >= 1);
    form.Chart1->set_labels_visible(rcplan::ChartSeries::min, labels >= 3);
    form.Chart1->set_labels_visible(rcplan::ChartSeries::average, labels >= 3);
    QImage picture(form.Chart1->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&picture);
        form.Chart1->render(&painter);
    }
}
BENCHMARK(ChartFiveHundredPoints)->ArgName("labels")->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// A run's points arriving one generation at a time, handed to the chart once per
// frame (every 16 generations here), up to 500 generations.
void ChartPointsOfARun(benchmark::State& state)
{
    rcplan::TForm3 form;
    for (auto _ : state) {
        form.clear_series();
        for (int g = 1; g <= 500; ++g) {
            form.add_point(rcplan::ChartSeries::min, g, 30.0 + 20.0 / g);
            form.add_point(rcplan::ChartSeries::max, g, 60.0 + (g % 7));
            form.add_point(rcplan::ChartSeries::average, g, 45.0 + 10.0 / g);
            if (g % 16 == 0)
                form.Chart1->flush();
        }
        form.Chart1->flush();
    }
}
BENCHMARK(ChartPointsOfARun)->Unit(benchmark::kMillisecond);

} // namespace
