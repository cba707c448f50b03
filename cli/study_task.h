#pragma once

#include <atomic>
#include <filesystem>
#include <optional>

#include "study/task.h"

namespace rcplan::cli {

struct RunOptions;

// A study task's options read as `rcplan run` reads them, with its network, seed
// and `workdir`; one thread unless the task's options say otherwise. Throws
// std::runtime_error with the options' message when they are refused.
RunOptions study_task_run_options(const study::Task& task, const std::filesystem::path& workdir);

// Runs a study task exactly as `rcplan run` runs the same options with
// `--network FILE --seed-value S`, in `workdir`, without trace or cost pane.
// Returns nothing when stopped through `stop`; throws std::runtime_error with the
// run's message when a check or the run failed.
std::optional<study::TaskResult> run_study_task(const study::Task& task, const std::filesystem::path& workdir,
                                                const std::atomic<bool>& stop);

// Runs the checks of a study task as its run would, in `workdir`, without running
// it; throws std::runtime_error with the checks' message when the run would refuse.
void check_study_task(const study::Task& task, const std::filesystem::path& workdir);

// The same for a task on a graph network file (graph_study_task.cpp): the solver's
// search of `rcplan solve --network FILE` with the task's method (solve only),
// options and seed, under the literature's model; its curve is the run's bests.
std::optional<study::TaskResult> run_graph_study_task(const study::Task& task, const std::filesystem::path& workdir,
                                                      const std::atomic<bool>& stop);
void check_graph_study_task(const study::Task& task, const std::filesystem::path& workdir);

} // namespace rcplan::cli
