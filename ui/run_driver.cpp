/*
 * Runs one piece of work at a time on a thread of its own and keeps the status label and progress
 * bar current from the window thread. Both public starts end in start_worker(), which resets the
 * display, starts the clock and the timer and then the thread. Each tick goes through poll(),
 * which puts clock or evaluation progress into the display and then reads it back for the bar. The
 * worker touches no widget of the driver: it queues worker_done(), which joins it and calls the
 * callback. The display must be set before a start, as it is used without a check.
 */
#include "ui/run_driver.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <variant>

#include "core/number_text.h"
#include "experiment/run_timing.h"
#include "ui/qt_run_display.h"
#include "ui/widget_factories.h"

namespace rcplan {

namespace {

// The status bar's form of a duration, the same as the elapsed time beside the
// counter: "00:00:05".
QString status_duration(double seconds)
{
    return to_qstring(duration_text(whole_seconds(seconds)));
}

// Widgets and actions share no base class with setEnabled(), so each kind is tried in turn;
// another kind of object is left alone.
void set_enabled(QObject* input, bool enabled)
{
    if (auto* widget = qobject_cast<QWidget*>(input))
        widget->setEnabled(enabled);
    else if (auto* action = qobject_cast<QAction*>(input))
        action->setEnabled(enabled);
}

bool is_enabled(QObject* input)
{
    if (auto* widget = qobject_cast<QWidget*>(input))
        return widget->isEnabled();
    if (auto* action = qobject_cast<QAction*>(input))
        return action->isEnabled();
    return false;
}

} // namespace

// Calls pair with unlock(): a second lock() in between would drop the remembered states and record
// the inputs as disabled.
void InputLock::lock(const std::vector<QObject*>& inputs)
{
    locked_.clear();
    for (QObject* input : inputs) {
        if (!qobject_cast<QWidget*>(input) && !qobject_cast<QAction*>(input))
            continue;
        // The state is read before the input is disabled. List an input once: a second entry would
        // record false, and unlock(), going in order, would apply it last.
        locked_.emplace_back(input, is_enabled(input));
        set_enabled(input, false);
    }
}

void InputLock::unlock()
{
    // The guarded pointer is null for an input destroyed during the run, which is then skipped.
    for (const auto& [input, enabled] : locked_)
        if (input)
            set_enabled(input, enabled);
    locked_.clear();
}

QString progress_text(const QString& step_word, int done, int total, double seconds, char separator, bool final)
{
    QString text = RunDriver::tr("%1 %2 z %3").arg(step_word).arg(done).arg(total);
    if (final)
        return text + RunDriver::tr(" · czas ") + status_duration(seconds);
    // The first 0.2 s give no usable rate, and a count of 0 would make the time left a division by
    // zero.
    if (done > 0 && seconds > 0.2) {
        // With 5 of 100 done in 0.4 s the rate is 12.5/s and the time left 95 / 12.5 = 7.6 s. The
        // time left uses the unrounded rate; only the printed one is cut to two decimals.
        const double rate = done / seconds;
        text += QStringLiteral(" · ") + to_qstring(format_number(std::round(rate * 100) / 100, separator)) +
                RunDriver::tr("/s · pozostało ") + status_duration((total - done) / rate);
    }
    return text;
}

QString budget_progress_text(double seconds, double budget_seconds, std::int64_t evaluations, char separator,
                             bool final)
{
    const auto seconds_text = [separator](double value) { return to_qstring(format_number(value, separator)); };
    // The time spent is rounded to a tenth, so 2.34 s shows as 2.3; the budget is shown as given.
    QString text = RunDriver::tr("Czas %1 s z %2 s")
                       .arg(seconds_text(std::round(seconds * 10) / 10), seconds_text(budget_seconds));
    if (final)
        return text + RunDriver::tr(" · ewaluacje: %1").arg(evaluations);
    if (evaluations > 0 && seconds > 0.2)
        text += RunDriver::tr(" · %1 ewaluacji/s").arg(std::llround(static_cast<double>(evaluations) / seconds));
    return text;
}

RunDriver::RunDriver(Session& session, QLabel* status, QProgressBar* progress, QObject* parent)
    : QObject(parent), session_(session), status_(status), progress_(progress)
{
    timer_.setInterval(33);
    connect(&timer_, &QTimer::timeout, this, &RunDriver::poll);
}

RunDriver::~RunDriver()
{
    // The thread must be joined before the members it uses go, and destroying a joinable
    // std::thread would end the program. A worker_done() still queued is dropped with the object,
    // so the callback is not called then.
    stop_and_wait();
}

void RunDriver::start(PreparedRun run, std::function<void(const RunOutcome&)> ended)
{
    // The solver's progress is the time spent of its budget (or its evaluations made,
    // without a time budget); the others count their generations or steps.
    QString step_word;
    // A total of 0 means that progress is not measured that way; with both at 0 it is what the run
    // itself reports to the display.
    std::int32_t clock_total_ms = 0;
    std::int64_t evaluation_total = 0;
    if (const auto* solve = std::get_if<SolveParameters>(&run.parameters)) {
        // A time budget goes before one of evaluations when both are set: 2.5 s becomes a total of
        // 2500 ms.
        if (solve->seconds) {
            clock_total_ms = static_cast<std::int32_t>(std::lround(*solve->seconds * 1000));
        } else if (solve->evaluations) {
            evaluation_total = *solve->evaluations;
            step_word = tr("Ewaluacje");
        }
    } else {
        step_word = run.method() == RunMethod::ga ? tr("Generacja") : tr("Krok");
    }
    // The run is moved into the closure last, after its parameters and method have been read. The
    // session and the display are used from the worker, so they must outlive it.
    start_worker([this, run = std::move(run)] { return execute_run(session_, run, *display_); }, step_word,
                 clock_total_ms, evaluation_total, std::move(ended));
}

void RunDriver::start_work(std::function<RunOutcome()> work, const QString& step_word, std::int32_t clock_total_ms,
                           std::function<void(const RunOutcome&)> ended)
{
    start_worker(std::move(work), step_word, clock_total_ms, 0, std::move(ended));
}

void RunDriver::start_worker(std::function<RunOutcome()> work, const QString& step_word, std::int32_t clock_total_ms,
                             std::int64_t evaluation_total, std::function<void(const RunOutcome&)> ended)
{
    ended_ = std::move(ended);
    clock_total_ms_ = std::max<std::int32_t>(clock_total_ms, 0);
    evaluation_total_ = std::max<std::int64_t>(evaluation_total, 0);
    step_word_ = step_word;
    // Reset before the thread starts, so that the last run's progress is not shown and nothing the
    // new worker reports is wiped.
    display_->reset_progress();
    progress_->setRange(0, 1);
    progress_->setValue(0);
    status_->setText(tr("Uruchamianie..."));
    clock_.start();
    timer_.start();
    // The previous worker must have been joined, since assigning to a joinable std::thread ends
    // the program; running() tells whether one is left.
    worker_ = std::thread([this, work = std::move(work)] {
        RunOutcome outcome;
        try {
            outcome = work();
        } catch (const std::exception& error) {
            // An exception leaving the thread's function would end the program, so it becomes a
            // failed outcome that takes the same way back as the others.
            outcome.kind = RunOutcome::Kind::failed;
            outcome.message = text_message(error.what());
        }
        // Queued, so that worker_done() runs in the driver's own thread; the outcome is copied
        // because the worker's local is gone by then.
        QMetaObject::invokeMethod(this, [this, outcome] { worker_done(outcome); }, Qt::QueuedConnection);
    });
}

void RunDriver::request_stop()
{
    session_.stop_requested.store(true);
}

void RunDriver::stop_and_wait()
{
    // Also true for a worker that has finished but whose worker_done() is still queued; the join
    // then returns at once and the callback still comes later.
    if (worker_.joinable()) {
        session_.stop_requested.store(true);
        worker_.join();
    }
}

void RunDriver::worker_done(const RunOutcome& outcome)
{
    // stop_and_wait() may have joined it already. Joining comes first so that running() is false
    // when the callback looks.
    if (worker_.joinable())
        worker_.join();
    // Stopped before the callback, so that no later tick overwrites the final text it may show.
    timer_.stop();
    if (ended_)
        ended_(outcome);
}

void RunDriver::show_evaluations(bool all_done)
{
    if (evaluation_total_ <= 0)
        return;
    // The display counts in 32 bits. A budget of 5,000,000,000 gives the unit 2 + 1 = 3 and a
    // total of 1,666,666,666; smaller budgets keep the unit 1.
    const std::int64_t unit = evaluation_total_ / std::numeric_limits<std::int32_t>::max() + 1;
    // A finished run shows the full budget whatever the counter says; otherwise the count is
    // capped at it.
    const std::int64_t done = all_done ? evaluation_total_ : std::min(session_.evaluation_count.load(), evaluation_total_);
    display_->progress(static_cast<std::int32_t>(done / unit), static_cast<std::int32_t>(evaluation_total_ / unit));
}

void RunDriver::poll()
{
    // Progress goes into the display first, because update_progress() reads it from there.
    show_evaluations(false);
    if (clock_total_ms_ > 0)
        display_->progress(static_cast<std::int32_t>(std::min<qint64>(clock_.elapsed(), clock_total_ms_)),
                           clock_total_ms_);
    display_->apply_pending();
    update_progress(false);
}

void RunDriver::update_progress(bool final)
{
    const QtRunDisplay::Progress progress = display_->current_progress();
    if (progress.total <= 0) {
        if (!final)
            status_->setText(tr("Uruchamianie..."));
        return;
    }
    progress_->setRange(0, progress.total);
    progress_->setValue(std::min(progress.done, progress.total));
    const double seconds = static_cast<double>(clock_.elapsed()) / 1000.0;
    // At the end the seconds come from the progress show_end() has set: 10000 of 10000 ms reads as
    // 10 s even if the clock has gone a little further.
    if (clock_total_ms_ > 0) {
        // The budget spent as the progress shows it: all of it for a run that used it up.
        status_->setText(budget_progress_text(final ? progress.done / 1000.0 : seconds, clock_total_ms_ / 1000.0,
                                              session_.evaluation_count.load(), session_.decimal_separator, final));
        return;
    }
    status_->setText(
        progress_text(step_word_, progress.done, progress.total, seconds, session_.decimal_separator, final));
}

void RunDriver::show_end(RunOutcome::Kind kind, const std::string& run_time)
{
    // Work measured by the clock that ran its whole budget ends at the budget, not at
    // the last tick the timer happened to see.
    if (clock_total_ms_ > 0)
        display_->progress(kind == RunOutcome::Kind::finished
                               ? clock_total_ms_
                               : static_cast<std::int32_t>(std::min<qint64>(clock_.elapsed(), clock_total_ms_)),
                           clock_total_ms_);
    show_evaluations(kind == RunOutcome::Kind::finished);
    update_progress(true);
    const QtRunDisplay::Progress progress = display_->current_progress();
    // Replaces the driver's measured time by the run's own. Clock-measured work is left out, as
    // its text already tells the budget spent.
    if (kind == RunOutcome::Kind::finished && clock_total_ms_ == 0 && !run_time.empty() && progress.total > 0)
        status_->setText(tr("%1 %2 z %3").arg(step_word_).arg(progress.done).arg(progress.total) + tr(" · czas ") +
                         QString::fromStdString(run_time));
    // Comes last, since the prefix is put before the text the label holds by now; a failure
    // replaces that text.
    switch (kind) {
    case RunOutcome::Kind::finished:
        status_->setText(tr("Zakończono: ") + status_->text());
        break;
    case RunOutcome::Kind::stopped:
        status_->setText(tr("Zatrzymano: ") + status_->text());
        break;
    case RunOutcome::Kind::failed:
        status_->setText(tr("Przerwano z błędem"));
        break;
    }
}

} // namespace rcplan
