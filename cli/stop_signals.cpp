/*
 * Turns stop signals into a flag: the constructor saves the previous actions and installs one
 * handler for three signals, the handler sets the caller's flag, and the destructor puts the saved
 * actions back.
 */
#include "cli/stop_signals.h"

namespace rcplan::cli {

namespace {

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool>* stop_target = nullptr;
volatile std::sig_atomic_t received_signal = 0;

extern "C" void on_stop_signal(int signal)
{
    // Keeps the first signal, so a later one does not change the exit status.
    if (received_signal == 0)
        received_signal = signal;
    if (stop_target)
        stop_target->store(true);
}

} // namespace

StopSignals::StopSignals(std::atomic<bool>& stop_flag)
{
    received_signal = 0;
    stop_target = &stop_flag;
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // writes under way go on; the run looks at the flag
    for (int i = 0; i < 3; ++i)
        sigaction(stop_signals[i], &action, &previous_[i]);
}

StopSignals::~StopSignals()
{
    for (int i = 0; i < 3; ++i)
        sigaction(stop_signals[i], &previous_[i], nullptr);
    // Cleared only after the old handlers are back.
    stop_target = nullptr;
}

int StopSignals::received() const noexcept { return received_signal; }

void report_lost_writes_as_errors()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace rcplan::cli
