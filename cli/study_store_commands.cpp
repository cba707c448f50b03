// `rcplan study report`, `export` and `merge`: what a study store holds, as a
// report, its plots and an export, and stores merged into one.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/command_errors.h"
#include "cli/study_command.h"
#include "core/network_file.h"
#include "study/plan.h"
#include "study/report.h"
#include "study/store.h"

// Turns study stores into output for the user and joins several stores into one. A report reads
// the runs, checks the cost targets against the networks found, prints to standard output and, on
// request, writes CSV and hands a JSON data file to a separate plotting program. The export prints
// the runs as JSON, and the merge opens its sources before its target so that a bad source leaves
// the target untouched. Failures thrown inside the commands become a printed message and an exit
// status.
extern char** environ;

namespace rcplan::cli {

namespace {

// rcplan-plot beside this program, or where the build tree puts it.
std::optional<std::filesystem::path> plot_program()
{
    std::error_code error;
    // The kernel's link gives the running binary's real path, so the search depends neither on the
    // working directory nor on how the command was typed.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    // For /opt/bin/rcplan this tries /opt/bin/rcplan-plot, then /opt/ui/report_plot/rcplan-plot;
    // the first one that may be executed wins.
    for (const std::filesystem::path& candidate :
         {self.parent_path() / "rcplan-plot", self.parent_path().parent_path() / "ui" / "report_plot" / "rcplan-plot"})
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    return std::nullopt;
}

// Runs the plot program on data_file and waits for it to end. The data file stays in place on
// failure, so the plots can still be drawn by hand.
int draw_plots(const std::filesystem::path& data_file, const std::filesystem::path& folder)
{
    const std::optional<std::filesystem::path> program = plot_program();
    if (!program) {
        print_error("plot data written to " + data_file.string() +
                    "; rcplan-plot (the window program's plot drawer) was not found beside rcplan: draw them with: "
                    "rcplan-plot " + data_file.string() + " " + folder.string());
        return exit_message;
    }
    // The argument array takes pointers to writable characters, so these strings must live until
    // the spawn call returns.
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
    // A signal can interrupt the wait while the child still runs; waiting again keeps its real
    // exit status.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit code and counts as a failure, like a nonzero code.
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
        // The last equals sign splits the text, so a network name may contain one: "a=b=120.5"
        // sets 120.5 for network "a=b", while "120.5" alone sets the general target.
        const std::size_t equals = target.rfind('=');
        const std::string value = equals == std::string::npos ? target : target.substr(equals + 1);
        char* end = nullptr;
        const double cost = std::strtod(value.c_str(), &end);
        // The empty test catches "NETWORK=", where strtod stops at the terminator and would pass
        // as 0. The finite test refuses "inf", "nan" and overflowing values such as 1e999.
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

// Targets are parsed before the store is opened and matched to its networks before anything is
// printed, so a mistyped target yields an error and no partial report.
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
                // Networks can recur over several rows, and each is listed once. Searching with
                // the quotes keeps 'net' from being taken as listed because 'net10' is.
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
        // Failed plots change only the exit status; the report has already been sent to the
        // stream.
        int status = exit_success;
        if (plots) {
            const std::filesystem::path folder = options.plots_folder;
            std::filesystem::create_directories(folder);
            const std::filesystem::path data = folder / "plot-data.json";
            write_file(data.string(), json_text(study::plot_data(runs, report), -1) + "\n");
            status = draw_plots(data, folder);
        }
        // Buffered output may fail only when flushed, on a full disk for instance, so the stream
        // is tested after the flush.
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

// Prints all runs as indented JSON, without the report's own refusal of a store that has none, and
// fails if standard output could not take the text.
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

int study_merge(const StudyOptions& options)
{
    // Must be asked before the target is opened, because the answer decides whether a failed merge
    // may delete the file.
    std::error_code error;
    const bool target_existed = std::filesystem::exists(options.merge_target, error);
    std::optional<study::Store> target;
    try {
        // Every source is opened, read-only, before the target is made or written.
        std::vector<std::unique_ptr<study::Store>> sources;
        for (const std::string& name : options.merge_sources) {
            sources.push_back(std::make_unique<study::Store>(name, false));
            // Compares the files themselves, not their spelling, so "./a" or a symbolic link to
            // "a" is recognised as the target. A target that did not exist cannot be one of the
            // opened sources.
            if (target_existed && std::filesystem::equivalent(name, options.merge_target, error))
                throw study::StoreError("store '" + name + "' is the one merged into");
        }
        target.emplace(options.merge_target);
        // These pointers only borrow the stores, which sources owns until the merge is over.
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
            // The path is copied first because reset destroys the store, and the store is closed
            // before its files are deleted. The suffixes are those of SQLite's side files;
            // removing one that is absent is no error.
            const std::filesystem::path file = target->file();
            target.reset();
            for (const char* suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(file.string() + suffix, error);
        }
        return exit_message;
    }
}

} // namespace rcplan::cli
