#pragma once

#include "tests/support/temporary_folder.h"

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

// Runs `program` (a path, or a name looked up on PATH) with `arguments` the same way.
ProcessResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory, const std::function<void(int pid)>& while_running = {});

using TemporaryFolder = rcplan::testing::TemporaryFolder;

std::string read_file(const std::filesystem::path& path);

} // namespace rcplan::cli_testing
