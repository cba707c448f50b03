/*
 * Keeps a run's files in one result folder. A lock on the folder above it detects a second run,
 * helpers write the range and best-layout files in one go, and DataFile adds a line per call to a
 * file that stays open. DataFile::open must come before write_line, which otherwise does nothing.
 * The byte count size_ grows after a successful flush, so a failed line can be cut off again.
 */
#include "experiment/result_files.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/file.h>
#include <unistd.h>
#include <system_error>

#include "core/text_file.h"
#include "core/number_text.h"

namespace rcplan {

namespace {

std::string with_points(std::string text)
{
    for (char& c : text)
        if (c == ',')
            c = '.';
    return text;
}

} // namespace

void ensure_result_folder(const std::filesystem::path& folder)
{
    std::error_code error;
    // A failed lookup is not reported here: it goes on to create_directories, which sets the error
    // code afresh.
    if (std::filesystem::is_directory(folder, error))
        return;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw_file_error(error.value(), "cannot create folder", folder);
}

ResultFolderBusy::ResultFolderBusy(const std::filesystem::path& folder)
    : std::runtime_error("cannot use folder '" + folder.string() + "': another run is using it")
{
}

ResultFolderLock::ResultFolderLock(const std::filesystem::path& result_folder)
{
    std::filesystem::path working_folder = result_folder.parent_path();
    // A bare "Files" has an empty parent path, which open() would reject, so the current folder
    // stands in.
    if (working_folder.empty())
        working_folder = ".";
    // O_CLOEXEC keeps programs started by the run from inheriting the descriptor, and with it the
    // lock.
    const int fd = ::open(working_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        // Saved first because close() may change errno.
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK)
            throw ResultFolderBusy(result_folder);
        return;  // a file system without locks: run as before
    }
    fd_ = fd;
}

ResultFolderLock::~ResultFolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);  // which lets go of the lock
}

void write_range_file(const std::filesystem::path& folder, std::int32_t iteration_count)
{
    write_text_file(folder / range_file_name,
                    "set xrange [1:" + std::to_string(iteration_count) + "];load \"polecenie1.txt\"\r\n");
}

std::string data_file_line(std::int32_t k, double minimum, double maximum, double average)
{
    return with_points(std::to_string(k) + " " + format_number(minimum) + " " + format_number(maximum) + " " +
                       format_number(average));
}

DataFile::~DataFile()
{
    if (file_)
        std::fclose(file_);
}

void DataFile::open(const std::filesystem::path& folder)
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    path_ = folder / data_file_name;
    size_ = 0;
    const int fd = open_regular_file_for_writing(path_, O_CREAT | O_TRUNC);
    // Once this succeeds, fclose() also closes fd; on failure fd is still ours to close.
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        const int error = errno;
        ::close(fd);
        throw_file_error(error, "cannot create file", path_);
    }
}

void DataFile::write_line(std::int32_t k, double minimum, double maximum, double average)
{
    if (!file_)
        return;
    const std::string line = data_file_line(k, minimum, maximum, average) + "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
        const int error = errno;
        // A line that did not fit goes again, so the file keeps whole lines only.
        std::FILE* file = file_;
        file_ = nullptr;
        __fpurge(file);  // or closing would try the rest of the line again
        // size_ counts the lines before this one: after two 20-byte lines the file is cut to 40
        // bytes, whatever part of the third arrived.
        static_cast<void>(::ftruncate(::fileno(file), static_cast<off_t>(size_)));
        std::fclose(file);
        throw_file_error(error, "cannot write file", path_);
    }
    size_ += line.size();
}

void DataFile::close()
{
    if (!file_)
        return;
    std::FILE* file = file_;
    // Cleared before fclose(), which ends the stream even when it fails, so the destructor cannot
    // close it twice.
    file_ = nullptr;
    if (std::fclose(file) != 0)
        throw_file_error(errno, "cannot write file", path_);
}

void write_best_layout(const std::filesystem::path& folder, std::string_view layout_text, double cost,
                       char decimal_separator)
{
    std::string text(layout_text);
    text += "\r\nKoszt optymalnego ukladu: ";
    text += format_number(cost, decimal_separator);
    text += "\r\n";
    write_text_file(folder / best_layout_file_name, text);
}

} // namespace rcplan
