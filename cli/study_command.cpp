#include "cli/study_command.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "cli/progress_bar.h"
#include "cli/stop_signals.h"
#include "cli/study_task.h"
#include "core/network_file.h"
#include "core/worker_pool.h"
#include "study/report.h"
#include "study/runner.h"
#ifdef RCPLAN_WITH_MPI
#include "study/mpi/mpi_runner.h"
#endif

extern char** environ;

namespace rcplan::cli {

namespace {

// The options of a run that a study may list, as `rcplan run` names them.
constexpr const char* listed_options[] = {"method", "iterations", "seed", "population", "selection", "mode",
                                          "elite-percent", "elite-size", "pc", "pm", "operator", "neighbourhood",
                                          "initial-set", "tabu-interval", "threads", "cost-model", "seconds",
                                          "evaluations"};

// Set by SIGINT, SIGTERM or SIGHUP (see StopSignals): the tasks running end, no more start.
std::atomic<bool> study_stop{false};

std::vector<std::string> split_list(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return items;
}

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

// A plan file is read once: a regular file or a pipe (a plan made on the fly), of
// at most largest_plan_file_bytes; a device is refused by its kind. A stop signal
// ends a wait for a pipe's data.
std::string read_plan_file(const std::string& name)
{
    struct stat status {};
    if (::stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode) &&
        !S_ISDIR(status.st_mode))
        throw not_regular_file_error(status.st_mode, "cannot read file", name);
    std::size_t bytes = 0;
    return read_text_file(
        name,
        [&](std::string_view chunk) {
            bytes += chunk.size();
            if (bytes > study::largest_plan_file_bytes)
                throw study::PlanError("plan '" + name + "' is longer than the " +
                                       std::to_string(study::largest_plan_file_bytes) +
                                       " bytes a plan may have: it was not read");
        },
        pipe_writer_wait, &study_stop);
}

// A stop signal that came while the study was being prepared.
struct StoppedBeforeStart {};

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

// The plan of a study given on the command line.
study::Plan command_line_plan(const StudyOptions& options)
{
    study::Plan plan;
    plan.name = options.name.empty() ? "command line" : options.name;
    plan.seed = options.seed;
    plan.repetitions = options.repetitions;
    plan.text = options.command_line;
    for (const std::string& list : options.networks) {
        for (const std::string& file : split_list(list)) {
            study::NetworkSpec network;
            network.file = file;
            network.name = std::filesystem::path(file).stem().string();
            plan.networks.push_back(network);
        }
    }
    for (const std::string& list : options.random_networks) {
        for (const std::string& item : split_list(list)) {
            const std::size_t colon = item.find(':');
            study::NetworkSpec network;
            try {
                std::size_t used = 0;
                network.size = std::stoi(item.substr(0, colon), &used);
                if (used != std::min(colon, item.size()))
                    throw std::invalid_argument(item);
                // The seed as --seed-value reads it: a decimal number, nothing after it.
                const std::optional<std::uint32_t> seed =
                    colon == std::string::npos ? 1u : read_seed_value(std::string_view(item).substr(colon + 1));
                if (!seed)
                    throw std::invalid_argument(item);
                network.seed = *seed;
            } catch (const std::exception&) {
                throw study::PlanError("--random-network: '" + item + "' is not SIZE:SEED (for example 10:1)");
            }
            if (network.size < 1 || network.size > 100)
                throw study::PlanError("--random-network: the size must be a whole number from 1 to 100");
            network.name = "random-" + std::to_string(network.size) + "-s" + std::to_string(network.seed);
            plan.networks.push_back(network);
        }
    }
    if (plan.networks.empty())
        throw study::PlanError("a study needs a plan file, or networks: --network FILE,... or --random-network N:S,...");
    std::vector<std::pair<std::string, std::vector<std::string>>> grid;
    for (const auto& [name, list] : options.setting_lists)
        grid.emplace_back(name, split_list(list));
    if (!options.setting_lists.count("method"))
        throw study::PlanError("--method: give ga, tabu, solve or a comma list of them");
    plan.settings = study::expand_grid(grid);
    return plan;
}

std::filesystem::path scratch_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rcplan-study-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot create a scratch folder in " +
                                                                    std::filesystem::temp_directory_path().string());
    return pattern;
}

// Runs the checks of every setting once, on its first task, before the store is made
// or anything run: a value the run refuses (a selection spelled wrong, more
// generations than a run takes) is named now, not by each of its tasks later. The
// checks share out over `jobs` threads, each with its own folder, as the tasks do;
// the setting named is the first of the plan that fails, whatever the threads.
// `bar`, when given, shows how far they have come (drawn by the calling thread).
void check_settings(const std::vector<study::Task>& tasks, unsigned jobs, ProgressBar* bar)
{
    std::vector<const study::Task*> firsts;
    {
        std::unordered_set<std::string> seen;
        for (const study::Task& task : tasks)
            if (seen.insert(task.setting_key).second)
                firsts.push_back(&task);
    }
    const std::filesystem::path folder = scratch_folder();
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> first_failure{none};
    std::vector<std::string> failures(firsts.size());
    std::mutex mutex;
    std::exception_ptr unexpected;
    const auto fail_at = [&](std::size_t k) {
        std::size_t seen = first_failure.load();
        while (k < seen && !first_failure.compare_exchange_weak(seen, k)) {
        }
    };
    const auto check = [&](unsigned job) {
        const std::filesystem::path workdir = folder / ("check-" + std::to_string(job));
        try {
            std::filesystem::create_directories(workdir);
            for (;;) {
                const std::size_t k = next.fetch_add(1);
                if (study_stop.load() || k >= firsts.size() || k > first_failure.load())
                    return;
                try {
                    check_study_task(*firsts[k], workdir);
                } catch (const std::runtime_error& error) {
                    failures[k] = error.what();
                    fail_at(k);
                }
                if (bar && job == 0)
                    bar->update(static_cast<std::int32_t>(std::min(next.load(), firsts.size())),
                                static_cast<std::int32_t>(firsts.size()));
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            if (!unexpected)
                unexpected = std::current_exception();
            fail_at(0);
        }
    };
    {
        std::vector<std::jthread> helpers;
        const unsigned count = static_cast<unsigned>(std::min<std::size_t>(std::max(jobs, 1u), firsts.size()));
        for (unsigned job = 1; job < count; ++job)
            helpers.emplace_back(check, job);
        if (bar)
            bar->start("settings checked");
        check(0);
    }
    if (bar)
        bar->finish();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (unexpected)
        std::rethrow_exception(unexpected);
    if (study_stop.load())
        throw StoppedBeforeStart{};
    if (const std::size_t k = first_failure.load(); k != none)
        throw study::PlanError("plan: the setting " + firsts[k]->setting_key + " cannot run: " + failures[k]);
}

// rcplan-plot beside this program, or where the build tree puts it.
std::optional<std::filesystem::path> plot_program()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    for (const std::filesystem::path& candidate :
         {self.parent_path() / "rcplan-plot", self.parent_path().parent_path() / "ui" / "report_plot" / "rcplan-plot"})
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    return std::nullopt;
}

int draw_plots(const std::filesystem::path& data_file, const std::filesystem::path& folder)
{
    const std::optional<std::filesystem::path> program = plot_program();
    if (!program) {
        print_error("plot data written to " + data_file.string() +
                    "; rcplan-plot (the window program's plot drawer) was not found beside rcplan: draw them with: "
                    "rcplan-plot " + data_file.string() + " " + folder.string());
        return exit_message;
    }
    std::string program_text = program->string();
    std::string data_text = data_file.string();
    std::string folder_text = folder.string();
    char* arguments[] = {program_text.data(), data_text.data(), folder_text.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program_text.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        print_error("cannot start " + program_text);
        return exit_message;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        print_error(program_text + " could not draw the plots");
        return exit_message;
    }
    return exit_success;
}

study::ReportOptions report_options(const StudyOptions& options)
{
    study::ReportOptions report;
    for (const std::string& target : options.targets) {
        const std::size_t equals = target.rfind('=');
        const std::string value = equals == std::string::npos ? target : target.substr(equals + 1);
        char* end = nullptr;
        const double cost = std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || !std::isfinite(cost))
            throw study::PlanError("--target: '" + target + "' is not a cost or NETWORK=COST");
        if (equals == std::string::npos)
            report.target = cost;
        else
            report.network_targets[target.substr(0, equals)] = cost;
    }
    return report;
}

// JSON text of what a store holds: a name that is no UTF-8 (a network file named in
// another encoding) shows its bytes as U+FFFD instead of failing the whole output.
std::string json_text(const nlohmann::ordered_json& json, int indent)
{
    return json.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void write_file(const std::string& name, const std::string& text)
{
    write_text_file(name, text);
}

} // namespace

StudyCommands add_study_commands(CLI::App& app, StudyOptions& options)
{
    CLI::App* study = app.add_subcommand("study", "studies: many runs over grids, networks and repetitions, kept in a "
                                                  "SQLite store, with statistics and plots");
    study->require_subcommand(1);
    StudyCommands commands;

    commands.run = study->add_subcommand("run", "runs the tasks of a plan that the store does not hold yet");
    commands.run->add_option("PLAN", options.plan_file, "plan file (TOML); or give the grid with the options below");
    commands.run->add_option("--store", options.store_file, "the study store (SQLite), created when missing")
        ->required()
        ->type_name("FILE");
    add_thread_count_option(*commands.run, "--jobs", options.jobs, "tasks run at once, each on a thread of its own");
    add_progress_flag(*commands.run, options.progress, "a progress bar of the tasks");
    commands.run->add_option("--network", options.networks, "network files of the grid, a comma list")
        ->type_name("FILES");
    commands.run->add_option("--random-network", options.random_networks,
                             "generated networks of the grid, a comma list of SIZE:SEED (size 1 to 100)")
        ->type_name("SIZE:SEED");
    commands.run
        ->add_option("--repetitions", options.repetitions,
                     "runs of every setting on every network, 1 to 100000 (default 1)")
        ->check(CLI::Range(1, 100000).description(""))
        ->type_name("N");
    add_seed_value_option(*commands.run, options.seed, "the study's seed, from which each repetition's seed derives",
                          "--seed");
    commands.run->add_option("--name", options.name, "the study's name (default for a grid given here: command line)");
    for (const char* name : listed_options) {
        commands.run
            ->add_option_function<std::string>(
                std::string("--") + (std::string(name) == "seed" ? "seed-policy" : name),
                [&options, name](const std::string& value) { options.setting_lists[name] = value; },
                std::string("as for rcplan run") + (std::string(name) == "seed" ? " --seed" : "") + ", a comma list" +
                    (std::string(name) == "threads" ? " (default 1: the jobs already use every core)" : ""))
            ->type_name("LIST");
    }

    commands.report = study->add_subcommand("report", "statistics of every setting on every network, and tests");
    commands.report->add_option("STORE", options.store_file, "the study store")->required();
    commands.report->add_option("--target", options.targets,
                                "the cost a run must reach: COST, or NETWORK=COST (default: the best in the store)")
        ->type_name("TARGET");
    commands.report->add_option("--csv", options.csv_file, "the table as CSV to FILE")->type_name("FILE");
    commands.report->add_option("--plots", options.plots_folder, "box, best-so-far and run-length plots to FOLDER")
        ->type_name("FOLDER");
    add_json_flag(*commands.report, options.json, "the report");

    commands.exporter = study->add_subcommand("export", "every task with its options, seed and results");
    commands.exporter->add_option("STORE", options.store_file, "the study store")->required();
    add_json_flag(*commands.exporter, options.json, "every task (the only form, with or without this flag)");

    commands.merge = study->add_subcommand("merge", "the studies and results of several stores in one");
    commands.merge->add_option("STORES", options.merge_sources, "stores to merge")->required();
    commands.merge->add_option("--into", options.merge_target, "the store they go into (created when missing)")
        ->required()
        ->type_name("FILE");
    return commands;
}

namespace {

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

int study_report(const StudyOptions& options)
{
    try {
        const study::ReportOptions settings = report_options(options);
        study::Store store(options.store_file, false);
        const bool plots = !options.plots_folder.empty();
        const std::vector<study::StoredRun> runs = store.runs(plots);
        if (runs.empty())
            throw study::StoreError("store '" + options.store_file + "' holds no finished task yet");
        const study::Report report = study::make_report(runs, settings);
        // A target for a network the report does not have would go unused unseen.
        for (const auto& target : settings.network_targets) {
            const std::string& network = target.first;  // a name a lambda can capture (C++20 clang)
            const bool known = std::any_of(report.rows.begin(), report.rows.end(),
                                           [&](const study::SettingRow& row) { return row.network == network; });
            if (!known) {
                std::string names;
                for (const study::SettingRow& row : report.rows)
                    if (names.find("'" + row.network + "'") == std::string::npos)
                        names += (names.empty() ? "" : ", ") + ("'" + row.network + "'");
                throw study::PlanError("--target: the store has no network '" + network + "' (it has " + names + ")");
            }
        }
        if (options.json)
            std::cout << json_text(study::report_json(report), 2) << '\n';
        else
            std::cout << study::report_markdown(report);
        if (!options.csv_file.empty())
            write_file(options.csv_file, study::report_csv(report));
        int status = exit_success;
        if (plots) {
            const std::filesystem::path folder = options.plots_folder;
            std::filesystem::create_directories(folder);
            const std::filesystem::path data = folder / "plot-data.json";
            write_file(data.string(), json_text(study::plot_data(runs, report), -1) + "\n");
            status = draw_plots(data, folder);
        }
        std::cout.flush();
        if (!std::cout) {
            print_error("cannot write the report to standard output");
            return exit_message;
        }
        return status;
    } catch (const std::bad_alloc&) {
        print_error(out_of_memory_command_message);
        return exit_message;
    } catch (const std::exception& error) {
        print_error(error.what());
        return exit_message;
    }
}

int study_export(const StudyOptions& options)
{
    try {
        study::Store store(options.store_file, false);
        std::cout << json_text(study::export_json(store.runs(false)), 2) << '\n';
        std::cout.flush();
        if (!std::cout) {
            print_error("cannot write the export to standard output");
            return exit_message;
        }
        return exit_success;
    } catch (const std::bad_alloc&) {
        print_error(out_of_memory_command_message);
        return exit_message;
    } catch (const std::exception& error) {
        print_error(error.what());
        return exit_message;
    }
}

} // namespace rcplan::cli

namespace rcplan::cli {

int study_merge(const StudyOptions& options)
{
    std::error_code error;
    const bool target_existed = std::filesystem::exists(options.merge_target, error);
    std::optional<study::Store> target;
    try {
        // Every source is opened, read-only, before the target is made or written.
        std::vector<std::unique_ptr<study::Store>> sources;
        for (const std::string& name : options.merge_sources) {
            sources.push_back(std::make_unique<study::Store>(name, false));
            if (target_existed && std::filesystem::equivalent(name, options.merge_target, error))
                throw study::StoreError("store '" + name + "' is the one merged into");
        }
        target.emplace(options.merge_target);
        std::vector<const study::Store*> from;
        for (const auto& source : sources)
            from.push_back(source.get());
        const std::vector<std::size_t> added = target->merge_from(from);
        for (std::size_t k = 0; k < sources.size(); ++k)
            std::fprintf(stderr, "%s: %zu tasks added\n", options.merge_sources[k].c_str(), added[k]);
        return exit_success;
    } catch (const std::exception& failure) {
        print_error(dynamic_cast<const std::bad_alloc*>(&failure) ? std::string(out_of_memory_command_message)
                                                                   : std::string(failure.what()));
        // A refused merge leaves no store of its own behind.
        if (target && !target_existed) {
            const std::filesystem::path file = target->file();
            target.reset();
            for (const char* suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(file.string() + suffix, error);
        }
        return exit_message;
    }
}

} // namespace rcplan::cli
