/*
 * Writes lines to a file or to standard output through a background thread, so that the caller
 * seldom waits for the disk. Lines collect in a block owned by the caller's side; a full block
 * moves into a bounded queue, and the writer thread takes blocks from it in order. The mutex
 * guards the queue, the writing and closing flags and the first write error, and one condition
 * variable signals changes in both directions. A write error surfaces on the caller's side at a
 * later hand-over, clear or close, so close has to be called to learn of the last ones. The file
 * also finds pairs of output options that name one file.
 */
#include "cli/pane_file.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "core/text_file.h"

namespace rcplan::cli {

PaneFile::~PaneFile()
{
    try {
        close();
    } catch (const std::exception&) {
        // A destructor reports nothing; close() is where errors are seen.
    }
}

void PaneFile::open(const std::string& name)
{
    name_ = name;
    if (name == "-") {
        fd_ = STDOUT_FILENO;
        standard_output_ = true;
        appended_only_ = true;
    } else {
        // A device or a pipe (/dev/null, /dev/stdout, a shell's >(gzip)) cannot be
        // emptied: it is opened as it is and only appended to.
        struct stat status {};
        // A name that stat cannot find counts as regular, since opening it will create a plain
        // file.
        const bool regular = ::stat(name.c_str(), &status) != 0 || S_ISREG(status.st_mode);
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (regular ? O_TRUNC : 0), 0644);
        if (fd_ < 0)
            throw_file_error(errno, "cannot create file", name);
        // Asked again of the open descriptor, because the name may have come to mean something
        // else since the first look.
        appended_only_ = ::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode);
    }
    block_.reserve(block_size);
    closing_ = false;
    error_ = 0;
    // Started last, when the descriptor and flags it reads are set.
    writer_ = std::thread([this] { writer_loop(); });
}

bool PaneFile::writes_to_standard_output() const noexcept
{
    if (standard_output_)
        return true;
    if (fd_ < 0)
        return false;
    struct stat pane {};
    struct stat output {};
    // Equal device and inode mean one file, which catches /dev/stdout or a file that standard
    // output is redirected to.
    return ::fstat(fd_, &pane) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 && pane.st_dev == output.st_dev &&
           pane.st_ino == output.st_ino;
}

void PaneFile::fail(int error) const
{
    if (standard_output_)
        throw std::system_error(error ? error : EIO, std::generic_category(), "cannot write to standard output");
    throw_file_error(error, "cannot write file", name_);
}

void PaneFile::throw_if_failed()
{
    std::lock_guard lock(mutex_);
    if (error_)
        fail(error_);
}

void PaneFile::append(std::string_view line)
{
    if (fd_ < 0)
        return;
    block_.append(line);
    block_.push_back('\n');
    // Blocks end at whole lines, so one may exceed block_size by part of its last line.
    if (block_.size() >= block_size)
        hand_over();
}

void PaneFile::hand_over()
{
    std::unique_lock lock(mutex_);
    // Waiting for room bounds the memory held when the disk is slow. An error also ends the wait,
    // so the caller gets the exception rather than blocking.
    changed_.wait(lock, [&] { return queue_.size() < blocks_in_flight || error_; });
    if (error_)
        fail(error_);
    std::string next;
    next.reserve(block_size);
    queue_.push_back(std::move(block_));
    block_ = std::move(next);
    changed_.notify_all();
}

void PaneFile::wait_until_written()
{
    if (!block_.empty())
        hand_over();
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the writer removes a block before writing it, and writing_
    // covers that gap.
    changed_.wait(lock, [&] { return (queue_.empty() && !writing_) || error_; });
    if (error_)
        fail(error_);
}

void PaneFile::clear()
{
    if (fd_ < 0)
        return;
    if (appended_only_) {
        throw_if_failed();
        return;
    }
    // Lines not yet written belong to the emptied pane.
    block_.clear();
    {
        std::unique_lock lock(mutex_);
        queue_.clear();
        // A block already being written cannot be recalled, so it must finish before the
        // truncation or its lines would land in the emptied pane.
        changed_.wait(lock, [&] { return !writing_ || error_; });
        if (error_)
            fail(error_);
    }
    // Truncating does not move the file offset. Without the seek, a pane emptied at offset 4096
    // would continue there, behind 4096 zero bytes.
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)
        fail(errno);
}

void PaneFile::close()
{
    if (fd_ < 0)
        return;
    int error = 0;
    try {
        wait_until_written();
    } catch (const std::system_error& failure) {
        // The error is kept as a number so that the thread is still joined and the descriptor
        // closed before it is thrown; the first error wins over one from closing.
        error = failure.code().value();
    }
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    writer_.join();
    const int fd = fd_;
    fd_ = -1;
    if (!standard_output_ && ::close(fd) != 0 && !error)
        error = errno;
    if (error)
        fail(error);
}

void PaneFile::writer_loop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !queue_.empty() || closing_; });
        // Closing ends the loop only once the queue is empty, so blocks queued before close are
        // still taken.
        if (queue_.empty())
            return;
        std::string block = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        // Unlocked during the write so that the caller can queue further blocks meanwhile.
        lock.unlock();
        const int error = write_all(fd_, block);
        lock.lock();
        writing_ = false;
        if (error && !error_)
            error_ = error;
        changed_.notify_all();
    }
}

namespace {

// Whether two names are one file that writing one of them would overwrite.
bool same_regular_file(const std::string& a, const std::string& b)
{
    if (a == "-" || b == "-")
        return false;
    std::error_code error;
    const bool a_exists = std::filesystem::exists(a, error);
    const bool b_exists = std::filesystem::exists(b, error);
    // Two names of /dev/null do not clash, as only regular files can be overwritten; equivalent
    // also sees through links.
    if (a_exists && b_exists)
        return std::filesystem::is_regular_file(a, error) && std::filesystem::equivalent(a, b, error);
    if (a_exists != b_exists)
        return false;
    // Neither file exists yet, so the names are compared as full paths: out.txt and ./out.txt come
    // out equal.
    const std::filesystem::path first = std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
    const std::filesystem::path second = std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
    return first == second;
}

} // namespace

std::optional<std::string> shared_output_file(const std::vector<OutputFile>& outputs)
{
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // Starting at i + 1 compares each pair once: three outputs give 0-1, 0-2 and 1-2. Empty
        // names are skipped, and the first clash found is the one reported.
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const auto& [first_option, first_file] = outputs[i];
            const auto& [second_option, second_file] = outputs[j];
            if (!first_file.empty() && !second_file.empty() && same_regular_file(first_file, second_file))
                return first_option + " and " + second_option + " name the same file '" + first_file + "'";
        }
    }
    return std::nullopt;
}

} // namespace rcplan::cli
