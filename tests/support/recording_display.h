/*
 * Records what a run shows, so that a test can look at it afterwards: the overridden calls store
 * what they are given in public vectors, a counter and a flag. Most of them also append their name
 * to `calls`, which keeps the order between different kinds of call that the separate vectors
 * lose. wants_trace is the one call that answers back, from fields a test may set beforehand.
 * There is no locking, so calls and reads from different threads must not overlap.
 */
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "experiment/run_display.h"

namespace rcplan {

// A RunDisplay that keeps everything it is given, for tests. Clearing a pane
// empties its recorded lines, as it empties the pane.
class RecordingDisplay : public RunDisplay {
public:
    // Equality compares x and y exactly, with no tolerance, so an expected point must match the
    // run's value to the last bit.
    struct ChartPoint {
        ChartSeries series;
        double x;
        double y;
        friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
        friend std::ostream& operator<<(std::ostream& out, const ChartPoint& point)
        {
            // The series prints as its number, which lets a failed comparison show readable
            // points.
            return out << '(' << static_cast<int>(point.series) << ", " << point.x << ", " << point.y << ')';
        }
    };

    std::vector<std::string> trace_lines;
    std::vector<std::string> cost_lines;
    std::vector<std::string> chart_titles;  // every replace_chart_title line, in order
    std::vector<ChartPoint> chart_points;
    std::vector<std::int32_t> view_sizes;  // size_view_window calls
    std::vector<std::vector<std::int32_t>> layouts;  // show_layout calls
    std::vector<std::string> view_captions;
    std::vector<std::string> step_labels;
    // The name of every call but trace, cost_line and add_chart_point, in order.
    std::vector<std::string> calls;
    int repaints = 0;
    bool chart_button_enabled = false;
    bool trace_wanted = true;
    // Once this many trace lines are kept it wants no more, as a full trace store.
    std::size_t trace_limit = static_cast<std::size_t>(-1);
    std::vector<std::pair<std::int32_t, std::int32_t>> progress_reports;

    void trace(std::string_view line) override { trace_lines.emplace_back(line); }
    void clear_trace() override
    {
        // wants_trace looks at the lines held now, so a display that had reached trace_limit wants
        // lines again after this.
        trace_lines.clear();
        calls.emplace_back("clear_trace");
    }
    void cost_line(std::string_view line) override { cost_lines.emplace_back(line); }
    void clear_costs() override
    {
        cost_lines.clear();
        calls.emplace_back("clear_costs");
    }
    void replace_chart_title(RunMethod method) override
    {
        chart_titles.emplace_back(method_chart_title(method));
        calls.emplace_back("replace_chart_title");
    }
    void clear_chart() override
    {
        chart_points.clear();
        calls.emplace_back("clear_chart");
    }
    void add_chart_point(ChartSeries series, double x, double y) override { chart_points.push_back({series, x, y}); }
    void size_view_window(std::int32_t network_size) override
    {
        view_sizes.push_back(network_size);
        calls.emplace_back("size_view_window");
    }
    void show_layout(std::span<const std::int32_t> layout, std::int32_t) override
    {
        // Copies the span, so the entry stays as it was at this call even if the caller goes on
        // changing its array.
        layouts.emplace_back(layout.begin(), layout.end());
        calls.emplace_back("show_layout");
    }
    void set_view_caption(std::string_view caption) override
    {
        view_captions.emplace_back(caption);
        calls.emplace_back("set_view_caption");
    }
    void set_step_label(std::string_view text) override
    {
        step_labels.emplace_back(text);
        calls.emplace_back("set_step_label");
    }
    void repaint() override
    {
        ++repaints;
        calls.emplace_back("repaint");
    }
    void enable_chart_button() override
    {
        chart_button_enabled = true;
        calls.emplace_back("enable_chart_button");
    }
    // Only an answer: trace itself keeps lines past the limit, so lines sent without asking show
    // up as surplus. With a limit of 2 it is true at 0 and 1 lines, false at 2.
    bool wants_trace() const override { return trace_wanted && trace_lines.size() < trace_limit; }
    // Kept out of `calls`, so progress reports do not appear in an expected call order.
    void progress(std::int32_t done, std::int32_t total) override { progress_reports.emplace_back(done, total); }
};

} // namespace rcplan
