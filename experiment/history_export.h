#pragma once

#include <string>

#include "experiment/eksperyment.h"

namespace rcplan {

// The history as a CSV text: a header row of the field names, then one row per
// record with its text fields in record order (stats, the first field, is left to
// the JSON form). Fields holding a comma, a quote or a line end are quoted; rows
// end in CR LF.
std::string history_csv(const History& history);

// The history as JSON, indented by two blanks and ended by a line feed: an array of
// records, each an object of its fields in record order under their names, "stats"
// an array of [generation, minimum, average, maximum]; a stopped run's record has
// "completed_count" after "iteration_count", other records have no such key. Bytes that are not UTF-8
// become U+FFFD. The history window's export and `rcplan run --history` write it.
std::string history_json(const History& history);

// One record as JSON at the top level with an indent of two: the history file's
// appends write it.
std::string record_json_text(const eksperyment& record);

} // namespace rcplan
