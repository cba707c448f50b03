/*
 * Keeps a growing text trace that can be read by line number while it is still being written. The
 * text is one run of bytes laid over three places in order: the spill file, the block on its way
 * to that file, and the newest text in memory. `offsets_` records where each line starts in that
 * run, so moving bytes to disk changes no offset. One mutex guards this state and is let go during
 * the slow disk write. When a limit is reached or a write fails, a last line says so; until a
 * clear, later lines are only counted, save a closing one.
 */
#include "experiment/trace_store.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace rcplan {

namespace {

constexpr std::size_t flush_size = std::size_t{1} << 20;       // buffer spilled at 1 MB
constexpr std::uint64_t memory_only_limit = std::uint64_t{256} << 20;
constexpr std::uint64_t limit_line_reserve = 256;                // room kept for the last line

bool lives_in_memory(const std::filesystem::path& folder)
{
    struct statfs info {};
    // A folder that cannot be examined counts as being on disk.
    if (statfs(folder.c_str(), &info) != 0)
        return false;
    constexpr long tmpfs_magic = 0x01021994;
    constexpr long ramfs_magic = static_cast<long>(0x858458f6);
    return static_cast<long>(info.f_type) == tmpfs_magic || static_cast<long>(info.f_type) == ramfs_magic;
}

// Tries the temporary folder, then the user's cache folder, taking the first that is on disk. When
// neither will do it returns the temporary folder even if that is in memory, or an empty path if
// there is none, for which open_spill_file gives -1.
std::filesystem::path default_spill_folder()
{
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (!error && !lives_in_memory(temporary))
        return temporary;
    // A temporary folder in memory would hold gigabytes of trace in RAM: prefer the
    // user's cache folder on disk.
    std::filesystem::path cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        cache = std::filesystem::path(home) / ".cache";
    if (!cache.empty()) {
        cache /= "rcplan";
        std::filesystem::create_directories(cache, error);
        if (!error && !lives_in_memory(cache))
            return cache;
    }
    return temporary;
}

// An unnamed file in `folder`: created, then unlinked at once, so it disappears
// with the process whatever way it ends.
int open_spill_file(const std::filesystem::path& folder)
{
    if (folder.empty())
        return -1;
    std::string name = (folder / "rcplan-trace-XXXXXX").string();
    // mkostemp writes the real name over the X's, so `name` is the file to unlink. O_CLOEXEC keeps
    // programs started by this process from inheriting the descriptor, which would hold the
    // unlinked file's disk space.
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        unlink(name.c_str());
    return fd;
}

} // namespace

TraceStore::TraceStore(Limits limits, std::filesystem::path folder) : limits_(limits)
{
    fd_ = open_spill_file(folder.empty() ? default_spill_folder() : folder);
    // Without a spill file all text stays in `buffer_`, so the byte limit is cut to at most 256
    // MB.
    if (fd_ < 0)
        limits_.max_bytes = std::min(limits_.max_bytes, memory_only_limit);
    // The size is checked only after a line is in, so the buffer overshoots 1 MB by part of a
    // line; the extra 64 KB takes that up without a reallocation.
    buffer_.reserve(flush_size + 64 * 1024);
}

TraceStore::~TraceStore()
{
    if (fd_ >= 0)
        close(fd_);
}

std::string TraceStore::limit_line(const Limits& limits)
{
    return "-----------Zapis sladu zatrzymany: osiagnieto limit " + std::to_string(limits.max_bytes >> 20) +
           " MB lub " + std::to_string(limits.max_lines) + " wierszy; dalsze wiersze pominieto";
}

void TraceStore::append(std::string_view line)
{
    std::unique_lock lock(mutex_);
    append_one(line);
    flush_if_full(lock);
}

// The lock may be dropped inside flush_if_full, so lines from another thread can land between
// these.
void TraceStore::append_lines(const std::vector<std::string>& lines)
{
    std::unique_lock lock(mutex_);
    for (const std::string& line : lines) {
        append_one(line);
        flush_if_full(lock);
    }
}

// Needs the lock held. "a\r\nb\n" gives the two lines "a" and "b": the final line end adds no
// empty third line, while an empty text is one empty line.
void TraceStore::append_one(std::string_view text)
{
    // A text with line ends is several lines, as a text pane would show it.
    while (true) {
        if (stopped_) {
            count_skipped(text);
            return;
        }
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::uint64_t total = text_size();
        // The 2 stands for this line and the limit line after it. With max_lines 10, a ninth line
        // still goes in (8 + 2 is not above 10); the next attempt writes the limit line as the
        // tenth.
        if (offsets_.size() + 2 > limits_.max_lines ||
            total + line.size() + 1 + limit_line_reserve > limits_.max_bytes) {
            stop_with(limit_line(limits_));
            // `text` still starts with the line that did not fit, so that line and the rest are
            // counted, but not the lines already stored.
            count_skipped(text);
            return;
        }
        push_line(line);
        if (end == std::string_view::npos || end + 1 == text.size())
            return;
        text.remove_prefix(end + 1);
    }
}

// Gets a final line in even after recording has stopped: it then bypasses the limits, cut to 1000
// bytes.
void TraceStore::append_closing(std::string_view line)
{
    std::unique_lock lock(mutex_);
    if (!stopped_) {
        // append takes the mutex itself, and locking it twice in one thread would deadlock.
        lock.unlock();
        append(line);
        return;
    }
    push_line(line.substr(0, std::min<std::size_t>(line.size(), 1000)));
}

void TraceStore::push_line(std::string_view line)
{
    // Must come before the text is appended, since the current size is where the new line starts.
    offsets_.push_back(text_size());
    buffer_.append(line);
    buffer_.push_back('\n');
    if (line.size() > longest_line_.load(std::memory_order_relaxed))
        longest_line_.store(line.size(), std::memory_order_relaxed);
    // Stored last with release order, so a thread that loads this count with acquire also sees the
    // longest line stored before it.
    line_count_.store(offsets_.size(), std::memory_order_release);
}

void TraceStore::stop_with(std::string_view last_line)
{
    stopped_ = true;
    push_line(last_line);
}

void TraceStore::flush_if_full(std::unique_lock<std::mutex>& lock)
{
    // While one block is being written, `flushing_` keeps a second writer from swapping
    // `spilling_` under it; `buffer_` just grows past 1 MB until a later append.
    if (stopped_ || fd_ < 0 || flushing_ || buffer_.size() < flush_size)
        return;
    // The full buffer is written without the lock: a disk that is slow to take it
    // (the kernel throttles writers of much dirty data) holds up only the writer,
    // never a reader painting lines. Readers find those bytes in `spilling_` meanwhile.
    spilling_.swap(buffer_);
    flushing_ = true;
    const std::uint64_t at = file_size_;
    lock.unlock();
    std::size_t written = 0;
    bool failed = false;
    while (written < spilling_.size()) {
        const ssize_t n = pwrite(fd_, spilling_.data() + written, spilling_.size() - written,
                                 static_cast<off_t>(at + written));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure too, or the loop might never end.
        if (n <= 0) {
            failed = true;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    lock.lock();
    flushing_ = false;
    if (failed) {
        // Disk full or the like: what is written stays readable, the rest stays in
        // memory, and nothing more is recorded.
        file_size_ = at + written;
        // Unwritten bytes are older than those in `buffer_`, so they go in front. Together with
        // the `written` bytes added to `file_size_`, each offset still points at its own text.
        spilling_.erase(0, written);
        spilling_ += buffer_;
        buffer_.swap(spilling_);
        spilling_.clear();
        stop_with(write_error_line);
    } else {
        file_size_ = at + written;
        spilling_.clear();
    }
    flush_done_.notify_all();
}

void TraceStore::clear()
{
    std::unique_lock lock(mutex_);
    // A flush in progress reads `spilling_` without the lock and sets `file_size_` when it ends,
    // which would undo the reset below.
    flush_done_.wait(lock, [this] { return !flushing_; });
    offsets_.clear();
    offsets_.shrink_to_fit();
    buffer_.clear();
    if (fd_ >= 0 && ftruncate(fd_, 0) != 0) {
        // The old text stays on disk but is never read again; new text overwrites it.
    }
    file_size_ = 0;
    stopped_ = false;
    skipped_lines_ = 0;
    skipped_bytes_ = 0;
    longest_line_.store(0, std::memory_order_relaxed);
    line_count_.store(0, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_acq_rel);
}

std::uint64_t TraceStore::byte_count() const
{
    std::lock_guard lock(mutex_);
    return text_size();
}

bool TraceStore::stopped() const
{
    std::lock_guard lock(mutex_);
    return stopped_;
}

// Counts a line end for each line, so "a\nb" adds 2 lines and 4 bytes.
void TraceStore::count_skipped(std::string_view text)
{
    skipped_lines_ += 1 + static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
    skipped_bytes_ += text.size() + 1;
}

std::uint64_t TraceStore::skipped_lines() const
{
    std::lock_guard lock(mutex_);
    return skipped_lines_;
}

std::uint64_t TraceStore::skipped_bytes() const
{
    std::lock_guard lock(mutex_);
    return skipped_bytes_;
}

// The end includes the line's '\n', so callers subtract 1 to get the bare text.
std::uint64_t TraceStore::line_end(std::uint64_t index) const
{
    return index + 1 < offsets_.size() ? offsets_[index + 1] : text_size();
}

// Needs the lock held and `end` within the text. With 100 bytes in the file, 50 spilling and 30 in
// the buffer, the range 90 to 160 takes 10 bytes from the file, all 50 spilling and the first 10
// of the buffer.
void TraceStore::read_range(std::uint64_t begin, std::uint64_t end, std::string& out) const
{
    out.resize(end - begin);
    std::uint64_t at = begin;
    char* target = out.data();
    while (at < end && at < file_size_) {
        const std::uint64_t want = std::min(end, file_size_) - at;
        const ssize_t n = pread(fd_, target, want, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The result keeps its full length, so callers can still cut it by offsets.
            std::fill(target, out.data() + out.size(), '?');
            return;
        }
        at += static_cast<std::uint64_t>(n);
        target += n;
    }
    // Then the part being spilled, then the buffer.
    const std::uint64_t spilling_end = file_size_ + spilling_.size();
    if (at < end && at < spilling_end) {
        const std::uint64_t count = std::min(end, spilling_end) - at;
        std::copy_n(spilling_.data() + (at - file_size_), count, target);
        at += count;
        target += count;
    }
    if (at < end)
        std::copy_n(buffer_.data() + (at - spilling_end), end - at, target);
}

std::string TraceStore::line(std::uint64_t index) const
{
    std::lock_guard lock(mutex_);
    if (index >= offsets_.size())
        return {};
    std::string text;
    read_range(offsets_[index], line_end(index) - 1, text);
    return text;
}

std::vector<std::string> TraceStore::lines(std::uint64_t first, std::uint64_t count) const
{
    std::vector<std::string> result;
    std::lock_guard lock(mutex_);
    if (first >= offsets_.size() || count == 0)
        return result;
    const std::uint64_t last = std::min<std::uint64_t>(offsets_.size(), first + count);
    std::string text;
    const std::uint64_t base = offsets_[first];
    // Reads the whole block in one go, then cuts it at the offsets taken relative to `base`.
    read_range(base, line_end(last - 1), text);
    result.reserve(last - first);
    for (std::uint64_t i = first; i < last; ++i) {
        const std::uint64_t begin = offsets_[i] - base;
        const std::uint64_t end = line_end(i) - 1 - base;
        result.emplace_back(text, begin, end - begin);
    }
    return result;
}

bool TraceStore::save(const std::filesystem::path& path, const std::function<bool(double)>& progress) const
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::system_error(errno, std::generic_category(), path.string());
    // The size is fixed here, so lines appended during the save are left out.
    std::uint64_t total = 0;
    {
        std::lock_guard lock(mutex_);
        total = text_size();
    }
    constexpr std::uint64_t chunk = std::uint64_t{4} << 20;
    std::string text;
    bool cancelled = false;
    int error = 0;
    for (std::uint64_t at = 0; at < total; at += chunk) {
        {
            // Locked for one chunk at a time, so writers wait for a 4 MB read at most, and neither
            // the file write nor `progress` runs under the lock.
            std::lock_guard lock(mutex_);
            read_range(at, std::min(total, at + chunk), text);
        }
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
            error = errno ? errno : EIO;
            break;
        }
        if (progress && !progress(static_cast<double>(std::min(total, at + chunk)) / static_cast<double>(total))) {
            cancelled = true;
            break;
        }
    }
    // fclose writes out what stdio still buffers, so a full disk may show only here. It stands
    // first in the condition so that the file is closed on a cancel or an error too.
    if (std::fclose(file) != 0 && !error && !cancelled)
        error = errno ? errno : EIO;
    if (cancelled || error) {
        // An incomplete file is not left behind; a failed removal must not hide the first error.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    if (error)
        throw std::system_error(error, std::generic_category(), path.string());
    return !cancelled;
}

} // namespace rcplan
