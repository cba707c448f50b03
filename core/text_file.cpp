#include "core/text_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rcplan {

namespace {

// A named pipe that no writer opened in time (no file kind has this value).
constexpr int pipe_without_writer = -1;

// The reasons a path that is not a regular file gives, by its kind.
class SpecialFileCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "special file"; }
    std::string message(int kind) const override
    {
        switch (kind) {
        case S_IFIFO: return "Is a named pipe (FIFO), not a regular file";
        case S_IFCHR: return "Is a character device, not a regular file";
        case S_IFBLK: return "Is a block device, not a regular file";
        case S_IFSOCK: return "Is a socket, not a regular file";
        case S_IFDIR: return "Is a directory";
        case pipe_without_writer: return "Is a named pipe (FIFO) that no program writes to";
        default: return "Is not a regular file";
        }
    }
};

const SpecialFileCategory special_file_category;

// Closes a descriptor when it goes, unless released.
class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const noexcept { return fd_; }
    int release() noexcept
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; returns the errno of a failed close, else 0.
    int close() noexcept
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

int error_or_io(int error) noexcept { return error ? error : EIO; }

// Waits for data or the writer's end. Returns false when `timeout_ms` (-1: no
// limit) passed first; throws the stopped read's error once `stop` is set. A
// signal that interrupts the wait does not end it: only its stop flag does.
bool wait_readable(int fd, int timeout_ms, const std::atomic<bool>* stop, const std::filesystem::path& path)
{
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    const int interval = static_cast<int>(stop_poll_interval.count());
    for (;;) {
        if (stop && stop->load())
            throw_file_error(EINTR, "cannot read file", path);
        int slice = -1;
        if (timeout_ms >= 0)
            slice = static_cast<int>(std::max<std::int64_t>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count()));
        if (stop)
            slice = slice < 0 ? interval : std::min(slice, interval);
        pollfd wanted{fd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, slice);
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return true;  // the read that follows gets the data, the end or the error
        if (timeout_ms >= 0 && clock::now() >= deadline)
            return false;
    }
}

// A name beside `target` that no other writer of this process or another uses.
std::filesystem::path temporary_name(const std::filesystem::path& target)
{
    static std::atomic<unsigned> counter{0};
    return target.parent_path() / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter.fetch_add(1)));
}

} // namespace

std::string visible_text(std::string_view text, std::size_t longest)
{
    std::string shown;
    char escape[16];
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        if (characters == longest) {
            shown += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        // The length of a UTF-8 sequence starting here and the code point, or 0 for no sequence.
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        std::uint32_t code = length == 1 ? byte : length == 2 ? byte & 0x1Fu : length == 3 ? byte & 0x0Fu : byte & 0x07u;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            code = code << 6 | (next & 0x3Fu);
        }
        const bool overlong = (length == 2 && code < 0x80) || (length == 3 && code < 0x800) ||
                              (length == 4 && (code < 0x10000 || code > 0x10FFFF));
        if (length == 0 || overlong || (code >= 0xD800 && code <= 0xDFFF)) {
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
            ++at;
            continue;
        }
        // Characters that show nothing or turn the text around: controls, the
        // byte-order mark, zero-width and direction marks, line and paragraph separators.
        const bool invisible = code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F) || code == 0xAD ||
                               (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
                               (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF;
        if (!invisible) {
            shown.append(text.substr(at, length));
        } else if (code == '\t') {
            shown += "\\t";
        } else if (code == '\r') {
            shown += "\\r";
        } else if (code == '\n') {
            shown += "\\n";
        } else if (code == 0) {
            shown += "\\0";
        } else {
            std::snprintf(escape, sizeof escape, code < 0x80 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(code));
            shown += escape;
        }
        at += length;
    }
    return shown;
}

std::system_error file_error(int error, std::string_view action, const std::filesystem::path& path)
{
    return std::system_error(error_or_io(error), std::generic_category(),
                             std::string(action) + " '" + path.string() + "'");
}

void throw_file_error(int error, std::string_view action, const std::filesystem::path& path)
{
    throw file_error(error, action, path);
}

std::system_error not_regular_file_error(unsigned mode, std::string_view action, const std::filesystem::path& path)
{
    return std::system_error(static_cast<int>(mode & S_IFMT), special_file_category,
                             std::string(action) + " '" + path.string() + "'");
}

std::string read_text_file(const std::filesystem::path& path, const std::function<void(std::string_view)>& on_chunk,
                           std::chrono::milliseconds writer_wait, const std::atomic<bool>* stop)
{
    // Without O_NONBLOCK, opening a named pipe waits for a writer, and no signal
    // the program handles would end that wait.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        throw_file_error(errno, "cannot open file", path);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        throw_file_error(errno, "cannot read file", path);
    if (S_ISDIR(status.st_mode))
        throw_file_error(EISDIR, "cannot read file", path);
    const bool pipe = S_ISFIFO(status.st_mode);
    // A regular file reads as usual. A device too when nothing but the signals'
    // default ends the program (Ctrl-C then ends a wait for a terminal); with a
    // stop flag, a device is waited for like a pipe, so the flag can end the wait.
    if (!pipe && (S_ISREG(status.st_mode) || !stop)) {
        const int flags = ::fcntl(file.get(), F_GETFL);
        if (flags >= 0)
            ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    const auto stopped = [&] {
        if (stop && stop->load())
            throw_file_error(EINTR, "cannot read file", path);
    };

    std::string text;
    char buffer[1 << 16];
    bool had_data = false;
    bool waited_for_writer = false;
    for (;;) {
        stopped();
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got > 0) {
            had_data = true;
            const std::string_view chunk(buffer, static_cast<std::size_t>(got));
            if (on_chunk)
                on_chunk(chunk);
            text.append(chunk);
            continue;
        }
        if (got == 0) {
            // End of file; a pipe no writer has opened yet reads as ended too, so it
            // gets a moment for its writer first.
            if (!pipe || had_data || waited_for_writer)
                break;
            waited_for_writer = true;
            if (!wait_readable(file.get(), static_cast<int>(writer_wait.count()), stop, path))
                throw std::system_error(pipe_without_writer, special_file_category,
                                        "cannot read file '" + path.string() + "'");
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN) {
            // A writer is there but has written nothing yet; with a stop flag the
            // wait looks at it ten times a second.
            waited_for_writer = true;
            wait_readable(file.get(), -1, stop, path);
            continue;
        }
        throw_file_error(errno, "cannot read file", path);
    }
    return text;
}

int open_regular_file_for_writing(const std::filesystem::path& path, int flags)
{
    // A named pipe is refused before open(), which would wait for its reader or
    // fail with a reason that does not say what is wrong; the check after open()
    // covers one that appears in between.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        throw not_regular_file_error(status.st_mode, "cannot create file", path);
    Descriptor file(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | flags, 0666));
    if (file.get() < 0)
        throw_file_error(errno, "cannot create file", path);
    if (::fstat(file.get(), &status) != 0)
        throw_file_error(errno, "cannot create file", path);
    if (!S_ISREG(status.st_mode))
        throw not_regular_file_error(status.st_mode, "cannot create file", path);
    const int descriptor_flags = ::fcntl(file.get(), F_GETFL);
    if (descriptor_flags >= 0)
        ::fcntl(file.get(), F_SETFL, descriptor_flags & ~O_NONBLOCK);
    return file.release();
}

int write_all(int fd, std::string_view text) noexcept
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else if (written == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

void write_text_file(const std::filesystem::path& path, std::string_view text)
{
    std::filesystem::path target = path;
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists) {
        if (S_ISDIR(status.st_mode))
            throw_file_error(EISDIR, "cannot create file", path);
        if (!S_ISREG(status.st_mode))
            throw not_regular_file_error(status.st_mode, "cannot create file", path);
        std::error_code error;
        if (std::filesystem::is_symlink(path, error)) {
            const std::filesystem::path resolved = std::filesystem::canonical(path, error);
            if (!error)
                target = resolved;
        }
    }

    const std::filesystem::path temporary = temporary_name(target);
    Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0)
        throw_file_error(errno, "cannot create file", path);
    if (exists)
        ::fchmod(file.get(), status.st_mode & 07777);
    int error = write_all(file.get(), text);
    const int close_error = file.close();
    if (!error)
        error = close_error;
    if (error) {
        ::unlink(temporary.c_str());
        throw_file_error(error, "cannot write file", path);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        throw_file_error(error, "cannot create file", path);
    }
}

} // namespace rcplan
