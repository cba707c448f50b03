/*
 * Declares the command-line grammar of the studies: four subcommands whose options are bound
 * straight to the fields of one StudyOptions. Nothing is run here. Parsing fills the fields later,
 * and the returned handles let the caller see which subcommand was chosen. The settings of a grid
 * are not split or checked here but stored as raw comma lists under their option names, for the
 * plan to expand.
 */
#include "cli/study_command.h"

// The `rcplan study` subcommands and their options; what each runs is in
// study_run_command.cpp and study_store_commands.cpp.
#include <CLI/CLI.hpp>
#include <string>

#include "cli/common_options.h"

namespace rcplan::cli {

namespace {

// The options of a run that a study may list, as `rcplan run` names them.
constexpr const char* listed_options[] = {"method", "iterations", "seed", "population", "selection", "mode",
                                          "elite-percent", "elite-size", "pc", "pm", "operator", "neighbourhood",
                                          "initial-set", "tabu-interval", "threads", "cost-model", "seconds",
                                          "evaluations"};

} // namespace

// The options are bound by reference, so the StudyOptions must stay in place until the command
// line has been parsed. The returned pointers belong to the app and are valid only as long as it
// is.
StudyCommands add_study_commands(CLI::App& app, StudyOptions& options)
{
    CLI::App* study = app.add_subcommand("study", "studies: many runs over grids, networks and repetitions, kept in a "
                                                  "SQLite store, with statistics and plots");
    // Exactly one subcommand must be given. The four can therefore share one StudyOptions, where
    // run, report and export all write store_file.
    study->require_subcommand(1);
    StudyCommands commands;

    commands.run = study->add_subcommand("run", "runs the tasks of a plan that the store does not hold yet");
    // Not marked as required, because a grid given with the options below can take the plan's
    // place.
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
    // The range is enforced while parsing. Its own description is blanked because the help text
    // already names the limits.
    commands.run
        ->add_option("--repetitions", options.repetitions,
                     "runs of every setting on every network, 1 to 100000 (default 1)")
        ->check(CLI::Range(1, 100000).description(""))
        ->type_name("N");
    // This takes the name --seed for a single number, the study's own seed; the list of per-run
    // seeds needs another name below.
    add_seed_value_option(*commands.run, options.seed, "the study's seed, from which each repetition's seed derives",
                          "--seed");
    commands.run->add_option("--name", options.name, "the study's name (default for a grid given here: command line)");
    // Each listed option becomes a comma list. An option that is not given never calls its
    // function, so setting_lists holds only what the user typed.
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
    // A vector behind a positional takes any number of stores, at least one as it is required. The
    // target is a named option, so it cannot be mistaken for one more source.
    commands.merge->add_option("STORES", options.merge_sources, "stores to merge")->required();
    commands.merge->add_option("--into", options.merge_target, "the store they go into (created when missing)")
        ->required()
        ->type_name("FILE");
    return commands;
}

} // namespace rcplan::cli
