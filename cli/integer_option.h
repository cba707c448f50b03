#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
class Option;
}

namespace rcplan::cli {

// The range of an integer option: from `lowest` to `highest` by `step`.
struct IntegerRange {
    std::int64_t lowest;
    std::int64_t highest;
    std::int64_t step = 1;
};

// The message for a value outside the range or not a number, in plain words:
// "--runs must be a whole number from 1 to 1000000", with ", in steps of 10" for a
// step other than 1.
std::string integer_option_message(const std::string& name, IntegerRange range);

// Reads an option's text as the window reads a whole number: decimal only, with
// optional leading blanks and sign (so "010" is ten, "0x10" no number). Returns the
// value, or nothing when the text is no number of the range.
std::optional<std::int64_t> read_integer_option(const std::string& text, IntegerRange range);

// Adds `name` as an integer option of `command` read by read_integer_option; a
// value it refuses ends the parse with integer_option_message.
CLI::Option* add_integer_option(CLI::App& command, const std::string& name, int& value, IntegerRange range,
                                const std::string& description);
CLI::Option* add_integer_option(CLI::App& command, const std::string& name, unsigned& value, IntegerRange range,
                                const std::string& description);

} // namespace rcplan::cli
