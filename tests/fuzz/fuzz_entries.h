#pragma once

// The entry functions of the fuzz targets. Each takes one input as raw bytes, feeds
// it to the reader it stands for and checks what came back against what the reader
// promises; a broken promise ends the program (fuzz_check), so libFuzzer reports it
// like a crash. The same functions replay the saved inputs in the normal test suite.

#include <span>
#include <string>
#include <string_view>

namespace rcplan::fuzz {

using Entry = void (*)(std::string_view input);

struct Target {
    std::string_view name;  // also the folder of its inputs under corpus/ and regression/
    Entry entry;
};

// Every target built in this configuration.
std::span<const Target> targets();

void network_file(std::string_view input);
void integer(std::string_view input);
// The first byte picks the decimal separator: odd ',' even '.'; the rest is the text.
void floating_point(std::string_view input);
void best_layout_file(std::string_view input);
void cell_graph_file(std::string_view input);
void run_options(std::string_view input);
// The input's lines are the arguments after "solve" and "exact".
void solve_options(std::string_view input);
void exact_options(std::string_view input);
// A study plan (TOML) with its grid; any bytes as a study store; as a history store.
void study_plan(std::string_view input);
void study_store(std::string_view input);
void history_store(std::string_view input);
// The lines of the input are the arguments after "study".
void study_options(std::string_view input);

// What an exception's what() shows of a message: the text up to its first NUL
// byte (a text that holds one is named only up to there).
std::string_view shown_message(std::string_view message);

// The name of the input being replayed, which a failure names; empty under libFuzzer.
void set_input_name(std::string name);

// Prints what was broken with the input's length (and name) and aborts.
[[noreturn]] void fuzz_failure(const char* what, std::string_view input);

} // namespace rcplan::fuzz

#define fuzz_check(condition, input)                                          \
    do {                                                                      \
        if (!(condition))                                                     \
            ::rcplan::fuzz::fuzz_failure(#condition, (input));               \
    } while (false)
