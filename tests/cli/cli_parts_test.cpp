/*
 * Checks three helpers of the command line: the text file behind a pane, the progress line and the
 * translation of options into the window's control texts. The expected strings are compared
 * exactly, so spacing, bar width and decimal separators are all part of what is tested.
 */
#include <gtest/gtest.h>

#include "cli/pane_file.h"
#include "cli/progress_bar.h"
#include "cli/run_options.h"
#include "tests/support/files.h"
#include "tests/support/rcplan_binary.h"
#include "tests/support/temporary_folder.h"

namespace rcplan::cli {
namespace {

// Appending must still work after a clear, and each append ends its line. The file is closed
// before it is read back.
TEST(PaneFile, ClearingEmptiesTheFile)
{
    testing::TemporaryFolder folder;
    const std::string name = (folder.path() / "pane.txt").string();
    PaneFile pane;
    pane.open(name);
    pane.append("one");
    pane.append("two");
    pane.clear();
    pane.append("three");
    pane.close();
    EXPECT_EQ(testing::read_file(name), "three\n");
}

TEST(ProgressBar, Text)
{
    // A quarter of the 30-character bar is 7.5, shown as 7 marks. 50 steps in 10 seconds make 5.0
    // per second, so the other 150 need 30 seconds. With no time elapsed there is no rate to
    // divide by, and the time left stays dashes.
    EXPECT_EQ(ProgressBar::text("run 1/1", 50, 200, 10),
              "run 1/1 [#######.......................] 50/200  5.0/s  left 00:00:30");
    EXPECT_EQ(ProgressBar::text("run", 0, 10, 0), "run [..............................] 0/10  0.0/s  left --:--:--");
}

// Option words become the texts of the window's lists; the defaults follow the
// decimal separator.
TEST(RunOptions, ControlsFromOptions)
{
    RunOptions options;
    options.seed = "continue";
    options.mode = "elite";
    options.selection = "tournament";
    options.neighbourhood_operator = "pair";
    options.neighbourhood = "set";
    options.method = "tabu";
    RunControls controls;
    // A false result means the options were accepted. The seed text's trailing space is part of
    // the expected value.
    ASSERT_FALSE(fill_run_controls(options, ',', controls));
    EXPECT_EQ(controls.seed_text, "bez ziarna ");
    EXPECT_EQ(controls.selection_mode_caption, "z elity");
    EXPECT_EQ(controls.selection_method, ga::SelectionMethod::tournament);
    EXPECT_EQ(controls.operator_text, "2 komórki");
    EXPECT_EQ(controls.neighbourhood_text, "zbior");
    EXPECT_TRUE(controls.tabu_search_checked);
    EXPECT_EQ(controls.crossover_text, "0,8");
    EXPECT_EQ(controls.mutation_text, "0,01");
    EXPECT_EQ(controls.iteration_text, "100");
    EXPECT_EQ(controls.network_size_text, "10");
    EXPECT_EQ(controls.population_text, "50");
    EXPECT_EQ(controls.elite_percent_text, "5");
    EXPECT_EQ(controls.elite_size_text, "5");

    // The same controls are filled again, so blank choices must overwrite the earlier texts. A
    // seed that is already a list text passes through unchanged.
    options.neighbourhood = "none";
    options.neighbourhood_operator = "";
    options.seed = "z ziarnem";
    ASSERT_FALSE(fill_run_controls(options, '.', controls));
    EXPECT_EQ(controls.neighbourhood_text, "");
    EXPECT_EQ(controls.operator_text, "");
    EXPECT_EQ(controls.seed_text, "z ziarnem");
}

} // namespace
} // namespace rcplan::cli
