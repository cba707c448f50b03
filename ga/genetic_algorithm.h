#pragma once

#include "experiment/run_context.h"
#include "ga/ga_parameters.h"
#include "ga/ga_tables.h"

namespace rcplan::ga {

// One whole genetic algorithm run, from the initial population to the record's
// last field: appends the run's record to context.history, writes one data-file
// line per generation and the best-layout file, and sets context.elapsed_time.
// The tables must have been sized for the run (GaTables::resize).
//
// Stops early, as a finished run does, when context.stop_requested is set between
// two generations; the trace then ends with stopped_trace_line, the record's
// stats keep only the generations completed, its completed_count names them, the
// range file is rewritten to them and the step counter shows their number.
//
// Throws std::system_error for a file that cannot be written (the record keeps the
// fields written so far) and ZeroCallWeightError for a network that cannot be
// priced (before the first evaluation, nothing appended to the history).
// Returns true when every generation ran, false when the run was stopped.
bool run_genetic_algorithm(RunContext& context, const GaParameters& parameters, GaTables& tables);

} // namespace rcplan::ga
