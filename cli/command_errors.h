#pragma once

#include <string_view>

namespace rcplan::cli {

// Exit statuses of every command.
inline constexpr int exit_success = 0;
inline constexpr int exit_message = 2;        // a failed check, a file error, a bad option
inline constexpr int exit_interrupted = 130;  // stopped by SIGINT (128 + the signal)

// What running out of memory says, but in a run, which names its own tables.
inline constexpr std::string_view out_of_memory_command_message = "Brak pamięci na to polecenie.";

// A message of a command for its user: the text and a line end on standard error,
// in one write.
void print_error(std::string_view text);

} // namespace rcplan::cli
