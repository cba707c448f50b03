/*
 * Exercises a line store that keeps a growing trace partly in memory and partly in a spill file,
 * and reads lines back by index. The tests append known lines, then check content, counts and byte
 * totals, including across the boundary between file and memory. Others drive the store into its
 * byte and line limits, where it adds a line of its own and counts what it then refuses, until
 * clear starts anew. The rest cover saving to a file, with progress, cancelling and errors, and
 * appending from several threads.
 */
#include "experiment/trace_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temporary_folder.h"

namespace rcplan {
namespace {

std::string numbered(int i)
{
    return "Chromosom " + std::to_string(i) + ":";
}

// GoogleTest builds a new fixture object for each test, so tests do not share a folder. The stores
// are locals of the test bodies and are destroyed before the folder member.
class TraceStoreTest : public ::testing::Test {
protected:
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    rcplan::testing::TemporaryFolder folder_;
};

TEST_F(TraceStoreTest, ReadsBackEveryLine)
{
    TraceStore store(TraceStore::Limits{}, folder());
    ASSERT_TRUE(store.spills_to_file());
    store.append("-----------Kolo ruletki:");
    store.append("");
    store.append("0110");
    EXPECT_EQ(store.line_count(), 3u);
    EXPECT_EQ(store.line(0), "-----------Kolo ruletki:");
    EXPECT_EQ(store.line(1), "");
    EXPECT_EQ(store.line(2), "0110");
    EXPECT_EQ(store.line(3), "");  // past the end
    // A range reaching past the end is cut to the lines that exist, here two of the five asked
    // for.
    EXPECT_EQ(store.lines(1, 5), (std::vector<std::string>{"", "0110"}));
    EXPECT_EQ(store.longest_line(), 24u);
    // Each line counts one byte for its end, even an empty one: 25 + 1 + 5 = 31.
    EXPECT_EQ(store.byte_count(), 24u + 1 + 1 + 5);
}

TEST_F(TraceStoreTest, SplitsTextWithLineEnds)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CR LF", "1\r\n7\r\n150", {"1", "7", "150"}},
        {"LF", "a\nb", {"a", "b"}},
        {"last line end starts no line", "a\r\n", {"a"}},
        {"empty line inside", "a\n\nb", {"a", "", "b"}},
        {"empty text is one empty line", "", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceStore store(TraceStore::Limits{}, folder());
        store.append(c.text);
        EXPECT_EQ(store.lines(0, 100), c.lines);
    }
}

TEST_F(TraceStoreTest, SpillsToFileAndReadsAcrossTheBoundary)
{
    // 3 MB of 10,000-character layout lines: most of it lies in the spill file,
    // the tail in the memory buffer.
    TraceStore store(TraceStore::Limits{}, folder());
    std::string layout(10000, '0');
    for (int i = 0; i < 300; ++i) {
        // The ones pile up from the left, so the layout of step i begins with i + 1 ones followed
        // by a zero. No two layouts are equal, and a line read from a wrong offset shows.
        layout[static_cast<std::size_t>(i)] = '1';
        store.append(numbered(i + 1));
        store.append(layout);
    }
    ASSERT_EQ(store.line_count(), 600u);
    // Step i wrote its heading at index 2i and its layout at 2i + 1.
    for (const int i : {0, 1, 199, 200, 299}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.line(static_cast<std::uint64_t>(2 * i)), numbered(i + 1));
        const std::string line = store.line(static_cast<std::uint64_t>(2 * i + 1));
        EXPECT_EQ(line.size(), 10000u);
        EXPECT_EQ(line.substr(0, static_cast<std::size_t>(i + 2)), std::string(static_cast<std::size_t>(i + 1), '1') + "0");
    }
    const std::vector<std::string> run = store.lines(397, 6);
    ASSERT_EQ(run.size(), 6u);
    EXPECT_EQ(run[1], numbered(200));
    EXPECT_EQ(run[3], numbered(201));
}

TEST_F(TraceStoreTest, ClearStartsAnewAndChangesGeneration)
{
    TraceStore store(TraceStore::Limits{}, folder());
    // This comes to about 3.5 MB, more than the spill test above writes, so clear has to deal with
    // spilled lines as well as buffered ones.
    for (int i = 0; i < 200000; ++i)
        store.append(numbered(i));
    const std::uint64_t generation = store.generation();
    store.clear();
    EXPECT_EQ(store.line_count(), 0u);
    EXPECT_EQ(store.byte_count(), 0u);
    EXPECT_NE(store.generation(), generation);
    store.append("nowy");
    // Asking for ten lines also shows that nothing of the old trace follows the new line.
    EXPECT_EQ(store.lines(0, 10), std::vector<std::string>{"nowy"});
}

TEST_F(TraceStoreTest, StopsAtByteLimitWithLastLine)
{
    TraceStore::Limits limits;
    limits.max_bytes = 4096;
    TraceStore store(limits, folder());
    // Of the 4096 bytes, 3840 are open to ordinary lines. 38 lines take 3800, and a 39th would
    // reach 3900, so the limit line takes its place.
    const std::string line(99, 'x');  // 100 bytes with its line end
    for (int i = 0; i < 100; ++i)
        store.append(line);
    EXPECT_TRUE(store.stopped());
    // 38 lines leave room for the 256 bytes kept for the last line.
    ASSERT_EQ(store.line_count(), 39u);
    EXPECT_EQ(store.line(37), line);
    EXPECT_EQ(store.line(38), TraceStore::limit_line(limits));
    EXPECT_LE(store.byte_count(), limits.max_bytes);
    store.append("more");
    EXPECT_EQ(store.line_count(), 39u);
    // Clearing also lifts the stop; otherwise the next append would be refused.
    store.clear();
    EXPECT_FALSE(store.stopped());
    store.append("again");
    EXPECT_EQ(store.line_count(), 1u);
}

TEST_F(TraceStoreTest, StopsAtLineLimitWithLastLine)
{
    TraceStore::Limits limits;
    limits.max_lines = 10;
    TraceStore store(limits, folder());
    for (int i = 0; i < 20; ++i)
        store.append(numbered(i));
    ASSERT_EQ(store.line_count(), 10u);
    // The limit line counts towards the maximum, so ten lines hold nine appended ones, numbered 0
    // to 8.
    EXPECT_EQ(store.line(8), numbered(8));
    EXPECT_EQ(store.line(9), "-----------Zapis sladu zatrzymany: osiagnieto limit 256 MB lub 10 wierszy; dalsze wiersze "
                             "pominieto");
}

// The line that ends a run closes the trace even after a limit stopped it, after the
// limit's own line; before that it is a line like any other.
TEST_F(TraceStoreTest, AClosingLineEndsATraceCutAtItsLimit)
{
    TraceStore::Limits limits;
    limits.max_lines = 5;
    TraceStore store(limits, folder());
    // Nothing has been stopped yet, so this line does not close the trace and the appends below
    // still go in. The five lines become "first", numbered(0) to numbered(2) and the limit line.
    store.append_closing("first");
    for (int i = 0; i < 20; ++i)
        store.append(numbered(i));
    ASSERT_TRUE(store.stopped());
    ASSERT_EQ(store.line_count(), 5u);
    // What was offered past the limit is counted: numbered(3) to numbered(19).
    EXPECT_EQ(store.skipped_lines(), 17u);
    // Skipped bytes follow the same rule as stored ones, one extra per line end: 7 lines of 13
    // bytes and 10 of 14 make 231.
    std::uint64_t bytes = 0;
    for (int i = 3; i < 20; ++i)
        bytes += numbered(i).size() + 1;
    EXPECT_EQ(store.skipped_bytes(), bytes);
    // The closing line goes in as a sixth although max_lines is 5.
    store.append_closing("-----------Przerwano na zadanie uzytkownika");
    ASSERT_EQ(store.line_count(), 6u);
    EXPECT_EQ(store.line(0), "first");
    EXPECT_EQ(store.line(4), TraceStore::limit_line(limits));
    EXPECT_EQ(store.line(5), "-----------Przerwano na zadanie uzytkownika");
    // Once closed, the trace takes nothing more, but the refused line still counts: 17 + 1 = 18.
    // The closing line was stored and is not among them.
    store.append("more");
    EXPECT_EQ(store.line_count(), 6u);
    EXPECT_EQ(store.skipped_lines(), 18u);
    store.clear();
    EXPECT_EQ(store.skipped_lines(), 0u);
    EXPECT_EQ(store.skipped_bytes(), 0u);
}

TEST_F(TraceStoreTest, WithoutFolderKeepsLinesInMemory)
{
    // A folder that does not exist must not make the constructor throw. The store works on without
    // a spill file, under the same default byte limit.
    TraceStore store(TraceStore::Limits{}, folder() / "no such folder");
    EXPECT_FALSE(store.spills_to_file());
    EXPECT_EQ(store.limits().max_bytes, std::uint64_t{256} << 20);
    const std::string layout(5000, '1');
    for (int i = 0; i < 500; ++i)
        store.append(layout);
    EXPECT_EQ(store.line_count(), 500u);
    EXPECT_EQ(store.line(499), layout);
}

// The saved trace ends its lines as `rcplan run --trace` does, with LF alone.
TEST_F(TraceStoreTest, SavesWithLineFeeds)
{
    TraceStore store(TraceStore::Limits{}, folder());
    store.append("Populacja nr:1:12,5");
    store.append("");
    store.append("0101");
    const std::filesystem::path path = folder() / "slad.txt";
    std::vector<double> fractions;
    // The callback receives the fraction done, and its result says whether to go on. The last call
    // must report exactly 1.0, so a progress display can finish.
    EXPECT_TRUE(store.save(path, [&](double f) {
        fractions.push_back(f);
        return true;
    }));
    EXPECT_EQ(testing::read_file(path), "Populacja nr:1:12,5\n\n0101\n");
    ASSERT_FALSE(fractions.empty());
    EXPECT_EQ(fractions.back(), 1.0);
}

TEST_F(TraceStoreTest, SaveCancelledRemovesFile)
{
    TraceStore store(TraceStore::Limits{}, folder());
    const std::string layout(1 << 20, '0');
    for (int i = 0; i < 10; ++i)
        store.append(layout);
    const std::filesystem::path path = folder() / "anulowany.txt";
    // Cancelling is reported by the return value and not by an exception, and the partly written
    // file must not stay behind.
    EXPECT_FALSE(store.save(path, [](double) { return false; }));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The error names the file and carries the system's reason as its code; the
// window builds its message from the two.
TEST_F(TraceStoreTest, SaveToUnwritablePathThrowsNamingTheFile)
{
    TraceStore store(TraceStore::Limits{}, folder());
    store.append("a");
    struct Case {
        const char* name;
        std::filesystem::path path;
        int error;
    };
    std::ofstream(folder() / "plik") << "x";
    // The two paths fail for different reasons, so a fixed error code would not pass both.
    const Case cases[] = {
        {"missing folder", folder() / "missing" / "slad.txt", ENOENT},
        {"parent is a file", folder() / "plik" / "slad.txt", ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            store.save(c.path);
            ADD_FAILURE() << "no error";
        } catch (const std::system_error& error) {
            // Position 0 means the message begins with the path; finding it further on is not
            // enough.
            EXPECT_EQ(std::string(error.what()).find(c.path.string()), 0u) << error.what();
            EXPECT_EQ(error.code().value(), c.error);
        }
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

TEST_F(TraceStoreTest, AppendsFromSeveralThreads)
{
    TraceStore store(TraceStore::Limits{}, folder());
    std::vector<std::thread> writers;
    // The thread number is captured by value, because the loop changes t while the threads already
    // run.
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&store, t] {
            for (int i = 0; i < 20000; ++i)
                store.append("watek " + std::to_string(t) + " wiersz " + std::to_string(i));
        });
    for (std::thread& writer : writers)
        writer.join();
    ASSERT_EQ(store.line_count(), 80000u);
    // Starting at -1 makes 0 the first number expected from each writer. Together with the total
    // of 80000, unbroken sequences show that no line was lost or doubled.
    int last[4] = {-1, -1, -1, -1};
    for (const std::string& line : store.lines(0, 80000)) {
        // "watek " is six characters long, so the writer's single digit stands at index 6. The
        // check below must come before t is used as an index into last.
        const int t = line[6] - '0';
        ASSERT_TRUE(t >= 0 && t < 4) << line;
        const int i = std::stoi(line.substr(line.rfind(' ') + 1));
        ASSERT_EQ(i, last[t] + 1) << line;  // each writer's lines in its order, none torn
        last[t] = i;
    }
}

} // namespace
} // namespace rcplan
