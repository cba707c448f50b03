#pragma once

#include <atomic>
#include <csignal>

namespace rcplan::cli {

// While this lives, SIGINT, SIGTERM and SIGHUP stop the run like "Zatrzymaj": the
// stop flag is set, the run ends cleanly with its files complete, and the command
// ends with 128 + the signal's number. Only one may live at a time.
class StopSignals {
public:
    explicit StopSignals(std::atomic<bool>& stop_flag);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked for the stop, 0 while none has.
    int received() const noexcept;
    // 128 + received(): the exit status of a command stopped by it.
    int exit_status() const noexcept { return 128 + received(); }

private:
    struct sigaction previous_[3] {};
};

// Writes to a closed pipe and past a file-size limit fail with EPIPE and EFBIG,
// reported like any other write error, instead of ending the program silently.
void report_lost_writes_as_errors();

} // namespace rcplan::cli
