// The best-layout file reader: the first byte of the input gives the network size
// (0 to 31), the rest is the file's text. Its two lines come back without line
// ends, and the layout's cell states are the digits of the first N x N characters,
// or the conversion message names the first character that is not a digit (nothing
// when the line is too short).
#include <cstdint>
#include <string>

#include "core/number_text.h"
#include "experiment/best_layout_file.h"
#include "tests/fuzz/fuzz_entries.h"

namespace rcplan::fuzz {

void best_layout_file(std::string_view input)
{
    if (input.empty())
        return;
    const std::int32_t size = static_cast<unsigned char>(input[0]) % 32;
    const std::string_view text = input.substr(1);

    const BestLayoutText lines = parse_best_layout_text(text);
    fuzz_check(lines.layout.find('\n') == std::string::npos, input);
    fuzz_check(lines.title.find('\n') == std::string::npos, input);
    fuzz_check(text.substr(0, lines.layout.size()) == lines.layout, input);
    fuzz_check(text.find(lines.title) != std::string_view::npos, input);
    if (text.find('\n') == std::string_view::npos)
        fuzz_check(lines.title.empty(), input);

    const std::size_t cells = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    try {
        const std::vector<std::int32_t> states = layout_states(lines.layout, size);
        fuzz_check(states.size() == cells && lines.layout.size() >= cells, input);
        for (std::size_t i = 0; i < cells; ++i)
            fuzz_check(states[i] == lines.layout[i] - '0', input);
    } catch (const ConversionError& error) {
        std::size_t bad = 0;
        while (bad < cells && bad < lines.layout.size() && lines.layout[bad] >= '0' && lines.layout[bad] <= '9')
            ++bad;
        fuzz_check(bad < cells, input);
        const std::string named = bad < lines.layout.size() ? std::string(1, lines.layout[bad]) : std::string();
        fuzz_check(error.what() == shown_message("'" + named + "' is not a valid integer value"), input);
    }
}

} // namespace rcplan::fuzz
