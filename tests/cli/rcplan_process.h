#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rcplan::cli_testing {

struct ProcessResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs the built rcplan with `arguments` in `directory`. `while_running`, when
// given, is called with the child's process id once it has started.
ProcessResult run_rcplan(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
                         const std::function<void(int pid)>& while_running = {});

// A fresh temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);

} // namespace rcplan::cli_testing
