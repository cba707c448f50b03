/*
 * Checks the square grid of cells and its text forms: resizing, the compact layout text, the total
 * of the call weights, the line-based network file and the step that draws or takes over a network
 * before a run. Expected values are worked out by hand or replayed from a second random source
 * started in the same state. File tests pass text through writer and loader in memory, while the
 * fixture tests touch the disk in a folder of their own. Cell literals go flag, update weight,
 * call weight, but the file and the draws take the call weight before the update weight.
 */
#include "core/network.h"
#include "core/network_file.h"
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace rcplan {
namespace {

// Gives cell p the flag p % 2, update weight 100 + p and call weight p, so a misplaced cell or two
// swapped weights show up in a comparison. Cell 4, for example, is {0, 104, 4}.
Network numbered(std::int32_t size)
{
    Network network(size);
    for (std::int32_t p = 0; p < network.cell_count(); ++p)
        network[p] = Cell{p % 2, 100 + p, p};
    return network;
}

// Cells must keep their row and column, not their index. In a 3 x 3 grid (1,1) is index 4; in the
// 4 x 4 grid it is index 5, so copying the array straight across would shift rows after the first.
TEST(Network, ResizeKeepsCellsByRowAndColumn)
{
    Network network = numbered(3);
    network.resize(4);
    ASSERT_EQ(network.cell_count(), 16);
    for (std::int32_t r = 0; r < 4; ++r)
        for (std::int32_t c = 0; c < 4; ++c) {
            // The old index uses the old width 3: (2,1) was cell 7 and must still be {1, 107, 7}.
            // Cells in the new row or column must equal a default Cell.
            const Cell expected = (r < 3 && c < 3) ? Cell{(r * 3 + c) % 2, 100 + r * 3 + c, r * 3 + c} : Cell{};
            EXPECT_EQ(network.at(r, c), expected) << r << "," << c;
        }
    // Shrinking starts from the 4 x 4 grid, where (1,1) sits at index 5, and must still find the
    // values it got as cell 4 of the first grid.
    network.resize(2);
    EXPECT_EQ(network.at(1, 1), (Cell{0, 104, 4}));
}

// Values follow each other without a separator, so 2 and -3 at the end read "2-3". For a network
// the text is made of the reporting flags, here 0, 1, 0, 1.
TEST(Network, LayoutTextWritesEachValueInDecimal)
{
    const std::int32_t layout[] = {0, 1, 1, 0, 2, -3};
    EXPECT_EQ(layout_text(layout), "01102-3");
    Network network = numbered(2);
    EXPECT_EQ(layout_text(network), "0101");
}

// Flags 0 and 1 go sixteen at a time; a block with another value falls back to
// decimal texts from there on.
TEST(Network, LayoutTextAcrossBlocksOfSixteen)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> layout;
        std::string text;
    };
    // 37 values make two blocks of sixteen and a rest of five, so both the block path and the tail
    // are covered.
    std::vector<std::int32_t> flags(37);
    std::string flag_text;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        // True when i is a multiple of 3, as 7 shares no factor with 3. The period 3 does not
        // divide 16, so the two blocks hold different patterns and a repeated or swapped block is
        // noticed.
        flags[i] = static_cast<std::int32_t>(i * 7 % 3 == 0);
        flag_text += static_cast<char>('0' + flags[i]);
    }
    std::vector<std::int32_t> odd_in_second_block = flags;
    // Index 20 lies inside the second block (16 to 31), and 12 takes two characters, so the text
    // after it moves by one.
    odd_in_second_block[20] = 12;
    std::string odd_text = flag_text.substr(0, 20) + "12" + flag_text.substr(21);
    std::vector<std::int32_t> negative_last = flags;
    // Index 36 is in the rest after the two full blocks.
    negative_last.back() = -7;
    const Case cases[] = {
        {"flags only", flags, flag_text},
        {"another value in the second block", odd_in_second_block, odd_text},
        {"negative last value", negative_last, flag_text.substr(0, 36) + "-7"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout_text(c.layout), c.text);
        // Appending must keep what the string already holds, also when the layout is empty.
        std::string appended = "x";
        append_layout_text(appended, c.layout);
        EXPECT_EQ(appended, "x" + c.text);
    }
}

// Each weight fits in 32 bits, but the sum of the four, 8,000,000,000, does not, so the addition
// itself has to be done in 64 bits.
TEST(Network, TotalCallWeightIn64Bits)
{
    Network network(2);
    for (Cell& cell : network.cells())
        cell.call_weight = 2'000'000'000;
    network.compute_total_call_weight();
    EXPECT_EQ(network.total_call_weight, 8'000'000'000LL);
}

TEST(NetworkFile, TextHasFlagCallUpdateWithCrLf)
{
    Network network(1);
    network[0] = Cell{1, 150, 7};  // reporting, update weight, call weight
    EXPECT_EQ(network_file_text(network), "1\r\n7\r\n150\r\n");
}

TEST(NetworkFile, SizeForLineCount)
{
    struct Case {
        std::size_t lines;
        std::int32_t size;
    };
    // 10 lines: 10/3 rounds to 3, whose root rounds to 2. 301: 100.33 -> 100 -> 10.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {10, 2}, {48, 4}, {75, 5}, {300, 10}, {301, 10},
                          {1200, 20}, {30000, 100}, {30300, 100}, {3'000'000, 1000}};
    // A few more traced: 2 lines give 0.67, rounded to 1 cell and size 1; 30300 lines give 10100
    // cells, whose root 100.5 (just below) rounds to 100.
    for (const Case& c : cases)
        EXPECT_EQ(network_size_for_line_count(c.lines), c.size) << c.lines;
}

TEST(NetworkFile, GeneratedFileLoadsBackTheSameCells)
{
    const Network network = numbered(5);
    for (const bool crlf : {true, false}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        std::string text = network_file_text(network);
        if (!crlf)
            std::erase(text, '\r');
        const LoadedNetwork loaded = load_network_text(text);
        EXPECT_EQ(loaded.network, network);
        // 25 cells of three lines each; the line end after the last value adds no 76th line.
        EXPECT_EQ(loaded.lines.size(), 75u);
        EXPECT_EQ(loaded.lines[2], "100");  // update weight of cell 0, no line end
    }
}

// The 301 lines still give size 10, which needs 300 values. The blank line stays in the list of
// lines but is not converted, which would fail as an empty number.
TEST(NetworkFile, ExtraEmptyLastLineIsNotRead)
{
    const Network network = numbered(10);
    const LoadedNetwork loaded = load_network_text(network_file_text(network) + "\r\n");
    EXPECT_EQ(loaded.lines.size(), 301u);
    EXPECT_EQ(loaded.network, network);
}

// Draws give flags 0 or 1 and weights below 100 and 200, but a file may hold any 32-bit value,
// with leading blanks or a plus sign. 16 cells make 48 lines and so size 4; cell 15 is the last.
TEST(NetworkFile, LoadKeepsValuesOutsideTheRandomRanges)
{
    std::string text;
    for (int cell = 0; cell < 16; ++cell)
        text += "  -5\r\n+123456\r\n2147483647\r\n";
    const LoadedNetwork loaded = load_network_text(text);
    ASSERT_EQ(loaded.network.size(), 4);
    EXPECT_EQ(loaded.network[15], (Cell{-5, 2147483647, 123456}));
}

TEST(NetworkFile, BadValuesGiveTheConversionMessage)
{
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // 48 lines make a 4 x 4 network. Each takes three bytes, which is what the offsets 3 and 6
    // below rely on to replace whole lines and keep the count at 48.
    std::string good48;
    for (int i = 0; i < 48; ++i)
        good48 += "1\r\n";
    std::string with_blank = good48;
    with_blank.replace(6, 1, "x");  // line 3
    // With ten lines the size rounds up to 2, so values 11 and 12 are absent and the first of them
    // reads as empty text. 4294967296 is 2^32, which would turn into 0 if the conversion wrapped
    // around.
    const Case cases[] = {
        {"ten lines: size 2 needs 12 values", std::string("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n"),
         "'' is not a valid integer value"},
        {"non-digit", with_blank, "'x' is not a valid integer value"},
        {"empty line", std::string("1\r\n\r\n") + good48.substr(6), "'' is not a valid integer value"},
        {"trailing blank", std::string("1 \r\n") + good48.substr(3), "'1 ' is not a valid integer value"},
        {"beyond 32 bits", std::string("4294967296\r\n") + good48.substr(3),
         "'4294967296' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            load_network_text(c.text);
            // Without this line a text that loads with no exception would pass the test.
            ADD_FAILURE() << "loaded";
        } catch (const ConversionError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(NetworkFile, TooLargeIsRefusedBeforeAllocating)
{
    // 3,003,003 empty lines describe a network of 1001 x 1001 cells.
    const std::string text(3'003'003, '\n');
    // Empty lines are no valid numbers either, so the exception type tells that the size is what
    // gets refused.
    EXPECT_THROW(load_network_text(text), NetworkLoadError);
}

TEST(NetworkFile, EmptyFileGivesAnEmptyNetwork)
{
    const LoadedNetwork loaded = load_network_text("");
    EXPECT_EQ(loaded.network.size(), 0);
    EXPECT_TRUE(loaded.lines.empty());
}

// The test's name is part of the folder's name, so tests of this fixture do not share files. The
// initializer can ask for the current test because GoogleTest builds a fixture object for each
// test while that test is running.
class PrepareNetwork : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("rcplan_prepare_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(PrepareNetwork, DrawsFlagThenWeightsPerCellAndWritesTheFile)
{
    Network network(2);
    RandomSource random;
    bool generate_weights = true;
    const auto file = dir / "siec.txt";
    // The fourth argument chooses between drawing the network, as here, and keeping a loaded one,
    // as in the test with false.
    prepare_network(network, random, generate_weights, true, file);

    // Replay the draws by hand: per cell a real draw, then below(100), then below(200).
    RandomSource replay;
    for (std::int32_t p = 0; p < 4; ++p) {
        const std::int32_t flag = replay.real() > 0.5 ? 1 : 0;
        const std::int32_t call = replay.below(100);
        const std::int32_t update = replay.below(200);
        EXPECT_EQ(network[p], (Cell{flag, update, call})) << p;
    }
    EXPECT_EQ(random.seed, replay.seed);  // exactly 3 x cell_count draws
    // The flag is passed by reference and cleared once weights are drawn, so the next call below
    // draws layout flags alone.
    EXPECT_FALSE(generate_weights);
    EXPECT_EQ(read_text_file(file), network_file_text(network));
    EXPECT_EQ(network.total_call_weight, network[0].call_weight + network[1].call_weight + network[2].call_weight +
                                             network[3].call_weight);

    // Without new weights: one draw per cell, weights untouched.
    const Network before = network;
    const std::uint32_t seed = random.seed;
    prepare_network(network, random, generate_weights, true, file);
    // Four single steps from the saved state must land where the second call stopped; drawing
    // weights again would take twelve.
    RandomSource count;
    count.seed = seed;
    for (int i = 0; i < 4; ++i)
        count.advance();
    EXPECT_EQ(random.seed, count.seed);
    for (std::int32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(network[p].call_weight, before[p].call_weight);
        EXPECT_EQ(network[p].update_weight, before[p].update_weight);
    }
}

TEST_F(PrepareNetwork, HalfIsAnOrdinaryCell)
{
    // The state 2^31 gives a real draw of exactly 0.5; find the state before it.
    // s * 134775813 + 1 = 2^31 (mod 2^32) has the solution s = (2^31 - 1) * inverse.
    std::uint32_t inverse = 1;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 134775813u * inverse;  // Newton iteration for the inverse mod 2^32
    RandomSource random;
    random.seed = (0x80000000u - 1u) * inverse;
    Network network(1);
    // With weights off, a network of one cell takes a single draw, so the final state is the very
    // one the flag was decided on.
    bool generate_weights = false;
    prepare_network(network, random, generate_weights, true, dir / "siec.txt");
    EXPECT_EQ(random.seed, 0x80000000u);
    // The comparison is strict: a draw of exactly 0.5 is not above 0.5.
    EXPECT_EQ(network[0].reporting, 0);
}

TEST_F(PrepareNetwork, LoadedNetworkDrawsNothingButRecomputesTheTotal)
{
    Network network = numbered(3);
    // A total that weights 0 to 8 cannot add up to, so a skipped recomputation is seen.
    network.total_call_weight = -1;
    RandomSource random;
    bool generate_weights = true;
    const Network before = network;
    prepare_network(network, random, generate_weights, false, dir / "siec.txt");
    EXPECT_EQ(random.seed, 0u);
    // No weights were drawn, so the request for new ones stays pending.
    EXPECT_TRUE(generate_weights);
    EXPECT_FALSE(std::filesystem::exists(dir / "siec.txt"));
    EXPECT_EQ(network.total_call_weight, 36);  // call weights 0 .. 8
    EXPECT_EQ(network.layout(), before.layout());
}

TEST_F(PrepareNetwork, UnwritableFileNamesTheFile)
{
    Network network(2);
    RandomSource random;
    bool generate_weights = true;
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const auto file = dir / "missing" / "siec.txt";
    try {
        prepare_network(network, random, generate_weights, true, file);
        ADD_FAILURE() << "wrote";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace rcplan
