#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rcplan::testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const noexcept { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, std::string_view text);

// A network file text of size x size cells: cell p has flag (p % 3 == 0), call
// weight 1 + p % 50 and update weight p % 200; lines end in `line_end`.
std::string network_text(std::int32_t size, std::string_view line_end = "\r\n");

// The lines of a text split at LF, each without its CR.
std::vector<std::string> lines_of(std::string_view text);

// The names of the files in a folder with their contents, for "nothing changed".
struct FolderSnapshot {
    std::vector<std::pair<std::string, std::string>> files;
    friend bool operator==(const FolderSnapshot&, const FolderSnapshot&) = default;
};
FolderSnapshot snapshot(const std::filesystem::path& folder);

// The number of open file descriptors of this process.
int open_descriptor_count();

} // namespace rcplan::testing_support
