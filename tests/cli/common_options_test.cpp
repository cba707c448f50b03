// The options several commands share: each command that has one takes the same
// values and refuses any other with the same message, and no command's help names
// a widget of the window.

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <thread>
#include <sstream>

#include "core/network_file.h"
#include "core/text_file.h"
#include "tests/support/rcplan_binary.h"
#include "tests/support/temporary_folder.h"

namespace rcplan {
namespace {

using testing::run_rcplan;
using testing::TemporaryFolder;

constexpr const char* help_hint = "Run with --help for more information.\n";

TEST(CommonOptions, EveryCommandRefusesABadValueWithTheSameMessage)
{
    TemporaryFolder folder;
    Network network(4);
    network[0] = Cell{1, 1, 1};
    write_text_file(folder.path() / "four.txt", network_file_text(network));

    struct Case {
        std::vector<std::string> command;  // a command that would run with a good value
        std::vector<std::string> option;
        std::string message;
    };
    const std::string threads = "--threads must be a whole number from 0 to 1024\n" + std::string(help_hint);
    const std::string model = "--cost-model: 'paper' is not one of rcplan, literature\n";
    const std::string seed = "--seed-value: '0x10' is not a decimal number from 0 to 4294967295\n";
    const std::string separator = "--decimal-separator: use . or ,\n";
    const std::vector<std::string> run = {"run", "--network-size", "4", "--iterations", "2"};
    const std::vector<std::string> solve = {"solve", "--network-size", "4", "--evaluations", "100"};
    const std::vector<std::string> exact = {"exact", "--network-size", "3"};
    const std::vector<std::string> cost = {"cost", "four.txt"};
    const std::vector<std::string> bench_cost = {"bench", "cost", "four.txt", "--repeat", "1"};
    const std::vector<std::string> bench_solve = {"bench", "solve", "four.txt", "--generated", "--seeds", "1"};
    const std::vector<std::string> bench_ga = {"bench", "ga", "--size", "4", "--population", "10",
                                               "--generations", "1"};
    const Case cases[] = {
        {run, {"--threads", "5000"}, threads},
        {solve, {"--threads", "5000"}, threads},
        {exact, {"--threads", "5000"}, threads},
        {bench_ga, {"--threads", "5000"}, threads},
        {solve, {"--threads", "0x2"}, threads},  // decimal only, as the window reads a whole number
        {bench_solve, {"--threads", "0"}, "--threads must be a whole number from 1 to 1024\n" + std::string(help_hint)},
        {{"study", "run", "--store", "s.sqlite", "--random-network", "4:1", "--method", "ga"},
         {"--jobs", "2000"},
         "--jobs must be a whole number from 0 to 1024\n" + std::string(help_hint)},
        {run, {"--cost-model", "paper"}, model},
        {solve, {"--cost-model", "paper"}, model},
        {exact, {"--cost-model", "paper"}, model},
        {cost, {"--cost-model", "paper"}, model},
        {bench_cost, {"--cost-model", "paper"}, model},
        {bench_solve, {"--cost-model", "paper"}, model},
        {run, {"--seed-value", "0x10"}, seed},
        {solve, {"--seed-value", "0x10"}, seed},
        {exact, {"--seed-value", "0x10"}, seed},
        {run, {"--decimal-separator", ";"}, separator},
        {solve, {"--decimal-separator", ";"}, separator},
        {exact, {"--decimal-separator", ";"}, separator},
        {cost, {"--decimal-separator", ";"}, separator},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.command;
        arguments.insert(arguments.end(), c.option.begin(), c.option.end());
        SCOPED_TRACE(c.command[0] + " " + c.command[1] + " " + c.option[0] + " " + c.option[1]);
        const auto result = run_rcplan(arguments, folder.path());
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Files"));
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "s.sqlite"));
    }
}

// A value of a network file that does not convert is named with the file and its
// line, whichever command reads the file.
TEST(CommonOptions, ABadNetworkFileIsNamedWithItsLine)
{
    TemporaryFolder folder;
    Network network(4);
    std::string text = network_file_text(network);
    text.replace(text.find("0\r\n0\r\n"), 6, "0\r\nx\r\n");  // the first cell's call weight
    write_text_file(folder.path() / "bad.txt", text);
    const std::vector<std::string> commands[] = {
        {"run", "--network", "bad.txt"},
        {"exact", "--network", "bad.txt"},
        {"cost", "bad.txt"},
        {"bench", "cost", "bad.txt"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[1]);
        const auto result = run_rcplan(command, folder.path());
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err, "bad.txt:2: 'x' is not a valid integer value\n");
        EXPECT_EQ(result.out, "");
    }
}

// A seed is read as a decimal number by every command, so the same text names the
// same network in rcplan solve as in rcplan run and rcplan exact ("010" is ten).
TEST(CommonOptions, ASeedWithALeadingZeroIsDecimal)
{
    TemporaryFolder folder;
    const auto solved = [&](const char* seed) {
        return run_rcplan({"solve", "--network-size", "5", "--evaluations", "200", "--threads", "1", "--seed-value",
                           seed},
                          folder.path());
    };
    const auto leading_zero = solved("010");
    const auto ten = solved("10");
    ASSERT_EQ(leading_zero.exit_code, 0) << leading_zero.err;
    EXPECT_EQ(leading_zero.out, ten.out);
    EXPECT_NE(leading_zero.out, solved("8").out);
}

// A stop signal ends a benchmark cleanly, as it ends a run: nothing more is timed
// and the status is 128 + the signal.
TEST(CommonOptions, AStopSignalEndsABenchmark)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TemporaryFolder folder;
        const std::filesystem::path data_file = folder.path() / "Files" / "eksperyment.dat";
        const auto result =
            run_rcplan({"bench", "ga", "--size", "60", "--generations", "500", "--threads", "2", "--workdir", "."},
                       folder.path(), [&](int pid) {
                           // The data file is opened once the run has started.
                           for (int wait = 0; wait < 3000 && !std::filesystem::exists(data_file); ++wait)
                               std::this_thread::sleep_for(std::chrono::milliseconds(2));
                           ::kill(pid, signal);
                       });
        EXPECT_EQ(result.signal, 0) << "ended by the signal instead of stopping";
        EXPECT_EQ(result.exit_code, 128 + signal) << result.err;
        EXPECT_EQ(result.out, "rcplan bench ga: network 60 x 60, population 100, 500 generations, seed \"z ziarnem\", "
                              "2 pricing threads\n");
        EXPECT_EQ(result.err, "");
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "trace.txt"));
    }
}

// The subcommands a help text lists under "Subcommands:".
std::vector<std::string> subcommands(const std::string& help)
{
    std::vector<std::string> names;
    std::istringstream lines(help);
    std::string line;
    bool listed = false;
    while (std::getline(lines, line)) {
        if (line == "Subcommands:") {
            listed = true;
        } else if (listed && line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ') {
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
        } else if (line.empty()) {
            listed = false;
        }
    }
    return names;
}

// Every command's help, found by walking the subcommands from the top, says what
// its options mean in words of the command line, never by a widget of the window.
TEST(CommonOptions, NoHelpNamesAWidget)
{
    TemporaryFolder folder;
    const std::regex widget(R"(\b(Edit|ComboBox|Label|RadioButton|CheckBox|Memo|Button|Form|GroupBox)\d)");
    std::vector<std::vector<std::string>> commands = {{}};
    std::size_t helps = 0;
    for (std::size_t k = 0; k < commands.size(); ++k) {
        std::vector<std::string> arguments = commands[k];
        arguments.push_back("--help");
        std::string name = "rcplan";
        for (const std::string& word : commands[k])
            name += " " + word;
        SCOPED_TRACE(name);
        const auto result = run_rcplan(arguments, folder.path());
        ASSERT_EQ(result.exit_code, 0) << result.err;
        ++helps;
        std::smatch found;
        EXPECT_FALSE(std::regex_search(result.out, found, widget)) << found.str();
        for (const std::string& subcommand : subcommands(result.out)) {
            std::vector<std::string> deeper = commands[k];
            deeper.push_back(subcommand);
            commands.push_back(deeper);
        }
    }
    EXPECT_GE(helps, 14u);  // rcplan, run, solve, cost, exact, bench and its three, study and its four
}

// --version gives the program's name and version alone, as its manual page shows
// them; the help names the program, not the path it was started by.
TEST(CommonOptions, VersionAndTheProgramsName)
{
    TemporaryFolder folder;
    const auto version = run_rcplan({"--version"}, folder.path());
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "rcplan " RCPLAN_VERSION "\n");
    EXPECT_EQ(version.err, "");
    const auto help = run_rcplan({"--help"}, folder.path());
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("\nUsage: rcplan [OPTIONS] SUBCOMMAND\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    const auto run_help = run_rcplan({"run", "--help"}, folder.path());
    EXPECT_NE(run_help.out.find("\nUsage: rcplan run [OPTIONS]\n"), std::string::npos) << run_help.out;
}

} // namespace
} // namespace rcplan
