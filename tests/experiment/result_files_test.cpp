/*
 * Checks the files a run leaves in its result folder, the texts made from times and durations, the
 * in-memory history, and the lock that keeps two runs out of one folder. File tests run on a fresh
 * temporary folder, write through the function or class under test, then compare the bytes read
 * back, CR LF included. The text tests are tables of inputs and expected strings and touch no
 * disk. The last test lowers a limit of the whole process, so it must restore it before anything
 * else writes.
 */
#include "experiment/result_files.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "experiment/eksperyment.h"
#include "experiment/run_timing.h"
#include "tests/support/files.h"

namespace rcplan {
namespace {

class ResultFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart, and the counter keeps the
        // tests within one process apart.
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("rcplan-experiment-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        folder_ = root_ / "Files";
        ensure_result_folder(folder_);
    }
    void TearDown() override
    {
        // The overload with an error code does not throw when removal fails, so a leftover folder
        // cannot fail a test that passed.
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    std::string text(std::string_view name) const
    {
        return testing::read_file(folder_ / name);
    }

    std::filesystem::path root_;
    std::filesystem::path folder_;
};

TEST_F(ResultFolder, RangeFile)
{
    write_range_file(folder_, 250);
    EXPECT_EQ(text("range.dat"), "set xrange [1:250];load \"polecenie1.txt\"\r\n");
    // The second text is two bytes shorter than the first, so a write that did not truncate would
    // leave an extra CR LF at the end.
    write_range_file(folder_, 1);
    EXPECT_EQ(text("range.dat"), "set xrange [1:1];load \"polecenie1.txt\"\r\n");
}

TEST(DataFileLine, FourFieldsWithPoints)
{
    struct Case {
        std::int32_t k;
        double minimum, maximum, average;
        const char* line;
    };
    // The expected texts fix the number format: 15 significant digits for 1/3, no trailing zeros,
    // and an exponent written as E with neither plus sign nor padding.
    const Case cases[] = {
        {1, 512.25, 900, 700.5, "1 512.25 900 700.5"},
        {500, 1.0 / 3, 2, 1.5, "500 0.333333333333333 2 1.5"},
        {7, 2.5e20, 1e-6, 0, "7 2.5E20 1E-6 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data_file_line(c.k, c.minimum, c.maximum, c.average), c.line);
}

TEST_F(ResultFolder, DataFileForTheRun)
{
    {
        // The inner block closes this stream, so the old text is on disk before open has to
        // discard it.
        std::ofstream previous(folder_ / "eksperyment.dat");
        previous << "old run\n";
    }
    DataFile data;
    data.open(folder_);
    EXPECT_TRUE(data.is_open());
    EXPECT_EQ(text("eksperyment.dat"), "");  // created empty at once
    data.write_line(1, 512.25, 900, 700.5);
    data.write_line(2, 3, 4, 3.5);
    data.close();
    EXPECT_FALSE(data.is_open());
    data.close();  // closing a closed file does nothing
    EXPECT_EQ(text("eksperyment.dat"), "1 512.25 900 700.5\r\n2 3 4 3.5\r\n");
}

TEST_F(ResultFolder, FilesThatCannotBeWrittenNameThemselves)
{
    DataFile data;
    try {
        data.open(root_ / "missing");
        FAIL() << "opened a file in a missing folder";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find("eksperyment.dat"), std::string::npos) << error.what();
    }
    // The temporary stream closes at the end of the statement, leaving a plain file where the next
    // call wants a folder.
    std::ofstream(root_ / "plain") << "x";
    try {
        ensure_result_folder(root_ / "plain");
        FAIL() << "a file taken for a folder";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find("plain"), std::string::npos) << error.what();
    }
}

TEST_F(ResultFolder, BestLayoutFile)
{
    write_best_layout(folder_, "0110", 12.5, ',');
    EXPECT_EQ(text("optimum"), "0110\r\nKoszt optymalnego ukladu: 12,5\r\n");
    // An empty layout still takes its line, so the cost stays on the second one.
    write_best_layout(folder_, "", 0, '.');  // a tabu search that never improved
    EXPECT_EQ(text("optimum"), "\r\nKoszt optymalnego ukladu: 0\r\n");
}

TEST(ElapsedTime, Durations)
{
    struct Case {
        const char* start;
        const char* end;
        const char* elapsed;
    };
    // Across midnight the difference is negative and one day is added: 3 - 86398 + 86400 = 5 s.
    // Equal times give zero.
    const Case cases[] = {
        {"00:00:00", "01:02:05", "01:02:05"},  // 3725 s
        {"12:00:00", "12:00:59", "00:00:59"},
        {"12:00:00", "12:10:00", "00:10:00"},
        {"12:34:56", "12:34:56", "00:00:00"},
        {"09:59:58", "10:00:03", "00:00:05"},
        {"23:59:58", "00:00:03", "00:00:05"},  // past midnight: modulo 24 hours
        {"00:00:00", "23:59:59", "23:59:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(measure_elapsed_time(c.start, c.end), c.elapsed) << c.start << " " << c.end;
}

// The elapsed time and the command line's time left take two hour digits, the
// window's status bar one.
TEST(ElapsedTime, DurationText)
{
    struct Case {
        std::int64_t seconds;
        int hour_digits;
        const char* text;
    };
    // The digit count is a minimum width: 360000 s is 100 hours and prints all three digits even
    // when two are asked for. Negative durations show as zero.
    const Case cases[] = {
        {3725, 2, "01:02:05"}, {59, 2, "00:00:59"},       {600, 2, "00:10:00"},       {0, 2, "00:00:00"},
        {36000, 2, "10:00:00"}, {360000, 2, "100:00:00"}, {-5, 2, "00:00:00"},        {3725, 1, "1:02:05"},
        {5, 1, "0:00:05"},      {36000, 1, "10:00:00"},   {86399, 0, "23:59:59"},     {3599, 3, "000:59:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(duration_text(c.seconds, c.hour_digits), c.text) << c.seconds << " " << c.hour_digits;
}

TEST(ElapsedTime, WholeSeconds)
{
    struct Case {
        double seconds;
        std::int64_t whole;
    };
    // Halves round up, so 2.5 gives 3 and not the even 2. Negative values and NaN become 0, and
    // huge values stop at 10^12, because converting a double outside the integer's range is
    // undefined.
    const Case cases[] = {
        {0, 0}, {0.49, 0}, {0.5, 1}, {2.5, 3}, {59.6, 60}, {-3, 0}, {std::nan(""), 0}, {1e300, 1'000'000'000'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(whole_seconds(c.seconds), c.whole) << c.seconds;
}

TEST(ElapsedTime, CurrentTimeText)
{
    const std::string now = current_time_text();
    // This must be an ASSERT, since the checks below index up to position 7.
    ASSERT_EQ(now.size(), 8u);
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
        EXPECT_TRUE(now[i] >= '0' && now[i] <= '9') << now;
    EXPECT_EQ(now[2], ':');
    EXPECT_EQ(now[5], ':');
    // With two digits in each field, comparing the strings also compares the times.
    EXPECT_LT(now, "24:00:00");
}

TEST(History, AppendRecord)
{
    History history;
    eksperyment& first = append_record(history, 3, CostModel::rcplan);
    // Setting the method through the returned reference must change the stored record, which is
    // read back below through history[0]. The reference is not used after the second append, so
    // the test does not depend on it surviving that.
    first.method = RunMethod::ga;
    ASSERT_EQ(history.size(), 1u);
    ASSERT_EQ(history[0].stats.size(), 3u);
    EXPECT_EQ(history[0].stats[2].generation, 0);
    EXPECT_EQ(history[0].stats[2].maximum, 0);
    append_record(history, 0, CostModel::literature);
    EXPECT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].method, RunMethod::ga);
    EXPECT_TRUE(history[1].stats.empty());
    EXPECT_FALSE(history[1].method.has_value());
    EXPECT_EQ(history[0].cost_model, "rcplan");
    EXPECT_EQ(history[1].cost_model, "literature");
}

} // namespace
} // namespace rcplan

namespace rcplan {
namespace {

TEST_F(ResultFolder, OneLockHolderAtATime)
{
    const std::string busy = "cannot use folder '" + folder_.string() + "': another run is using it";
    {
        ResultFolderLock first(folder_);
        EXPECT_TRUE(first.held());
        // Both locks belong to the same process, so exclusion has to work within one process too.
        try {
            ResultFolderLock second(folder_);
            ADD_FAILURE() << "a second holder";
        } catch (const ResultFolderBusy& error) {
            EXPECT_EQ(error.what(), busy);
        }
    }
    ResultFolderLock after(folder_);  // the first one let go
    EXPECT_TRUE(after.held());
}

// Taking the lock creates nothing: a run refused by a check before its files leaves
// no result folder behind.
TEST_F(ResultFolder, LockCreatesNothing)
{
    std::filesystem::create_directories(root_ / "work");
    ResultFolderLock lock(root_ / "work" / "Files");
    EXPECT_TRUE(lock.held());
    EXPECT_TRUE(std::filesystem::is_empty(root_ / "work"));
    // The refusal comes although the Files folder does not exist, so the exclusion cannot depend
    // on the folder being there.
    EXPECT_THROW(ResultFolderLock(root_ / "work" / "Files"), ResultFolderBusy);
}

// A folder that cannot be made is left to the run, which names the file it cannot write.
TEST_F(ResultFolder, LockOnAFolderThatCannotBeMadeHoldsNothing)
{
    std::ofstream(root_ / "plain") << "a file";
    // The parent is a plain file, so no folder can be made here. The constructor must not throw,
    // and reports the outcome through held().
    ResultFolderLock lock(root_ / "plain" / "Files");
    EXPECT_FALSE(lock.held());
}

} // namespace
} // namespace rcplan

#include <csignal>
#include <sys/resource.h>

namespace rcplan {
namespace {

// A disk that fills in the middle of a line (here a file-size limit): the message
// names the file, and the file keeps the whole lines before.
TEST_F(ResultFolder, DataFileKeepsWholeLinesWhenTheDiskFills)
{
    DataFile file;
    file.open(folder_);
    file.write_line(1, 512.25, 900, 700.5);  // 22 bytes with CR LF
    rlimit kept{};
    ::getrlimit(RLIMIT_FSIZE, &kept);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, which
    // becomes the "File too large" in the message.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = kept;
    // Only the soft limit drops, since an unprivileged process could not raise a lowered hard
    // limit again. The value lies past the first line and inside the second, so the second write
    // is cut midway.
    limit.rlim_cur = 30;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The message is kept and checked only after limit and signal handler are restored, as both
    // apply to the whole process and would also affect other files it writes.
    std::string error;
    try {
        file.write_line(2, 512.25, 900, 700.5);
    } catch (const std::system_error& failure) {
        error = failure.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(error, "cannot write file '" + (folder_ / "eksperyment.dat").string() + "': File too large");
    EXPECT_FALSE(file.is_open());
    // The part of the second line that fitted under the limit must be gone again.
    EXPECT_EQ(text("eksperyment.dat"), "1 512.25 900 700.5\r\n");
}

} // namespace
} // namespace rcplan
