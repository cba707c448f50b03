/*
 * Registers the options that several commands share and resolves what they leave open. Each adding
 * function binds a CLI11 option to a variable of the caller, which the parse then fills, so that
 * variable has to outlive the parse. Seed, cost model and decimal separator go through callbacks
 * that check the text themselves and throw OptionValueError, leaving the variable as it was. Once
 * the parse is done, a command calls the resolving functions to load the network, find the working
 * folder and settle the separator.
 */
#include "cli/common_options.h"

#include <CLI/CLI.hpp>

#include <clocale>
#include <cmath>
#include <limits>
#include <system_error>

#include "cli/command_errors.h"
#include "cli/integer_option.h"
#include "core/network_file.h"

namespace rcplan::cli {

namespace {

// The default is only text here: no code below stores a 1, so a caller's variable has to start at
// 1, or an empty optional has to be read as 1.
std::string seed_help(const std::string& use)
{
    return use + " (0 to 4294967295; default 1)";
}

// Serves a plain number and an optional alike, since both take the assignment of a std::uint32_t.
// An optional stays empty when the option is not given, so its owner can tell "not given" from a
// given 1.
template <typename Seed>
CLI::Option* add_seed(CLI::App& command, const std::string& name, Seed& seed, const std::string& use)
{
    // The callback runs during the parse, after this function has returned. It therefore holds its
    // own copy of the name, while the seed is held by reference and must still exist then.
    return command
        .add_option_function<std::string>(
            name,
            [&seed, name](const std::string& text) {
                const std::optional<std::uint32_t> read = read_seed_value(text);
                if (!read)
                    throw OptionValueError(name + ": '" + text + "' is not a decimal number from 0 to 4294967295");
                seed = *read;
            },
            seed_help(use))
        ->type_name("S");
}

} // namespace

CLI::Option* add_network_option(CLI::App& command, std::string& file, const std::string& use)
{
    return command.add_option("--network", file, "network file (three lines a cell: reporting flag, call weight, "
                                                 "update weight), " + use)
        ->type_name("FILE");
}

std::optional<Network> read_network_option(const std::string& file, const std::atomic<bool>* stop)
{
    // The value error is caught first and apart because its line number goes into the message.
    try {
        Network network = load_network_text(read_network_file(file, stop)).network;
        // The total is filled in here, so a caller can test it for zero before dividing by it.
        network.compute_total_call_weight();
        return network;
    } catch (const NetworkValueError& error) {
        print_error(file + ":" + std::to_string(error.line()) + ": " + error.what());
    } catch (const NetworkLoadError& error) {
        print_error(file + ": " + error.what());
    } catch (const std::system_error& error) {
        // Once the stop flag is up, the failed read is taken as the stop's doing and stays silent.
        // The caller gets the same empty result as for an error and has to ask its own signals
        // which of the two it was.
        if (!stop || !stop->load())
            print_error(error.what());
    }
    return std::nullopt;
}

CLI::Option* add_seed_value_option(CLI::App& command, std::optional<std::uint32_t>& seed, const std::string& use)
{
    return add_seed(command, "--seed-value", seed, use);
}

CLI::Option* add_seed_value_option(CLI::App& command, std::uint32_t& seed, const std::string& use,
                                   const std::string& name)
{
    return add_seed(command, name, seed, use);
}

std::optional<std::uint32_t> read_seed_value(std::string_view text)
{
    // Ten digits is the length of 4294967295, so the sum below stays under 10^10 and fits 64 bits.
    // Leading zeros count towards the length: 00000000001 has eleven characters and is refused.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Ten digits can still be too many: 4294967295 passes and 4294967296 is refused here, before
    // the cast would wrap it to 0.
    if (value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

CLI::Option* add_thread_count_option(CLI::App& command, const std::string& name, unsigned& count,
                                     const std::string& what, unsigned lowest)
{
    // The default in the help is the count's value at this moment, so the caller has to set it
    // before adding the option.
    std::string help = what + " (" + std::to_string(lowest) + " to " + std::to_string(most_threads);
    if (lowest == 0)
        help += ", 0 for one per core";
    help += "; default " + std::to_string(count) + ")";
    return add_integer_option(command, name, count, {lowest, most_threads}, help)->type_name("N");
}

CLI::Option* add_seconds_option(CLI::App& command, std::optional<double>& seconds, double largest,
                                const std::string& help)
{
    // The number's check comes before the range's, which would call a text that is
    // no number out of range. The budget is written with a point, whatever
    // --decimal-separator says of the numbers printed.
    const CLI::Validator a_number(
        [](std::string& input) {
            double value = 0;
            // NaN converts without error and has to be refused by name. An infinity passes here
            // and is left to the range check.
            if (!CLI::detail::lexical_cast(input, value) || std::isnan(value))
                return "Value " + input + " is not a number of seconds such as 2.5";
            return std::string{};
        },
        "");
    return command.add_option("--seconds", seconds, help)
        ->check(a_number)
        ->check(CLI::Range(0.0, largest).description(""))
        ->type_name("SECONDS");
}

CLI::Option* add_cost_model_option(CLI::App& command, CostModel& model)
{
    std::string help = "cost model: ";
    for (std::size_t k = 0; k < cost_model_count; ++k) {
        const CostModelDescriptor& entry = cost_model_descriptors[k];
        // The first entry is tested before the last, so a single model gets no joining word. Three
        // models a, b and c read "a (...), b (...) or c (...)".
        help += std::string(k == 0 ? "" : k + 1 == cost_model_count ? " or " : ", ") + std::string(entry.name) +
                " (" + std::string(entry.description) + ")";
    }
    help += "; default " + std::string(cost_model_name(model));
    return command
        .add_option_function<std::string>(
            "--cost-model",
            [&model](const std::string& text) {
                const std::optional<CostModel> named = cost_model_from_name(text);
                if (!named)
                    throw OptionValueError("--cost-model: '" + text + "' is not one of " + cost_model_names());
                model = *named;
            },
            help)
        ->type_name("MODEL");
}

CLI::Option* add_workdir_option(CLI::App& command, std::string& folder, const std::string& holds,
                                const std::string& default_folder)
{
    return command.add_option("--workdir", folder, "working folder: " + holds + " (default: " + default_folder + ")")
        ->type_name("FOLDER");
}

std::filesystem::path working_folder(const std::string& workdir)
{
    if (!workdir.empty())
        return workdir;
    // The overload with an error code does not throw. On failure it gives an empty path, and a
    // name joined to that is simply a relative one.
    std::error_code error;
    return std::filesystem::current_path(error);
}

CLI::Option* add_decimal_separator_option(CLI::App& command, std::optional<char>& separator)
{
    return command
        .add_option_function<std::string>(
            "--decimal-separator",
            [&separator](const std::string& text) {
                // The whole text is compared, so ".," is refused and text[0] is the complete
                // value.
                if (text != "." && text != ",")
                    throw OptionValueError("--decimal-separator: use . or ,");
                separator = text[0];
            },
            "decimal separator of the numbers: . or , (default: the system locale's)")
        ->type_name("SEP");
}

char decimal_separator_or_locale(std::optional<char> separator)
{
    if (separator)
        return *separator;
    char locale_separator = '.';
    // Asking with a null pointer changes nothing. The name is copied because a later setlocale may
    // overwrite the string it points to.
    if (const char* previous = std::setlocale(LC_NUMERIC, nullptr)) {
        const std::string kept = previous;
        if (std::setlocale(LC_NUMERIC, "")) {
            const char* point = std::localeconv()->decimal_point;
            // A separator other than a comma falls back to the point, so the result is one of the
            // two the option accepts.
            if (point && *point == ',')
                locale_separator = ',';
        }
        // The locale belongs to the whole process and printf follows it, so the old one has to be
        // back before a number is printed. Call this before other threads format numbers.
        std::setlocale(LC_NUMERIC, kept.c_str());
    }
    return locale_separator;
}

CLI::Option* add_json_flag(CLI::App& command, bool& json, const std::string& what)
{
    return command.add_flag("--json", json, what + " as JSON on standard output");
}

CLI::Option* add_progress_flag(CLI::App& command, bool& progress, const std::string& what)
{
    return command.add_flag("--progress", progress, what + " on standard error, redrawn as the command works");
}

} // namespace rcplan::cli
