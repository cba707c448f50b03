/*
 * Starts a program as a child process in a given folder and collects its exit status and the text
 * of its standard output and error. run_rcplan passes the built binary to run_program, which
 * redirects the child's output into two files, waits for the child, then loads those files with
 * read_file. With files rather than pipes, the child cannot stall on a full pipe while the parent
 * is in while_running or waiting.
 */
#include "rcplan_process.h"

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace rcplan::cli_testing {

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ProcessResult run_rcplan(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
                         const std::function<void(int pid)>& while_running)
{
    return run_program(RCPLAN_BINARY, arguments, directory, while_running);
}

ProcessResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory, const std::function<void(int pid)>& while_running)
{
    const std::filesystem::path out_file = directory / ".stdout";
    const std::filesystem::path err_file = directory / ".stderr";
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    // These pointers refer into argv_text, which must therefore be complete before this loop;
    // execvp needs the closing null.
    std::vector<char*> argv;
    for (std::string& text : argv_text)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(directory.c_str()) != 0)
            ::_exit(126);
        const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (while_running)
        while_running(pid);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ProcessResult result;
    // A child ended by SIGINT, signal 2, gives 128 + 2 = 130.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_file(out_file);
    result.err = read_file(err_file);
    std::filesystem::remove(out_file);
    std::filesystem::remove(err_file);
    return result;
}

} // namespace rcplan::cli_testing
