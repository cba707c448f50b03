// Output and options at the edges, through the built rcplan: standard output that
// cannot be written, panes on devices and pipes, one file named twice, integer
// options, and memory that runs out. Each ends with a message and status 2, or
// works as asked.
#include <algorithm>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/network_file.h"
#include "tests/reliability/fixtures.h"
#include "tests/support/check_messages.h"
#include "tests/support/rcplan_binary.h"

namespace rcplan {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// rcplan with `arguments` under bash, `shell` around it ("$0" is rcplan, "$@" the arguments).
ProcessResult run_in_shell(const std::string& shell, const std::vector<std::string>& arguments,
                           const fs::path& working_directory)
{
    std::vector<std::string> all{"-c", shell, rcplan_binary.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    ProcessOptions options;
    options.working_directory = working_directory;
    return run_process("/bin/bash", all, options);
}

const std::vector<std::string> small_run{"run", "--workdir", "work", "--iterations", "3", "--network-size", "4",
                                         "--population", "10"};

std::vector<std::string> with(std::vector<std::string> first, const std::vector<std::string>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

TEST(RcplanOutput, StandardOutputThatCannotBeWrittenIsAFailure)
{
    TemporaryFolder folder;
    write_file(folder / "net.txt", network_text(4));
    const std::vector<std::string> commands[] = {
        {"cost", "net.txt"},
        {"cost", "net.txt", "--vicinity"},
        {"bench", "cost", "net.txt", "--repeat", "3"},
        with(small_run, {"--json"}),
        with(small_run, {"--costs", "-"}),
        {"--help"},
    };
    for (const auto& command : commands) {
        std::string words;
        for (const std::string& word : command)
            words += word + " ";
        SCOPED_TRACE(words);
        const ProcessResult result = run_in_shell("exec \"$0\" \"$@\" >/dev/full", command, folder.path());
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_TRUE(result.err.ends_with("cannot write to standard output: No space left on device\n")) << result.err;
    }
}

// A pane on a device or a pipe is appended to, never emptied, so these work.
TEST(RcplanOutput, PanesOnDevicesAndPipesWork)
{
    TemporaryFolder folder;
    struct Case {
        const char* name;
        const char* shell;
        std::vector<std::string> arguments;
        const char* in_output;  // a line the standard output holds; empty: only the run's summary line
    };
    const Case cases[] = {
        {"/dev/null", "exec \"$0\" \"$@\"", {"--trace", "/dev/null", "--costs", "/dev/null"}, ""},
        {"/dev/stdout", "exec \"$0\" \"$@\"", {"--trace", "/dev/stdout"}, "-----------Krzyżowanie:"},
        {"a pipe", "\"$0\" \"$@\" --trace >(gzip -c | gzip -dc) --costs /dev/stderr; s=$?; wait; exit $s", {},
         "-----------Krzyżowanie:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = run_in_shell(c.shell, with(small_run, c.arguments), folder.path());
        EXPECT_EQ(result.exit_code, 0) << result.err;
        if (std::string_view(c.in_output).empty()) {
            EXPECT_EQ(result.out.rfind("run 1: best cost ", 0), 0u) << result.out;
            EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
        } else {
            EXPECT_NE(result.out.find(std::string("\n") + c.in_output + "\n"), std::string::npos);
        }
    }
}

TEST(RcplanOutput, OneFileNamedForTwoOutputsIsRefusedBeforeTheRun)
{
    TemporaryFolder folder;
    fs::create_directories(folder / "sub");
    write_file(folder / "old.txt", "kept");
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--trace", "a.txt", "--costs", "./a.txt"}, "--trace and --costs name the same file 'a.txt'"},
        {{"--trace", "a.txt", "--history", "sub/../a.txt"}, "--trace and --history name the same file 'a.txt'"},
        {{"--costs", "old.txt", "--history", (folder / "old.txt").string()},
         "--costs and --history name the same file 'old.txt'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ProcessResult result = run_in_shell("exec \"$0\" \"$@\"", with(small_run, c.arguments), folder.path());
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err, std::string(c.message) + "\n");
        EXPECT_FALSE(fs::exists(folder / "work" / "Files"));
        EXPECT_FALSE(fs::exists(folder / "a.txt"));
        EXPECT_EQ(read_file(folder / "old.txt"), "kept");
    }
    // Standard output and devices may take two panes.
    const ProcessResult shared =
        run_in_shell("exec \"$0\" \"$@\"", with(small_run, {"--trace", "-", "--costs", "-"}), folder.path());
    EXPECT_EQ(shared.exit_code, 0) << shared.err;
}

// Integer options read decimal only, as the window reads its numbers, and say
// their range in words.
TEST(RcplanOutput, IntegerOptionsAreDecimalWithTheirRangeInWords)
{
    TemporaryFolder folder;
    write_file(folder / "net.txt", network_text(4));
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {with(small_run, {"--runs", "0x10"}), "--runs must be a whole number from 1 to 1000000"},
        {with(small_run, {"--runs", "0"}), "--runs must be a whole number from 1 to 1000000"},
        {with(small_run, {"--runs", "1000001"}), "--runs must be a whole number from 1 to 1000000"},
        {with(small_run, {"--runs", "1e3"}), "--runs must be a whole number from 1 to 1000000"},
        {with(small_run, {"--threads", "-1"}), "--threads must be a whole number from 0 to 1024"},
        {with(small_run, {"--threads", "99999999999999999999"}), "--threads must be a whole number from 0 to 1024"},
        {{"bench", "cost", "net.txt", "--repeat", "0"}, "--repeat must be a whole number from 1 to 1000000"},
        {{"bench", "cost", "net.txt", "--repeat", "2000000000"}, "--repeat must be a whole number from 1 to 1000000"},
        {{"bench", "ga", "--size", "3"}, "--size must be a whole number from 4 to 100"},
        {{"bench", "ga", "--population", "15"}, "--population must be a whole number from 10 to 100, in steps of 10"},
        {{"bench", "ga", "--generations", "0x1"}, "--generations must be a whole number from 1 to 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + (" (" + c.arguments.back() + ")"));
        const ProcessResult result = run_in_shell("exec \"$0\" \"$@\"", c.arguments, folder.path());
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err, std::string(c.message) + "\nRun with --help for more information.\n");
        EXPECT_FALSE(fs::exists(folder / "work"));
    }
    // A leading zero is no octal: 010 runs ten times.
    const ProcessResult ten = run_in_shell(
        "exec \"$0\" \"$@\"", with(small_run, {"--runs", "010", "--history", "history.json"}), folder.path());
    EXPECT_EQ(ten.exit_code, 0) << ten.err;
    EXPECT_EQ(nlohmann::json::parse(read_file(folder / "history.json")).size(), 10u);
}

// Every option with a floating-point value refuses NaN and the infinities (no
// comparison with NaN holds, so a range check alone would let it through): run's
// probabilities and time budget with the window's messages, the seconds of solve
// and bench solve with their own. Nothing is searched and no result written.
TEST(RcplanOutput, FloatingPointOptionsRefuseNanAndInfinities)
{
    using namespace check_messages;
    TemporaryFolder folder;
    const std::string help = "Run with --help for more information.\n";
    for (const std::string text : {"nan", "-nan", "NaN", "nan(1)", "inf", "-inf", "infinity", "1e999"}) {
        const bool not_a_number = text.find("nan") != std::string::npos || text == "NaN";
        const std::string solve_refusal = "--seconds: Value " + text +
                                          (not_a_number ? " is not a number of seconds such as 2.5\n"
                                                        : " not in range 0.000000 to 1000000000.000000\n") +
                                          help;
        const std::string bench_refusal = "--seconds: Value " + text +
                                          (not_a_number ? " is not a number of seconds such as 2.5\n"
                                                        : " not in range 0.000000 to 1000000.000000\n") +
                                          help;
        struct Case {
            const char* option;
            std::vector<std::string> arguments;
            std::string err;
        };
        const Case cases[] = {
            {"run --pc", with(small_run, {"--pc", text}),
             not_floating(crossover_conversion, text) + "\n" + crossover_range + "\n"},
            {"run --pm", with(small_run, {"--pm", text}),
             not_floating(mutation_conversion, text) + "\n" + mutation_range + "\n"},
            {"run --seconds", with(small_run, {"--method", "solve", "--seconds", text}),
             not_floating("Blad konwersji w Czas rozwiązania: ", text) + "\n"},
            {"solve --seconds", {"solve", "--workdir", "work", "--network-size", "4", "--seconds", text},
             solve_refusal},
            {"bench solve --seconds", {"bench", "solve", "--generated", "4", "--seeds", "1", "--seconds", text},
             bench_refusal},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.option) + " " + text);
            const ProcessResult result = run_in_shell("exec \"$0\" \"$@\"", c.arguments, folder.path());
            EXPECT_EQ(result.exit_code, 2);
            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(result.out, "");
            EXPECT_FALSE(fs::exists(folder / "work/Files/optimum"));
        }
        fs::remove_all(folder / "work");
    }
}

// Memory that runs out, wherever the tables are sized, and a path in the way of
// bench ga's trace: a message and status 2, never an abort.
TEST(RcplanOutput, OutOfMemoryAndABenchPathInTheWayAreMessages)
{
    TemporaryFolder folder;
    // The smallest address-space limit that the program itself loads under is not
    // known beforehand (it links large libraries): limits grow until the program
    // starts. Just above that, memory may run out before the run's tables are
    // sized (the command's own message); a little higher, on the tables.
    bool reported = false;
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space for its shadow: the
    // program cannot start under any limit, so only the message part is checked.
    reported = true;
#endif
    for (long kilobytes = 8000; kilobytes < 2'000'000 && !reported; kilobytes += kilobytes / 8) {
        // Under a limit just above what the loader needs, the libraries' own static
        // objects may not fit before main: the program has not started, whatever it
        // is asked to do. Such a limit is one the program does not load under.
        const std::string limit = "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\"";
        if (const ProcessResult help = run_in_shell(limit, {"--help"}, folder.path());
            help.signal != 0 || help.exit_code != 0)
            continue;
        const ProcessResult tight = run_in_shell(
            "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\"",
            {"run", "--workdir", "work", "--network-size", "100", "--population", "100", "--iterations", "50"},
            folder.path());
        SCOPED_TRACE(kilobytes);
        ASSERT_EQ(tight.signal, 0) << tight.err;
        if (tight.exit_code == 127 || tight.err.find("error while loading shared libraries") != std::string::npos)
            continue;  // the loader itself did not fit
        if (tight.exit_code == 0)
            break;  // the run fitted
        EXPECT_EQ(tight.exit_code, 2);
        if (tight.err == "Brak pamięci na to polecenie.\n")
            continue;  // out of memory before the tables
        EXPECT_EQ(tight.err, "Brak pamięci na tablice tego przebiegu.\n");
        reported = true;
    }
    if (!reported)
        GTEST_LOG_(INFO) << "no limit both loaded the program and was too small for the run";

    fs::create_directories(folder / "bench" / "trace.txt");
    const ProcessResult bench = run_in_shell(
        "exec \"$0\" \"$@\"",
        {"bench", "ga", "--workdir", "bench", "--size", "4", "--population", "10", "--generations", "1"},
        folder.path());
    EXPECT_EQ(bench.exit_code, 2);
    EXPECT_EQ(bench.err, "cannot create file 'bench/trace.txt': Is a directory\n");
}

// Memory that runs out while solve or exact reads a large network file (one of
// 1000 x 1000 cells, which exact then refuses and solve searches), or while
// solve's threads search it, is said in the program's own words, never as the
// library's "std::bad_alloc" or a crash.
TEST(RcplanOutput, OutOfMemoryWhileANetworkIsReadIsTheProgramsMessage)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not start under an address-space limit";
#endif
    TemporaryFolder folder;
    std::string text;
    for (int p = 0; p < 1000 * 1000; ++p)
        text += "1\n5\n7\n";
    write_file(folder / "large.txt", text);
    const std::string large = (folder / "large.txt").string();
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"solve", "--workdir", "work", "--network", large, "--evaluations", "2000"},
          std::vector<std::string>{"exact", "--workdir", "work", "--network", large}}) {
        SCOPED_TRACE(command[0]);
        const bool solve = command[0] == "solve";
        fs::remove_all(folder / "work");  // what the solve before left
        const std::string refused = "rcplan exact: ";
        bool out_of_memory = false;
        bool loaded = false;
        for (long kilobytes = 8000; kilobytes < 4'000'000 && !loaded; kilobytes += kilobytes / 8) {
            const std::string limit = "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\"";
            if (const ProcessResult help = run_in_shell(limit, {"--help"}, folder.path());
                help.signal != 0 || help.exit_code != 0)
                continue;  // the program does not load under this limit
            const ProcessResult result = run_in_shell(limit, command, folder.path());
            SCOPED_TRACE(kilobytes);
            ASSERT_EQ(result.signal, 0) << result.err;
            if (result.err == "Brak pamięci na to polecenie.\n") {
                EXPECT_EQ(result.exit_code, 2);
                EXPECT_FALSE(fs::exists(folder / "work/Files/optimum"));
                out_of_memory = true;
                continue;
            }
            if (solve) {
                EXPECT_EQ(result.exit_code, 0) << result.err;
            } else {
                EXPECT_EQ(result.exit_code, 2);
                EXPECT_EQ(result.err.substr(0, refused.size()), refused);
                EXPECT_FALSE(fs::exists(folder / "work/Files/optimum"));
            }
            loaded = true;
        }
        EXPECT_TRUE(loaded);
        if (!out_of_memory)
            GTEST_LOG_(INFO) << "no limit both loaded the program and was too small for the network";
    }
}

} // namespace
} // namespace rcplan
