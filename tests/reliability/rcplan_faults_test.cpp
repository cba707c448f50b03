// Disk faults and interruption through the built rcplan: a result path in the
// way, a full disk (a file-size limit), the working folder removed mid-run, and
// SIGINT. Each run ends with a message naming the file and the reason (or, for
// SIGINT, like a stopped run with status 130), keeps what was done, and the next
// run in the same place works.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "experiment/result_files.h"
#include "tests/reliability/fixtures.h"
#include "tests/support/rcplan_binary.h"

namespace rcplan {
namespace {

using namespace testing;
namespace fs = std::filesystem;

std::vector<std::string> run_arguments(const fs::path& work, std::vector<std::string> extra)
{
    std::vector<std::string> all{"run", "--workdir", work.string()};
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

std::size_t line_count(const fs::path& file)
{
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return 0;
    return lines_of(read_file(file)).size();
}

// Every line "<k> <min> <max> <average>" with k = 1, 2, ...
void expect_complete_data_file(const fs::path& file, std::size_t lines_expected)
{
    const std::string text = read_file(file);
    const auto lines = lines_of(text);
    ASSERT_EQ(lines.size(), lines_expected);
    EXPECT_TRUE(text.empty() || text.ends_with("\r\n"));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const std::size_t first = lines[i].find(' ');
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(parse_integer(lines[i].substr(0, first)), static_cast<std::int32_t>(i + 1));
        std::size_t at = first + 1;
        for (int field = 0; field < 3; ++field) {
            const std::size_t end = std::min(lines[i].find(' ', at), lines[i].size());
            EXPECT_NO_THROW(parse_float(std::string_view(lines[i]).substr(at, end - at), '.'));
            at = end + 1;
        }
        EXPECT_EQ(at, lines[i].size() + 1);
    }
}

void expect_complete_best_layout(const fs::path& file, std::size_t cells)
{
    const auto lines = lines_of(read_file(file));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), cells);
    EXPECT_EQ(lines[0].find_first_not_of("01"), std::string::npos);
    ASSERT_TRUE(lines[1].starts_with("Koszt optymalnego ukladu: "));
    EXPECT_NO_THROW(parse_float(std::string_view(lines[1]).substr(26), '.'));
}

// The next run in the same working folder goes through.
void expect_next_run_works(const fs::path& work)
{
    SCOPED_TRACE("next run");
    const ProcessResult next = run_process(
        rcplan_binary, run_arguments(work, {"--iterations", "3", "--network-size", "4", "--population", "10"}));
    EXPECT_EQ(next.exit_code, 0) << next.err;
    EXPECT_EQ(next.err, "");
    expect_complete_data_file(work / "Files/eksperyment.dat", 3);
    expect_complete_best_layout(work / "Files/optimum", 16);
}

TEST(RcplanFaults, AResultPathInTheWayIsNamedWithTheReason)
{
    struct Case {
        const char* name;
        const char* obstacle;  // a file when it is "Files" or the working folder itself, else a folder
        const char* message;   // % stands for the obstacle's path
    };
    const Case cases[] = {
        {"working folder is a file", "", "cannot create folder '%/Files': Not a directory"},
        {"result folder is a file", "Files", "cannot create folder '%': Not a directory"},
        {"range file is a folder", "Files/range.dat", "cannot create file '%': Is a directory"},
        {"data file is a folder", "Files/eksperyment.dat", "cannot create file '%': Is a directory"},
        {"generated network is a folder", "Files/siec_wygenerowana.txt", "cannot create file '%': Is a directory"},
        {"best layout is a folder", "Files/optimum", "cannot create file '%': Is a directory"},
    };
    for (const char* method : {"ga", "tabu"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(method) + ": " + c.name);
            TemporaryFolder folder;
            const fs::path work = folder / "work";
            const fs::path obstacle = std::string_view(c.obstacle).empty() ? work : work / c.obstacle;
            const bool is_file = std::string_view(c.obstacle).empty() || std::string_view(c.obstacle) == "Files";
            fs::create_directories(is_file ? obstacle.parent_path() : obstacle);
            if (is_file)
                write_file(obstacle, "in the way");
            std::string message = c.message;
            message.replace(message.find('%'), 1, obstacle.string());

            const ProcessResult result = run_process(
                rcplan_binary, run_arguments(work, {"--method", method, "--threads", "1", "--iterations", "4",
                                                    "--network-size", "4", "--population", "10", "--history",
                                                    (folder / "history.json").string()}));
            EXPECT_EQ(result.exit_code, 2);
            EXPECT_EQ(result.err, message + "\n");
            if (is_file) {
                EXPECT_EQ(read_file(obstacle), "in the way");
            }
            // What was done is kept in the history: a run that got past the checks
            // has its record with a point per step.
            const auto history = nlohmann::json::parse(read_file(folder / "history.json"));
            const bool run_started = std::string_view(c.obstacle) == "Files/optimum";
            ASSERT_EQ(history.size(), run_started ? 1u : 0u);
            if (run_started) {
                EXPECT_EQ(history[0]["stats"].size(), 4u);
            }

            fs::remove_all(obstacle);
            expect_next_run_works(work);
        }
    }
}

// A named pipe in place of a result file would block open() where no stop reaches;
// it is refused with its kind instead, and a pipe given as the network file that
// nothing writes to is refused after a short wait.
TEST(RcplanFaults, NamedPipesNeverBlockARun)
{
    const char* const result_files[] = {"Files/range.dat", "Files/eksperyment.dat", "Files/siec_wygenerowana.txt",
                                        "Files/optimum"};
    for (const char* method : {"ga", "tabu"}) {
        for (const char* file : result_files) {
            SCOPED_TRACE(std::string(method) + ": " + file);
            TemporaryFolder work;
            fs::create_directories(work / "Files");
            ASSERT_EQ(::mkfifo((work / file).c_str(), 0600), 0);
            ProcessOptions options;
            options.timeout = std::chrono::seconds(30);
            const ProcessResult result = run_process(
                rcplan_binary,
                run_arguments(work.path(), {"--method", method, "--iterations", "3", "--network-size", "4",
                                            "--population", "10"}),
                options);
            EXPECT_FALSE(result.timed_out);
            EXPECT_EQ(result.exit_code, 2);
            EXPECT_EQ(result.err,
                      "cannot create file '" + (work / file).string() + "': Is a named pipe (FIFO), not a regular file\n");
            EXPECT_EQ(fs::status(work / file).type(), fs::file_type::fifo);
        }
    }
    TemporaryFolder work;
    ASSERT_EQ(::mkfifo((work / "net.txt").c_str(), 0600), 0);
    ProcessOptions options;
    options.timeout = std::chrono::seconds(30);
    const ProcessResult result =
        run_process(rcplan_binary, run_arguments(work.path(), {"--network", (work / "net.txt").string()}), options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err,
              "cannot read file '" + (work / "net.txt").string() + "': Is a named pipe (FIFO) that no program writes to\n");
}

// The history file is written after every run: a path that cannot be written is
// named after the first run, which has left its result files, and no later run starts.
TEST(RcplanFaults, AHistoryPathInTheWayIsNamedAfterTheFirstRun)
{
    TemporaryFolder folder;
    const fs::path work = folder / "work";
    const fs::path history = folder / "history.json";
    fs::create_directories(history);
    const ProcessResult result = run_process(
        rcplan_binary, run_arguments(work, {"--runs", "3", "--iterations", "4", "--network-size", "4", "--population",
                                            "10", "--history", history.string(), "--json"}));
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, "cannot create file '" + history.string() + "': Is a directory\n");
    EXPECT_EQ(result.out, "");
    expect_complete_data_file(work / "Files/eksperyment.dat", 4);
    expect_complete_best_layout(work / "Files/optimum", 16);
}

TEST(RcplanFaults, AFullDiskIsNamedWithTheReasonAndTheNextRunWorks)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::uint64_t limit;
        std::vector<std::string> files;  // the files named, in order, relative to the working folder
    };
    const Case cases[] = {
        {"generated network", {"--network-size", "20"}, 1000, {"Files/siec_wygenerowana.txt"}},
        {"data file", {"--iterations", "200"}, 4000, {"Files/eksperyment.dat"}},
        {"trace file", {"--trace", "trace.txt"}, 4000, {"trace.txt"}},
        {"history file", {"--iterations", "60", "--history", "history.json"}, 6000, {"history.json"}},
    };
    for (const char* method : {"ga", "tabu"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(method) + ": " + c.name);
            TemporaryFolder work;
            std::vector<std::string> arguments = {"--method", method, "--threads", "1", "--population", "10"};
            if (std::find(c.arguments.begin(), c.arguments.end(), "--network-size") == c.arguments.end())
                arguments.insert(arguments.end(), {"--network-size", "10"});
            if (std::find(c.arguments.begin(), c.arguments.end(), "--iterations") == c.arguments.end())
                arguments.insert(arguments.end(), {"--iterations", "20"});
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());

            ProcessOptions options;
            options.working_directory = work.path();
            options.file_size_limit = c.limit;
            const ProcessResult result = run_process(rcplan_binary, run_arguments(work.path(), arguments), options);
            EXPECT_EQ(result.exit_code, 2);
            std::string expected;
            for (const std::string& file : c.files) {
                const std::string name = file.starts_with("Files/") ? (work / file).string() : file;
                expected += "cannot write file '" + name + "': File too large\n";
            }
            EXPECT_EQ(result.err, expected);
            // Whole lines only, also where the disk filled in the middle of one.
            expect_complete_data_file(work / "Files/eksperyment.dat", line_count(work / "Files/eksperyment.dat"));
            expect_next_run_works(work.path());
        }
    }
}

// Starts a long run and, once `lines` data lines are written, calls `act` once.
ProcessResult long_run(const fs::path& work, const std::string& iterations, const std::vector<std::string>& extra,
                       std::size_t lines, const std::function<void(pid_t)>& act)
{
    std::vector<std::string> arguments{"--iterations", iterations, "--network-size", "30", "--population", "100",
                                       "--threads", "1"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    ProcessOptions options;
    options.while_running = [&](pid_t pid, const std::string&) {
        if (line_count(work / "Files/eksperyment.dat") < lines)
            return false;
        act(pid);
        return true;
    };
    return run_process(rcplan_binary, run_arguments(work, arguments), options);
}

// SIGINT, SIGTERM and SIGHUP all stop the run like "Zatrzymaj": every file
// complete, the history written, and the status 128 + the signal.
TEST(RcplanFaults, StopSignalsEndTheRunLikeAStop)
{
    const std::pair<int, const char*> signals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const char* method : {"ga", "tabu"}) {
        for (const auto& [signal, name] : signals) {
            SCOPED_TRACE(std::string(method) + " " + name);
            TemporaryFolder folder;
            const fs::path work = folder / "work";
            const ProcessResult result = long_run(
                work, "500", {"--method", method, "--history", (folder / "history.json").string(), "--json"}, 2,
                [signal = signal](pid_t pid) { ::kill(pid, signal); });
            EXPECT_EQ(result.signal, 0) << "ended by the signal, not by itself";
            EXPECT_EQ(result.exit_code, 128 + signal) << result.err;
            EXPECT_EQ(result.err, "");

            const std::size_t steps = line_count(work / "Files/eksperyment.dat");
            EXPECT_GE(steps, 2u);
            EXPECT_LT(steps, 500u);
            expect_complete_data_file(work / "Files/eksperyment.dat", steps);
            expect_complete_best_layout(work / "Files/optimum", 900);
            EXPECT_EQ(read_file(work / "Files/range.dat"),
                      "set xrange [1:" + std::to_string(steps) + "];load \"polecenie1.txt\"\r\n");

            const auto history = nlohmann::json::parse(read_file(folder / "history.json"));
            ASSERT_EQ(history.size(), 1u);
            EXPECT_EQ(history[0]["stats"].size(), steps);
            EXPECT_EQ(history[0]["iteration_count"], "500");
            EXPECT_EQ(history[0]["completed_count"], std::to_string(steps));
            EXPECT_FALSE(history[0]["best_layout"].get<std::string>().empty());
            const auto summary = nlohmann::json::parse(result.out);
            EXPECT_EQ(summary["best_layout"].get<std::string>(), lines_of(read_file(work / "Files/optimum"))[0]);
            expect_next_run_works(work);
        }
    }
}

// Writes that the system refuses with a signal by default are write errors with a
// message and status 2: a pipe whose reader has gone (`--trace - | head`) and a
// file-size limit whose SIGXFSZ nobody ignores (`ulimit -f`).
TEST(RcplanFaults, AClosedPipeAndAFileSizeLimitAreNamedWriteErrors)
{
    struct Case {
        const char* name;
        const char* shell;      // $0 is rcplan, "$@" its arguments
        std::vector<std::string> arguments;
        std::string error;      // % stands for the working folder
    };
    const Case cases[] = {
        {"closed pipe", "\"$0\" \"$@\" | head -c 100 >/dev/null; exit ${PIPESTATUS[0]}", {"--trace", "-"},
         "cannot write to standard output: Broken pipe"},
        {"file-size limit", "ulimit -f 8 && exec \"$0\" \"$@\"", {"--trace", "trace.txt"},
         "cannot write file 'trace.txt': File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder work;
        std::vector<std::string> arguments{"-c", c.shell, rcplan_binary.string()};
        for (const std::string& argument :
             run_arguments(work.path(), {"--iterations", "50", "--network-size", "10", "--population", "20"}))
            arguments.push_back(argument);
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ProcessOptions options;
        options.working_directory = work.path();
        const ProcessResult result = run_process("/bin/bash", arguments, options);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err, c.error + "\n");
        expect_complete_data_file(work / "Files/eksperyment.dat", line_count(work / "Files/eksperyment.dat"));
        expect_next_run_works(work.path());
    }
}

// A second run in a folder that a run is using is refused at once and changes
// nothing; once the first has ended, even killed, the folder is free again.
TEST(RcplanFaults, ASecondRunInTheSameFolderIsRefused)
{
    TemporaryFolder folder;
    const fs::path work = folder / "work";
    ProcessResult second;
    FolderSnapshot during;
    FolderSnapshot after_second;
    const ProcessResult first = long_run(work, "500", {"--trace", (folder / "trace-a.txt").string()}, 2, [&](pid_t pid) {
        ::kill(pid, SIGSTOP);  // holds still while the second one tries
        during = snapshot(work / "Files");
        write_file(folder / "trace-b.txt", "kept");
        second = run_process(rcplan_binary,
                             run_arguments(work, {"--iterations", "3", "--network-size", "4", "--population", "10",
                                                  "--trace", (folder / "trace-b.txt").string()}));
        after_second = snapshot(work / "Files");
        ::kill(pid, SIGKILL);
        ::kill(pid, SIGCONT);
    });
    EXPECT_EQ(first.signal, SIGKILL);
    EXPECT_EQ(second.exit_code, 2);
    EXPECT_EQ(second.err, "cannot use folder '" + (work / "Files").string() + "': another run is using it\n");
    EXPECT_EQ(during, after_second);
    EXPECT_EQ(read_file(folder / "trace-b.txt"), "kept");
    expect_next_run_works(work);
}

// A stop signal while a command still reads its network file (a pipe that waits
// for its writer, or whose writer sends nothing) ends it at once like a stop, 128 +
// the signal, with nothing written: the handlers are in place before the first
// input is read.
TEST(RcplanFaults, AStopSignalWhileTheInputIsReadEndsTheCommandWritingNothing)
{
    for (const NetworkCommand& command : network_commands) {
        if (!command.long_running)
            continue;
        for (const auto& [signal, with_writer] : {std::pair{SIGTERM, true}, std::pair{SIGINT, true},
                                                  std::pair{SIGTERM, false}, std::pair{SIGHUP, false}}) {
            SCOPED_TRACE(std::string(command.name) + " " + std::to_string(signal) +
                         (with_writer ? " with a writer" : " before a writer"));
            TemporaryFolder folder;
            const fs::path work = folder / "work";
            fs::create_directories(work / "Files");
            write_file(work / "Files/optimum", "OLD OPTIMUM\r\n");
            const fs::path pipe = folder / "net.txt";
            ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
            // A writer that holds the pipe open and never writes.
            const int writer = with_writer ? ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
            ASSERT_TRUE(!with_writer || writer >= 0);
            const FolderSnapshot before = snapshot(folder / "work");
            bool reading = false;
            ProcessOptions options;
            options.timeout = std::chrono::seconds(30);
            options.while_running = [&, sent = signal](pid_t pid, const std::string&) {
                if (!holds_open(pid, rcplan_binary, pipe))
                    return false;
                reading = true;
                ::kill(pid, sent);
                return true;
            };
            const ProcessResult result = run_process(rcplan_binary, command.arguments(work, pipe), options);
            if (writer >= 0)
                ::close(writer);
            EXPECT_TRUE(reading);
            EXPECT_FALSE(result.timed_out);
            EXPECT_EQ(result.signal, 0) << "ended by the signal, not by itself";
            EXPECT_EQ(result.exit_code, 128 + signal) << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(snapshot(folder / "work"), before);
        }
    }
}

// solve and exact take the result folder's lock as a run does: while another
// holds it (here this test, as the window or a run would), each is refused at once
// with the run's message and changes nothing; once it is free they go through.
TEST(RcplanFaults, SolveAndExactRefuseAFolderAnotherRunIsUsing)
{
    const std::vector<std::vector<std::string>> commands = {
        {"solve", "--network-size", "6", "--evaluations", "200", "--threads", "1"},
        {"solve", "--network", "%net.txt", "--evaluations", "200", "--threads", "1"},
        {"exact", "--network-size", "3", "--threads", "1"},
        {"exact", "--network", "%net.txt", "--threads", "1"},
        {"run", "--iterations", "3", "--network-size", "4", "--population", "10"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[1]);
        TemporaryFolder folder;
        const fs::path work = folder / "work";
        fs::create_directories(work / "Files");
        write_file(work / "Files/optimum", "OLD OPTIMUM\r\n");
        write_file(folder / "net.txt", network_text(4));
        std::vector<std::string> arguments = command;
        for (std::string& argument : arguments)
            if (argument.starts_with("%"))
                argument = (folder / argument.substr(1)).string();
        arguments.insert(arguments.end(), {"--workdir", work.string()});
        {
            const FolderSnapshot before = snapshot(work);
            const ResultFolderLock other(work / "Files");
            const ProcessResult refused = run_process(rcplan_binary, arguments);
            EXPECT_EQ(refused.exit_code, 2);
            EXPECT_EQ(refused.err, "cannot use folder '" + (work / "Files").string() + "': another run is using it\n");
            EXPECT_EQ(refused.out, "");
            EXPECT_EQ(snapshot(work), before);
        }
        const ProcessResult free = run_process(rcplan_binary, arguments);
        EXPECT_EQ(free.exit_code, 0) << free.err;
        EXPECT_NE(read_file(work / "Files/optimum"), "OLD OPTIMUM\r\n");
    }
}

TEST(RcplanFaults, TheWorkingFolderRemovedMidRunIsNamedAtTheNextFile)
{
    TemporaryFolder folder;
    const fs::path work = folder / "work";
    // The longest run the checks allow, so that the folder goes long before the end
    // also on a busy machine.
    const ProcessResult result = long_run(work, "500", {"--history", (folder / "history.json").string()}, 1,
                                          [&](pid_t) { fs::remove_all(work); });
    EXPECT_EQ(result.exit_code, 2);
    // The data file stays open to the end; the best-layout file is the first one
    // created after the folder went.
    EXPECT_EQ(result.err, "cannot create file '" + (work / "Files/optimum").string() + "': No such file or directory\n");
    // The record keeps every generation that was done.
    const auto history = nlohmann::json::parse(read_file(folder / "history.json"));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["stats"].size(), 500u);
    EXPECT_GT(history[0]["stats"][499][1].get<double>(), 0);
    expect_next_run_works(work);
}

} // namespace
} // namespace rcplan

