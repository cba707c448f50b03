#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temporary_folder.h"

namespace rcplan::testing {

// A network file text of size x size cells: cell p has flag (p % 3 == 0), call
// weight 1 + p % 50 and update weight p % 200; lines end in `line_end`.
std::string network_text(std::int32_t size, std::string_view line_end = "\r\n");

// The lines of a text split at LF, each without its CR.
std::vector<std::string> lines_of(std::string_view text);

// The names of the files in a folder with their contents, for "nothing changed".
struct FolderSnapshot {
    std::vector<std::pair<std::string, std::string>> files;
    friend bool operator==(const FolderSnapshot&, const FolderSnapshot&) = default;
    friend void PrintTo(const FolderSnapshot& snapshot, std::ostream* out)
    {
        for (const auto& [name, text] : snapshot.files)
            *out << "\n  " << name << " (" << text.size() << " bytes): " << text.substr(0, 200);
    }
};
FolderSnapshot snapshot(const std::filesystem::path& folder);

// The number of open file descriptors of this process.
int open_descriptor_count();

// A command of rcplan that reads a network file, as a user would start it on
// `file` with the working folder `work` (which run, solve and exact write to):
// run, solve, exact, cost and the two benches that price files.
struct NetworkCommand {
    const char* name;
    std::vector<std::string> (*arguments)(const std::filesystem::path& work, const std::filesystem::path& file);
    bool names_the_file;  // puts the file before a refusal of its size (run says the refusal alone)
    bool long_running;    // stops on SIGINT, SIGTERM and SIGHUP with 128 + the signal (cost is ended by them)
};
extern const std::vector<NetworkCommand> network_commands;

// Whether process `pid` runs `program` (it has started it, not only been forked to)
// and holds `file` open for reading only (one of its read-only descriptors names
// it). A forked child holds its parent's descriptors until it starts the program,
// which closes them: a writer the parent holds open for reading and writing is
// never taken for the program's own reader.
bool holds_open(pid_t pid, const std::filesystem::path& program, const std::filesystem::path& file);

} // namespace rcplan::testing
