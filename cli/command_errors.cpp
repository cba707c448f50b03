#include "cli/command_errors.h"

#include <cstdio>
#include <string>

namespace rcplan::cli {

void print_error(std::string_view text)
{
    // One formatted write, so a line never comes apart from its line end when
    // another thread draws a progress line at the same time.
    std::fprintf(stderr, "%s\n", std::string(text).c_str());
}

} // namespace rcplan::cli
