#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rcplan {

// The folder under the working directory that holds every result file; created
// when missing.
inline constexpr std::string_view result_folder_name = "Files";
inline constexpr std::string_view range_file_name = "range.dat";
inline constexpr std::string_view data_file_name = "eksperyment.dat";
inline constexpr std::string_view best_layout_file_name = "optimum";

// Creates `folder` when missing; throws std::system_error naming it otherwise.
void ensure_result_folder(const std::filesystem::path& folder);

// "set xrange [1:<iteration_count>];load \"polecenie1.txt\"" CR LF into range.dat.
void write_range_file(const std::filesystem::path& folder, std::int32_t iteration_count);

// "<k> <minimum> <maximum> <average>": costs in the default form with a point.
std::string data_file_line(std::int32_t k, double minimum, double maximum, double average);

// eksperyment.dat, open for the whole run. Closed on every path; the destructor
// never throws. Write errors throw std::system_error naming the file; the line that
// failed is taken back and the file closed, so it holds whole lines only.
class DataFile {
public:
    DataFile() = default;
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Creates the file empty (overwriting an earlier one) and keeps it open.
    void open(const std::filesystem::path& folder);
    bool is_open() const noexcept { return file_ != nullptr; }
    void write_line(std::int32_t k, double minimum, double maximum, double average);
    // Flushes and closes; throws when the last writes fail. Closing a closed file does nothing.
    void close();

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::uint64_t size_ = 0;  // bytes of the whole lines written
};

// One run at a time per result folder, in this process or any other: the holder
// keeps an exclusive lock (flock) on the working folder that holds the result
// folder until it goes, so taking it neither creates nor adds anything. The system
// lets go when the holder's process ends, however it ends, so a killed run never
// blocks the next one.
class ResultFolderLock {
public:
    // Takes the lock for `result_folder` (<working folder>/Files). Throws
    // ResultFolderBusy when another run holds it. A working folder that cannot be
    // opened is not locked; the run then names the file it cannot write.
    explicit ResultFolderLock(const std::filesystem::path& result_folder);
    ~ResultFolderLock();
    ResultFolderLock(const ResultFolderLock&) = delete;
    ResultFolderLock& operator=(const ResultFolderLock&) = delete;

    bool held() const noexcept { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// "cannot use folder '<folder>': another run is using it"
class ResultFolderBusy : public std::runtime_error {
public:
    explicit ResultFolderBusy(const std::filesystem::path& folder);
};

// optimum: the layout text, then "Koszt optymalnego ukladu: " and the cost in the
// default form with the given separator; both lines end in CR LF.
void write_best_layout(const std::filesystem::path& folder, std::string_view layout_text, double cost,
                       char decimal_separator);

} // namespace rcplan
