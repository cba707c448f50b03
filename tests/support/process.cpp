/*
 * Starts a program as a child process and collects its output, exit code and ending signal.
 * run_process connects the child's stdout and stderr to two pipes, then reads both in one poll
 * loop until each is closed, and after that waits for the child. Reading both together matters,
 * because a child blocked on one full pipe would not finish while the parent waited on the other.
 * run_program is a simpler front with a ten-minute limit that can run a callback on a thread
 * beside the child.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace rcplan::testing {

namespace {

// Reads one chunk after poll has reported the descriptor. End of file or a real error closes it
// and sets it to -1, which the loop in run_process takes as finished; an interrupted read leaves
// it open for the next round.
void drain(int& fd, std::string& into)
{
    char buffer[65536];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

ProcessResult run_process(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          const ProcessOptions& options)
{
    int out_pipe[2];
    int err_pipe[2];
    // Close-on-exec keeps the child from holding spare pipe ends, which would delay end of file;
    // the copies made by dup2 do not inherit the flag.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    // Built before the fork, since allocating memory in the child is not async-signal-safe.
    std::vector<std::string> argv_texts{program.string()};
    argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argv_texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The child: only async-signal-safe calls until exec.
        const int null_in = ::open("/dev/null", O_RDONLY);
        ::dup2(null_in, 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        // Comes before exec, so a relative program path with a slash is looked up from the new
        // folder.
        if (!options.working_directory.empty() && ::chdir(options.working_directory.c_str()) != 0)
            ::_exit(126);
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
        // program.
        if (options.file_size_limit) {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit{static_cast<rlim_t>(*options.file_size_limit), static_cast<rlim_t>(*options.file_size_limit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::signal(SIGINT, SIG_DFL);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);

    ProcessResult result;
    int out_fd = out_pipe[0];
    int err_fd = err_pipe[0];
    bool watching = static_cast<bool>(options.while_running);
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    while (out_fd >= 0 || err_fd >= 0) {
        pollfd fds[2];
        nfds_t count = 0;
        if (out_fd >= 0)
            fds[count++] = {out_fd, POLLIN, 0};
        if (err_fd >= 0)
            fds[count++] = {err_fd, POLLIN, 0};
        // Wakes at least every 10 milliseconds, so the callback and the deadline get their turn
        // even when the child is silent.
        const int ready = ::poll(fds, count, 10);
        for (nfds_t i = 0; ready > 0 && i < count; ++i) {
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == out_fd)
                drain(out_fd, result.out);
            else
                drain(err_fd, result.err);
        }
        // The callback sees the stderr collected so far and is called each round until it returns
        // true.
        if (watching && options.while_running(pid, result.err))
            watching = false;
        if (!result.timed_out && std::chrono::steady_clock::now() > deadline) {
            // Set once so the kill is not repeated; the loop goes on to collect the remaining
            // output.
            result.timed_out = true;
            ::kill(pid, SIGKILL);
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        // Follows the shell's convention: SIGKILL, signal 9, gives 137.
        result.exit_code = 128 + result.signal;
    }
    return result;
}

ProcessResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory, const std::function<void(int pid)>& while_running)
{
    std::thread watcher;
    ProcessOptions options;
    options.working_directory = directory;
    options.timeout = std::chrono::seconds{600};
    if (while_running) {
        options.while_running = [&](pid_t pid, const std::string&) {
            watcher = std::thread(while_running, static_cast<int>(pid));
            // Ends the watching after one call; assigning a second thread to a joinable one would
            // terminate the process.
            return true;
        };
    }
    ProcessResult result = run_process(program, arguments, options);
    // The callback may outlast the child, and destroying a joinable thread would terminate the
    // process.
    if (watcher.joinable())
        watcher.join();
    return result;
}

} // namespace rcplan::testing
