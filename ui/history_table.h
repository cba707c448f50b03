#pragma once

#include <span>
#include <string>

#include "experiment/eksperyment.h"
#include "experiment/run_origin.h"

namespace rcplan {

// The history as a table for other programs (the window's export): one row per
// record, each value in a column of its own in a plain form, numbers with a point,
// the lists' items as the command line's words, the elite's percentage and size
// apart, without the record's fields nothing writes, and each run's origin (seed,
// seed policy, network). `origins` holds one per record, or fewer (the rest are
// not known).
std::string history_table_csv(const History& history, std::span<const RunOrigin> origins);
// The same as a JSON array of objects, with each record's statistics; numbers as
// numbers, a value that does not apply as null.
std::string history_table_json(const History& history, std::span<const RunOrigin> origins);

} // namespace rcplan
