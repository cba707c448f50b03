#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "experiment/run_method.h"

namespace rcplan {

// The three series of the cost chart.
enum class ChartSeries { min, max, average };

// Everything a running method shows, and what the run command prepares for it
// (the chart title, the network view, the emptied panes). The window
// implementation forwards these to its own thread (keeping every line and point,
// coalescing what only needs its latest value); the command line writes them to
// files; tests record them. Called from one thread at a time: the window thread
// while a run is begun, then only the thread the method runs on.
class RunDisplay {
public:
    virtual ~RunDisplay() = default;

    // Trace pane (Memo1) and cost pane (Memo2): lines are only ever appended.
    virtual void trace(std::string_view line) = 0;
    virtual void clear_trace() = 0;
    virtual void cost_line(std::string_view line) = 0;
    virtual void clear_costs() = 0;

    // Cost chart: delete the first title line and append the chart title of
    // `method` (method_chart_title), whose points the chart is about to show; empty
    // the three series; append one point to a series.
    virtual void replace_chart_title(RunMethod method) = 0;
    virtual void clear_chart() = 0;
    virtual void add_chart_point(ChartSeries series, double x, double y) = 0;

    // Network view (Form4): size it for the network and show it; draw a layout
    // (position order, 1 = reporting cell); set its caption.
    virtual void size_view_window(std::int32_t network_size) = 0;
    virtual void show_layout(std::span<const std::int32_t> layout, std::int32_t network_size) = 0;
    virtual void set_view_caption(std::string_view caption) = 0;

    // Step counter Label5, the main window's repaint, and the chart button.
    virtual void set_step_label(std::string_view text) = 0;
    virtual void repaint() = 0;
    virtual void enable_chart_button() = 0;

    // False when nothing shows the trace: the method then builds no trace lines at all.
    virtual bool wants_trace() const { return true; }

    // Progress for a progress bar: `done` of `total` generations or steps.
    virtual void progress(std::int32_t done, std::int32_t total) { (void)done; (void)total; }
};

// Shows nothing and asks for no trace: a run that nobody watches (a benchmark, a
// study's task). Derived classes override what they do keep.
class SilentDisplay : public RunDisplay {
public:
    void trace(std::string_view) override {}
    void clear_trace() override {}
    void cost_line(std::string_view) override {}
    void clear_costs() override {}
    void replace_chart_title(RunMethod) override {}
    void clear_chart() override {}
    void add_chart_point(ChartSeries, double, double) override {}
    void size_view_window(std::int32_t) override {}
    void show_layout(std::span<const std::int32_t>, std::int32_t) override {}
    void set_view_caption(std::string_view) override {}
    void set_step_label(std::string_view) override {}
    void repaint() override {}
    void enable_chart_button() override {}
    bool wants_trace() const override { return false; }
};

} // namespace rcplan
