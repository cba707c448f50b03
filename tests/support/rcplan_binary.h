/*
 * Gives tests one call that starts the built program at the path compiled in through
 * RCPLAN_BINARY, so they check the real executable in a child process; without the macro the
 * #error below ends the build.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/process.h"

#ifndef RCPLAN_BINARY
#error "RCPLAN_BINARY names the built rcplan: give the test program rcplan_test_uses_binary in its CMakeLists.txt"
#endif

namespace rcplan::testing {

inline const std::filesystem::path rcplan_binary = RCPLAN_BINARY;

// Runs the built rcplan with `arguments` in `directory`, as run_program.
inline ProcessResult run_rcplan(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
                                const std::function<void(int pid)>& while_running = {})
{
    return run_program(rcplan_binary.string(), arguments, directory, while_running);
}

} // namespace rcplan::testing
