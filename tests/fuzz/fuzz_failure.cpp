#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_entries.h"

namespace rcplan::fuzz {

std::string_view shown_message(std::string_view message) { return message.substr(0, message.find('\0')); }

void fuzz_failure(const char* what, std::string_view input)
{
    std::fprintf(stderr, "fuzz check failed: %s (input of %zu bytes)\n", what, input.size());
    std::fflush(stderr);
    std::abort();
}

} // namespace rcplan::fuzz
