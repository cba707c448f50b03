/*
 * Checks how the text of an `optimum` file becomes a layout and a title, and how the layout's
 * characters become cell states. The first three tests run tables or single strings through the
 * parsers without touching the disk. The last two work in a folder under the system's temporary
 * directory and use write_best_layout for their round trips, so the writer and the reader are
 * checked against each other.
 */
#include "experiment/best_layout_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "core/network_file.h"
#include "core/number_text.h"
#include "experiment/result_files.h"

namespace rcplan {
namespace {

TEST(BestLayoutText, SplitsTwoLines)
{
    struct Case {
        const char* name;
        std::string_view text;
        const char* layout;
        const char* title;
    };
    const Case cases[] = {
        {"CR LF ends", "0110\r\nKoszt optymalnego ukladu: 12,5\r\n", "0110", "Koszt optymalnego ukladu: 12,5"},
        {"LF ends", "0110\nKoszt optymalnego ukladu: 3\n", "0110", "Koszt optymalnego ukladu: 3"},
        {"no line end after line 2", "01\r\nKoszt", "01", "Koszt"},
        {"missing line 2", "0110\r\n", "0110", ""},
        {"single line without end", "0110", "0110", ""},
        {"empty first line (tabu search never improved)", "\r\nKoszt optymalnego ukladu: 0\r\n", "",
         "Koszt optymalnego ukladu: 0"},
        {"later lines ignored", "1\r\n2\r\n3\r\n", "1", "2"},
        {"empty text", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BestLayoutText lines = parse_best_layout_text(c.text);
        EXPECT_EQ(lines.layout, c.layout);
        EXPECT_EQ(lines.title, c.title);
    }
}

TEST(LayoutStates, ConvertsEachCharacter)
{
    // Size 2 asks for 2 x 2 = 4 states, in the order of the characters.
    EXPECT_EQ(layout_states("0110", 2), (std::vector<std::int32_t>{0, 1, 1, 0}));
    // Digits 2 to 9 are kept as they are; the view draws them like 0.
    EXPECT_EQ(layout_states("2905", 2), (std::vector<std::int32_t>{2, 9, 0, 5}));
    // Characters past N x N are ignored, even when they are not digits.
    EXPECT_EQ(layout_states("1111xyz", 2), (std::vector<std::int32_t>{1, 1, 1, 1}));
}

TEST(LayoutStates, ReportsTheFirstCharacterThatDoesNotConvert)
{
    struct Case {
        const char* name;
        std::string_view layout;
        std::int32_t size;
        const char* message;
    };
    // The message quotes the first character that fails. Where the text runs out before size x
    // size characters the quoted part is empty: "011" has 3 of 4, and the last case has 16, enough
    // for size 4 but not for the 25 of size 5.
    const Case cases[] = {
        {"letter", "01x0", 2, "'x' is not a valid integer value"},
        {"blank", "0 10", 2, "' ' is not a valid integer value"},
        {"sign", "-110", 2, "'-' is not a valid integer value"},
        {"first bad one counts", "0ab0", 2, "'a' is not a valid integer value"},
        {"too short", "011", 2, "'' is not a valid integer value"},
        {"empty line", "", 4, "'' is not a valid integer value"},
        {"line of a smaller network read with a larger size", std::string_view("0101010101010101"), 5,
         "'' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            layout_states(c.layout, c.size);
            // Reached only when the call returns, so a text that wrongly converts fails the test
            // too.
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(BestLayoutFile, ReadsWhatTheRunWrote)
{
    const auto folder = std::filesystem::temp_directory_path() / "rcplan_best_layout_file_test";
    // The folder's name is fixed, so whatever a run that broke off left behind has to go first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    write_best_layout(folder, "1001", 12.5, ',');
    EXPECT_EQ(read_text_file(folder / "optimum"), "1001\r\nKoszt optymalnego ukladu: 12,5\r\n");
    const BestLayoutText lines = read_best_layout_file(folder);
    EXPECT_EQ(lines.layout, "1001");
    EXPECT_EQ(lines.title, "Koszt optymalnego ukladu: 12,5");

    // With the file gone the read must throw and name `optimum`, not return two empty lines.
    std::filesystem::remove(folder / "optimum");
    try {
        read_best_layout_file(folder);
        ADD_FAILURE() << "no error";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find("optimum"), std::string::npos) << error.what();
    }
    std::filesystem::remove_all(folder);
}

// A file in its place that never ends, or one longer than any layout the program
// writes, is refused with the file's name and the reason instead of filling memory;
// the longest one the program writes is read.
TEST(BestLayoutFile, AnEndlessOrOversizedFileIsRefused)
{
    const auto folder = std::filesystem::temp_directory_path() / "rcplan_best_layout_file_size_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string too_large = "cannot read file '" + (folder / "optimum").string() + "': File too large";
    // Turns both outcomes into a text, so comparing with the expected message also catches a read
    // that succeeds.
    auto error_of = [&] {
        try {
            read_best_layout_file(folder);
        } catch (const std::system_error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // /dev/zero reports a size of 0 yet never ends, so a look at the file's size is not enough:
    // the limit has to hold while reading.
    std::filesystem::create_symlink("/dev/zero", folder / "optimum");
    EXPECT_EQ(error_of(), too_large);
    std::filesystem::remove(folder / "optimum");

    // The cast comes before the multiplication, so the product is computed as std::size_t and not
    // in a narrower type.
    const std::string largest(static_cast<std::size_t>(largest_loadable_size) * largest_loadable_size, '1');
    write_best_layout(folder, largest, 12.5, '.');
    EXPECT_EQ(read_best_layout_file(folder).layout, largest);
    // One byte past the limit is already refused, while the largest layout above still fits along
    // with its title line.
    write_text_file(folder / "optimum", std::string(largest_best_layout_file_bytes() + 1, '1'));
    EXPECT_EQ(error_of(), too_large);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace rcplan
