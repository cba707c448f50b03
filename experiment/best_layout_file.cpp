#include "experiment/best_layout_file.h"

#include <cerrno>

#include "core/network_file.h"
#include "core/number_text.h"
#include "experiment/result_files.h"

namespace rcplan {

namespace {

// The line starting at `pos` without its end (LF, CR LF or a lone CR before the
// end of the text), and the position after it.
std::string_view next_line(std::string_view text, std::size_t& pos)
{
    if (pos >= text.size())
        return {};
    const std::size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

BestLayoutText parse_best_layout_text(std::string_view text)
{
    std::size_t pos = 0;
    BestLayoutText result;
    result.layout = std::string(next_line(text, pos));
    result.title = std::string(next_line(text, pos));
    return result;
}

std::size_t largest_best_layout_file_bytes()
{
    return static_cast<std::size_t>(largest_loadable_size) * largest_loadable_size + 4096;
}

BestLayoutText read_best_layout_file(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / best_layout_file_name;
    std::size_t bytes = 0;
    return parse_best_layout_text(read_text_file(file, [&](std::string_view chunk) {
        bytes += chunk.size();
        if (bytes > largest_best_layout_file_bytes())
            throw_file_error(EFBIG, "cannot read file", file);
    }));
}

std::vector<std::int32_t> layout_states(std::string_view layout_text, std::int32_t network_size)
{
    const std::size_t cells = network_size > 0 ? static_cast<std::size_t>(network_size) * network_size : 0;
    std::vector<std::int32_t> states(cells);
    for (std::size_t p = 0; p < cells; ++p) {
        // One character at a time, as its own number; a missing one converts the empty text.
        const std::string_view digit = p < layout_text.size() ? layout_text.substr(p, 1) : std::string_view{};
        states[p] = parse_integer(digit);
    }
    return states;
}

} // namespace rcplan
