#pragma once

#include "cli/command_errors.h"
#include "cli/run_options.h"

namespace rcplan::cli {

// `rcplan run`: loads the network when asked, then runs options.runs times in one
// session, as the window's "Uruchom" would, writing the panes, the history and the
// summary where asked.
int run_runs(const RunOptions& options);

} // namespace rcplan::cli
