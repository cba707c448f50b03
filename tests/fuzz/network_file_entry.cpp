// The network file loader: any text either loads or is refused with the conversion
// message naming the text that did not convert, made readable (or the size message); a loaded
// network has the size its line count gives, holds the values of its lines, and
// goes through the file format and back unchanged.
#include <cstdint>
#include <string>

#include "core/network_file.h"
#include "core/number_text.h"
#include "tests/fuzz/fuzz_entries.h"

namespace rcplan::fuzz {

void network_file(std::string_view input)
{
    // A UTF-8 byte-order mark at the start is no part of the first line.
    const std::string_view text = input.starts_with("\xEF\xBB\xBF") ? input.substr(3) : input;
    const std::vector<std::string> lines = text_lines(text);
    try {
        const LoadedNetwork loaded = load_network_text(input);
        fuzz_check(loaded.lines == lines, input);
        fuzz_check(loaded.network.size() == network_size_for_line_count(lines.size()), input);
        const std::size_t values = 3 * static_cast<std::size_t>(loaded.network.cell_count());
        fuzz_check(values <= lines.size(), input);
        for (std::int32_t p = 0; p < loaded.network.cell_count(); ++p) {
            const Cell& cell = loaded.network[p];
            const std::size_t first = 3 * static_cast<std::size_t>(p);
            fuzz_check(cell.reporting == parse_integer(lines[first]), input);
            fuzz_check(cell.call_weight == parse_integer(lines[first + 1]), input);
            fuzz_check(cell.update_weight == parse_integer(lines[first + 2]), input);
        }
        const std::string written = network_file_text(loaded.network);
        fuzz_check(load_network_text(written).network == loaded.network, input);
    } catch (const ConversionError& error) {
        // "'<text>' is not a valid integer value" for one of the lines, or for the
        // empty text read past the end of a short file.
        const std::string_view message = error.what();
        bool named = message == "'' is not a valid integer value";
        for (const std::string& line : lines)
            named = named || message == "'" + visible_text(line) + "' is not a valid integer value";
        fuzz_check(named, input);
    } catch (const NetworkLoadError&) {
        fuzz_check(network_size_for_line_count(lines.size()) > largest_loadable_size, input);
    }
}

} // namespace rcplan::fuzz
