// Bad input through the built `rcplan run`: every failed check of both branches,
// bad options and bad network files. Each prints its messages, one a line, on
// standard error and exits 2; the result files are changed exactly as far as the
// run got (before the data file's step: nothing; after it: the new range file and
// an empty data file) and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/check_messages.h"
#include "tests/reliability/fixtures.h"
#include "tests/support/rcplan_binary.h"

namespace rcplan {
namespace {

using namespace testing;
using namespace testing::check_messages;
namespace fs = std::filesystem;

// The four old texts differ from one another, so a result file left alone, emptied or given
// another file's content can be told apart by comparing the whole text.
const char* const old_range = "OLD RANGE\r\n";
const char* const old_data = "OLD DATA\r\n";
const char* const old_optimum = "OLD OPTIMUM\r\n";
const char* const old_network = "OLD NETWORK\r\n";

// A working folder whose Files already holds the files of an earlier run.
void lay_out_earlier_results(const fs::path& work)
{
    // Files has to exist before the writes below. These four files are also the whole content that
    // expect_results_as_far_as counts later, so a fifth file laid out here means changing that
    // count.
    fs::create_directories(work / "Files");
    write_file(work / "Files/range.dat", old_range);
    write_file(work / "Files/eksperyment.dat", old_data);
    write_file(work / "Files/optimum", old_optimum);
    write_file(work / "Files/siec_wygenerowana.txt", old_network);
}

// Builds the exact standard error a run should leave: {"a", "b"} becomes "a\nb\n", with a line end
// after the last message too. An empty list gives an empty text.
std::string joined_lines(const std::vector<std::string>& messages)
{
    std::string text;
    for (const std::string& message : messages)
        text += message + "\n";
    return text;
}

// How far a failed run got: before the data file's step nothing changes; after it
// the range file is new and the data file empty.
enum class Reached { nothing, data_file };

// One refused run. The messages stand in the order the program prints them, because the joined
// text is compared whole; a swapped or additional line fails the case.
struct CheckCase {
    // Shown by SCOPED_TRACE when an expectation fails, since the cases of a test share the same
    // checking code.
    const char* name;
    std::vector<std::string> arguments;  // after "run" and the small defaults below
    std::vector<std::string> messages;
    // Decides which contents expect_results_as_far_as demands of range.dat and eksperyment.dat;
    // optimum and the generated network must be unchanged for both values.
    Reached reached;
};

// A small run unless a case says otherwise: 5 steps on a 5 x 5 network, population 10.
std::vector<std::string> small_run(const fs::path& work, const std::vector<std::string>& arguments)
{
    // The working folder is passed as a full path, so the run does not depend on the directory the
    // tests are started from.
    std::vector<std::string> all{"run", "--workdir", work.string()};
    const std::pair<const char*, const char*> defaults[] = {
        {"--iterations", "5"}, {"--network-size", "5"}, {"--population", "10"}};
    // A default is added only if the case does not name that option itself, so no option is given
    // twice. With {"--iterations", "501"} the result is run, --workdir, the folder, --network-size
    // 5, --population 10, --iterations 501. An option given with an empty value counts as named,
    // which lets a case test the empty value.
    for (const auto& [option, value] : defaults) {
        if (std::find(arguments.begin(), arguments.end(), option) == arguments.end()) {
            all.emplace_back(option);
            all.emplace_back(value);
        }
    }
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

// Checks the folder laid out by lay_out_earlier_results after a refused run. The iterations text
// matters only for Reached::data_file, where it becomes the upper end of the plotted range; for
// Reached::nothing it is ignored.
void expect_results_as_far_as(const fs::path& work, Reached reached, const std::string& iterations)
{
    if (reached == Reached::nothing) {
        EXPECT_EQ(read_file(work / "Files/range.dat"), old_range);
        EXPECT_EQ(read_file(work / "Files/eksperyment.dat"), old_data);
    } else {
        // With "5" the file must read set xrange [1:5];load "polecenie1.txt" and end in CR LF. The
        // text is compared byte for byte, so a change of quotes, blanks or line end fails.
        EXPECT_EQ(read_file(work / "Files/range.dat"), "set xrange [1:" + iterations + "];load \"polecenie1.txt\"\r\n");
        EXPECT_EQ(read_file(work / "Files/eksperyment.dat"), "");
    }
    // These two hold at either stage: a run that fails a check never gets as far as replacing the
    // earlier optimum or network.
    EXPECT_EQ(read_file(work / "Files/optimum"), old_optimum);
    EXPECT_EQ(read_file(work / "Files/siec_wygenerowana.txt"), old_network);
    // Four is the number of files laid out before the run. The comparisons above would not notice
    // an additional file left in Files; this count does.
    EXPECT_EQ(snapshot(work / "Files").files.size(), 4u);
}

// Runs the program once for each case and compares exit code, both output streams and the result
// files.
void run_check_cases(const std::vector<CheckCase>& cases)
{
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so what one run changed cannot make the next one pass or
        // fail.
        TemporaryFolder work;
        lay_out_earlier_results(work.path());
        const ProcessResult result = run_process(rcplan_binary, small_run(work.path(), c.arguments));
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err, joined_lines(c.messages));
        EXPECT_EQ(result.out, "");
        // Must equal the --iterations default in small_run, which applies when the case does not
        // set the option.
        std::string iterations = "5";
        // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an
        // empty argument list. It also guarantees that the value after the option exists.
        for (std::size_t i = 0; i + 1 < c.arguments.size(); ++i)
            if (c.arguments[i] == "--iterations")
                iterations = c.arguments[i + 1];
        expect_results_as_far_as(work.path(), c.reached, iterations);
    }
}

// The stage in each case records the order of the checks: seed, population, elite and iterations
// are checked before the data file's step, network size and the two probabilities after it. Moving
// a check across that step changes the expected stage here.
TEST(RcplanRun, EveryFailedCheckOfTheGeneticAlgorithm)
{
    const std::string pc_range = crossover_range;
    const std::string pm_range = mutation_range;
    const std::string size_range = network_size_range;
    // Text that cannot be converted gives two messages, the conversion's and then the range's; a
    // number outside the range gives the range message alone. So "abc" expects two lines and "501"
    // one. 4294967297 is 2^32 + 1 and would become a valid 1 if cut to 32 bits, so it has to be
    // refused as no integer. The case with the decimal comma passes "0,1" for the mutation as
    // well, which leaves the crossover as the only wrong value.
    run_check_cases({
        {"no seed setting", {"--seed", "none"}, {seed_parameter}, Reached::nothing},
        {"no population", {"--population", ""}, {population_parameter}, Reached::nothing},
        {"elite mode without elite size", {"--mode", "elite", "--elite-size", ""},
         {elite_size_parameter}, Reached::nothing},
        {"standard mode without elite percent", {"--elite-percent", ""}, {elite_percent_parameter},
         Reached::nothing},
        {"iterations not a number", {"--iterations", "abc"},
         {not_integer(ga_iterations_conversion, "abc"), ga_iterations_range},
         Reached::nothing},
        {"iterations empty", {"--iterations", ""},
         {not_integer(ga_iterations_conversion, ""), ga_iterations_range},
         Reached::nothing},
        {"iterations beyond 32 bits", {"--iterations", "4294967297"},
         {not_integer(ga_iterations_conversion, "4294967297"),
          ga_iterations_range},
         Reached::nothing},
        {"iterations 0", {"--iterations", "0"}, {ga_iterations_range}, Reached::nothing},
        {"iterations 501", {"--iterations", "501"}, {ga_iterations_range}, Reached::nothing},
        {"iterations negative", {"--iterations", "-1"}, {ga_iterations_range}, Reached::nothing},
        {"network size 3", {"--network-size", "3"}, {size_range}, Reached::data_file},
        {"network size 101", {"--network-size", "101"}, {size_range}, Reached::data_file},
        {"network size empty", {"--network-size", ""},
         {not_integer(network_size_conversion, ""), size_range}, Reached::data_file},
        {"network size a blank", {"--network-size", " "},
         {not_integer(network_size_conversion, " "), size_range}, Reached::data_file},
        {"network size with a fraction", {"--network-size", "5.5"},
         {not_integer(network_size_conversion, "5.5"), size_range}, Reached::data_file},
        {"crossover 0", {"--pc", "0"}, {pc_range}, Reached::data_file},
        {"crossover above 1", {"--pc", "1.0000001"}, {pc_range}, Reached::data_file},
        {"crossover negative", {"--pc", "-0.5"}, {pc_range}, Reached::data_file},
        {"crossover not a number", {"--pc", "abc"},
         {not_floating(crossover_conversion, "abc"), pc_range},
         Reached::data_file},
        {"crossover with a comma under a point", {"--pc", "0,5"},
         {not_floating(crossover_conversion, "0,5"), pc_range},
         Reached::data_file},
        {"crossover with a point under a comma", {"--decimal-separator", ",", "--pc", "0.5", "--pm", "0,1"},
         {not_floating(crossover_conversion, "0.5"), pc_range},
         Reached::data_file},
        {"crossover overflowing", {"--pc", "1e999"},
         {not_floating(crossover_conversion, "1e999"), pc_range},
         Reached::data_file},
        {"mutation 0", {"--pm", "0"}, {pm_range}, Reached::data_file},
        {"mutation above 1", {"--pm", "2"}, {pm_range}, Reached::data_file},
        {"mutation empty", {"--pm", ""},
         {not_floating(mutation_conversion, ""), pm_range},
         Reached::data_file},
    });
}

// The tabu search checks in another order than the genetic algorithm: only the iterations come
// before the data file's step. A missing seed setting therefore ends at Reached::data_file here
// and at Reached::nothing there.
TEST(RcplanRun, EveryFailedCheckOfTheTabuSearch)
{
    const std::vector<std::string> tabu{"--method", "tabu", "--threads", "1"};
    // Puts the tabu options in front of a case's own. It works on a copy, so the shared base does
    // not grow from case to case.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = tabu;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    // small_run still adds its population default to these runs. The case without an initial set
    // size also selects the "set" neighbourhood, because with the whole neighbourhood an empty
    // size is no error.
    run_check_cases({
        {"iterations not a number", with({"--iterations", "x"}),
         {not_integer(tabu_iterations_conversion, "x"),
          tabu_iterations_range},
         Reached::nothing},
        {"iterations 0", with({"--iterations", "0"}), {tabu_iterations_range}, Reached::nothing},
        {"iterations 501", with({"--iterations", "501"}), {tabu_iterations_range}, Reached::nothing},
        {"network size 3", with({"--network-size", "3"}), {network_size_range}, Reached::data_file},
        {"network size not a number", with({"--network-size", "ten"}),
         {not_integer(network_size_conversion, "ten"), network_size_range},
         Reached::data_file},
        {"no operator", with({"--operator", "none"}), {operator_parameter},
         Reached::data_file},
        {"no seed setting", with({"--seed", "none"}), {seed_parameter}, Reached::data_file},
        {"no neighbourhood size", with({"--neighbourhood", "none"}), {neighbourhood_parameter},
         Reached::data_file},
        {"random set without initial size", with({"--neighbourhood", "set", "--initial-set", ""}),
         {initial_set_parameter}, Reached::data_file},
        {"no tabu interval", with({"--tabu-interval", ""}), {tabu_interval_parameter},
         Reached::data_file},
    });
}

// These values are refused before the method's own checks write anything, so the earlier results
// must survive whole.
TEST(RcplanRun, OptionsNoListCouldShowAreRefusedBeforeAnything)
{
    // 33 lies between two items of the list and 1000 above its largest, so both a wrong step and a
    // wrong bound are covered. The thread count's refusal is followed by the help hint, which
    // counts as a second message because standard error is compared whole; the list refusals have
    // no such line.
    run_check_cases({
        {"population not an item", {"--population", "33"},
         {"--population: '33' is not an item of the list (100 to 10 by 10, or empty for none)"}, Reached::nothing},
        {"population beyond the lists", {"--population", "1000"},
         {"--population: '1000' is not an item of the list (100 to 10 by 10, or empty for none)"}, Reached::nothing},
        {"elite size 0", {"--mode", "elite", "--elite-size", "0"},
         {"--elite-size: '0' is not an item of the list (10 to 1 by 1, or empty for none)"}, Reached::nothing},
        {"unknown method", {"--method", "annealing"}, {"--method: 'annealing' is not one of ga, tabu, solve"},
         Reached::nothing},
        {"unknown decimal separator", {"--decimal-separator", ";"}, {"--decimal-separator: use . or ,"},
         Reached::nothing},
        {"thread count beyond the bound", {"--method", "tabu", "--threads", "5000"},
         {"--threads must be a whole number from 0 to 1024", "Run with --help for more information."}, Reached::nothing},
    });
}

// The checks an option of the other mode or method never reaches: those runs go
// through and leave every result file.
TEST(RcplanRun, ListsTheRunDoesNotReadAreNoError)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    // Besides unread options, these cases hold the accepted edges that the refusals above stop
    // just short of: a probability of exactly 1 passes where 1.0000001 fails, and one iteration
    // passes where 0 fails. A blank before the size is accepted (" 4"), while a blank alone is not
    // a number.
    const Case cases[] = {
        {"elite mode with no elite percent", {"--mode", "elite", "--elite-size", "3", "--elite-percent", ""}},
        {"standard mode with no elite size", {"--elite-size", ""}},
        {"tabu search over the whole neighbourhood with no initial size",
         {"--method", "tabu", "--threads", "1", "--initial-set", ""}},
        {"tabu search with no population", {"--method", "tabu", "--threads", "1", "--population", ""}},
        {"probabilities of exactly 1", {"--pc", "1", "--pm", "1"}},
        {"one iteration", {"--iterations", "1"}},
        {"network sizes 4 and a blank before", {"--network-size", " 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder work;
        lay_out_earlier_results(work.path());
        const ProcessResult result = run_process(rcplan_binary, small_run(work.path(), c.arguments));
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        // Comparing with the old text shows only that the run replaced it. The content itself is
        // looked at in the test of odd but valid network files.
        EXPECT_NE(read_file(work / "Files/optimum"), old_optimum);
        EXPECT_NE(read_file(work / "Files/eksperyment.dat"), old_data);
    }
}

// Like CheckCase, but what varies is the network file's content instead of the options. A % in a
// message is replaced by the file's path before comparing.
struct NetworkCase {
    const char* name;
    std::string text;
    std::vector<std::string> messages;  // empty: the run goes through
    Reached reached;
};

// Where a bad file stops the run depends on the fault. A value that cannot be converted, or a
// network above 1000 x 1000, ends it while the file is read, before a result file changes. A file
// that reads well but has a size out of range, or call weights that add up to 0, is refused only
// after the data file's step.
TEST(RcplanRun, BadNetworkFilesGiveTheirMessageAndChangeNothing)
{
    // A 4 x 4 network has 16 cells of three value lines, 48 lines in all. The cases edit this text
    // by position: substr(0, 3) is the first line, one digit and CR LF, and substr(6) starts at
    // the third. The offsets hold only while the first two values have one digit.
    const std::string four = network_text(4);
    // Sixteen cells of flag 1, call weight 0 and update weight 5. The update weights add up to 80,
    // yet the run must be refused, since only the call weights count for this check.
    std::string zero_weights;
    for (int p = 0; p < 16; ++p)
        zero_weights += "1\r\n0\r\n5\r\n";
    const std::string size_range = network_size_range;
    const std::vector<NetworkCase> cases = {
        {"empty", "", {size_range}, Reached::data_file},
        // The command line puts the file and the line before a value's message (% is the file).
        {"short", four.substr(0, four.size() - 5), {"%:48: '' is not a valid integer value"}, Reached::nothing},
        {"10 lines", four.substr(0, 26), {"%:10: '' is not a valid integer value"}, Reached::nothing},
        {"a trailing blank", "1 \r\n" + four.substr(3), {"%:1: '1 ' is not a valid integer value"},
         Reached::nothing},
        {"a letter", four.substr(0, 3) + "7x\r\n" + four.substr(6), {"%:2: '7x' is not a valid integer value"},
         Reached::nothing},
        {"beyond 32 bits", four.substr(0, 3) + "9999999999\r\n" + four.substr(6),
         {"%:2: '9999999999' is not a valid integer value"}, Reached::nothing},
        {"CR CR LF", "1\r\r\n" + four.substr(3), {"%:1: '1\\r' is not a valid integer value"}, Reached::nothing},
        {"size 1", network_text(1), {size_range}, Reached::data_file},
        {"size 2", network_text(2), {size_range}, Reached::data_file},
        {"size 3", network_text(3), {size_range}, Reached::data_file},
        {"size 101", network_text(101), {size_range}, Reached::data_file},
        {"size 1001", network_text(1001, "\n"),
         {"Plik opisuje siec wieksza niz 1000 x 1000 komórek - siec nie zostala wczytana."}, Reached::nothing},
        {"no call weight", zero_weights, {"Suma wag wywołań w sieci wynosi 0 - nie można obliczyć kosztu."},
         Reached::data_file},
    };
    // Both methods must give the same messages and stop at the same stage for a bad file.
    for (const char* method : {"ga", "tabu"}) {
        for (const NetworkCase& c : cases) {
            SCOPED_TRACE(std::string(method) + ": " + c.name);
            TemporaryFolder work;
            lay_out_earlier_results(work.path());
            // The input lies beside Files, not in it, so it does not disturb the count of four
            // result files.
            write_file(work / "network.txt", c.text);
            const ProcessResult result = run_process(
                rcplan_binary, small_run(work.path(), {"--method", method, "--threads", "1", "--network",
                                                       (work / "network.txt").string()}));
            EXPECT_EQ(result.exit_code, 2);
            std::string expected = joined_lines(c.messages);
            // Only the first % is replaced, which is enough as no case holds two. "%:2: '7x' ..."
            // becomes the file's path followed by ":2: '7x' ...". Messages without a % stay as
            // they are.
            if (const std::size_t at = expected.find('%'); at != std::string::npos)
                expected.replace(at, 1, (work / "network.txt").string());
            EXPECT_EQ(result.err, expected);
            expect_results_as_far_as(work.path(), c.reached, "5");
        }
    }
}

// Replaces the value lines of every cell: flag, call weight, update weight.
std::string network_of(const std::string& flag, const std::string& call, const std::string& update, int cells = 16)
{
    // Cells with an even index get the given flag and the others 0, so 8 of the 16 default cells
    // carry it. network_of("1", "-3", "4") begins 1, -3, 4, 0, -3, 4. The cell count should be a
    // square, as 16 is for a 4 x 4 network.
    std::string text;
    for (int p = 0; p < cells; ++p)
        text += (p % 2 ? "0" : flag) + "\r\n" + call + "\r\n" + update + "\r\n";
    return text;
}

TEST(RcplanRun, OddButValidNetworkFilesLoadAndRunWithTheirSize)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // The three values added to the longer file make 17 cells, which is no square, and the run
    // must still go through. Blanks and a sign before a value are accepted, while the test above
    // refuses a blank after one. Sixteen call weights of 2147483647 add up to 34359738352, more
    // than 32 bits hold. Negative call weights add up to -48 and are accepted: only a sum of 0 is
    // refused.
    const Case cases[] = {
        {"CR LF", network_text(4)},
        {"LF", network_text(4, "\n")},
        {"no line end after the last value", network_text(4, "\n").substr(0, network_text(4, "\n").size() - 1)},
        {"longer than the size needs", network_text(4) + "7\r\n8\r\n9\r\n"},
        {"blanks and signs", network_of("  1", "+5", " -0")},
        {"largest and smallest 32-bit values", network_of("1", "2147483647", "-2147483648")},
        {"negative call weights", network_of("1", "-3", "4")},
        {"flags other than 0 and 1", network_of("7", "3", "4")},
    };
    for (const char* method : {"ga", "tabu"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(method) + ": " + c.name);
            TemporaryFolder work;
            lay_out_earlier_results(work.path());
            write_file(work / "network.txt", c.text);
            // The size option is what the disabled field would ignore.
            const ProcessResult result = run_process(
                rcplan_binary, small_run(work.path(), {"--method", method, "--threads", "1", "--network-size", "77",
                                                       "--network", (work / "network.txt").string()}));
            EXPECT_EQ(result.exit_code, 0) << result.err;
            EXPECT_EQ(result.err, "");
            const auto optimum = lines_of(read_file(work / "Files/optimum"));
            // Has to be an ASSERT, because optimum[1] is read next. A failure leaves the whole
            // test, so the remaining cases do not run.
            ASSERT_EQ(optimum.size(), 2u);
            EXPECT_EQ(optimum[1].find("Koszt optymalnego ukladu: "), 0u);
            const auto data = lines_of(read_file(work / "Files/eksperyment.dat"));
            // One line for each of the 5 iterations small_run sets by default; changing that
            // default changes this number.
            ASSERT_EQ(data.size(), 5u);
            EXPECT_EQ(data[0].find("1 "), 0u);
            // Looks for a cost that is no finite number in the first line. The search is
            // case-sensitive, so it depends on these spellings.
            EXPECT_EQ(data[0].find("nan"), std::string::npos);
            EXPECT_EQ(data[0].find("INF"), std::string::npos);
            // A loaded network is never written back as a generated one.
            EXPECT_EQ(read_file(work / "Files/siec_wygenerowana.txt"), old_network);
        }
    }
}

// Every command refuses such a file as `rcplan run` does, by the one reader: at
// once, bounded, with the file and the reason, leaving the result files alone.
TEST(RcplanRun, ANetworkFileThatCannotBeReadOrNeverEndsIsRefused)
{
    const std::string too_large = "Plik opisuje siec wieksza niz 1000 x 1000 komórek - siec nie zostala wczytana.";
    // A regular file one byte longer than any network file's text may be.
    TemporaryFolder inputs;
    // The product is 72,000,000, so the file has 72,000,001 bytes and no line end. It is written
    // once, outside the loops, and shared by all the commands.
    write_file(inputs / "long.txt", std::string(24 * 3 * 1000 * 1000 + 1, '1'));
    struct Case {
        const char* name;
        fs::path file;  // relative: under the working folder
        std::string message;
        bool size_refused;  // a refusal of its size, which the other commands put after the file
    };
    // "Files" is the folder lay_out_earlier_results creates, so opening it succeeds and reading
    // fails, unlike the missing file. The random bytes are not valid values either, yet the size
    // message is expected: the bound on the length has to apply before values are judged, or the
    // reason would depend on the bytes drawn.
    const Case cases[] = {
        {"missing", "missing.txt", "cannot open file '%': No such file or directory", false},
        {"a folder", "Files", "cannot read file '%': Is a directory", false},
        // Endless text without a line end: refused once it outgrows any network file.
        {"endless", "/dev/zero", too_large, true},
        // Endless bytes of every kind, line ends among them.
        {"endless random", "/dev/urandom", too_large, true},
        {"one byte too long", inputs / "long.txt", too_large, true},
    };
    for (const NetworkCommand& command : network_commands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command.name) + ": " + c.name);
            TemporaryFolder work;
            lay_out_earlier_results(work.path());
            // An absolute path such as /dev/zero is used as it stands; a relative one is placed in
            // this case's own working folder.
            const fs::path file = c.file.is_absolute() ? c.file : work.path() / c.file;
            std::string message = c.message;
            if (const std::size_t at = message.find('%'); at != std::string::npos)
                message.replace(at, 1, file.string());
            // Commands that name the file put its path and a colon before the size refusal, as in
            // "/dev/zero: Plik opisuje ...". The messages for a missing file and a folder already
            // hold the path through their %, so they get no prefix.
            if (c.size_refused && command.names_the_file)
                message = file.string() + ": " + message;
            const ProcessResult result = run_process(rcplan_binary, command.arguments(work.path(), file));
            EXPECT_EQ(result.exit_code, 2);
            EXPECT_EQ(result.err, message + "\n");
            EXPECT_EQ(result.out, "");
            // The "5" is not used at this stage: the files must still hold their earlier texts.
            expect_results_as_far_as(work.path(), Reached::nothing, "5");
        }
    }
}

} // namespace
} // namespace rcplan

