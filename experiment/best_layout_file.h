#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rcplan {

// The two lines of the best-layout file: the layout text and the cost line
// ("Koszt optymalnego ukladu: " and the cost).
struct BestLayoutText {
    std::string layout;
    std::string title;
};

// Splits the file's text into its two lines (CR LF or LF ends); a missing line
// reads as empty, lines after the second are ignored.
BestLayoutText parse_best_layout_text(std::string_view text);

// The longest best-layout file a read takes: the layout of the largest loadable
// network, its line end and ample room for the cost line.
std::size_t largest_best_layout_file_bytes();

// Reads <folder>/optimum; throws std::system_error naming the file when it cannot
// be read, or, with "File too large", as soon as it outgrows
// largest_best_layout_file_bytes (an endless file in its place, /dev/zero, never
// fills memory).
BestLayoutText read_best_layout_file(const std::filesystem::path& folder);

// The cell states of the first N x N characters of a layout text, each character
// converted on its own as a decimal integer (so '0' to '9'). Characters past N x N
// are ignored. Throws ConversionError "'<c>' is not a valid integer value" for the
// first character that is not a digit, or "'' is not a valid integer value" when
// the text is shorter than N x N.
std::vector<std::int32_t> layout_states(std::string_view layout_text, std::int32_t network_size);

} // namespace rcplan
