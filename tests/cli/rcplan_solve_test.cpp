// rcplan solve, run on temporary working folders.

#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/cost/layout_cost.h"
#include "core/network_file.h"
#include "core/number_text.h"
#include "experiment/best_layout_file.h"
#include "tests/support/files.h"
#include "tests/support/rcplan_binary.h"
#include "tests/support/temporary_folder.h"

namespace rcplan {
namespace {

using testing::read_file;
using testing::run_rcplan;
using testing::TemporaryFolder;

// The cost a whole pricing gives for a layout text on a network file's weights.
double priced(const std::filesystem::path& network_file, const std::string& layout)
{
    Network network = load_network_text(read_file(network_file)).network;
    network.compute_total_call_weight();
    std::vector<std::int32_t> flags;
    for (const char digit : layout)
        flags.push_back(digit - '0');
    network.set_layout(flags);
    std::atomic<std::int64_t> count{0};
    LayoutCost cost(count);
    return cost.layout_cost(network);
}

// A generated network: its file is written, the printed cost and layout are those
// of Files/optimum and price exactly, and the same seed and evaluations repeat.
TEST(RcplanSolve, GeneratedNetworkWithEvaluationBudget)
{
    const std::vector<std::string> arguments = {"solve",     "--network-size", "7", "--seed-value", "5",
                                                "--threads", "2",              "--evaluations", "40000"};
    TemporaryFolder folder;
    const auto result = run_rcplan(arguments, folder.path());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const BestLayoutText optimum = read_best_layout_file(folder.path() / "Files");
    ASSERT_EQ(optimum.layout.size(), 49u);
    const double cost = priced(folder.path() / "Files" / "siec_wygenerowana.txt", optimum.layout);
    EXPECT_EQ(optimum.title, "Koszt optymalnego ukladu: " + format_number(cost));
    EXPECT_EQ(result.out, format_number(cost) + "\n" + optimum.layout + "\n");

    TemporaryFolder again;
    EXPECT_EQ(run_rcplan(arguments, again.path()).out, result.out);
}

// A result file in the way of Files/optimum: the solver's and the exact search's
// results are still printed, then the file's error, with exit status 2.
TEST(RcplanSolve, AnUnwritableResultFileKeepsTheResultOnTheScreen)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"solve", "--network-size", "5", "--seed-value", "2", "--threads", "1",
                                   "--evaluations", "2000"},
          std::vector<std::string>{"exact", "--network-size", "4", "--seed-value", "2", "--threads", "1"}}) {
        TemporaryFolder folder;
        std::filesystem::create_directories(folder.path() / "Files" / "optimum");
        const auto result = run_rcplan(arguments, folder.path());
        EXPECT_EQ(result.exit_code, 2) << arguments[0];
        EXPECT_NE(result.err.find("optimum"), std::string::npos) << result.err;
        const std::string layout_line = arguments[0] == "solve" ? "\n" : "optimal layout: ";
        EXPECT_NE(result.out.find(layout_line), std::string::npos) << arguments[0] << ": " << result.out;
        EXPECT_FALSE(result.out.empty()) << arguments[0];
    }
}

// A loaded network, a JSON summary and a decimal comma in the file; the result is
// no worse than the loaded layout.
TEST(RcplanSolve, LoadedNetworkJson)
{
    TemporaryFolder folder;
    Network network(5);
    for (std::int32_t p = 0; p < 25; ++p)
        network[p] = Cell{p % 3 == 0 ? 1 : 0, 20 + 7 * p % 150, 1 + 13 * p % 90};
    write_text_file(folder.path() / "net.txt", network_file_text(network));
    const double loaded = priced(folder.path() / "net.txt", layout_text(network));
    const auto result = run_rcplan({"solve", "--network", "net.txt", "--evaluations", "20000", "--threads", "1",
                                    "--json", "--decimal-separator", ","},
                                   folder.path());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    const std::string layout = json["layout"];
    EXPECT_EQ(json["cost"].get<double>(), priced(folder.path() / "net.txt", layout));
    EXPECT_LE(json["cost"].get<double>(), loaded);
    EXPECT_EQ(json["evaluations"], 20000);
    EXPECT_EQ(json["stopped"], false);
    EXPECT_EQ(read_best_layout_file(folder.path() / "Files").title,
              "Koszt optymalnego ukladu: " + format_number(json["cost"].get<double>(), ','));
}

// What cannot be solved is said, with exit status 2 and no result file.
TEST(RcplanSolve, Refusals)
{
    TemporaryFolder folder;
    Network silent(4);
    write_text_file(folder.path() / "silent.txt", network_file_text(silent));
    write_text_file(folder.path() / "bad.txt", "1\r\nx\r\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"solve", "--network", "missing.txt"}, "missing.txt"},
        {{"solve", "--network", "bad.txt"}, "'x' is not a valid integer value"},
        {{"solve", "--network", "silent.txt"}, "Suma wag wywołań w sieci wynosi 0"},
        {{"solve", "--network-size", "3"}, "--network-size"},
        {{"solve", "--network", "bad.txt", "--network-size", "5"}, "excludes"},
        {{"solve", "--evaluations", "-1"}, "--evaluations"},
        {{"solve", "--seconds", "nan"}, "--seconds: Value nan is not a number of seconds"},
        {{"solve", "--seconds", "-nan"}, "--seconds: Value -nan is not a number of seconds"},
        {{"solve", "--seconds", "0,5"}, "--seconds: Value 0,5 is not a number of seconds such as 2.5"},
        {{"solve", "--seconds", "inf"}, "--seconds: Value inf not in range"},
        {{"bench", "solve", "--generated", "5", "--seconds", "nan"}, "--seconds: Value nan is not a number of seconds"},
        {{"bench", "solve", "--generated", "--evaluations", "100"}, "no network"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2]);
        const auto result = run_rcplan(c.arguments, folder.path());
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Files" / "optimum"));
    }
}

// SIGINT, SIGTERM and SIGHUP end the search: the best so far is printed and
// written, and the exit status is 128 + the signal.
TEST(RcplanSolve, AStopSignalKeepsTheBest)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TemporaryFolder folder;
        const std::filesystem::path generated = folder.path() / "Files" / "siec_wygenerowana.txt";
        const auto started = std::chrono::steady_clock::now();
        const auto result = run_rcplan({"solve", "--network-size", "60", "--seconds", "600", "--threads", "2"},
                                       folder.path(), [&](int pid) {
                                           // The network file is written just before the search starts.
                                           for (int wait = 0; wait < 3000 && !std::filesystem::exists(generated);
                                                ++wait)
                                               std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                           std::this_thread::sleep_for(std::chrono::milliseconds(300));
                                           ::kill(pid, signal);
                                       });
        EXPECT_EQ(result.exit_code, 128 + signal) << result.err;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(120));
        const BestLayoutText optimum = read_best_layout_file(folder.path() / "Files");
        ASSERT_EQ(optimum.layout.size(), 3600u);
        EXPECT_EQ(result.out, format_number(priced(generated, optimum.layout)) + "\n" + optimum.layout + "\n");
    }
}

} // namespace
} // namespace rcplan
