#include "core/network_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>

#include "core/number_text.h"

namespace rcplan {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void throw_file_error(int error, std::string_view what, const std::filesystem::path& path)
{
    throw std::system_error(error, std::generic_category(), std::string(what) + " '" + path.string() + "'");
}

// The largest line count whose network size is still loadable.
std::size_t largest_loadable_line_count()
{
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
    // Count the lines first, so a huge text is refused before anything is allocated.
    std::size_t line_count = 0;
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
        return parse_integer(index < lines.size() ? std::string_view(lines[index]) : std::string_view());
    };
    for (std::int32_t p = 0; p < loaded.network.cell_count(); ++p) {
        Cell& cell = loaded.network[p];
        const std::size_t first = 3 * static_cast<std::size_t>(p);
        cell.reporting = value_at(first);
        cell.call_weight = value_at(first + 1);
        cell.update_weight = value_at(first + 2);
    }
    return loaded;
}

std::string read_text_file(const std::filesystem::path& path)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw_file_error(errno, "cannot open file", path);
    std::string text;
    char buffer[1 << 16];
    std::size_t lines = 0;
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        for (std::size_t i = 0; i < got; ++i)
            lines += buffer[i] == '\n';
        // A network file that long is refused anyway; stop before memory runs out.
        if (lines > largest_loadable_line_count() + 1 || text.size() + got > largest_loadable_file_bytes)
            throw too_large_error();
        text.append(buffer, got);
        if (got < sizeof buffer) {
            if (std::ferror(file.get()))
                throw_file_error(errno ? errno : EIO, "cannot read file", path);
            break;
        }
    }
    return text;
}

void write_text_file(const std::filesystem::path& path, std::string_view text)
{
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw_file_error(errno, "cannot create file", path);
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
        throw_file_error(errno ? errno : EIO, "cannot write file", path);
    if (std::fclose(file.release()) != 0)
        throw_file_error(errno ? errno : EIO, "cannot write file", path);
}

void prepare_network(Network& network, RandomSource& random, bool& generate_weights, bool random_network,
                     const std::filesystem::path& generated_file)
{
    if (random_network) {
        for (Cell& cell : network.cells()) {
            cell.reporting = random.real() > 0.5 ? 1 : 0;
            if (generate_weights) {
                cell.call_weight = random.below(100);
                cell.update_weight = random.below(200);
            }
        }
        if (!generated_file.empty())
            write_text_file(generated_file, network_file_text(network));
        generate_weights = false;
    }
    network.compute_total_call_weight();
}

} // namespace rcplan
