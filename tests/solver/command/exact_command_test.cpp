/*
 * Runs the rcplan binary's exact command in a temporary folder and checks its exit code, both
 * output streams and the Files/optimum file it leaves. For the drawn networks the expected values
 * come from enumerating the same network in process, so binary and library have to agree. The
 * published network is checked against fixed text instead. Input files are written before each run
 * and named relative to the folder the binary is started in. The remaining tests cover refused
 * input and a search ended by a signal.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "core/network_file.h"
#include "core/number_text.h"
#include "solver/exact_enumeration.h"
#include "solver/exact_pricer.h"
#include "tests/support/files.h"
#include "tests/support/rcplan_binary.h"
#include "tests/support/temporary_folder.h"

namespace rcplan::testing {
namespace {

// The same size and seed have to give the network the binary draws for --network-size, since one
// test prices this copy to check the binary's output.
Network generated(std::int32_t size, std::uint32_t seed)
{
    RandomSource random;
    random.seed = seed;
    return generate_network(size, random);
}

// The lines rcplan exact prints for a proven optimum, up to the examined count.
std::string proven_lines(const Network& network, char separator)
{
    const solver::MaskPricer pricer(network);
    const solver::ExactResult result = solver::enumerate_layouts(pricer, {});
    // Stops before the examined count because that line depends on the method. Callers compare
    // this text with the start of the output.
    return "optimum cost: " + format_number(result.cost, separator) + "\noptimal layout: " +
           solver::mask_layout_text(result.layout, pricer.cell_count()) +
           "\noptimal layouts: " + std::to_string(result.optimal_count) + "\n";
}

// Expected content of Files/optimum: the layout, then the cost after a Polish label. Both lines
// end in CRLF, unlike the standard output, which uses plain line feeds.
std::string optimum_file(const Network& network, char separator)
{
    const solver::MaskPricer pricer(network);
    const solver::ExactResult result = solver::enumerate_layouts(pricer, {});
    return solver::mask_layout_text(result.layout, pricer.cell_count()) + "\r\nKoszt optymalnego ukladu: " +
           format_number(result.cost, separator) + "\r\n";
}

// Both methods have to print the same cost, layout and number of optima, so they must also agree
// on which layout to report when several tie.
TEST(RcplanExact, NetworkFileBothMethods)
{
    TemporaryFolder folder;
    const Network network = generated(4, 9);
    write_text_file(folder.path() / "four.txt", network_file_text(network));
    struct Case {
        const char* method;
        const char* examined;
    };
    // Enumeration visits every layout of the 16 cells, 2^16 = 65536, the empty one included. The
    // branch and bound count is not pinned, just its label.
    for (const Case c : {Case{"enumerate", "layouts examined: 65536\n"}, Case{"branch-and-bound", "nodes examined: "}}) {
        SCOPED_TRACE(c.method);
        const auto result = run_rcplan({"exact", "--network", "four.txt", "--method", c.method, "--threads", "2",
                                        "--decimal-separator", ","},
                                       folder.path());
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const std::string proven = proven_lines(network, ',');
        EXPECT_EQ(result.out.substr(0, proven.size()), proven);
        EXPECT_NE(result.out.find(c.examined), std::string::npos) << result.out;
        EXPECT_EQ(read_file(folder.path() / "Files" / "optimum"), optimum_file(network, ','));
    }
}

// The first published 4 x 4 network in the literature's model: its published
// total and layout, proven.
TEST(RcplanExact, LiteratureModel)
{
    TemporaryFolder folder;
    const std::int32_t calls[] = {484, 377, 284, 518, 365, 1355, 438, 415, 366, 435, 510, 501, 470, 376, 569, 361};
    const std::int32_t updates[] = {452, 767, 360, 548, 591, 1451, 816, 574, 647, 989, 1105, 736, 529, 423, 1058, 434};
    // A cell's update weight comes before its call weight, the reverse of the order in which the
    // two tables stand above.
    Network network(4);
    for (std::int32_t p = 0; p < 16; ++p)
        network[p] = Cell{1, updates[p], calls[p]};
    write_text_file(folder.path() / "tn1.txt", network_file_text(network));
    for (const char* method : {"enumerate", "branch-and-bound"}) {
        SCOPED_TRACE(method);
        const auto result = run_rcplan({"exact", "--network", "tn1.txt", "--cost-model", "literature", "--method",
                                        method, "--decimal-separator", "."},
                                       folder.path());
        EXPECT_EQ(result.exit_code, 0) << result.err;
        // The compared start is exactly 104 characters, the length of the expected text, so the
        // two must change together. The cost is the total over the sum of the call weights: 98535
        // / 7824 = 12.5939417177914.
        EXPECT_EQ(result.out.substr(0, 104), "optimum cost: 12.5939417177914\noptimum total: 98535\n"
                                             "optimal layout: 0110101111101101\noptimal layouts: 1\n");
        EXPECT_EQ(read_file(folder.path() / "Files" / "optimum"),
                  "0110101111101101\r\nKoszt optymalnego ukladu: 12.5939417177914\r\n");
    }
}

// The network drawn for --network-size is the one rcplan run draws with the seed
// "z ziarnem" (and writes to Files/siec_wygenerowana.txt), from seed 1 or the
// --seed-value given to both.
TEST(RcplanExact, GeneratedNetworkIsTheRunsNetwork)
{
    TemporaryFolder folder;
    for (const std::uint32_t seed : {1u, 2024u}) {
        SCOPED_TRACE(seed);
        // One tabu iteration is enough: the run is needed for the network file it writes under w,
        // not for its result.
        std::vector<std::string> run_arguments = {"run",    "--method", "tabu",  "--network-size", "4", "--iterations",
                                                  "1",      "--seed",   "fixed", "--workdir",      "w"};
        std::vector<std::string> exact_arguments = {"exact", "--network-size", "4", "--json"};
        // Seed 1 is left off both command lines, so that pass checks the default seed of each
        // command; 2024 checks the option.
        if (seed != 1) {
            for (auto* arguments : {&run_arguments, &exact_arguments}) {
                arguments->push_back("--seed-value");
                arguments->push_back(std::to_string(seed));
            }
        }
        // Has to come before the --network run below, which reads the file this one writes.
        const auto run = run_rcplan(run_arguments, folder.path());
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const auto from_file =
            run_rcplan({"exact", "--network", "w/Files/siec_wygenerowana.txt", "--json"}, folder.path());
        const auto generated_run = run_rcplan(exact_arguments, folder.path());
        ASSERT_EQ(from_file.exit_code, 0) << from_file.err;
        ASSERT_EQ(generated_run.exit_code, 0) << generated_run.err;
        const auto a = nlohmann::json::parse(from_file.out);
        const auto b = nlohmann::json::parse(generated_run.out);
        EXPECT_EQ(a["total"], b["total"]);
        EXPECT_EQ(a["layout"], b["layout"]);
        EXPECT_EQ(b["proven"], true);
        const solver::MaskPricer pricer(generated(4, seed));
        // Compared without tolerance, so the JSON must carry the cost at full double precision.
        // This ties the printed cost to the printed total, and the next check ties it to the
        // enumerated optimum.
        EXPECT_EQ(b["cost"].get<double>(), pricer.cost(b["total"].get<std::int64_t>()));
        EXPECT_EQ(b["cost"].get<double>(), solver::enumerate_layouts(pricer, {}).cost);
    }
}

// Each refusal must exit with 2, print its message at the start of standard error, print nothing
// on standard output and leave no optimum file.
TEST(RcplanExact, NetworksAndOptionsItRefuses)
{
    TemporaryFolder folder;
    Network nine(9);
    // One call weight above zero keeps the 9 x 9 network from also being a network without calls,
    // so its size is the reason left for refusing it.
    nine[0].call_weight = 1;
    write_text_file(folder.path() / "nine.txt", network_file_text(nine));
    write_text_file(folder.path() / "silent.txt", network_file_text(Network(4)));
    // The unreadable value stands on the third line, which the expected message names as
    // bad.txt:3.
    write_text_file(folder.path() / "bad.txt", "0\r\n1\r\nx\r\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;  // the start of standard error
    };
    // The last two cases lie on either side of the 36-cell limit. 7 x 7 has 49 cells and is
    // refused outright; 6 x 6 has exactly 36, so 2^36 = 68719476736 layouts, and is refused for
    // its running time. That message is cut before the estimate, which depends on the machine.
    const Case cases[] = {
        {"no network", {"exact"}, "rcplan exact: give either --network FILE or --network-size N\n"},
        {"both networks",
         {"exact", "--network", "nine.txt", "--network-size", "4"},
         "rcplan exact: give either --network FILE or --network-size N\n"},
        {"too large a file",
         {"exact", "--network", "nine.txt"},
         "rcplan exact: the exact solvers take networks of 1 x 1 to 8 x 8 cells, not 9 x 9\n"},
        {"no calls", {"exact", "--network", "silent.txt"}, "Suma wag wywołań w sieci wynosi 0 - nie można obliczyć kosztu.\n"},
        {"unreadable value", {"exact", "--network", "bad.txt"}, "bad.txt:3: 'x' is not a valid integer value\n"},
        {"seed value", {"exact", "--network-size", "4", "--seed-value", "-1"},
         "--seed-value: '-1' is not a decimal number from 0 to 4294967295\n"},
        {"long enumeration",
         {"exact", "--network-size", "7", "--method", "enumerate"},
         "rcplan exact: complete enumeration takes up to 36 cells; this network has 49 (use --method "
         "branch-and-bound)\n"},
        {"six by six enumeration",
         {"exact", "--network-size", "6", "--method", "enumerate", "--threads", "1"},
         "rcplan exact: enumerating the 68719476736 layouts of this network would take about "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = run_rcplan(c.arguments, folder.path());
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err.substr(0, c.message.size()), c.message);
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Files" / "optimum"));
    }
}

// Ctrl-C ends a long search with its best layout so far, said not to be proven.
TEST(RcplanExact, InterruptEndsUnproven)
{
    TemporaryFolder folder;
    // --force gets past the running time refusal tested above, and 2^36 layouts keep two threads
    // busy well beyond the moment of the signal.
    const auto result = run_rcplan({"exact", "--network-size", "6", "--method", "enumerate", "--force", "--threads",
                                    "2"},
                                   folder.path(), [](int pid) {
                                       // Gives the process time to start and begin searching. A
                                       // SIGINT that came before its handler was in place would
                                       // kill it without any output.
                                       std::this_thread::sleep_for(std::chrono::milliseconds(500));
                                       ::kill(pid, SIGINT);
                                   });
    // 130 is 128 plus 2, the number of SIGINT, as shells report a command ended by Ctrl-C.
    EXPECT_EQ(result.exit_code, 130) << result.err;
    EXPECT_EQ(result.out.substr(0, 51), "stopped: optimality is NOT proven\nbest cost found: ");
    const std::string file = read_file(folder.path() / "Files" / "optimum");
    // Skips the 19 characters of the label and takes one digit for each of the 36 cells. With its
    // CRLF that makes the 38 characters compared with the file below.
    const std::string layout = result.out.substr(result.out.find("best layout found: ") + 19, 36);
    EXPECT_EQ(file.substr(0, 38), layout + "\r\n");
}

} // namespace
} // namespace rcplan::testing
