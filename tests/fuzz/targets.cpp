/*
 * Builds the table that pairs a fuzz target's name with its entry function; the build's macros
 * decide which optional rows exist, so a replay runs over just the readers compiled in.
 */
#include "tests/fuzz/fuzz_entries.h"

namespace rcplan::fuzz {

std::span<const Target> targets()
{
    // Static, because the returned span only points at these rows and they must outlive the call.
    static const Target all[] = {
        {"network_file", network_file},
        {"integer", integer},
        {"floating_point", floating_point},
        {"cell_graph_file", cell_graph_file},
#ifdef RCPLAN_FUZZ_BEST_LAYOUT_FILE
        {"best_layout_file", best_layout_file},
#endif
#ifdef RCPLAN_FUZZ_RUN_OPTIONS
        {"run_options", run_options},
        {"study_options", study_options},
#endif
#ifdef RCPLAN_FUZZ_STUDY
        {"study_plan", study_plan},
        {"study_store", study_store},
#endif
#ifdef RCPLAN_FUZZ_HISTORY_STORE
        {"history_store", history_store},
#endif
#ifdef RCPLAN_FUZZ_COMMAND_OPTIONS
        {"solve_options", solve_options},
        {"exact_options", exact_options},
#endif
    };
    return all;
}

} // namespace rcplan::fuzz
