/*
 * Checks how a network file replaces the session's network and how the session goes back to random
 * ones. The tests write a file into the fixture's folder, load it and then compare the session
 * with the controls, because a load changes both: the size comes from the file and its entry is
 * locked. A failed load must leave both as they were. The last test carries a loaded network
 * through a whole run.
 */
#include "control/network_source.h"

#include <gtest/gtest.h>

#include "control_fixture.h"
#include "core/network_file.h"

namespace rcplan {
namespace {

using control_testing::SessionFixture;

TEST(LoadNetwork, Success)
{
    SessionFixture f;
    Network network(5);
    network[3].reporting = 7;
    network[3].call_weight = 11;
    write_text_file(f.folder.path() / "five.txt", network_file_text(network));
    RunControls controls;
    const NetworkLoadResult result = load_network(f.session, controls, f.folder.path() / "five.txt");
    EXPECT_FALSE(result.message);
    // Each cell takes three lines, so 5 x 5 cells give 75.
    EXPECT_EQ(result.lines.size(), 75u);
    // With three lines per cell, cell 3 starts at index 3 * 3 = 9, and its first line is the
    // reporting value 7.
    EXPECT_EQ(result.lines[9], "7");
    EXPECT_EQ(f.session.network, network);
    EXPECT_EQ(f.session.network_size, 5);
    EXPECT_FALSE(f.session.random_network);
    EXPECT_EQ(controls.network_size_text, "5");
    EXPECT_FALSE(controls.network_size_enabled);
    EXPECT_EQ(controls.network_caption, "Wczytane z pliku");
}

// A load that fails changes nothing and says why.
TEST(LoadNetwork, FailureChangesNothing)
{
    struct Case {
        const char* name;
        const char* text;  // nullptr: no such file
        // nullptr: the text is not compared word for word; it just has to name the file.
        const char* message;
    };
    // The short file has ten lines, three whole cells and one line more, so the next value is read
    // as an empty text.
    const Case cases[] = {
        {"bad value", "1\r\n2\r\nx\r\n", "'x' is not a valid integer value"},
        {"short file", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n", "'' is not a valid integer value"},
        {"missing file", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        f.session.network = Network(4);
        // One changed weight makes this network differ from a new one, so a load that reset the
        // cells before failing would be noticed.
        f.session.network[0].call_weight = 9;
        f.session.network_size = 4;
        const Network before = f.session.network;
        const std::filesystem::path file = f.folder.path() / "net.txt";
        if (c.text)
            write_text_file(file, c.text);
        RunControls controls;
        controls.network_size_text = "4";
        const NetworkLoadResult result = load_network(f.session, controls, file);
        ASSERT_TRUE(result.message.has_value());
        if (c.message)
            EXPECT_EQ(result.message->text(), c.message);
        else
            EXPECT_NE(result.message->text().find("net.txt"), std::string::npos) << result.message->text();
        EXPECT_TRUE(result.lines.empty());
        EXPECT_EQ(f.session.network, before);
        EXPECT_EQ(f.session.network_size, 4);
        EXPECT_TRUE(f.session.random_network);
        EXPECT_EQ(controls.network_size_text, "4");
        EXPECT_TRUE(controls.network_size_enabled);
        EXPECT_EQ(controls.network_caption, "generowane losowo");
    }
}

TEST(ClearNetwork, BackToRandomNetworks)
{
    SessionFixture f;
    RunControls controls;
    controls.network_size_enabled = false;
    controls.network_size_text = "5";
    f.session.random_network = false;
    f.session.network = Network(5);
    clear_network(f.session, controls);
    EXPECT_TRUE(controls.network_size_enabled);
    // A single blank does not convert to a number, so a size has to be entered before the next run
    // can pass its checks.
    EXPECT_EQ(controls.network_size_text, " ");
    EXPECT_EQ(controls.network_caption, "Generowane losowo");
    EXPECT_TRUE(f.session.random_network);
    EXPECT_EQ(f.session.network.size(), 5);  // the cells stay until the next run
}

// A loaded network keeps its weights and flags through the next run, which starts
// from the loaded layout.
TEST(LoadNetwork, RunOnALoadedNetwork)
{
    SessionFixture f;
    Network network(4);
    for (std::int32_t p = 0; p < 16; ++p) {
        // The call weights run from 1 to 16 without repeats, so weights generated anew or put in
        // another order would show after the run.
        network[p].call_weight = 1 + p;
        network[p].update_weight = 2 * p;
        network[p].reporting = p % 3 == 0 ? 1 : 0;
    }
    write_text_file(f.folder.path() / "four.txt", network_file_text(network));
    RunControls controls = control_testing::small_ga_controls();
    // Differs from the file's size, so the 4 expected below can come from the load alone.
    controls.network_size_text = "9";
    ASSERT_FALSE(load_network(f.session, controls, f.folder.path() / "four.txt").message);
    EXPECT_EQ(controls.network_size_text, "4");
    const RunResult result = run_command(f.session, controls, f.window, f.display);
    ASSERT_TRUE(result.outcome.has_value());
    EXPECT_EQ(testing::message_texts(result.messages), std::vector<std::string>{});
    // 16 characters are the 4 x 4 cells; cells 0, 3, 6, 9, 12 and 15 report, which gives
    // "1001001001001001".
    EXPECT_EQ(f.display.trace_lines[2].substr(0, 16), layout_text(network));
    for (std::int32_t p = 0; p < 16; ++p)
        EXPECT_EQ(f.session.network[p].call_weight, 1 + p);
    // Nothing was generated, so the file for a generated network must not appear.
    EXPECT_EQ(control_testing::file_text(f.result("siec_wygenerowana.txt")), testing::missing_file_text);
}

} // namespace
} // namespace rcplan
