/*
 * Reports a broken check with the input's length and the name last set, then ends the program.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "tests/fuzz/fuzz_entries.h"

namespace rcplan::fuzz {

namespace {
std::string input_name;
} // namespace

void set_input_name(std::string name) { input_name = std::move(name); }

std::string_view shown_message(std::string_view message) { return message.substr(0, message.find('\0')); }

void fuzz_failure(const char* what, std::string_view input)
{
    std::fprintf(stderr, "fuzz check failed: %s (input of %zu bytes%s%s)\n", what, input.size(),
                 input_name.empty() ? "" : ", ", input_name.c_str());
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

} // namespace rcplan::fuzz
