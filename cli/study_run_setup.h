#pragma once

// What `rcplan study run` does before its tasks are handed out: the plan read from
// its file or made of the command line's grid, the scratch folders, and the check of
// every setting. Shared by the files of the study run; not used outside cli/.

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/study_command.h"
#include "study/plan.h"
#include "study/task.h"

namespace rcplan::cli {

class ProgressBar;

// Set by SIGINT, SIGTERM or SIGHUP (see StopSignals): the tasks running end, no more start.
extern std::atomic<bool> study_stop;

// A stop signal that came while the study was being prepared.
struct StoppedBeforeStart {};

// A plan file is read once: a regular file or a pipe (a plan made on the fly), of
// at most largest_plan_file_bytes; a device is refused by its kind. A stop signal
// ends a wait for a pipe's data.
std::string read_plan_file(const std::string& name);

// The plan of a study given on the command line.
study::Plan command_line_plan(const StudyOptions& options);

// A new folder of its own in the temporary directory.
std::filesystem::path scratch_folder();

// Runs the checks of every setting once, on its first task, before the store is made
// or anything run: a value the run refuses (a selection spelled wrong, more
// generations than a run takes) is named now, not by each of its tasks later. The
// checks share out over `jobs` threads, each with its own folder, as the tasks do;
// the setting named is the first of the plan that fails, whatever the threads.
// `bar`, when given, shows how far they have come (drawn by the calling thread).
// Throws study::PlanError naming the setting, or StoppedBeforeStart on a stop.
void check_settings(const std::vector<study::Task>& tasks, unsigned jobs, ProgressBar* bar);

} // namespace rcplan::cli
