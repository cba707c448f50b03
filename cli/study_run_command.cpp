// `rcplan study run`: the plan read and checked, the store's study begun, and the
// tasks run on this process's threads, or over MPI when an MPI launcher started it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <sys/utsname.h>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "cli/progress_bar.h"
#include "cli/stop_signals.h"
#include "cli/study_command.h"
#include "cli/study_run_setup.h"
#include "cli/study_task.h"
#include "core/worker_pool.h"
#include "study/runner.h"
#ifdef RCPLAN_WITH_MPI
#include "study/mpi/mpi_runner.h"
#endif

namespace rcplan::cli {

namespace {

std::string utc_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string machine_text()
{
    utsname name{};
    std::string text = uname(&name) == 0 ? std::string(name.nodename) + " " + name.sysname + " " + name.machine
                                         : std::string("unknown");
    return text + ", " + std::to_string(std::thread::hardware_concurrency()) + " cores";
}

#ifndef RCPLAN_WITH_MPI
// The number of processes an MPI launcher started, from what it tells each of them
// (Open MPI's mpirun, the PMI of MPICH's and Intel's, Slurm's srun with PMIx); 1
// when none did.
long launched_process_count()
{
    for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE", "SLURM_STEP_NUM_TASKS"}) {
        if (name == std::string_view("SLURM_STEP_NUM_TASKS") && !std::getenv("PMIX_RANK"))
            continue;  // a step of a job, not necessarily started by an MPI launcher
        if (const char* text = std::getenv(name)) {
            char* end = nullptr;
            const long count = std::strtol(text, &end, 10);
            if (end != text && *end == '\0' && count > 1)
                return count;
        }
    }
    return 1;
}

// This process's rank as the launcher tells it, 0 when it does not.
long launched_process_rank()
{
    for (const char* name : {"OMPI_COMM_WORLD_RANK", "PMI_RANK", "PMIX_RANK"})
        if (const char* text = std::getenv(name))
            return std::strtol(text, nullptr, 10);
    return 0;
}
#endif

// Removes what a refused study made (its generated networks and their folder).
void take_back(const std::vector<std::filesystem::path>& made)
{
    std::error_code ignored;
    for (auto file = made.rbegin(); file != made.rend(); ++file)
        std::filesystem::remove_all(*file, ignored);
}

} // namespace

int study_run(const StudyOptions& options)
{
    // The stop signals are taken before anything is read or made: a stop while the
    // plan is read or checked ends the command cleanly too, with nothing left behind.
    study_stop = false;
    const StopSignals signals(study_stop);
#ifdef RCPLAN_WITH_MPI
    // Under mpirun every process runs this: rank 0 owns the store, the others run tasks.
    std::optional<study::mpi::MpiSession> mpi;
    if (study::mpi::launched_by_mpi_launcher())
        mpi.emplace();
    const bool worker = mpi && !mpi->owner();
#else
    // Each process an MPI launcher starts would run the whole study on its own.
    if (const long processes = launched_process_count(); processes > 1) {
        if (launched_process_rank() == 0)
            print_error("this rcplan was built without MPI, and an MPI launcher started " + std::to_string(processes) +
                        " of it: each would run the whole study; run it as one process (with --jobs), or use an "
                        "rcplan built with MPI");
        return exit_message;
    }
    const bool worker = false;
#endif
    std::optional<std::filesystem::path> scratch;
    std::vector<std::filesystem::path> made;  // taken back when the study is refused
    [[maybe_unused]] bool began = false;      // the tasks were handed out
    try {
        study::Plan plan;
        std::optional<study::Store> store;
        std::vector<study::Task> tasks;
        std::int64_t study_id = 0;
        if (!worker) {
            if (!options.plan_file.empty()) {
                if (!options.networks.empty() || !options.random_networks.empty() || !options.setting_lists.empty())
                    throw study::PlanError("give a plan file or the grid's options, not both");
                const std::string text = read_plan_file(options.plan_file);
                if (study_stop.load())
                    throw StoppedBeforeStart{};
                plan = study::parse_plan(text, std::filesystem::path(options.plan_file).parent_path());
            } else {
                plan = command_line_plan(options);
            }
            if (study_stop.load())
                throw StoppedBeforeStart{};
            // A store that is there is looked at, read-only, before anything is made
            // beside it: another program's file is refused as it is.
            std::error_code error;
            if (std::filesystem::exists(options.store_file, error))
                study::Store(options.store_file, false);
            made = study::resolve_networks(plan, std::filesystem::path(options.store_file + "-networks"));
            tasks = study::plan_tasks(plan, plan.notes);
            {
                std::optional<ProgressBar> checks;
                if (options.progress)
                    checks.emplace();
                check_settings(tasks, resolve_thread_count(options.jobs), checks ? &*checks : nullptr);
            }
            if (study_stop.load())
                throw StoppedBeforeStart{};
            store.emplace(options.store_file);
            study_id = store->begin_study({plan.name, plan.text, options.command_line, RCPLAN_VERSION,
                                           machine_text(), utc_now()});
            made.clear();  // the study has begun: what it made is kept with its store
            for (const std::string& note : plan.notes)
                print_error("note: " + note);
        }

        // Under MPI with workers, rank 0 only hands out tasks and needs no folder
        // (none is left behind if the job is killed around it).
        bool runs_tasks = true;
#ifdef RCPLAN_WITH_MPI
        runs_tasks = !mpi || worker || mpi->size() == 1;
#endif
        if (runs_tasks)
            scratch = scratch_folder();
        study::RunnerOptions runner;
        runner.jobs = resolve_thread_count(options.jobs);
        if (scratch)
            runner.scratch = *scratch;
        runner.stop = &study_stop;
        std::optional<ProgressBar> bar;
        if (options.progress && !worker) {
            bar.emplace();
            bar->start("tasks");
            runner.progress = [&](std::size_t done, std::size_t total) {
                bar->update(static_cast<std::int32_t>(done), static_cast<std::int32_t>(total));
            };
        }
        study::RunnerSummary summary;
        began = true;
#ifdef RCPLAN_WITH_MPI
        if (mpi)
            summary = study::mpi::run_tasks_over_mpi(*mpi, store ? &*store : nullptr, study_id, tasks,
                                                     run_study_task, runner);
        else
#endif
            summary = study::run_tasks(*store, study_id, tasks, run_study_task, runner);
        const int stop_signal = signals.received();
        std::error_code ignored;
        if (scratch)
            std::filesystem::remove_all(*scratch, ignored);
        if (worker)
            return exit_success;  // rank 0 reports the study, a stop included
        if (bar)
            bar->finish();
        for (const std::string& failure : summary.failures)
            print_error("task failed: " + failure);
        std::fprintf(stderr, "%zu tasks: %zu run now, %zu already in the store, %zu failed%s\n", summary.total,
                     summary.done, summary.skipped, summary.failures.size(),
                     summary.stopped ? "; stopped: run the same command again to go on" : "");
        if (stop_signal)
            return 128 + stop_signal;
        return summary.failures.empty() && !summary.stopped ? exit_success : exit_message;
    } catch (const StoppedBeforeStart&) {
        take_back(made);
        print_error("stopped before the study began: nothing was run");
#ifdef RCPLAN_WITH_MPI
        if (mpi)
            study::mpi::release_workers(*mpi);  // they wait for the tasks
#endif
        return 128 + signals.received();
    } catch (const std::exception& error) {
        const bool stopped = signals.received() != 0 && dynamic_cast<const std::system_error*>(&error) &&
                             static_cast<const std::system_error&>(error).code().value() == EINTR;
        if (stopped) {
            print_error("stopped before the study began: nothing was run");
        } else if (dynamic_cast<const std::bad_alloc*>(&error)) {
            print_error(out_of_memory_command_message);
        } else {
            print_error(error.what());
        }
        take_back(made);
        std::error_code ignored;
        if (scratch)
            std::filesystem::remove_all(*scratch, ignored);
        const int status = stopped ? 128 + signals.received() : exit_message;
#ifdef RCPLAN_WITH_MPI
        // Before the study began, the workers wait for its tasks and are let go
        // (once it began, the owner ends only when every worker has no task left);
        // a worker that cannot go on ends the job.
        if (mpi && mpi->owner() && !began)
            study::mpi::release_workers(*mpi);
        else if (mpi && !mpi->owner())
            mpi->abort_job(status);
#endif
        return status;
    }
}

} // namespace rcplan::cli
