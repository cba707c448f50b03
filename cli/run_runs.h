#pragma once

#include "cli/run_options.h"

namespace rcplan::cli {

// Exit statuses of `rcplan run`.
inline constexpr int exit_success = 0;
inline constexpr int exit_message = 2;       // a failed check, a file error, a bad option
inline constexpr int exit_interrupted = 130;  // stopped by SIGINT (128 + the signal)

// `rcplan run`: loads the network when asked, then runs options.runs times in one
// session, as the window's "Uruchom" would, writing the panes, the history and the
// summary where asked.
int run_runs(const RunOptions& options);

} // namespace rcplan::cli
