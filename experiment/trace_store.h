#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rcplan {

// The trace of a run: an append-only store of text lines. Lines go into a small
// memory buffer that is spilled to an unnamed temporary file once it is full, and
// the start offset of every line is indexed, so any line is read back by one
// positioned read while memory stays bounded (8 bytes of index per line plus the
// buffer). Past its limits the store stops recording and ends with one line that
// says so. Appending and reading are safe from any thread.
class TraceStore {
public:
    struct Limits {
        std::uint64_t max_bytes = std::uint64_t{256} << 20;  // text kept, line ends included
        std::uint64_t max_lines = 32'000'000;
    };

    // The spill file goes into `folder`; an empty path picks the system's temporary
    // folder, or the user's cache folder when that one lives in memory (tmpfs).
    // Without a usable folder the store keeps everything in memory, up to 256 MB.
    explicit TraceStore(Limits limits, std::filesystem::path folder = {});
    TraceStore() : TraceStore(Limits{}) {}
    ~TraceStore();
    TraceStore(const TraceStore&) = delete;
    TraceStore& operator=(const TraceStore&) = delete;

    // Appends one line; a text holding line ends becomes several lines (CR LF or LF).
    void append(std::string_view line);
    void append_lines(const std::vector<std::string>& lines);
    // Appends one line even after recording stopped at a limit: the line that ends a
    // run (its stop) closes the trace however the trace was cut. A few such lines
    // at most, kept in memory.
    void append_closing(std::string_view line);
    // Forgets every line; the store can record again.
    void clear();

    std::uint64_t line_count() const noexcept { return line_count_.load(std::memory_order_acquire); }
    // Changes with every clear(), so a view notices a new trace of the same length.
    std::uint64_t generation() const noexcept { return generation_.load(std::memory_order_acquire); }
    // Bytes of the longest line so far.
    std::uint64_t longest_line() const noexcept { return longest_line_.load(std::memory_order_relaxed); }
    std::uint64_t byte_count() const;
    // True once a limit was reached (or the spill file failed) and recording stopped.
    bool stopped() const;
    // The lines, and their bytes with their line ends, offered after recording
    // stopped and so not kept.
    std::uint64_t skipped_lines() const;
    std::uint64_t skipped_bytes() const;
    const Limits& limits() const noexcept { return limits_; }
    bool spills_to_file() const noexcept { return fd_ >= 0; }

    // Line `index` (0-based) without its line end; empty past the end.
    std::string line(std::uint64_t index) const;
    // Up to `count` lines from `first`.
    std::vector<std::string> lines(std::uint64_t first, std::uint64_t count) const;

    // Writes every line, each ended by LF as `rcplan run --trace` writes them, to `path`. `progress` (may be empty)
    // receives the fraction done and returns false to cancel, which removes the
    // partial file. Throws std::system_error naming the file when it cannot be written.
    // Returns false when cancelled.
    bool save(const std::filesystem::path& path, const std::function<bool(double)>& progress = {}) const;

    // The line that ends a trace cut short by a limit.
    static std::string limit_line(const Limits& limits);
    static constexpr std::string_view write_error_line =
        "-----------Zapis sladu przerwany: blad zapisu pliku tymczasowego";

private:
    void append_one(std::string_view line);     // mutex_ held
    void stop_with(std::string_view last_line);  // mutex_ held
    void push_line(std::string_view line);       // mutex_ held
    void flush_if_full(std::unique_lock<std::mutex>& lock);
    std::uint64_t text_size() const { return file_size_ + spilling_.size() + buffer_.size(); }  // mutex_ held
    void read_range(std::uint64_t begin, std::uint64_t end, std::string& out) const;  // mutex_ held
    std::uint64_t line_end(std::uint64_t index) const;                                 // mutex_ held

    Limits limits_;
    int fd_ = -1;
    mutable std::mutex mutex_;
    std::deque<std::uint64_t> offsets_;  // start of every line in the text
    std::string spilling_;               // the text from file_size_ on, being written
    std::string buffer_;                 // the text after spilling_
    std::uint64_t file_size_ = 0;        // bytes already in the spill file
    bool flushing_ = false;              // spilling_ is being written, without the lock
    std::condition_variable flush_done_;
    bool stopped_ = false;
    std::uint64_t skipped_lines_ = 0;  // mutex_ held
    std::uint64_t skipped_bytes_ = 0;  // mutex_ held
    void count_skipped(std::string_view text);  // mutex_ held
    std::atomic<std::uint64_t> line_count_{0};
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<std::uint64_t> longest_line_{0};
};

} // namespace rcplan
