#pragma once

#include <CLI/Error.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/cost/cost_model.h"
#include "core/network.h"

namespace CLI {
class App;
class Option;
}

namespace rcplan::cli {

// The options that several commands share, each defined here once: its name, its
// help text (what it means, its range, its default), its check and its message.
// A command adds those it has; `use` and `what` texts say what the option does in
// that command.

// A value an option below refuses. Its message stands alone on standard error, as
// the messages of the checks after the parse do (no hint at --help): the command
// prints it and ends with exit_message.
class OptionValueError : public CLI::ValidationError {
public:
    explicit OptionValueError(const std::string& message) : CLI::ValidationError(message) {}
};

// The most threads (or study jobs) a count may ask for: a bound that keeps a
// mistyped count from starting tens of thousands of threads.
inline constexpr unsigned most_threads = 1024;

// --network FILE: a network file, three lines a cell. `use` says what the command
// does with it.
CLI::Option* add_network_option(CLI::App& command, std::string& file, const std::string& use);

// The network of a file named by --network (or a command's FILE) with its total
// call weight, or nothing after printing why not: "FILE:LINE: <message>" for a value
// that does not convert, "FILE: <message>" for a file too large for a network, the
// error alone for one that cannot be read. Every command reads its network files
// through this, bounded as `rcplan run` reads them (read_network_file). `stop`, the
// command's stop flag, ends a read that waits; a read it ended prints nothing.
std::optional<Network> read_network_option(const std::string& file, const std::atomic<bool>* stop = nullptr);

// --seed-value S: a decimal number from 0 to 4294967295; any other text ends the
// parse with "--seed-value: '<text>' is not a decimal number from 0 to 4294967295".
// `use` says what the seed starts; the default (1) is said after it. A study's
// seed is read the same way under its own name, --seed.
CLI::Option* add_seed_value_option(CLI::App& command, std::optional<std::uint32_t>& seed, const std::string& use);
CLI::Option* add_seed_value_option(CLI::App& command, std::uint32_t& seed, const std::string& use,
                                   const std::string& name = "--seed-value");

// The seed a --seed-value text names, nothing for any other text.
std::optional<std::uint32_t> read_seed_value(std::string_view text);

// A count of threads: `name` is --threads, or --jobs for a study's tasks at once.
// A whole number from `lowest` to most_threads (read as the window reads a whole
// number), where 0 stands for one per core (resolve_thread_count); any other text
// ends the parse with "--threads must be a whole number from 0 to 1024". `what`
// says what the threads do; the range and the default (the count's value now) are
// said after it.
CLI::Option* add_thread_count_option(CLI::App& command, const std::string& name, unsigned& count,
                                     const std::string& what, unsigned lowest = 0);

// --seconds SECONDS: a time budget from 0 to `largest`, written with a point, into
// `seconds`; every option the command line reads as a floating-point number is
// one of these (run's probabilities and budget are texts, checked as the window
// checks its fields, which refuse NaN and the infinities too). A text that is no number, NaN among them (no comparison holds for it, so
// a range alone would let it through), ends the parse with "--seconds: Value
// <text> is not a number of seconds such as 2.5"; a number out of the range,
// infinities among them, with CLI11's range message.
CLI::Option* add_seconds_option(CLI::App& command, std::optional<double>& seconds, double largest,
                                const std::string& help);

// --cost-model rcplan|literature (default: the model's value now); any other text
// ends the parse with "--cost-model: '<text>' is not one of rcplan, literature".
CLI::Option* add_cost_model_option(CLI::App& command, CostModel& model);

// --workdir FOLDER: the working folder, where the command writes what `holds` says.
CLI::Option* add_workdir_option(CLI::App& command, std::string& folder, const std::string& holds,
                                const std::string& default_folder = "the current folder");

// The working folder a --workdir text names: the current folder when it is empty.
std::filesystem::path working_folder(const std::string& workdir);

// --decimal-separator . or , for the numbers a command writes; any other text ends
// the parse with "--decimal-separator: use . or ,".
CLI::Option* add_decimal_separator_option(CLI::App& command, std::optional<char>& separator);

// The decimal separator: the option's, else the system locale's ('.' or ',').
char decimal_separator_or_locale(std::optional<char> separator);

// --json: `what` as JSON on standard output.
CLI::Option* add_json_flag(CLI::App& command, bool& json, const std::string& what);

// --progress: `what` redrawn on standard error while the command works.
CLI::Option* add_progress_flag(CLI::App& command, bool& progress, const std::string& what);

} // namespace rcplan::cli
