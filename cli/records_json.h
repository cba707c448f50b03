#pragma once

#include <nlohmann/json.hpp>

#include "control/session.h"
#include "experiment/eksperyment.h"

namespace rcplan::cli {

// One record: its fields in order under their names, stats as arrays
// [generation, minimum, average, maximum].
nlohmann::ordered_json record_json(const eksperyment& record);
nlohmann::ordered_json history_json(const History& history);

// The summary of the session's last run: best cost, best layout, best generation
// (null where the run found none), evaluation count, elapsed time, the random
// state after the run as "seed", and whether it was stopped.
nlohmann::ordered_json summary_json(const Session& session, bool stopped);

} // namespace rcplan::cli
