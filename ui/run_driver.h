#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "control/run_command.h"
#include "control/session.h"

class QLabel;
class QProgressBar;

namespace rcplan {

class QtRunDisplay;

// The enabled states of inputs and commands (widgets and actions), taken away
// while a run is busy and given back as they were when it ends.
class InputLock {
public:
    void lock(const std::vector<QObject*>& inputs);
    void unlock();

private:
    std::vector<std::pair<QPointer<QObject>, bool>> locked_;
};

// The status bar's account of a run: "Generacja 5 z 100", while it runs with the
// rate and the time left (" · 12.5/s · pozostało 00:00:08", once it has run 0.2 s),
// at its end with the time taken (" · czas 00:00:08"). The rate uses `separator`.
QString progress_text(const QString& step_word, int done, int total, double seconds, char separator, bool final);

// The status bar's account of a run with a time budget (the solver): the seconds
// spent, to a tenth, of the budget, "Czas 2.3 s z 10 s", while it runs with the
// evaluations per second (" · 1250000 ewaluacji/s", once it has run 0.2 s), at its
// end with the evaluations made (" · ewaluacje: 12500000"). The seconds use
// `separator`.
QString budget_progress_text(double seconds, double budget_seconds, std::int64_t evaluations, char separator,
                             bool final);

// Runs one prepared run at a time on a worker thread. While it runs, about 30 times
// a second, the display's pending output goes to the windows and the status bar and
// progress bar show how far it is. When the method returns, `ended` is called on
// the window thread with the outcome, after the worker has been joined.
class RunDriver : public QObject {
    Q_OBJECT
public:
    RunDriver(Session& session, QLabel* status, QProgressBar* progress, QObject* parent = nullptr);
    ~RunDriver() override;

    void set_display(QtRunDisplay* display) { display_ = display; }
    bool running() const { return worker_.joinable(); }
    void start(PreparedRun run, std::function<void(const RunOutcome&)> ended);
    // Runs `work` on the worker instead of a prepared run; with clock_total_ms above
    // 0 the progress is the time spent out of that many milliseconds, told in the
    // status bar as budget_progress_text() tells it (the step word is then unused).
    void start_work(std::function<RunOutcome()> work, const QString& step_word, std::int32_t clock_total_ms,
                    std::function<void(const RunOutcome&)> ended);
    // Asks the worker to end the run after its current generation or step.
    void request_stop();
    // Stops a busy run and waits for its worker.
    void stop_and_wait();
    // Shows the final progress with how the run ended.
    // `run_time`: the run's own time ("hh:mm:ss", as its record and the window's
    // time label show it); a finished run of steps states that time, so the status
    // and the label agree. Empty: the time the driver measured.
    void show_end(RunOutcome::Kind kind, const std::string& run_time = {});

private:
    void start_worker(std::function<RunOutcome()> work, const QString& step_word, std::int32_t clock_total_ms,
                      std::int64_t evaluation_total, std::function<void(const RunOutcome&)> ended);
    // The progress of the solver with a budget of evaluations alone: evaluations made
    // of the budget, in units that keep both in the display's range.
    void show_evaluations(bool all_done);
    void poll();
    void update_progress(bool final);
    void worker_done(const RunOutcome& outcome);

    Session& session_;
    QLabel* status_;
    QProgressBar* progress_;
    QtRunDisplay* display_ = nullptr;
    std::thread worker_;
    QTimer timer_;
    QElapsedTimer clock_;
    QString step_word_;
    std::function<void(const RunOutcome&)> ended_;
    std::int32_t clock_total_ms_ = 0;
    std::int64_t evaluation_total_ = 0;
};

} // namespace rcplan
