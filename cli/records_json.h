#pragma once

#include <nlohmann/json.hpp>

#include "control/session.h"

namespace rcplan::cli {

// The summary of the session's last run: best cost, best layout, best generation
// (null where the run found none), evaluation count, elapsed time, the random
// state after the run as "seed", and whether it was stopped.
nlohmann::ordered_json summary_json(const Session& session, bool stopped);

} // namespace rcplan::cli
