/*
 * Makes network texts that follow from the cell number alone, and turns texts, folders and the
 * process's descriptors into plain values that a test can compare with ==.
 */
#include "tests/reliability/fixtures.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace rcplan::testing {

std::string network_text(std::int32_t size, std::string_view line_end)
{
    std::string text;
    const std::int32_t cells = size * size;
    // Widest cell with a two-byte line end: 1 + 2 + 3 digits and three line ends, 12 bytes.
    text.reserve(static_cast<std::size_t>(cells) * 12);
    for (std::int32_t p = 0; p < cells; ++p) {
        for (const std::int32_t value : {p % 3 == 0 ? 1 : 0, 1 + p % 50, p % 200}) {
            text += std::to_string(value);
            text += line_end;
        }
    }
    return text;
}

std::vector<std::string> lines_of(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        // Past the end when no LF was found, which ends the loop; an LF at the very end adds no
        // empty line.
        start = end + 1;
    }
    return lines;
}

FolderSnapshot snapshot(const std::filesystem::path& folder)
{
    FolderSnapshot result;
    if (!std::filesystem::is_directory(folder))
        return result;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        result.files.emplace_back(name, entry.is_regular_file() ? read_file(entry.path()) : std::string("<folder>"));
    }
    // Directory iteration has no set order, so without the sort equal folders could compare
    // unequal.
    std::sort(result.files.begin(), result.files.end());
    return result;
}

int open_descriptor_count()
{
    // Includes the descriptor the iteration itself holds open, so compare two counts rather than
    // reading one as absolute.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace rcplan::testing
