/*
 * Converts between a network and its text form, three integer lines per cell, and fills networks
 * with random values. Reading takes two steps: read_network_file fetches the raw text and gives up
 * early on oversized input, then load_network_text derives the grid size from the line count and
 * parses the values. Both take their line limit from largest_loadable_line_count. Loading leaves
 * the call weight total unset, so prepare_network has to run before the cost is computed.
 */
#include "core/network_file.h"

#include <charconv>
#include <cmath>

#include "core/number_text.h"

namespace rcplan {

namespace {

// The largest line count whose network size is still loadable.
std::size_t largest_loadable_line_count()
{
    // Computed once, on the first call, so the per-line checks below stay cheap. Rounding lets the
    // limit exceed 3 * size * size: for a largest size of 10 it would be 331, as 331 lines round
    // to 110 cells and size 10, while 332 give 111 cells and size 11.
    static const std::size_t count = [] {
        std::size_t lines = 3 * static_cast<std::size_t>(largest_loadable_size) * largest_loadable_size;
        while (network_size_for_line_count(lines + 1) <= largest_loadable_size)
            ++lines;
        return lines;
    }();
    return count;
}

NetworkLoadError too_large_error()
{
    return NetworkLoadError("Plik opisuje siec wieksza niz " + std::to_string(largest_loadable_size) + " x " +
                            std::to_string(largest_loadable_size) + " komórek - siec nie zostala wczytana.");
}

} // namespace

NetworkValueError::NetworkValueError(std::string_view text, std::size_t line)
    : ConversionError("'" + visible_text(text) + "' is not a valid integer value"), line_(line)
{
}

// A final newline adds no empty line, but blank lines in between are kept, so indexes match line
// numbers in the file.
std::vector<std::string> text_lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        lines.emplace_back(text.substr(start, stop - start));
        start = next;
    }
    return lines;
}

std::string network_file_text(const Network& network)
{
    std::string text;
    // Drawn values need at most 1 + 2 + 3 digits plus three two-byte line ends, 12 bytes a cell;
    // larger values just make the string grow.
    text.reserve(static_cast<std::size_t>(network.cell_count()) * 12);
    char buffer[16];
    auto put = [&](std::int32_t value) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        text.append(buffer, end);
        text += "\r\n";
    };
    for (const Cell& cell : network.cells()) {
        put(cell.reporting);
        put(cell.call_weight);
        put(cell.update_weight);
    }
    return text;
}

std::int32_t network_size_for_line_count(std::size_t line_count)
{
    const double cells = round_half_even(static_cast<double>(line_count) / 3.0);
    return static_cast<std::int32_t>(round_half_even(std::sqrt(cells)));
}

LoadedNetwork load_network_text(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Count the lines first, so a huge text is refused before anything is allocated.
    std::size_t line_count = 0;
    // Must split as text_lines does, since the size comes from this count.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        ++line_count;
        if (line_count > largest_loadable_line_count())
            throw too_large_error();
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    const std::int32_t size = network_size_for_line_count(line_count);
    if (size > largest_loadable_size)
        throw too_large_error();

    LoadedNetwork loaded{Network(size), text_lines(text)};
    const std::vector<std::string>& lines = loaded.lines;
    auto value_at = [&](std::size_t index) -> std::int32_t {
        // Past the end of a short file the text read is empty, which does not convert.
        const std::string_view line = index < lines.size() ? std::string_view(lines[index]) : std::string_view();
        try {
            return parse_integer(line);
        } catch (const ConversionError&) {
            throw NetworkValueError(line, index + 1);
        }
    };
    for (std::int32_t p = 0; p < loaded.network.cell_count(); ++p) {
        Cell& cell = loaded.network[p];
        const std::size_t first = 3 * static_cast<std::size_t>(p);
        // The file puts the call weight before the update weight, the reverse of their order in
        // Cell; network_file_text writes the same order.
        cell.reporting = value_at(first);
        cell.call_weight = value_at(first + 1);
        cell.update_weight = value_at(first + 2);
    }
    return loaded;
}

std::string read_network_file(const std::filesystem::path& path, const std::atomic<bool>* stop)
{
    std::size_t lines = 0;
    std::size_t bytes = 0;
    return read_text_file(
        path,
        [&](std::string_view chunk) {
            for (const char c : chunk)
                lines += c == '\n';
            // The byte limit also stops input with few or no newlines, which the line count would
            // miss.
            bytes += chunk.size();
            // A network file that long is refused anyway; stop before memory runs out.
            if (lines > largest_loadable_line_count() + 1 || bytes > largest_loadable_file_bytes)
                throw too_large_error();
        },
        pipe_writer_wait, stop);
}

void prepare_network(Network& network, RandomSource& random, bool& generate_weights, bool random_network,
                     const std::filesystem::path& generated_file)
{
    if (random_network) {
        for (Cell& cell : network.cells()) {
            // With generate_weights false, one number is drawn per cell and the existing weights
            // stay.
            cell.reporting = random.real() > 0.5 ? 1 : 0;
            if (generate_weights) {
                cell.call_weight = random.below(100);
                cell.update_weight = random.below(200);
            }
        }
        if (!generated_file.empty())
            write_text_file(generated_file, network_file_text(network));
        // Cleared through the reference, so a later call with the same flag redraws only the
        // layout.
        generate_weights = false;
    }
    network.compute_total_call_weight();
}

Network generate_network(std::int32_t size, RandomSource& random)
{
    Network network(size);
    bool generate_weights = true;
    prepare_network(network, random, generate_weights, true, {});
    return network;
}

} // namespace rcplan
