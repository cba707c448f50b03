// The trace pane: appending the lines of a large run to the store (10,000-digit
// layout lines and short header lines, as a 100 x 100 genetic algorithm run writes
// them), reading the lines in sight at random places of a large trace, painting the
// view there, and handing a generation's pane lines and chart points from the run
// thread to the windows.
//
//   trace_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. The spill
// files go to the system's temporary folder.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <random>
#include <string>

#include "ui/cost_chart_window.h"
#include "ui/qt_run_display.h"
#include "ui/trace_view.h"

namespace {

std::string layout_line(std::size_t cells, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::string line(cells, '0');
    for (char& c : line)
        c = random() & 1 ? '1' : '0';
    return line;
}

// A trace of `pairs` chromosomes: "Chromosom k:" and a 10,000-digit layout each.
void fill(rcplan::TraceStore& store, int pairs)
{
    const std::string layout = layout_line(10000, 3);
    for (int k = 0; k < pairs; ++k) {
        store.append("Chromosom " + std::to_string(k % 100 + 1) + ":");
        store.append(layout);
    }
}

void AppendLayoutLines(benchmark::State& state)
{
    rcplan::TraceStore store;
    const std::string layout = layout_line(10000, 1);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        store.append("Chromosom 17:");
        store.append(layout);
        bytes += layout.size() + 15;
        if (store.byte_count() > (std::uint64_t{1} << 30)) {
            state.PauseTiming();
            store.clear();
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(AppendLayoutLines)->Unit(benchmark::kMicrosecond);

void ReadLinesInSight(benchmark::State& state)
{
    rcplan::TraceStore store;
    fill(store, 20000);  // 200 MB, nearly all of it in the spill file
    std::mt19937 random(5);
    std::uniform_int_distribution<std::uint64_t> where(0, store.line_count() - 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.lines(where(random), 15));
}
BENCHMARK(ReadLinesInSight)->Unit(benchmark::kMicrosecond);

void PaintViewAtRandomPlaces(benchmark::State& state)
{
    rcplan::TraceStore store;
    fill(store, 20000);
    rcplan::TraceView view(store);
    view.resize(401, 185);
    view.refresh();
    QImage image(view.size(), QImage::Format_RGB32);
    std::mt19937 random(9);
    std::uniform_int_distribution<int> where(0, view.verticalScrollBar()->maximum());
    for (auto _ : state) {
        view.verticalScrollBar()->setValue(where(random));
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(PaintViewAtRandomPlaces)->Unit(benchmark::kMillisecond);

// One generation of a run as the windows receive it: one cost line, three chart
// points, the step label and the layout, then the window thread's hand-over.
void HandOverAGeneration(benchmark::State& state)
{
    rcplan::TraceStore store;
    QPlainTextEdit costs;
    rcplan::TForm3 chart;
    rcplan::QtRunDisplay display({&store, &costs, &chart, nullptr, nullptr, nullptr});
    const std::vector<std::int32_t> layout(10000, 1);
    int k = 0;
    for (auto _ : state) {
        ++k;
        display.cost_line("Populacja nr:" + std::to_string(k) + ":136.894259947164");
        display.add_chart_point(rcplan::ChartSeries::min, k, 136.9 + (k % 7));
        display.add_chart_point(rcplan::ChartSeries::max, k, 400.0 - (k % 5));
        display.add_chart_point(rcplan::ChartSeries::average, k, 250.0);
        display.set_step_label(std::to_string(k));
        display.show_layout(layout, 100);
        display.apply_pending();
        if (k % 500 == 0) {
            state.PauseTiming();
            costs.clear();
            chart.clear_series();
            state.ResumeTiming();
        }
    }
    chart.Chart1->flush();
}
BENCHMARK(HandOverAGeneration)->Unit(benchmark::kMicrosecond);

} // namespace
