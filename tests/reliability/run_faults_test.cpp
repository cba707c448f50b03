// Disk faults and stops through the run command both programs use: a file in the
// way, a full disk, a run stopped after any of its phases. The run ends with a
// message naming the file and the reason, nothing is left open, the history record
// keeps what was done, the result files are complete, and the next run works.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <string>

#include "control/network_source.h"
#include "control/run_command.h"
#include "core/number_text.h"
#include "tests/support/recording_display.h"
#include "tests/reliability/fixtures.h"
#include "tests/support/recording_window.h"
#include "tests/support/run_controls.h"

namespace rcplan {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// The data file's lines: "<k> <min> <max> <average>", k counting from 1.
void expect_data_file(const fs::path& file, std::size_t lines_expected)
{
    const std::string text = read_file(file);
    const auto lines = lines_of(text);
    ASSERT_EQ(lines.size(), lines_expected);
    // Empty text passes because a run that ends before its first step leaves a data file with no
    // lines. Any other text has to end in a full line end, so a last line cut short fails here.
    EXPECT_TRUE(text.empty() || text.ends_with("\r\n"));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        std::vector<std::string> fields;
        // The bound is <= because the last field ends at the line's size, not at a blank. "1 5 9
        // 7" has size 7: blanks at 1, 3 and 5 move at to 2, 4 and 6, then the missing blank counts
        // as 7, at becomes 8 and the loop ends with four fields. A trailing or doubled blank adds
        // an empty field and fails the count.
        for (std::size_t at = 0; at <= lines[i].size();) {
            const std::size_t blank = std::min(lines[i].find(' ', at), lines[i].size());
            fields.push_back(lines[i].substr(at, blank - at));
            at = blank + 1;
        }
        ASSERT_EQ(fields.size(), 4u);
        // Tying k to the line's position catches a step that is missing, repeated or out of order,
        // which the line count alone would let through.
        EXPECT_EQ(parse_integer(fields[0]), static_cast<std::int32_t>(i + 1));
        const double minimum = parse_float(fields[1], '.');
        const double maximum = parse_float(fields[2], '.');
        const double average = parse_float(fields[3], '.');
        EXPECT_LE(minimum, average);
        // The average carries its own rounding, so with equal values it can land a hair above the
        // maximum. The relative slack allows 1e-9 on a maximum of 1000.
        EXPECT_LE(average, maximum * (1 + 1e-12));
    }
}

// The best-layout file: N x N digits 0 or 1, then the cost line.
void expect_best_layout_file(const fs::path& file, std::int32_t network_size)
{
    const std::string text = read_file(file);
    const auto lines = lines_of(text);
    ASSERT_EQ(lines.size(), 2u) << text;
    EXPECT_TRUE(text.ends_with("\r\n"));
    // For network 6 this is 36 digits in one line, with no separators between the rows.
    ASSERT_EQ(lines[0].size(), static_cast<std::size_t>(network_size * network_size));
    EXPECT_EQ(lines[0].find_first_not_of("01"), std::string::npos);
    const std::string_view prefix = "Koszt optymalnego ukladu: ";
    ASSERT_TRUE(lines[1].starts_with(prefix)) << lines[1];
    EXPECT_GT(parse_float(std::string_view(lines[1]).substr(prefix.size()), '.'), 0);
}

struct Method {
    const char* name;
    RunControls controls;
};

// Both sets of inputs have to stay at 20 steps and network size 6, because the checks in this
// fixture and its tests use those two numbers directly.
std::vector<Method> methods()
{
    return {{"genetic algorithm", twenty_generation_ga_controls()}, {"tabu search", twenty_step_tabu_controls()}};
}

// GoogleTest builds a new fixture for each test, but the loops inside a test share one session,
// window and folder. That is why each pass clears the history and the files before it sets up its
// fault.
class RunFaults : public ::testing::Test {
protected:
    RunFaults()
    {
        session.start_directory = work.path();
        files = work / "Files";
    }

    std::optional<RunOutcome> run(const RunControls& controls)
    {
        // A fresh display keeps the output of the previous run out of this one. The window is not
        // renewed, so its state carries over between runs.
        display = RecordingDisplay();
        RunResult result = run_command(session, controls, window, display);
        messages = rcplan::testing::message_texts(result.messages);
        return result.outcome;
    }

    // A run in the same session after the fault is gone finishes with every file.
    void expect_next_run_works(const RunControls& controls)
    {
        SCOPED_TRACE("next run");
        // Counted before the run, since the faulty run may have left a record: after a failure at
        // the run's end the history goes from 1 to 2, after a refused check from 0 to 1.
        const std::size_t records = session.history.size();
        const auto outcome = run(controls);
        // A failed ASSERT leaves this helper but not the test that called it, so the caller goes
        // on with its next case.
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, RunOutcome::Kind::finished) << outcome->message.text();
        EXPECT_EQ(messages, std::vector<std::string>{});
        EXPECT_EQ(session.history.size(), records + 1);
        EXPECT_FALSE(session.data_file.is_open());
        expect_data_file(files / "eksperyment.dat", 20);
        expect_best_layout_file(files / "optimum", 6);
        EXPECT_EQ(read_file(files / "range.dat"), "set xrange [1:20];load \"polecenie1.txt\"\r\n");
    }

    TemporaryFolder work;
    fs::path files;
    Session session;
    RecordingWindow window;
    RecordingDisplay display;
    std::vector<std::string> messages;  // the last run's, as message_texts gives them
};

// Each case puts one obstacle in place, runs, and then checks how far the run got. Refused checks
// give no outcome, a failure at the start gives a failed outcome without a record, and one at the
// end gives a failed outcome with the full record.
TEST_F(RunFaults, AFileInTheWayEndsTheRunWithItsNameAndReason)
{
    enum class Where { checks, run_start, run_end };
    struct Case {
        const char* name;
        const char* obstacle;  // under the working folder; a folder unless it is "Files"
        Where where;
        const char* reason;
    };
    const Case cases[] = {
        {"result folder is a file", "Files", Where::checks, "cannot create folder '%': Not a directory"},
        {"range file is a folder", "Files/range.dat", Where::checks, "cannot create file '%': Is a directory"},
        {"data file is a folder", "Files/eksperyment.dat", Where::checks, "cannot create file '%': Is a directory"},
        {"generated network file is a folder", "Files/siec_wygenerowana.txt", Where::run_start,
         "cannot create file '%': Is a directory"},
        {"best-layout file is a folder", "Files/optimum", Where::run_end, "cannot create file '%': Is a directory"},
    };
    for (const Method& method : methods()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(method.name) + ": " + c.name);
            session.history.clear();
            fs::remove_all(files);
            const fs::path obstacle = work / c.obstacle;
            if (std::string_view(c.obstacle) == "Files") {
                write_file(obstacle, "not a folder");
            } else {
                fs::create_directories(obstacle);
                // The file inside shows whether the run emptied or removed the folder to make room
                // for its own file: "kept" has to be readable afterwards.
                write_file(obstacle / "inside", "kept");
            }
            // Taken after the obstacle is written and before the run, so a difference afterwards
            // comes from the run. It also catches files other than the session's data file.
            const int descriptors = open_descriptor_count();

            const auto outcome = run(method.controls);
            std::string message = c.reason;
            // The reason holds one % where the path belongs, so "cannot create file '%': Is a
            // directory" becomes the same text with the full path of, say, Files/optimum between
            // the quotes.
            message.replace(message.find('%'), 1, obstacle.string());
            ASSERT_EQ(messages, std::vector<std::string>{message});
            EXPECT_FALSE(session.data_file.is_open());
            EXPECT_EQ(open_descriptor_count(), descriptors);
            // The window is shared by the cases, so this also fails if a true value from an
            // earlier successful run is left standing.
            EXPECT_FALSE(window.optimum_enabled);
            if (std::string_view(c.obstacle) == "Files")
                EXPECT_EQ(read_file(obstacle), "not a folder");
            else
                EXPECT_EQ(read_file(obstacle / "inside"), "kept");

            switch (c.where) {
            case Where::checks:
                EXPECT_FALSE(outcome);
                EXPECT_TRUE(session.history.empty());
                break;
            case Where::run_start:
                ASSERT_TRUE(outcome);
                EXPECT_EQ(outcome->kind, RunOutcome::Kind::failed);
                EXPECT_TRUE(session.history.empty());
                // The data file has already been created when the network file fails, but no step
                // has written to it.
                expect_data_file(files / "eksperyment.dat", 0);
                break;
            case Where::run_end:
                ASSERT_TRUE(outcome);
                EXPECT_EQ(outcome->kind, RunOutcome::Kind::failed);
                // Every step was done and kept: all data lines and all record points.
                ASSERT_EQ(session.history.size(), 1u);
                EXPECT_EQ(session.history[0].stats.size(), 20u);
                expect_data_file(files / "eksperyment.dat", 20);
                break;
            }

            fs::remove_all(obstacle);
            expect_next_run_works(method.controls);
        }
    }
}

// A file-size limit for this process, as a full disk: SIGXFSZ ignored, so a write
// past the limit fails with EFBIG. The old limit comes back at the end.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        // The default action of SIGXFSZ ends the process, so it is ignored before the limit is
        // lowered.
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Lowering the soft limit alone leaves the hard limit as it was, so the destructor can
        // raise the soft one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, while the signal is still ignored. In the other order a write
        // in between could end the process.
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    sighandler_t old_handler_;
};

TEST_F(RunFaults, AFullDiskEndsTheRunWithTheFileAndReasonKeepingWhatWasDone)
{
    for (const Method& method : methods()) {
        SCOPED_TRACE(method.name);
        session.history.clear();
        fs::remove_all(files);

        // A random network: its generated file is the first to outgrow the limit.
        {
            // The limit holds for each file the process writes, so the braces confine it to the
            // run. The checks and the next run come after it is lifted.
            const FileSizeLimit limit(200);
            const auto outcome = run(method.controls);
            ASSERT_TRUE(outcome);
            EXPECT_EQ(outcome->kind, RunOutcome::Kind::failed);
        }
        EXPECT_EQ(messages, std::vector<std::string>{"cannot write file '" +
                                                            (files / "siec_wygenerowana.txt").string() +
                                                            "': File too large"});
        EXPECT_FALSE(session.data_file.is_open());
        EXPECT_TRUE(session.history.empty());
        expect_next_run_works(method.controls);

        // A loaded network writes no generated file: the data file fills up mid-run.
        write_file(work / "net.txt", network_text(6));
        RunControls controls = method.controls;
        ASSERT_FALSE(load_network(session, controls, work / "net.txt").message);
        // The successful run just before this left its own record, and the check below expects
        // exactly one.
        session.history.clear();
        const int descriptors = open_descriptor_count();
        {
            // The limit has to leave room for a few data lines but not for all 20, which it does
            // as long as they average more than 15 bytes. The two asserts on the line count guard
            // this range.
            const FileSizeLimit limit(300);
            const auto outcome = run(controls);
            ASSERT_TRUE(outcome);
            EXPECT_EQ(outcome->kind, RunOutcome::Kind::failed);
        }
        EXPECT_EQ(messages,
                  std::vector<std::string>{"cannot write file '" + (files / "eksperyment.dat").string() +
                                           "': File too large"});
        EXPECT_FALSE(session.data_file.is_open());
        EXPECT_EQ(open_descriptor_count(), descriptors);
        // The record keeps the points of the steps whose lines were written.
        const auto data_lines = lines_of(read_file(files / "eksperyment.dat"));
        ASSERT_GE(data_lines.size(), 3u);
        ASSERT_LT(data_lines.size(), 20u);
        ASSERT_EQ(session.history.size(), 1u);
        const auto& stats = session.history[0].stats;
        // The last line may have been cut by the limit, so it is left out. With 5 lines read, g
        // runs from 0 to 3 and compares steps 1 to 4 with the points at 0 to 3.
        for (std::size_t g = 0; g + 1 < data_lines.size(); ++g) {
            SCOPED_TRACE(data_lines[g]);
            EXPECT_EQ(data_lines[g].substr(0, data_lines[g].find(' ')), std::to_string(g + 1));
            EXPECT_GT(stats[g].minimum, 0);
        }
        expect_next_run_works(controls);
    }
}

// Stops the run once `stop_at` steps are done.
class StoppingDisplay : public RecordingDisplay {
public:
    // The display keeps a reference to the flag, so the session that owns it has to outlive the
    // display.
    StoppingDisplay(std::atomic<bool>& stop, std::int32_t stop_at) : stop_(stop), stop_at_(stop_at) {}
    void progress(std::int32_t done, std::int32_t total) override
    {
        RecordingDisplay::progress(done, total);
        // The match is exact and the flag is never cleared here, so a step number that is not
        // reported would never stop the run.
        if (done == stop_at_)
            stop_ = true;
    }

private:
    std::atomic<bool>& stop_;
    std::int32_t stop_at_;
};

TEST_F(RunFaults, ARunStoppedAfterAnyPhaseLeavesCompleteResultFiles)
{
    for (const Method& method : methods()) {
        for (const std::int32_t stop_at : {0, 1, 7, 19}) {
            SCOPED_TRACE(std::string(method.name) + ", stopped after " + std::to_string(stop_at));
            session.history.clear();
            fs::remove_all(files);
            // The run is made in its three parts instead of through run_command, so that the flag
            // can be set between the checks and the first step and the stopping display used for
            // the steps.
            const RunStart start = begin_run(session, method.controls, window, display);
            ASSERT_TRUE(start.run);
            StoppingDisplay stopping(session.stop_requested, stop_at);
            if (stop_at == 0)
                session.stop_requested = true;  // right after the checks, before the first step
            const RunOutcome outcome = execute_run(session, *start.run, stopping);
            const std::vector<std::string> end_messages =
                rcplan::testing::message_texts(finish_run(session, outcome, window));

            EXPECT_EQ(outcome.kind, RunOutcome::Kind::stopped);
            EXPECT_EQ(end_messages, std::vector<std::string>{});
            // Unlike a failed run, a stopped one has a layout to offer, even when it was stopped
            // before its first step.
            EXPECT_TRUE(window.optimum_enabled);
            EXPECT_FALSE(session.data_file.is_open());
            expect_data_file(files / "eksperyment.dat", static_cast<std::size_t>(stop_at));
            expect_best_layout_file(files / "optimum", 6);
            // The range, the record and the step counter all say how many steps were done.
            EXPECT_EQ(read_file(files / "range.dat"),
                      "set xrange [1:" + std::to_string(stop_at) + "];load \"polecenie1.txt\"\r\n");
            ASSERT_FALSE(stopping.step_labels.empty());
            EXPECT_EQ(stopping.step_labels.back(), std::to_string(stop_at));
            EXPECT_EQ(lines_of(read_file(files / "siec_wygenerowana.txt")).size(), 108u);
            // The record holds a point for every step done.
            ASSERT_EQ(session.history.size(), 1u);
            const eksperyment& record = session.history[0];
            // The record keeps the requested and the completed steps apart: stopped after 7, it
            // holds "20" here and "7" in completed_count.
            EXPECT_EQ(record.iteration_count, "20");
            EXPECT_EQ(record.completed_count, std::to_string(stop_at));
            ASSERT_EQ(record.stats.size(), static_cast<std::size_t>(stop_at));
            for (std::int32_t g = 0; g < stop_at; ++g)
                EXPECT_GT(record.stats[static_cast<std::size_t>(g)].minimum, 0) << g;
            EXPECT_FALSE(record.best_layout.empty());
            EXPECT_FALSE(record.elapsed_time.empty());
            ASSERT_FALSE(stopping.trace_lines.empty());
            EXPECT_EQ(stopping.trace_lines.back(), stopped_trace_line);
            // The test does not reset stop_requested itself, so a flag still set from the stopped
            // run would keep this one from finishing.
            expect_next_run_works(method.controls);
        }
    }
}

} // namespace
} // namespace rcplan
