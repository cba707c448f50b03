#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "study/plan.h"
#include "study/store.h"

namespace rcplan::study {

// FNV-1a of a file's bytes as 16 hexadecimal digits: a network's identity in the
// store, so that an edited file never shares results with its earlier contents.
std::string content_hash(std::string_view bytes);

// Gives every network of the plan its file: a generated one is drawn as the first
// run of `rcplan run --network-size N --seed-value S` would draw it and written to
// `generated_folder` (created when missing). Returns what it made that was not
// there before, the folder first, so that a study refused later can take it back.
// Throws std::system_error for a file that cannot be read or written.
std::vector<std::filesystem::path> resolve_networks(Plan& plan, const std::filesystem::path& generated_folder);

// The most tasks (networks x settings x repetitions) a study takes.
inline constexpr std::size_t largest_task_count = 1000000;

// Every task of the plan, network by network, setting by setting, repetition by
// repetition. The plan's networks must be resolved. Each network file is read as
// `rcplan run` reads one (bounded, see read_network_file) and must be a regular
// file, since every task reads it again; a network whose contents an earlier one
// of the plan has is the same network: its tasks are that one's, run once, and a
// line of `notes` says so. Throws PlanError for a plan of more than
// largest_task_count tasks, std::system_error or NetworkLoadError (both naming the
// file) for a network file that cannot be read.
std::vector<Task> plan_tasks(const Plan& plan, std::vector<std::string>& notes);
std::vector<Task> plan_tasks(const Plan& plan);

// Runs one task in `workdir` (its own result folder). Returns nothing when the run
// was stopped through `stop`; throws std::runtime_error for a run that failed.
using TaskExecutor =
    std::function<std::optional<TaskResult>(const Task& task, const std::filesystem::path& workdir,
                                            const std::atomic<bool>& stop)>;

struct RunnerOptions {
    unsigned jobs = 1;                       // tasks run at once
    std::filesystem::path scratch;           // a folder of its own for every job
    std::atomic<bool>* stop = nullptr;       // set from outside: running tasks stop, none start
    std::function<void(std::size_t done, std::size_t total)> progress;  // on the calling thread
};

struct RunnerSummary {
    std::size_t total = 0;     // tasks asked for
    std::size_t skipped = 0;   // already in the store
    std::size_t done = 0;      // run and written now
    std::vector<std::string> failures;  // one message per failed task
    bool stopped = false;
};

// Runs the tasks that the store does not hold yet on `jobs` threads and writes each
// finished one to the store, from the calling thread, as soon as it is done. What
// is stored never depends on the number of jobs or on the order tasks finish in.
RunnerSummary run_tasks(Store& store, std::int64_t study_id, const std::vector<Task>& tasks,
                        const TaskExecutor& execute, const RunnerOptions& options);

} // namespace rcplan::study
