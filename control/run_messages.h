#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rcplan {

// The messages of the layers below the windows (a run's checks and conversions, a
// network file's load, a run that failed), each known by its id. Its Polish text,
// with %1 .. %9 for its arguments, is written once, in the table of
// run_messages.cpp: the command line prints it filled in, and the window looks the
// same text up in its translation.
enum class MessageId {
    text,  // a text of its own (an error of a file or of the system), shown as it is: %1

    // The checks of a run start: a list with no item chosen, or none of its items.
    seed_parameter,
    population_parameter,
    elite_size_parameter,
    elite_percent_parameter,
    selection_mode_parameter,
    operator_parameter,
    neighbourhood_parameter,
    initial_set_parameter,
    tabu_interval_parameter,
    // A value out of its range.
    ga_iterations_range,
    tabu_iterations_range,
    network_size_range,
    crossover_range,
    mutation_range,
    initial_set_range,
    solve_seconds_range,  // %1, %2: the bounds
    // An edit field's text that does not convert: %1 the text in quotes and what it is not.
    ga_iterations_conversion,
    tabu_iterations_conversion,
    network_size_conversion,
    crossover_conversion,
    mutation_conversion,
    solve_seconds_conversion,
    // The tabu search's tables for the chosen neighbourhood: %1 the operator's item,
    // %2 the size's item, %3 x %4 the network, %5 neighbours, %6 and %7 memory.
    neighbourhood_too_large_whole,
    neighbourhood_too_large_set,
    // A network that cannot be priced, a run without memory.
    zero_call_weight,
    out_of_memory,
    // A network file refused by its load: %1 x %2 the largest network; %1 the file.
    network_too_large,
    network_file_too_large,
};

struct MessageText {
    MessageId id;
    const char* polish;  // UTF-8, %1 .. %9 for the arguments
    // The first arguments that are items of the window's lists, which the window
    // shows as its lists show them.
    int list_items = 0;
};

// Every message, one entry per id.
std::span<const MessageText> message_texts() noexcept;
const MessageText& message_text(MessageId id) noexcept;

// The Polish text with each %n replaced by the n-th argument, in one pass: an
// argument holding a "%1" of its own (a typed text, a file name) is kept as it is.
std::string filled_text(std::string_view text, std::span<const std::string> arguments);

// A message the run command shows, in the order it is to be shown.
struct RunMessage {
    enum class Box {
        warning,      // modal message box, caption "Exit", warning icon, one OK button
        information,  // a text that does not convert: modal information dialog, OK button
    };
    Box box = Box::warning;
    MessageId id = MessageId::text;
    std::vector<std::string> arguments;

    // The message in Polish, as the command line prints it.
    std::string text() const;

    friend bool operator==(const RunMessage&, const RunMessage&) = default;
};

RunMessage warning_message(MessageId id, std::vector<std::string> arguments = {});
RunMessage information_message(MessageId id, std::vector<std::string> arguments = {});
// A text of its own (MessageId::text) in a warning box.
RunMessage text_message(std::string text);

// The Polish text of a network whose call weights add up to 0.
extern const std::string_view zero_call_weight_message;

} // namespace rcplan
