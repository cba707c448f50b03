#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/network.h"
#include "experiment/run_display.h"

namespace rcplan {

class TForm3;
class TForm4;
class TraceStore;

// The windows a running method shows itself in.
struct RunDisplayTargets {
    TraceStore* trace = nullptr;        // Memo1's store
    QPlainTextEdit* costs = nullptr;    // Memo2
    TForm3* chart = nullptr;            // Form3
    TForm4* view = nullptr;             // Form4
    QLabel* step_label = nullptr;       // Label5
    QPushButton* chart_button = nullptr;  // Button1 "Wykres"
    // The session's network: once a run's first layout has been handed over, its
    // weights are prepared and stay as they are until the run ends, so the view
    // copies them then for what pointing at a cell shows.
    const Network* network = nullptr;
};

// The RunDisplay of the window program. The method calls it on its worker thread;
// nothing there touches a widget. Trace lines go straight into the thread-safe
// trace store. Cost lines, chart points, chart titles and clearings, and the sizing
// of the network view are queued in their order, every one kept; the drawn layout,
// the step label and the view caption only keep their latest value. The window
// thread hands everything over with apply_pending(), about 30 times a second and
// once more when the run has ended.
class QtRunDisplay : public RunDisplay {
public:
    explicit QtRunDisplay(RunDisplayTargets targets);

    // Worker side.
    void trace(std::string_view line) override;
    void clear_trace() override;
    void cost_line(std::string_view line) override;
    void clear_costs() override;
    void replace_chart_title(RunMethod method) override;
    void clear_chart() override;
    void add_chart_point(ChartSeries series, double x, double y) override;
    void size_view_window(std::int32_t network_size) override;
    void show_layout(std::span<const std::int32_t> layout, std::int32_t network_size) override;
    void set_view_caption(std::string_view caption) override;
    void set_step_label(std::string_view text) override;
    void repaint() override {}
    void enable_chart_button() override;
    void progress(std::int32_t done, std::int32_t total) override;
    // False once Memo1's store has reached its limit and records nothing more.
    bool wants_trace() const override;

    // Window side.
    void apply_pending();
    struct Progress {
        std::int32_t done = 0;
        std::int32_t total = 0;
    };
    Progress current_progress() const;
    void reset_progress();

private:
    struct Event {
        enum class Kind { cost_line, clear_costs, chart_title, clear_chart, chart_point, size_view } kind;
        std::string text;
        ChartSeries series = ChartSeries::min;
        double x = 0;
        double y = 0;
        std::int32_t size = 0;
        RunMethod method = RunMethod::ga;  // chart_title: the method whose chart it is
    };
    void push(Event event);

    RunDisplayTargets targets_;
    std::mutex mutex_;
    std::vector<Event> events_;             // guarded by mutex_
    std::vector<std::int32_t> layout_;      // guarded by mutex_
    std::int32_t layout_size_ = 0;          // guarded by mutex_
    bool layout_pending_ = false;           // guarded by mutex_
    std::string step_label_;                // guarded by mutex_
    bool step_label_pending_ = false;       // guarded by mutex_
    std::string view_caption_;              // guarded by mutex_
    bool view_caption_pending_ = false;     // guarded by mutex_
    bool chart_button_pending_ = false;     // guarded by mutex_
    bool view_weights_wanted_ = true;       // window thread only
    std::atomic<std::int64_t> progress_{0};  // done << 32 | total
};

} // namespace rcplan
