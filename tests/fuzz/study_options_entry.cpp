// The options of `rcplan study`: the input's lines are the arguments after "study".
// Whatever they are, parsing either refuses them with CLI11's error (a value
// refused by an option's own check among them) or gives exactly one of its
// commands with what that command requires: a store, repetitions in their range,
// a source and a target for a merge.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/common_options.h"
#include "cli/study_command.h"
#include "tests/fuzz/fuzz_entries.h"

namespace rcplan::fuzz {

void study_options(std::string_view input)
{
    std::vector<std::string> arguments{"study"};
    for (std::size_t at = 0; at < input.size();) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        arguments.emplace_back(input.substr(at, end - at));
        at = end + 1;
    }
    std::reverse(arguments.begin(), arguments.end());  // CLI11 takes them last first

    CLI::App app("rcplan");
    cli::StudyOptions options;
    const cli::StudyCommands commands = cli::add_study_commands(app, options);
    try {
        app.parse(arguments);
    } catch (const cli::OptionValueError& error) {
        fuzz_check(!shown_message(error.what()).empty(), input);
        return;
    } catch (const CLI::Error&) {
        return;
    }
    const int parsed = commands.run->parsed() + commands.report->parsed() + commands.exporter->parsed() +
                       commands.merge->parsed();
    fuzz_check(parsed == 1, input);
    if (commands.run->parsed()) {
        fuzz_check(!options.store_file.empty() || app.get_subcommand("study")->get_subcommand("run")->count("--store"),
                   input);
        fuzz_check(options.repetitions >= 1 && options.repetitions <= 100000, input);
    }
    if (commands.merge->parsed())
        fuzz_check(!options.merge_sources.empty(), input);
}

} // namespace rcplan::fuzz
