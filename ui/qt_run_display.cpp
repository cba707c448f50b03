/*
 * Carries what a running method shows from its worker thread to the widgets. What the worker
 * reports is stored under a mutex, in an event queue where the order matters, or in a slot with a
 * pending flag where only the latest value counts. apply_pending(), on the window thread, takes
 * everything out in one locked step and then works on the widgets without the lock, the queue
 * first and the latest values after it. Trace lines go directly to the trace store, and progress
 * travels in one atomic number.
 */
#include "ui/qt_run_display.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>

#include "experiment/trace_store.h"
#include "ui/cost_chart_window.h"
#include "ui/network_view.h"

namespace rcplan {

namespace {

QString to_qstring(std::string_view text)
{
    // A string_view need not end in a zero, so its length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The methods name the chart and the network view in Polish; the windows show
// those names in their own language.
constexpr const char* display_context = "rcplan::QtRunDisplay";

// The methods' chart titles (run_methods) are translated in this context, where
// lupdate finds them here.
[[maybe_unused]] constexpr const char* translated_chart_titles[] = {
    QT_TRANSLATE_NOOP("rcplan::QtRunDisplay", "Wykres kosztów dla populacji"),
    QT_TRANSLATE_NOOP("rcplan::QtRunDisplay", "Wykres kosztów dla generowan"),
    QT_TRANSLATE_NOOP("rcplan::QtRunDisplay", "Najlepszy koszt w czasie [s]"),
};

QString shown_chart_title(RunMethod method)
{
    // The std::string gives translate() the zero-terminated text it needs, and lives until the
    // call has returned.
    return QCoreApplication::translate(display_context, std::string(method_chart_title(method)).c_str());
}

QString shown_view_caption(const QString& caption)
{
    // "Network10x10 Krok algorytmu: 250" gives 10, 10 and 250. The pattern is anchored at both
    // ends, so a caption of another form is shown unchanged. It is compiled once, at first use.
    static const QRegularExpression step(QStringLiteral("^Network(\\d+)x(\\d+) Krok algorytmu: (\\d+)$"));
    const QRegularExpressionMatch match = step.match(caption);
    if (!match.hasMatch())
        return caption;
    return QCoreApplication::translate("rcplan::QtRunDisplay", "Network%1x%2 Krok algorytmu: %3")
        .arg(match.captured(1), match.captured(2), match.captured(3));
}

} // namespace

QtRunDisplay::QtRunDisplay(RunDisplayTargets targets) : targets_(targets) {}

void QtRunDisplay::trace(std::string_view line)
{
    targets_.trace->append(line);
}

bool QtRunDisplay::wants_trace() const
{
    return !targets_.trace->stopped();
}

void QtRunDisplay::clear_trace()
{
    targets_.trace->clear();
}

void QtRunDisplay::push(Event event)
{
    std::lock_guard lock(mutex_);
    // The event was built before the lock was taken, so only the move into the queue happens under
    // it.
    events_.push_back(std::move(event));
}

void QtRunDisplay::cost_line(std::string_view line)
{
    push({Event::Kind::cost_line, std::string(line)});
}

void QtRunDisplay::clear_costs()
{
    push({Event::Kind::clear_costs, {}});
}

void QtRunDisplay::replace_chart_title(RunMethod method)
{
    // The values between the kind and the method are fillers, needed to reach the last member of
    // Event.
    push({Event::Kind::chart_title, {}, ChartSeries::min, 0, 0, 0, method});
}

void QtRunDisplay::clear_chart()
{
    push({Event::Kind::clear_chart, {}});
}

void QtRunDisplay::add_chart_point(ChartSeries series, double x, double y)
{
    push({Event::Kind::chart_point, {}, series, x, y});
}

void QtRunDisplay::size_view_window(std::int32_t network_size)
{
    // push() cannot be used here, as it would take the same non-recursive mutex again. One lock
    // over both steps also keeps apply_pending() from running between dropping the layout and
    // queuing the sizing.
    std::lock_guard lock(mutex_);
    // A layout stored before the sizing belongs to the old surface.
    layout_pending_ = false;
    events_.push_back({Event::Kind::size_view, {}, ChartSeries::min, 0, 0, network_size});
}

void QtRunDisplay::show_layout(std::span<const std::int32_t> layout, std::int32_t network_size)
{
    std::lock_guard lock(mutex_);
    // The copy leaves the method free to change its own layout as soon as this returns. A layout
    // not yet fetched is overwritten and never drawn.
    layout_.assign(layout.begin(), layout.end());
    layout_size_ = network_size;
    layout_pending_ = true;
}

void QtRunDisplay::set_view_caption(std::string_view caption)
{
    std::lock_guard lock(mutex_);
    view_caption_.assign(caption);
    view_caption_pending_ = true;
}

void QtRunDisplay::set_step_label(std::string_view text)
{
    std::lock_guard lock(mutex_);
    step_label_.assign(text);
    step_label_pending_ = true;
}

void QtRunDisplay::enable_chart_button()
{
    std::lock_guard lock(mutex_);
    chart_button_pending_ = true;
}

void QtRunDisplay::progress(std::int32_t done, std::int32_t total)
{
    // Both numbers share one atomic value, so a reader cannot see done from one report and total
    // from another. 3 of 10 is stored as 3 * 2^32 + 10 = 12884901898. The unsigned cast keeps the
    // sign of total from spreading into the upper half.
    progress_.store((static_cast<std::int64_t>(done) << 32) | static_cast<std::uint32_t>(total),
                    std::memory_order_relaxed);
}

QtRunDisplay::Progress QtRunDisplay::current_progress() const
{
    const std::int64_t value = progress_.load(std::memory_order_relaxed);
    // The shift brings back done and the mask total: 12884901898 gives 3 and 10.
    return {static_cast<std::int32_t>(value >> 32), static_cast<std::int32_t>(value & 0xffffffff)};
}

void QtRunDisplay::reset_progress()
{
    progress_.store(0, std::memory_order_relaxed);
}

void QtRunDisplay::apply_pending()
{
    // The pane's range may have grown since the last call, after its text was added. A bar within
    // two steps of the end is moved there first, so that the check before the next append still
    // finds it at the end.
    if (targets_.costs) {
        QScrollBar* bar = targets_.costs->verticalScrollBar();
        if (bar->value() >= bar->maximum() - 2)
            bar->setValue(bar->maximum());
    }
    std::vector<Event> events;
    std::vector<std::int32_t> layout;
    std::int32_t layout_size = 0;
    bool layout_pending = false;
    QString step_label;
    bool step_label_pending = false;
    QString view_caption;
    bool view_caption_pending = false;
    bool chart_button_pending = false;
    {
        // The lock covers only swaps and small copies, so the worker does not wait for it while
        // widgets are being updated.
        std::lock_guard lock(mutex_);
        events.swap(events_);
        if (layout_pending_) {
            layout.swap(layout_);
            layout_size = layout_size_;
            layout_pending = true;
            layout_pending_ = false;
        }
        if (step_label_pending_) {
            step_label = to_qstring(step_label_);
            step_label_pending = true;
            step_label_pending_ = false;
        }
        if (view_caption_pending_) {
            view_caption = to_qstring(view_caption_);
            view_caption_pending = true;
            view_caption_pending_ = false;
        }
        chart_button_pending = chart_button_pending_;
        chart_button_pending_ = false;
    }

    // Cost lines in a row go into the pane in one piece.
    QStringList cost_lines;
    auto flush_cost_lines = [&] {
        if (!cost_lines.isEmpty() && targets_.costs) {
            // The pane follows its last line unless the user has scrolled up. Its
            // range grows a line or two late (lazy layout), hence the tolerance.
            QScrollBar* bar = targets_.costs->verticalScrollBar();
            const bool at_end = bar->value() >= bar->maximum() - 2;
            targets_.costs->appendPlainText(cost_lines.join(QLatin1Char('\n')));
            if (at_end)
                bar->setValue(bar->maximum());
        }
        cost_lines.clear();
    };
    for (const Event& event : events) {
        // Lines collected so far must reach the pane before any other event takes effect: for line
        // A, clear, line B, A is added and cleared, and only B stays.
        if (event.kind != Event::Kind::cost_line)
            flush_cost_lines();
        switch (event.kind) {
        case Event::Kind::cost_line:
            cost_lines << to_qstring(event.text);
            break;
        case Event::Kind::clear_costs:
            if (targets_.costs)
                targets_.costs->clear();
            break;
        case Event::Kind::chart_title:
            if (targets_.chart) {
                targets_.chart->replace_title_line(shown_chart_title(event.method));
                targets_.chart->show_method(event.method);
                // The solver draws its bests against time, the other methods per step.
                targets_.chart->Chart1->set_x_axis(event.method == RunMethod::solve ? CostChart::XAxis::seconds
                                                                                     : CostChart::XAxis::steps);
            }
            break;
        case Event::Kind::clear_chart:
            if (targets_.chart)
                targets_.chart->clear_series();
            break;
        case Event::Kind::chart_point:
            if (targets_.chart)
                targets_.chart->add_point(event.series, event.x, event.y);
            break;
        case Event::Kind::size_view:
            if (targets_.view)
                targets_.view->size_view_window(event.size);
            // Set even when the new network has the size of the old one, as its weights may
            // differ; has_weights_for() alone would keep the old ones.
            view_weights_wanted_ = true;  // a new run
            break;
        }
    }
    // Lines at the end of the queue have no later event to flush them.
    flush_cost_lines();

    if (view_caption_pending && targets_.view)
        targets_.view->set_caption(shown_view_caption(view_caption));
    // This comes after the queue, so a sizing has already reached the view when the layout that
    // followed it is drawn.
    if (layout_pending && targets_.view) {
        // The layout was handed over under the lock after the worker had prepared
        // the network; only its weights are read, which the run never changes.
        if (targets_.network && (view_weights_wanted_ || !targets_.view->Image1->has_weights_for(layout_size)) &&
            targets_.network->size() == layout_size) {
            // The view's present cost model is passed back to it unchanged. The flag falls only
            // here, so a layout that finds no network of its size leaves the request standing for
            // the next one.
            targets_.view->Image1->set_network(*targets_.network, targets_.view->Image1->cost_model());
            view_weights_wanted_ = false;
        }
        targets_.view->show_layout(std::move(layout), layout_size);
    }
    if (step_label_pending && targets_.step_label)
        targets_.step_label->setText(step_label);
    if (chart_button_pending && targets_.chart_button)
        targets_.chart_button->setEnabled(true);
}

} // namespace rcplan
