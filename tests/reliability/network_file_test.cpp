// Bad and odd network files through the load both programs use: each either loads
// with the size its line count gives, or is refused with its message and leaves
// the session and the window's inputs exactly as they were.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "control/network_source.h"
#include "core/network_file.h"
#include "tests/reliability/fixtures.h"

namespace rcplan {
namespace {

using namespace testing;

// Replaces the content of the line at a zero-based index and keeps its line end, so the line
// count, and with it the network size, stays the same. The index must be below the number of LFs
// in the text: a failed find would wrap npos + 1 to 0 and start again at the first line.
std::string replace_line(std::string text, std::size_t index, std::string_view line)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i)
        start = text.find('\n', start) + 1;
    std::size_t end = text.find('\n', start);
    // The CR belongs to the line end and stays. Replacing a line with "5\r" therefore yields
    // "5\r\r\n", of which the loader takes one CR away and rejects the other.
    if (end > start && text[end - 1] == '\r')
        --end;
    return text.replace(start, end - start, line);
}

// The presence of a size, not its value, tells a load from a refusal: size 0 is a successful load
// of an empty network.
struct LoadCase {
    const char* name;
    std::string text;
    std::optional<std::int32_t> size;  // loads with this size, or is refused with `message`
    std::string message;
    std::optional<Cell> first_cell = std::nullopt;  // when loaded: cell 0 {reporting, update, call}
};

// Indexes passed to replace_line follow the file order of flag, call weight, update weight: index
// 1 is the call weight of cell 0, index 2 its update weight, and index 7 the call weight of cell
// 2. The expected Cell lists them as flag, update, call, so "+42" at index 1 appears as Cell{1, 0,
// 42}.
std::vector<LoadCase> load_cases()
{
    const std::string four = network_text(4);
    const std::string too_large_message =
        "Plik opisuje siec wieksza niz 1000 x 1000 komórek - siec nie zostala wczytana.";
    // A size n needs 3 * n * n lines, 48 for size 4. Extra lines are ignored while the size stays
    // the same, as with 51 lines, but 62 lines already give size 5, which needs 75, so reading
    // runs out and meets ''. The size limit comes before any conversion: 3,010,000 empty lines are
    // refused as too large, not for an empty value. Literals such as "\xFE" "1" are split because
    // a hex escape would otherwise swallow the digit, and the UTF-16 text states its length of 8
    // because it contains NUL bytes.
    return {
        {"empty file", "", 0, ""},
        {"one line", "1\r\n", 0, ""},
        {"size 1", network_text(1), 1, ""},
        {"size 2", network_text(2), 2, ""},
        {"size 3", network_text(3), 3, ""},
        {"size 4 CR LF", four, 4, ""},
        {"size 4 LF", network_text(4, "\n"), 4, ""},
        {"size 4 without the last line end", four.substr(0, four.size() - 2), 4, ""},
        {"size 4 and an empty last line", four + "\r\n", 4, ""},
        {"size 4 and three extra values", four + "7\r\n8\r\n9\r\n", 4, ""},
        {"size 101", network_text(101), 101, ""},
        {"size 1000", network_text(1000, "\n"), 1000, ""},
        {"10 lines give size 2 and run out", network_text(4).substr(0, 26), std::nullopt, "'' is not a valid integer value"},
        {"short by one line", four.substr(0, four.rfind("\r\n", four.size() - 3) + 2), std::nullopt,
         "'' is not a valid integer value"},
        {"62 lines give size 5 and run out", four + "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n",
         std::nullopt, "'' is not a valid integer value"},
        {"size 1001", network_text(1001, "\n"), std::nullopt, too_large_message},
        {"a million empty lines", std::string(3'010'000, '\n'), std::nullopt, too_large_message},
        // Two lines, so a size of 1, but too many bytes to hold them and their copies.
        {"two huge lines", std::string(largest_loadable_file_bytes / 2, '7') + "\n" +
                               std::string(largest_loadable_file_bytes / 2, '7'),
         std::nullopt, too_large_message},
        {"one huge line", std::string(largest_loadable_file_bytes + 1, ' '), std::nullopt, too_large_message},
        {"empty line inside", replace_line(four, 5, ""), std::nullopt, "'' is not a valid integer value"},
        {"leading blanks", replace_line(four, 1, "   42"), 4, "", Cell{1, 0, 42}},
        {"plus sign", replace_line(four, 1, "+42"), 4, "", Cell{1, 0, 42}},
        {"minus sign", replace_line(four, 2, "-42"), 4, "", Cell{1, -42, 1}},
        {"trailing blank", replace_line(four, 1, "42 "), std::nullopt, "'42 ' is not a valid integer value"},
        {"tab before the value", replace_line(four, 1, "\t42"), std::nullopt, "'\\t42' is not a valid integer value"},
        // The rejected text made readable: control characters, bytes that are no
        // text and invisible characters escaped, a long text cut.
        {"CR CR LF", replace_line(four, 1, "5\r"), std::nullopt, "'5\\r' is not a valid integer value"},
        {"UTF-16", std::string("\xFF\xFE" "1\0\r\0\n\0", 8) + four, std::nullopt,
         "'\\xFF\\xFE1\\0\\r\\0' is not a valid integer value"},
        {"a byte-order mark inside", replace_line(four, 3, "\xEF\xBB\xBF" "1"), std::nullopt,
         "'\\uFEFF1' is not a valid integer value"},
        {"a direction mark and Polish letters", replace_line(four, 3, "\xE2\x80\xAEżółw"), std::nullopt,
         "'\\u202Eżółw' is not a valid integer value"},
        {"a million digits", replace_line(four, 3, std::string(1'000'000, '9')), std::nullopt,
         "'" + std::string(60, '9') + "...' is not a valid integer value"},
        {"blank only", replace_line(four, 1, " "), std::nullopt, "' ' is not a valid integer value"},
        {"two signs", replace_line(four, 1, "+-4"), std::nullopt, "'+-4' is not a valid integer value"},
        {"sign alone", replace_line(four, 1, "-"), std::nullopt, "'-' is not a valid integer value"},
        {"letters", replace_line(four, 7, "abc"), std::nullopt, "'abc' is not a valid integer value"},
        {"digits then a letter", replace_line(four, 7, "12a"), std::nullopt, "'12a' is not a valid integer value"},
        {"decimal point", replace_line(four, 7, "1.5"), std::nullopt, "'1.5' is not a valid integer value"},
        {"hexadecimal", replace_line(four, 7, "0x10"), std::nullopt, "'0x10' is not a valid integer value"},
        {"largest 32-bit value", replace_line(four, 1, "2147483647"), 4, "", Cell{1, 0, 2147483647}},
        {"smallest 32-bit value", replace_line(four, 1, "-2147483648"), 4, "", Cell{1, 0, -2147483647 - 1}},
        {"one beyond 32 bits", replace_line(four, 1, "2147483648"), std::nullopt,
         "'2147483648' is not a valid integer value"},
        {"one below 32 bits", replace_line(four, 2, "-2147483649"), std::nullopt,
         "'-2147483649' is not a valid integer value"},
        {"far beyond 64 bits", replace_line(four, 2, "123456789012345678901234567890"), std::nullopt,
         "'123456789012345678901234567890' is not a valid integer value"},
        {"a flag other than 0 and 1", replace_line(four, 0, "7"), 4, "", Cell{7, 0, 1}},
        {"size 4 CR LF, first cell", four, 4, "", Cell{1, 0, 1}},
        {"CR alone ends no line", "1\r7\r150\r", 0, ""},
        {"a UTF-8 byte-order mark before a value that does not convert", "\xEF\xBB\xBF" "x\r\n" + four.substr(3),
         std::nullopt, "'x' is not a valid integer value"},
    };
}

// Each case starts from a session that already holds a network, so a refusal that cleared or half
// replaced it would show. A failed ASSERT leaves the whole test, and the cases after it do not
// run.
TEST(NetworkFileLoad, EachFileLoadsWithItsSizeOrIsRefusedChangingNothing)
{
    TemporaryFolder folder;
    for (const LoadCase& c : load_cases()) {
        SCOPED_TRACE(c.name);
        const auto file = folder / "network.txt";
        write_file(file, c.text);

        // A session holding a loaded 4 x 4 network.
        Session session;
        RunControls controls;
        write_file(folder / "before.txt", network_text(4));
        // This load must succeed, or the comparisons after a refusal would have nothing to
        // protect.
        ASSERT_FALSE(load_network(session, controls, folder / "before.txt").message);
        const Network network_before = session.network;
        // Copies taken after the first load and before the second are the reference for "nothing
        // changed".
        const RunControls controls_before = controls;

        const NetworkLoadResult result = load_network(session, controls, file);
        if (c.size) {
            // The message is dereferenced only when the assertion fails, which is when it exists.
            ASSERT_FALSE(result.message) << result.message->text();
            EXPECT_EQ(session.network.size(), *c.size);
            EXPECT_EQ(session.network_size, *c.size);
            EXPECT_EQ(controls.network_size_text, std::to_string(*c.size));
            EXPECT_FALSE(controls.network_size_enabled);
            EXPECT_EQ(controls.network_caption, "Wczytane z pliku");
            // The returned lines cover the whole text, including surplus lines that the network
            // does not use.
            EXPECT_EQ(result.lines, text_lines(c.text));
            if (c.first_cell) {
                EXPECT_EQ(session.network[0], *c.first_cell);
            }
        } else {
            ASSERT_TRUE(result.message);
            EXPECT_EQ(result.message->text(), c.message);
            EXPECT_EQ(session.network, network_before);
            // 4 is the size of before.txt, not of the refused file.
            EXPECT_EQ(session.network_size, 4);
            // The first load turned this off; a fresh session has it on, so true here would mean a
            // reset.
            EXPECT_FALSE(session.random_network);
            EXPECT_EQ(controls.network_size_text, controls_before.network_size_text);
            EXPECT_EQ(controls.network_caption, controls_before.network_caption);
            EXPECT_TRUE(result.lines.empty());
        }
    }
}

// A UTF-8 byte-order mark at the start is no part of the first line.
TEST(NetworkFileLoad, AUtf8ByteOrderMarkIsSkipped)
{
    const std::string four = network_text(4);
    const LoadedNetwork loaded = load_network_text("\xEF\xBB\xBF" + four);
    // Both the parsed cells and the returned lines must match those of the text without the mark,
    // so the mark may not leak into either.
    EXPECT_EQ(loaded.network, load_network_text(four).network);
    EXPECT_EQ(loaded.lines, text_lines(four));
}

TEST(NetworkFileLoad, AValueThatDoesNotConvertKnowsItsLine)
{
    const std::string four = network_text(4);
    struct Case {
        std::string text;
        std::size_t line;
    };
    const Case cases[] = {
        {replace_line(four, 0, "x"), 1},
        {"\xEF\xBB\xBF" + replace_line(four, 6, "x"), 7},
        {four.substr(0, four.size() - 5), 48},  // the missing last line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            load_network_text(c.text);
            // Reached only when the load throws nothing. The failure is recorded without leaving
            // the test, so the other cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const NetworkValueError& error) {
            EXPECT_EQ(error.line(), c.line);
        }
    }
}

// The two cases fail at different steps: a missing file cannot be opened, whereas Linux opens a
// folder for reading and fails at the first read. The messages differ accordingly, "cannot open"
// and "cannot read".
TEST(NetworkFileLoad, AFileThatCannotBeReadIsRefusedWithItsNameAndReason)
{
    TemporaryFolder folder;
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string message;
    };
    std::filesystem::create_directory(folder / "a folder");
    const Case cases[] = {
        {"missing", folder / "missing.txt",
         "cannot open file '" + (folder / "missing.txt").string() + "': No such file or directory"},
        {"a folder", folder / "a folder", "cannot read file '" + (folder / "a folder").string() + "': Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is loaded beforehand, so the checks below expect the initial state: an empty
        // network, random generation on and the size input enabled.
        Session session;
        RunControls controls;
        const NetworkLoadResult result = load_network(session, controls, c.file);
        ASSERT_TRUE(result.message);
        EXPECT_EQ(result.message->text(), c.message);
        EXPECT_EQ(session.network.size(), 0);
        EXPECT_TRUE(session.random_network);
        EXPECT_TRUE(controls.network_size_enabled);
        EXPECT_EQ(controls.network_caption, "generowane losowo");
    }
}

} // namespace
} // namespace rcplan
