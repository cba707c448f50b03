/*
 * Builds the inputs that reliability tests feed to rcplan and takes the measurements they compare.
 * Generated network texts and ready command lines form the input side; line splitting, folder
 * snapshots, descriptor counts and a look into /proc form the observing side. The helpers share no
 * mutable state. A test can compare snapshots taken before and after a command, or poll holds_open
 * until a started process has its input file open.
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
    // 12 bytes is the most a cell takes: 1 + 2 + 3 digits and three two-byte line ends.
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
    // A final LF adds no empty line, so "a\r\nb" and "a\r\nb\r\n" both give two lines, while "\n"
    // gives one empty line.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

FolderSnapshot snapshot(const std::filesystem::path& folder)
{
    FolderSnapshot result;
    // A folder that does not exist compares equal to an empty one.
    if (!std::filesystem::is_directory(folder))
        return result;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        // Only regular files are read; any other entry, a named pipe too, gets the marker, as
        // reading a pipe could block.
        result.files.emplace_back(name, entry.is_regular_file() ? read_file(entry.path()) : std::string("<folder>"));
    }
    // Directory iteration has no fixed order, so equality needs the sort.
    std::sort(result.files.begin(), result.files.end());
    return result;
}

int open_descriptor_count()
{
    int count = 0;
    // The iterator's own descriptor is counted too; it cancels out when two counts are compared.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

namespace {

using Arguments = std::vector<std::string>;
namespace fs = std::filesystem;

} // namespace

const std::vector<NetworkCommand> network_commands = {
    {"run",
     [](const fs::path& work, const fs::path& file) {
         return Arguments{"run", "--workdir", work.string(), "--iterations", "5", "--network-size", "5",
                          "--population", "10", "--network", file.string()};
     },
     false, true},
    {"solve",
     [](const fs::path& work, const fs::path& file) {
         return Arguments{"solve", "--workdir", work.string(), "--evaluations", "100", "--threads", "1",
                          "--network", file.string()};
     },
     true, true},
    {"exact",
     [](const fs::path& work, const fs::path& file) {
         return Arguments{"exact", "--workdir", work.string(), "--threads", "1", "--network", file.string()};
     },
     true, true},
    {"cost", [](const fs::path&, const fs::path& file) { return Arguments{"cost", file.string()}; }, true, false},
    {"bench cost",
     [](const fs::path&, const fs::path& file) { return Arguments{"bench", "cost", file.string(), "--repeat", "1"}; },
     true, true},
    {"bench solve",
     [](const fs::path&, const fs::path& file) {
         return Arguments{"bench", "solve", file.string(), "--generated", "--evaluations", "100", "--seeds", "1"};
     },
     true, true},
};

bool holds_open(pid_t pid, const std::filesystem::path& program, const std::filesystem::path& file)
{
    std::error_code error;
    const fs::path process = "/proc/" + std::to_string(pid);
    // A child that has not started the program yet still shows its parent's executable here. If
    // the process is gone, the link reads as an empty path and the answer is false.
    if (fs::read_symlink(process / "exe", error) != fs::weakly_canonical(program, error))
        return false;
    const fs::path wanted = fs::weakly_canonical(file, error);
    for (const auto& entry : fs::directory_iterator(process / "fd", error)) {
        std::error_code link_error;
        // A descriptor closed since the listing gives an empty path and is passed over.
        if (fs::read_symlink(entry.path(), link_error) != wanted)
            continue;
        // "flags:\t<octal>" in the descriptor's information: its access mode is the
        // lowest two bits, 0 for read-only.
        std::ifstream info(process / "fdinfo" / entry.path().filename());
        std::string line;
        // The number is octal: 0100002 has low bits 2, read and write, so it gives false.
        while (std::getline(info, line))
            if (line.starts_with("flags:"))
                return (std::stoul(line.substr(6), nullptr, 8) & 3u) == 0;
    }
    return false;
}

} // namespace rcplan::testing
