#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace rcplan::cli {

// A pane of the main window written to a file as its lines come: one line per
// line of the pane, each ended by a line feed. Clearing the pane empties the file.
// "-" is standard output, which a clearing cannot empty. Nothing is kept in memory
// beyond the stream's buffer.
class PaneFile {
public:
    PaneFile() = default;
    ~PaneFile();
    PaneFile(const PaneFile&) = delete;
    PaneFile& operator=(const PaneFile&) = delete;

    // Creates the file empty ("-": standard output). Throws std::system_error naming it.
    void open(const std::string& name);
    bool is_open() const noexcept { return file_ != nullptr; }

    // Each throws std::system_error naming the file when it cannot be written.
    void append(std::string_view line);
    void clear();
    void close();

private:
    [[noreturn]] void fail() const;

    std::FILE* file_ = nullptr;
    bool standard_output_ = false;
    std::string name_;
};

} // namespace rcplan::cli
