#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace rcplan::cli {

// A pane of the main window written to a file as its lines come: one line per
// line of the pane, each ended by a line feed. Clearing the pane empties the file.
// "-" is standard output; it, a device and a pipe cannot be emptied, so their
// lines are only ever appended.
//
// Lines are gathered in blocks that a writer thread of its own hands to the
// system, so the run goes on while the system copies them (a large run writes
// gigabytes). At most a few blocks are held at a time: when the writer falls
// behind, append waits for it.
class PaneFile {
public:
    PaneFile() = default;
    ~PaneFile();
    PaneFile(const PaneFile&) = delete;
    PaneFile& operator=(const PaneFile&) = delete;

    // Creates the file empty ("-": standard output; a device or pipe is opened as it
    // is). Throws std::system_error naming it.
    void open(const std::string& name);
    bool is_open() const noexcept { return fd_ >= 0; }
    // Open on standard output: "-", or a name for the file standard output writes to
    // (/dev/stdout, /proc/self/fd/1).
    bool writes_to_standard_output() const noexcept;

    // Each throws std::system_error naming the file once a write has failed.
    void append(std::string_view line);
    void clear();
    void close();

private:
    static constexpr std::size_t block_size = std::size_t{4} << 20;
    static constexpr std::size_t blocks_in_flight = 3;

    void hand_over();        // the current block to the writer
    void wait_until_written();
    void throw_if_failed();
    void writer_loop();
    [[noreturn]] void fail(int error) const;

    int fd_ = -1;
    bool standard_output_ = false;
    bool appended_only_ = false;  // standard output, a device or a pipe
    std::string name_;
    std::string block_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    bool writing_ = false;  // the writer holds a block
    bool closing_ = false;
    int error_ = 0;         // errno of the first failed write
    std::thread writer_;
};

// An output of a run: its option ("--trace") and the file named ("" when not asked for).
using OutputFile = std::pair<std::string, std::string>;

// "--trace and --history name the same file 'x'" for the first two outputs that
// are one regular file (or one path not there yet), else nothing. Standard output,
// devices and pipes may be shared: they are only appended to.
std::optional<std::string> shared_output_file(const std::vector<OutputFile>& outputs);

} // namespace rcplan::cli
