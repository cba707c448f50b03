/*
 * Wraps current_time_text in a std::function, the default clock of RunContext.
 */
#include "experiment/run_context.h"

#include "experiment/run_timing.h"

namespace rcplan {

std::function<std::string()> RunContext::current_time_text_function() { return [] { return current_time_text(); }; }

} // namespace rcplan
