/*
 * Turns the text of a command-line option into a bounded integer and words the message for text it
 * refuses. Both add_integer_option overloads share one template, whose callback runs during the
 * parse, reads the text through read_integer_option and either stores the number or throws a CLI11
 * validation error.
 */
#include "cli/integer_option.h"

#include <CLI/CLI.hpp>

#include "core/number_text.h"

namespace rcplan::cli {

namespace {

template <typename Value>
CLI::Option* add(CLI::App& command, const std::string& name, Value& value, IntegerRange range,
                 const std::string& description)
{
    // Registered as a string, so read_integer_option decides what counts as a number, not CLI11's
    // own conversion. The callback holds a reference: the variable must outlive the parse.
    CLI::Option* option = command.add_option_function<std::string>(
        name,
        [&value, name, range](const std::string& text) {
            const std::optional<std::int64_t> read = read_integer_option(text, range);
            if (!read)
                throw CLI::ValidationError(integer_option_message(name, range));
            // The number is within the range by now, so the cast keeps it as long as the range
            // itself fits Value.
            value = static_cast<Value>(*read);
        },
        description);
    option->type_name("INT");
    return option;
}

} // namespace

std::string integer_option_message(const std::string& name, IntegerRange range)
{
    std::string message = name + " must be a whole number from " + std::to_string(range.lowest) + " to " +
                          std::to_string(range.highest);
    if (range.step != 1)
        message += ", in steps of " + std::to_string(range.step);
    return message;
}

std::optional<std::int64_t> read_integer_option(const std::string& text, IntegerRange range)
{
    std::int64_t value = 0;
    try {
        value = parse_integer(text);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
    // Steps count from lowest, not from zero: with {5, 95, 10}, 25 passes as (25 - 5) % 10 is 0,
    // and 30 leaves 5.
    if (value < range.lowest || value > range.highest || (value - range.lowest) % range.step != 0)
        return std::nullopt;
    return value;
}

CLI::Option* add_integer_option(CLI::App& command, const std::string& name, int& value, IntegerRange range,
                                const std::string& description)
{
    return add(command, name, value, range, description);
}

CLI::Option* add_integer_option(CLI::App& command, const std::string& name, unsigned& value, IntegerRange range,
                                const std::string& description)
{
    return add(command, name, value, range, description);
}

} // namespace rcplan::cli
