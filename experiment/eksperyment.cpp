#include "experiment/eksperyment.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text_file.h"

namespace rcplan {

eksperyment& append_record(History& history, std::int32_t iteration_count, CostModel cost_model)
{
    eksperyment& record = history.emplace_back();
    record.stats.resize(static_cast<std::size_t>(iteration_count < 0 ? 0 : iteration_count));
    record.cost_model = cost_model_name(cost_model);
    return record;
}

namespace {

constexpr std::string_view array_end = "\n]\n";

// A record's text one level down: two more blanks at the start of every line.
void append_indented(std::string& text, std::string_view record)
{
    text += "  ";
    for (const char c : record) {
        text += c;
        if (c == '\n')
            text += "  ";
    }
}

// Writes all of `text` at `offset`; returns 0 or the errno of the failed write.
int write_at(int fd, std::string_view text, std::uint64_t offset) noexcept
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written =
            ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(offset + done));
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else if (written == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

} // namespace

HistoryFile::~HistoryFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool HistoryFile::still_ours() const
{
    // Someone may have replaced or edited the file since: then it is written whole again.
    struct stat open_file {};
    struct stat named {};
    if (fd_ < 0 || ::fstat(fd_, &open_file) != 0 || ::stat(path_.c_str(), &named) != 0)
        return false;
    if (open_file.st_dev != named.st_dev || open_file.st_ino != named.st_ino ||
        static_cast<std::uint64_t>(open_file.st_size) != size_ || size_ < array_end.size())
        return false;
    char end[3];
    return ::pread(fd_, end, sizeof end, static_cast<off_t>(size_ - sizeof end)) == sizeof end &&
           std::string_view(end, sizeof end) == array_end;
}

void HistoryFile::rewrite(std::size_t count, const std::function<std::string(std::size_t)>& record_text)
{
    std::string text;
    if (count == 0) {
        text = "[]\n";
    } else {
        text = "[\n";
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                text += ",\n";
            append_indented(text, record_text(i));
        }
        text += array_end;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    write_text_file(path_, text);
    created_ = true;
    written_ = count;
    size_ = text.size();
    // Kept open for the appends; a file that cannot be reopened is written whole next time.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
}

void HistoryFile::write(std::size_t count, const std::function<std::string(std::size_t)>& record_text)
{
    if (created_ && count == written_)
        return;
    if (count < written_ || written_ == 0 || !still_ours()) {
        rewrite(count, record_text);
        return;
    }
    std::string tail;
    for (std::size_t i = written_; i < count; ++i) {
        tail += ",\n";
        append_indented(tail, record_text(i));
    }
    tail += array_end;
    const std::uint64_t at = size_ - array_end.size();
    if (const int error = write_at(fd_, tail, at)) {
        // Back to the array as it was; on a full disk the old end still has its room.
        static_cast<void>(::ftruncate(fd_, static_cast<off_t>(size_)));
        static_cast<void>(write_at(fd_, array_end, at));
        throw_file_error(error, "cannot write file", path_);
    }
    written_ = count;
    size_ = at + tail.size();
}

} // namespace rcplan
