// rcplan cost and rcplan bench cost under either cost model.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "core/network_file.h"
#include "tests/support/files.h"
#include "tests/support/rcplan_binary.h"
#include "tests/support/temporary_folder.h"
#include "tests/cli/worked_network.h"

namespace rcplan {
namespace {

using testing::read_file;
using testing::run_rcplan;
using testing::TemporaryFolder;

// The 4 x 4 layout worked out by hand for both models: call weights 1, update
// weights 0. Under the literature's neighbourhood (odd columns shifted down,
// symmetric) the ordinary areas are A = {(0,3), (1,2)}, B = {(1,0), (2,0)} and
// C = {(2,3), (3,2), (3,3)}:
//   R R R A     3 5 3 6
//   B R A R     6 5 6 6
//   B R R C     6 6 6 6
//   R R C C     3 4 6 6
// (0,1) touches A and B below it, (2,2) A above and C beside; the total is 83.
TEST(RcplanCostModel, WorkedExample)
{
    TemporaryFolder folder;
    testing::write_worked_network(folder.path() / "four.txt");

    struct Case {
        std::vector<std::string> arguments;
        const char* out;
    };
    const Case cases[] = {
        {{"cost", "four.txt", "--decimal-separator", ".", "--cost-model", "rcplan"}, "4.875\n"},
        {{"cost", "four.txt", "--decimal-separator", ".", "--cost-model", "literature"}, "83 5.1875\n"},
        {{"cost", "four.txt", "--vicinity", "--decimal-separator", ",", "--cost-model", "literature"},
         "3 5 3 6\n6 5 6 6\n6 6 6 6\n3 4 6 6\n83 5,1875\n"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.arguments.back());
        const auto result = run_rcplan(tc.arguments, folder.path());
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.out, tc.out);
        EXPECT_EQ(result.err, "");
    }
    const auto bench = run_rcplan({"bench", "cost", "four.txt", "--repeat", "5", "--cost-model", "literature"},
                                  folder.path());
    EXPECT_EQ(bench.exit_code, 0);
    EXPECT_EQ(bench.out.substr(bench.out.find(' ')), " 5.1875\n");
}

TEST(RcplanCostModel, UnknownModelIsRefused)
{
    TemporaryFolder folder;
    Network network(4);
    network[0] = Cell{1, 1, 1};
    write_text_file(folder.path() / "four.txt", network_file_text(network));
    for (const char* model : {"", "Literature", "paper"}) {
        SCOPED_TRACE(model);
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"cost", "four.txt", "--cost-model", model},
              std::vector<std::string>{"bench", "cost", "four.txt", "--cost-model", model}}) {
            const auto result = run_rcplan(arguments, folder.path());
            EXPECT_EQ(result.exit_code, 2);
            EXPECT_EQ(result.err, "--cost-model: '" + std::string(model) + "' is not one of rcplan, literature\n");
            EXPECT_EQ(result.out, "");
        }
    }
}

// The run's record names its model; a model the option does not know stops the
// command before any run.
TEST(RcplanRunCostModel, RecordNamesTheModel)
{
    struct Case {
        std::vector<std::string> model;
        const char* name;
    };
    const Case cases[] = {{{}, "rcplan"}, {{"--cost-model", "rcplan"}, "rcplan"}, {{"--cost-model", "literature"}, "literature"}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        TemporaryFolder folder;
        std::vector<std::string> arguments = {"run", "--method", "tabu", "--iterations", "2", "--network-size", "4",
                                              "--history", "h.json"};
        arguments.insert(arguments.end(), tc.model.begin(), tc.model.end());
        const auto result = run_rcplan(arguments, folder.path());
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const auto history = nlohmann::json::parse(read_file(folder.path() / "h.json"));
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0]["cost_model"], tc.name);
        EXPECT_EQ(history[0].size(), 25u);  // the fields before it, then the model
    }
    TemporaryFolder folder;
    const auto refused = run_rcplan({"run", "--cost-model", "paper", "--history", "h.json"}, folder.path());
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.err, "--cost-model: 'paper' is not one of rcplan, literature\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Files"));
}

} // namespace
} // namespace rcplan
