#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rcplan::testing {

struct ProcessOptions {
    std::filesystem::path working_directory;   // empty: the test's own
    // RLIMIT_FSIZE of the child in bytes, with SIGXFSZ ignored, so that a write past
    // it fails with EFBIG as on a full disk.
    std::optional<std::uint64_t> file_size_limit;
    // Called about every 10 ms while the child runs, with its pid and the standard
    // error read so far; returning true stops calling it.
    std::function<bool(pid_t, const std::string& err)> while_running;
    std::chrono::seconds timeout{120};  // then the child is killed and the result says so
};

struct ProcessResult {
    int exit_code = -1;  // the exit status, or 128 + the signal that ended it, as a shell says
    int signal = 0;      // the signal that ended it, 0 when it exited
    bool timed_out = false;
    std::string out;
    std::string err;
};

// Runs `program` (a path, or a name looked up on PATH) with `arguments`, standard
// input empty, standard output and error read through pipes.
ProcessResult run_process(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const ProcessOptions& options = {});

// Runs `program` with `arguments` in `directory`. `while_running`, when given, is
// called once with the child's process id, on a thread of its own, while the
// output is read; the call returns when both have ended.
ProcessResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory, const std::function<void(int pid)>& while_running = {});

} // namespace rcplan::testing
