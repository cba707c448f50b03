// rcplan study, end to end: every stored row replays as the same rcplan run, the
// number of jobs (or MPI processes) changes nothing, and a killed study resumes.

#include <SQLiteCpp/SQLiteCpp.h>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/network_file.h"
#include "core/number_text.h"
#include "tests/support/files.h"
#include "tests/support/rcplan_binary.h"
#include "tests/support/temporary_folder.h"
#include "study/store.h"

namespace rcplan {
namespace {

using testing::run_program;
using testing::run_rcplan;
using testing::TemporaryFolder;
using ::testing::HasSubstr;

// One network with 4 genetic algorithm settings (2 selections times 2 modes) and 2 tabu search
// settings (the operators) makes 6 settings, and 3 repetitions give the 18 tasks the tests count.
// A change to a list or to the repetitions moves those counts. The text "repetitions = 3" is also
// searched for and replaced by the test that kills a study.
constexpr const char* small_plan = R"(
name = "small"
seed = 5
repetitions = 3
[[network]]
size = 5
seed = 2
[[method]]
method = "ga"
iterations = 8
population = 20
selection = ["roulette", "tournament"]
mode = ["standard", "elite"]
elite_percent = 10
[[method]]
method = "tabu"
iterations = 6
operator = ["single", "pair"]
neighbourhood = "set"
)";

// What a store holds, timings and row order aside.
std::vector<std::string> outcomes(const std::filesystem::path& store_file)
{
    // One line of text per run joins what identifies the task with what it found, so comparing two
    // stores comes down to comparing two vectors.
    std::vector<std::string> rows;
    for (const study::StoredRun& run : study::Store(store_file, false).runs(true)) {
        std::string row = run.task.setting_key + "|" + run.task.network_hash + "|" +
                          std::to_string(run.task.repetition) + "|" + std::to_string(run.task.seed) + "|" +
                          format_number(run.result.best_cost) + "|" + run.result.best_layout + "|" +
                          std::to_string(run.result.best_generation) + "|" + std::to_string(run.result.evaluations);
        // With the curve included, two runs that end alike but got there differently still count
        // as different.
        for (const study::CurvePoint& point : run.result.curve)
            row += "|" + format_number(point.minimum) + "," + std::to_string(point.evaluations);
        rows.push_back(row);
    }
    // Parallel jobs can store their rows in another order each time, and sorting takes that away.
    // Duplicates stay in the vector, so a task stored twice makes a comparison fail.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Runs a stored task again with `rcplan run` and the task's options (which hold
// `option`, when one is named): the same best layout, evaluation count and cost
// as its row (a tabu run's summary keeps the record's 15 digits). The run's
// summary goes to `summary` for more checks.
void expect_replay_matches(const nlohmann::json& task, const char* option, nlohmann::json& summary)
{
    const std::string row = task["setting"].get<std::string>() + ", repetition " + task["repetition"].dump();
    std::vector<std::string> arguments{"run"};
    for (const nlohmann::json& stored : task["options"])
        arguments.push_back(stored.get<std::string>());
    if (option) {
        ASSERT_THAT(arguments, ::testing::Contains(option)) << row;
    }
    arguments.insert(arguments.end(), {"--json", "--decimal-separator", "."});
    TemporaryFolder replay;
    const auto run = run_rcplan(arguments, replay.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    summary = nlohmann::json::parse(run.out);
    EXPECT_EQ(summary["best_layout"], task["best_layout"]) << row;
    EXPECT_EQ(summary["evaluation_count"], task["evaluations"]) << row;
    EXPECT_EQ(format_number(summary["best_cost"].get<double>()), format_number(task["best_cost"].get<double>()))
        << row;
}

class StudyCommand : public ::testing::Test {
protected:
    void SetUp() override { write_text_file(folder_.path() / "plan.toml", small_plan); }

    // Runs rcplan in the fixture's folder, so relative names such as plan.toml and s.sqlite mean
    // files there. The list is taken by value because "study" is put in front of it: {"run",
    // "plan.toml"} becomes study run plan.toml. A given while_running receives the process id
    // while the program is still running.
    testing::ProcessResult study(std::vector<std::string> arguments,
                                     const std::function<void(int)>& while_running = {})
    {
        arguments.insert(arguments.begin(), "study");
        return run_rcplan(arguments, folder_.path(), while_running);
    }

    // Makes the folder tmp in the test's folder the temporary directory (TMPDIR) of
    // the programs started from now on, and returns it; the test unsets TMPDIR.
    std::filesystem::path scratch_as_tmpdir()
    {
        const std::filesystem::path scratch = folder_.path() / "tmp";
        std::filesystem::create_directory(scratch);
        ::setenv("TMPDIR", scratch.c_str(), 1);
        return scratch;
    }

    // Writes large.toml: one network and 12,000 settings (10 elite percents, 2
    // modes, 600 mutation rates), whose check takes a while.
    void write_large_plan()
    {
        std::string values;
        for (int k = 0; k < 600; ++k)
            values += (k > 0 ? "," : "") + std::to_string(0.001 * (k + 1));
        write_text_file(folder_.path() / "large.toml",
                        "[[network]]\nsize = 4\n[[method]]\nmethod = \"ga\"\niterations = 5\npopulation = 10\n"
                        "elite_percent = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]\nmode = [\"standard\", \"elite\"]\npm = [" +
                            values + "]\n");
    }

    TemporaryFolder folder_;
};

TEST_F(StudyCommand, EveryRowReplaysAsTheSameRun)
{
    const auto ran = study({"run", "plan.toml", "--store", "s.sqlite", "--jobs", "3"});
    ASSERT_EQ(ran.exit_code, 0) << ran.err;
    EXPECT_THAT(ran.err, HasSubstr("18 tasks: 18 run now, 0 already in the store, 0 failed"));
    const auto exported = study({"export", "s.sqlite", "--json"});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    const nlohmann::json tasks = nlohmann::json::parse(exported.out);
    ASSERT_EQ(tasks.size(), 18u);
    for (const nlohmann::json& task : tasks) {
        nlohmann::json summary;
        expect_replay_matches(task, nullptr, summary);
        EXPECT_EQ(summary["best_generation"], task["best_generation"]) << task["setting"];
    }
}

// Under the literature's model a row's cost is that model's price of its layout:
// each row replays as the same run with --cost-model literature.
TEST(StudyCostModel, LiteratureRowsReplayAsLiteratureRuns)
{
    TemporaryFolder folder;
    write_text_file(folder.path() / "plan.toml", R"(
name = "literature"
seed = 3
repetitions = 2
[[network]]
size = 5
seed = 4
[[method]]
method = "ga"
iterations = 6
population = 20
cost_model = "literature"
[[method]]
method = "tabu"
iterations = 6
operator = ["single", "pair"]
neighbourhood = "set"
cost_model = "literature"
)");
    const auto ran = run_rcplan({"study", "run", "plan.toml", "--store", "s.sqlite"}, folder.path());
    ASSERT_EQ(ran.exit_code, 0) << ran.err;
    const auto exported = run_rcplan({"study", "export", "s.sqlite", "--json"}, folder.path());
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    const nlohmann::json tasks = nlohmann::json::parse(exported.out);
    ASSERT_EQ(tasks.size(), 6u);
    for (const nlohmann::json& task : tasks) {
        nlohmann::json summary;
        expect_replay_matches(task, "literature", summary);
    }
}

// The solver in a study: with an evaluation budget each row is what `rcplan run
// --method solve` gives with the row's options (its thread count among them, one
// unless the plan says otherwise), whatever the number of jobs. The curve of a
// solver's row is left out: it holds the bests as shown, at most one every 20 ms.
TEST(StudySolver, RowsReplayAsRunsOfTheSolver)
{
    TemporaryFolder folder;
    write_text_file(folder.path() / "plan.toml", R"(
name = "solver"
seed = 7
repetitions = 2
[[network]]
size = 7
seed = 3
[[method]]
method = "solve"
evaluations = [2000, 5000]
[[method]]
method = "solve"
evaluations = 4000
threads = 2
cost_model = "literature"
)");
    const auto rows = [&](const std::string& store) {
        std::vector<std::string> texts;
        for (const study::StoredRun& run : study::Store(folder.path() / store, false).runs(true))
            texts.push_back(run.task.setting_key + "|" + std::to_string(run.task.seed) + "|" +
                            format_number(run.result.best_cost) + "|" + run.result.best_layout + "|" +
                            std::to_string(run.result.evaluations));
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    const auto one = run_rcplan({"study", "run", "plan.toml", "--store", "one.sqlite", "--jobs", "1"}, folder.path());
    ASSERT_EQ(one.exit_code, 0) << one.err;
    EXPECT_THAT(one.err, HasSubstr("6 tasks: 6 run now, 0 already in the store, 0 failed"));
    ASSERT_EQ(run_rcplan({"study", "run", "plan.toml", "--store", "many.sqlite", "--jobs", "4"}, folder.path()).exit_code,
              0);
    EXPECT_EQ(rows("one.sqlite"), rows("many.sqlite"));
    const auto report = run_rcplan({"study", "report", "one.sqlite"}, folder.path());
    ASSERT_EQ(report.exit_code, 0) << report.err;
    EXPECT_THAT(report.out, HasSubstr("| evaluations=2000 method=solve threads=1 | 2 |"));
    EXPECT_THAT(report.out, HasSubstr("| cost-model=literature evaluations=4000 method=solve threads=2 | 2 |"));

    const auto exported = run_rcplan({"study", "export", "one.sqlite", "--json"}, folder.path());
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    const nlohmann::json tasks = nlohmann::json::parse(exported.out);
    ASSERT_EQ(tasks.size(), 6u);
    for (const nlohmann::json& task : tasks) {
        EXPECT_EQ(task["method"], "solve") << task["setting"];
        nlohmann::json summary;
        expect_replay_matches(task, "--threads", summary);
        EXPECT_LE(task["evaluations_to_best"].get<std::int64_t>(), task["evaluations"].get<std::int64_t>())
            << task["setting"];
    }
}

// One store is filled by a single job, the other with the default number of jobs, and their
// outcomes must be equal. The first store is then used twice more to show that finished tasks are
// recognised and skipped.
TEST_F(StudyCommand, OneJobOrManySameStoreAndAResumedStudyAddsOnlyWhatIsMissing)
{
    ASSERT_EQ(study({"run", "plan.toml", "--store", "one.sqlite", "--jobs", "1"}).exit_code, 0);
    ASSERT_EQ(study({"run", "plan.toml", "--store", "all.sqlite"}).exit_code, 0);
    EXPECT_EQ(outcomes(folder_.path() / "one.sqlite"), outcomes(folder_.path() / "all.sqlite"));

    const auto again = study({"run", "plan.toml", "--store", "one.sqlite"});
    EXPECT_EQ(again.exit_code, 0);
    EXPECT_THAT(again.err, HasSubstr("18 tasks: 0 run now, 18 already in the store"));

    // A grid given on the command line names its settings as a plan does, so it adds
    // to the same tasks rather than mixing results.
    const auto grown = study({"run", "--store", "one.sqlite", "--random-network", "5:2", "--repetitions", "4",
                              "--seed", "5", "--method", "tabu", "--iterations", "6", "--operator", "single,pair",
                              "--neighbourhood", "set"});
    // Two operators times 4 repetitions are 8 tasks. The plan has already stored 3 repetitions of
    // both, which makes 6, so one more of each is run. The match depends on the network 5:2, seed
    // 5, 6 iterations and the neighbourhood repeating the plan's values.
    EXPECT_EQ(grown.exit_code, 0) << grown.err;
    EXPECT_THAT(grown.err, HasSubstr("8 tasks: 2 run now, 6 already in the store"));
}

TEST_F(StudyCommand, AKilledStudyResumesWithNothingLostOrDoubled)
{
    std::string plan(small_plan);
    // 15 is the length of the text replaced. Twelve repetitions of 6 settings make 72 tasks, which
    // leaves work to do when the kill comes after 10 or more of them.
    plan.replace(plan.find("repetitions = 3"), 15, "repetitions = 12");
    write_text_file(folder_.path() / "plan.toml", plan);
    const std::filesystem::path store_file = folder_.path() / "s.sqlite";
    const auto killed = study({"run", "plan.toml", "--store", "s.sqlite", "--jobs", "2"}, [&](int pid) {
        // Kill once some tasks are in: the store is read by a second connection
        // while the study writes.
        for (int k = 0; k < 2000; ++k) {
            // With 2000 polls of at least 2 ms the wait lasts 4 seconds or more. When the polls
            // run out the process is killed all the same, and the check for 10 kept tasks decides.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // An early read can meet a store that is not ready and throw StoreError, which here
            // means "not yet" and leads to another try. Exceptions of other types are not caught.
            try {
                if (std::filesystem::exists(store_file) && study::Store(store_file, false).finished().size() >= 10)
                    break;
            } catch (const study::StoreError&) {
            }
        }
        ::kill(pid, SIGKILL);
    });
    // A process ended by signal 9 gives 137. A study that finished before the kill would return
    // its own code and end the test here, since nothing would be left to resume.
    ASSERT_EQ(killed.exit_code, 128 + SIGKILL);
    // Counted again once the process is gone, because more tasks can be stored between the last
    // poll and the kill.
    const std::size_t kept = study::Store(store_file, false).finished().size();
    EXPECT_GE(kept, 10u);

    const auto resumed = study({"run", "plan.toml", "--store", "s.sqlite", "--jobs", "2"});
    ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
    EXPECT_THAT(resumed.err, HasSubstr(std::to_string(kept) + " already in the store"));
    // The uninterrupted store is the reference. A lost task would be missing from the resumed
    // store's rows, and one stored twice would add a row.
    ASSERT_EQ(study({"run", "plan.toml", "--store", "whole.sqlite"}).exit_code, 0);
    EXPECT_EQ(outcomes(store_file), outcomes(folder_.path() / "whole.sqlite"));
}

// SIGINT, SIGTERM and SIGHUP stop a study cleanly: the tasks running end, the
// summary says how to go on, the status is 128 + the signal, and running the same
// command again finishes the study with nothing lost or doubled.
TEST_F(StudyCommand, AStopSignalEndsTheStudyCleanly)
{
    // Forty tasks of some 15 ms each: the signal comes after the first is stored.
    write_text_file(folder_.path() / "plan.toml", "seed = 5\nrepetitions = 40\n[[network]]\nsize = 12\nseed = 2\n"
                                                  "[[method]]\nmethod = \"ga\"\niterations = 100\npopulation = 50\n");
    const std::filesystem::path store_file = folder_.path() / "s.sqlite";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove(store_file);
        const auto stopped = study({"run", "plan.toml", "--store", "s.sqlite", "--jobs", "2"}, [&](int pid) {
            for (int k = 0; k < 2000; ++k) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                try {
                    if (std::filesystem::exists(store_file) && !study::Store(store_file, false).finished().empty())
                        break;
                } catch (const study::StoreError&) {
                }
            }
            ::kill(pid, signal);
        });
        EXPECT_EQ(stopped.signal, 0) << "ended by the signal instead of stopping";
        EXPECT_EQ(stopped.exit_code, 128 + signal) << stopped.err;
        EXPECT_THAT(stopped.err, HasSubstr("; stopped: run the same command again to go on\n"));
        const std::size_t kept = study::Store(store_file, false).finished().size();
        EXPECT_LT(kept, 40u);

        const auto resumed = study({"run", "plan.toml", "--store", "s.sqlite", "--jobs", "2"});
        ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
        EXPECT_THAT(resumed.err, HasSubstr(std::to_string(kept) + " already in the store, 0 failed\n"));
    }
}

TEST_F(StudyCommand, ReportTablesAndTheirMistakes)
{
    ASSERT_EQ(study({"run", "plan.toml", "--store", "s.sqlite"}).exit_code, 0);
    const auto report = study({"report", "s.sqlite", "--csv", "r.csv"});
    ASSERT_EQ(report.exit_code, 0) << report.err;
    EXPECT_THAT(report.out, HasSubstr("## random-5-s2"));
    EXPECT_THAT(report.out, HasSubstr("rank-sum tests"));
    EXPECT_THAT(testing::read_file(folder_.path() / "r.csv"), HasSubstr("network,setting,runs,best,"));

    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    write_text_file(folder_.path() / "bad.toml", "[[network]]\nsize = 4\n[[method]]\nmethod = \"ga\"\nbogus = 1\n");
    // Values a run refuses are named before the store is made, not by each task.
    write_text_file(folder_.path() / "misspelt.toml",
                    "[[network]]\nsize = 4\n[[method]]\nmethod = \"ga\"\niterations = 10\npopulation = 20\n"
                    "selection = [\"ranking\", \"roulete\"]\n");
    // Two values refused among many settings: the plan's first is named, however
    // many threads check them.
    write_text_file(folder_.path() / "two_wrong.toml",
                    "[[network]]\nsize = 4\n[[method]]\nmethod = \"ga\"\niterations = 10\n"
                    "selection = [\"ranking\", \"roulete\", \"tournament\", \"bogus\"]\n"
                    "population = [10, 20, 30, 40, 50, 60, 70, 80, 90, 100]\n");
    write_text_file(folder_.path() / "too_long.toml",
                    "[[network]]\nsize = 4\n[[method]]\nmethod = \"ga\"\niterations = 1000\npopulation = 20\n");
    const std::vector<Case> cases{
        {{"report", "missing.sqlite"}, "does not exist"},
        {{"report", "plan.toml"}, "plan.toml"},
        {{"report", "s.sqlite", "--target", "abc"}, "--target: 'abc' is not a cost"},
        {{"report", "s.sqlite", "--target", "foo=1"}, "--target: the store has no network 'foo' (it has 'random-5-s2'"},
        {{"run", "bad.toml", "--store", "t.sqlite"}, "'bogus' is no option of a run"},
        {{"run", "--store", "t.sqlite", "--method", "ga"}, "a study needs a plan file, or networks"},
        {{"run", "plan.toml", "--store", "t.sqlite", "--method", "ga"}, "not both"},
        {{"run", "--store", "t.sqlite", "--random-network", "5x2", "--method", "ga"}, "is not SIZE:SEED"},
        // A seed is a decimal number, as --seed-value reads it in every command.
        {{"run", "--store", "t.sqlite", "--random-network", "5:-1", "--method", "ga"}, "'5:-1' is not SIZE:SEED"},
        {{"run", "--store", "t.sqlite", "--random-network", "5:2x", "--method", "ga"}, "'5:2x' is not SIZE:SEED"},
        {{"run", "--store", "t.sqlite", "--random-network", "5:2", "--method", "ga", "--seed", "0x10"},
         "--seed: '0x10' is not a decimal number from 0 to 4294967295"},
        {{"run", "misspelt.toml", "--store", "t.sqlite"},
         "selection=roulete cannot run: --selection: 'roulete' is not one of roulette, ranking, tournament"},
        {{"run", "too_long.toml", "--store", "t.sqlite"}, "cannot run: Blędny zakres w Ilosc wykonan AG!!!"},
        {{"run", "two_wrong.toml", "--store", "t.sqlite", "--jobs", "4"},
         "plan: the setting iterations=10 method=ga population=10 selection=roulete cannot run"},
    };
    for (const Case& c : cases) {
        const auto result = study(c.arguments);
        EXPECT_EQ(result.exit_code, 2) << c.arguments[1];
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.arguments[1];
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "t.sqlite"));
    // Nor the networks a refused study drew for itself.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "t.sqlite-networks"));
}

// The files in a folder, by name.
std::set<std::string> names_in(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Endless, huge, foreign and damaged inputs are refused at once, naming the file
// and the reason; another program's file is not changed by a byte, and a refused
// command leaves nothing of its own behind.
TEST_F(StudyCommand, HostileInputsAreRefusedWithNothingChangedOrMade)
{
    const std::filesystem::path folder = folder_.path();
    write_text_file(folder / "zero_network.toml", "[[network]]\nfile = \"/dev/zero\"\n[[method]]\nmethod = \"ga\"\n");
    write_text_file(folder / "long.toml", std::string(5 << 20, '#'));
    std::string values;
    for (int k = 1; k <= 1000; ++k)
        values += (k > 1 ? "," : "") + std::to_string(k);
    write_text_file(folder / "grid.toml", "[[network]]\nsize = 4\n[[method]]\nmethod = \"ga\"\npc = [" + values +
                                              "]\npm = [" + values + "]\n");
    {
        SQLite::Database database((folder / "foreign.sqlite").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        database.exec("CREATE TABLE cities (name TEXT); INSERT INTO cities VALUES ('Opole')");
    }
    write_text_file(folder / "garbage.sqlite", std::string(8192, 'g'));
    const std::string foreign_bytes = testing::read_file(folder / "foreign.sqlite");
    const std::set<std::string> before = names_in(folder);

    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const std::vector<Case> cases{
        {{"run", "/dev/zero", "--store", "t.sqlite"}, "cannot read file '/dev/zero': Is a character device"},
        {{"run", "zero_network.toml", "--store", "t.sqlite"}, "cannot read file '/dev/zero': Is a character device"},
        {{"run", "long.toml", "--store", "t.sqlite"}, "plan 'long.toml' is longer than the 4194304 bytes"},
        {{"run", "grid.toml", "--store", "t.sqlite"}, "the grid has 1000000 settings (pc: 1000 values x pm: 1000 values)"},
        {{"run", "--store", "t.sqlite", "--random-network", "4:1", "--method", "ga", "--pc", values, "--pm", values},
         "the grid has 1000000 settings"},
        {{"run", "plan.toml", "--store", "foreign.sqlite"}, "'foreign.sqlite' is an SQLite file of something else"},
        {{"run", "plan.toml", "--store", "garbage.sqlite"}, "'garbage.sqlite': file is not a database"},
        {{"merge", "garbage.sqlite", "--into", "t.sqlite"}, "'garbage.sqlite': file is not a database"},
        {{"merge", "missing.sqlite", "--into", "t.sqlite"}, "'missing.sqlite' does not exist"},
        {{"merge", "foreign.sqlite", "--into", "t.sqlite"}, "'foreign.sqlite' is an SQLite file of something else"},
        {{"merge", "plan.toml", "--into", "foreign.sqlite"}, "'plan.toml': file is not a database"},
        {{"report", "foreign.sqlite"}, "'foreign.sqlite' is an SQLite file of something else"},
        {{"export", "garbage.sqlite"}, "'garbage.sqlite': file is not a database"},
    };
    for (const Case& c : cases) {
        const auto result = study(c.arguments);
        EXPECT_EQ(result.exit_code, 2) << c.arguments[1];
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.arguments[1];
        EXPECT_EQ(names_in(folder), before) << c.arguments[1];
    }
    // Into another program's file, a good store is refused too.
    ASSERT_EQ(study({"run", "plan.toml", "--store", "s.sqlite"}).exit_code, 0);
    const auto merged = study({"merge", "s.sqlite", "--into", "foreign.sqlite"});
    EXPECT_EQ(merged.exit_code, 2);
    EXPECT_THAT(merged.err, HasSubstr("'foreign.sqlite' is an SQLite file of something else"));
    EXPECT_EQ(testing::read_file(folder / "foreign.sqlite"), foreign_bytes);
}

// A merge refused for results that disagree writes nothing: a new target is not
// left behind, an existing one keeps what it held.
TEST_F(StudyCommand, AMergeOfDisagreeingStoresWritesNothing)
{
    ASSERT_EQ(study({"run", "plan.toml", "--store", "a.sqlite"}).exit_code, 0);
    ASSERT_EQ(study({"run", "plan.toml", "--store", "b.sqlite"}).exit_code, 0);
    {
        SQLite::Database database((folder_.path() / "b.sqlite").string(), SQLite::OPEN_READWRITE);
        database.exec("UPDATE results SET best_cost = best_cost + 1 WHERE task_id = 18");
    }
    const auto refused = study({"merge", "a.sqlite", "b.sqlite", "--into", "new.sqlite"});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_THAT(refused.err, HasSubstr("'b.sqlite' disagrees with 'a.sqlite' on the task"));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "new.sqlite"));
    ASSERT_EQ(study({"merge", "a.sqlite", "--into", "c.sqlite"}).exit_code, 0);
    const auto again = study({"merge", "a.sqlite", "b.sqlite", "--into", "c.sqlite"});
    EXPECT_EQ(again.exit_code, 2);
    EXPECT_EQ(outcomes(folder_.path() / "c.sqlite"), outcomes(folder_.path() / "a.sqlite"));
    EXPECT_EQ(study::Store(folder_.path() / "c.sqlite", false).studies().size(), 1u);
}

// A plan that names one network twice, or one setting twice, runs each task once
// and says what it took together.
TEST_F(StudyCommand, WhatAPlanSaysTwiceIsRunOnceAndSaid)
{
    RandomSource random;
    random.seed = 3;
    write_text_file(folder_.path() / "net.txt", network_file_text(generate_network(4, random)));
    write_text_file(folder_.path() / "twice.toml",
                    "repetitions = 3\n[[network]]\nfile = \"net.txt\"\n[[network]]\nfile = \"net.txt\"\n"
                    "name = \"again\"\n[[method]]\nmethod = \"ga\"\niterations = 5\npopulation = [10, 10]\n");
    const auto ran = study({"run", "twice.toml", "--store", "s.sqlite"});
    ASSERT_EQ(ran.exit_code, 0) << ran.err;
    EXPECT_THAT(ran.err, HasSubstr("note: 1 setting is listed again and run once (the first: iterations=5 method=ga "
                                   "population=10)\n"));
    EXPECT_THAT(ran.err, HasSubstr("note: network 'again' ("));
    EXPECT_THAT(ran.err, HasSubstr("has the contents of network 'net'"));
    EXPECT_THAT(ran.err, HasSubstr("\n3 tasks: 3 run now, 0 already in the store, 0 failed\n"));
}

// A network file named in another encoding than UTF-8 is studied, reported and
// exported, its name's stray bytes shown as U+FFFD in JSON.
TEST_F(StudyCommand, ANetworkNamedInAnotherEncodingIsReportedAndExported)
{
    RandomSource random;
    random.seed = 3;
    write_text_file(folder_.path() / "sie\xE6.txt", network_file_text(generate_network(4, random)));
    const auto ran = study({"run", "--store", "s.sqlite", "--network", "sie\xE6.txt", "--method", "ga",
                            "--iterations", "5", "--population", "10"});
    ASSERT_EQ(ran.exit_code, 0) << ran.err;
    const auto exported = study({"export", "s.sqlite"});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    EXPECT_EQ(nlohmann::json::parse(exported.out)[0]["network"], "sie\uFFFD");
    const auto report = study({"report", "s.sqlite", "--json"});
    EXPECT_EQ(report.exit_code, 0) << report.err;
}

// The reading commands open a store read-only: an archived store, a read-only
// file in a read-only folder, is read by a user who may not write there.
TEST_F(StudyCommand, AnArchivedStoreIsReadAndExported)
{
    ASSERT_EQ(study({"run", "plan.toml", "--store", "s.sqlite"}).exit_code, 0);
    // Read where it may be written, nothing is left beside it either.
    ASSERT_EQ(study({"report", "s.sqlite"}).exit_code, 0);
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "s.sqlite-wal"));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "s.sqlite-shm"));
    const std::filesystem::path archive = folder_.path() / "archive";
    std::filesystem::create_directory(archive);
    std::filesystem::copy_file(folder_.path() / "s.sqlite", archive / "s.sqlite");
    namespace fs = std::filesystem;
    fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(archive / "s.sqlite", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The superuser may write anywhere: the commands run as a user who may not.
    std::vector<std::string> prefix;
    if (::geteuid() == 0) {
        if (::system("command -v setpriv >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "running as root without setpriv to run as another user";
        prefix = {"--reuid=65534", "--regid=65534", "--clear-groups", testing::rcplan_binary.string()};
    }
    const auto as_reader = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "study");
        arguments.insert(arguments.begin(), prefix.begin(), prefix.end());
        return prefix.empty() ? run_rcplan(arguments, archive) : run_program("setpriv", arguments, archive);
    };
    const std::string bytes = testing::read_file(archive / "s.sqlite");
    const auto report = as_reader({"report", "s.sqlite"});
    EXPECT_EQ(report.exit_code, 0) << report.err;
    EXPECT_THAT(report.out, HasSubstr("## random-5-s2"));
    const auto exported = as_reader({"export", "s.sqlite"});
    EXPECT_EQ(exported.exit_code, 0) << exported.err;
    EXPECT_EQ(nlohmann::json::parse(exported.out).size(), 18u);
    EXPECT_EQ(names_in(archive), (std::set<std::string>{"s.sqlite"}));
    EXPECT_EQ(testing::read_file(archive / "s.sqlite"), bytes);
    fs::permissions(archive, fs::perms::owner_all);
}

// A stop signal while the plan is read or its settings checked ends the command
// as a stop (128 + the signal), with no scratch folder, store or network left.
TEST_F(StudyCommand, AStopBeforeTheStudyBeginsLeavesNothing)
{
    const std::filesystem::path scratch = scratch_as_tmpdir();
    // Settings enough to check that the signal comes while their scratch folder is there.
    write_large_plan();
    bool seen = false;
    const auto stopped = study({"run", "large.toml", "--store", "s.sqlite"}, [&](int pid) {
        for (int k = 0; k < 20000 && !seen; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            seen = !names_in(scratch).empty();
        }
        ::kill(pid, SIGTERM);
    });
    ::unsetenv("TMPDIR");
    EXPECT_TRUE(seen) << "the settings were never checked";
    EXPECT_EQ(stopped.signal, 0) << "ended by the signal instead of stopping";
    EXPECT_EQ(stopped.exit_code, 128 + SIGTERM) << stopped.err;
    EXPECT_THAT(stopped.err, HasSubstr("stopped before the study began: nothing was run"));
    EXPECT_TRUE(names_in(scratch).empty());
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "s.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "s.sqlite-networks"));

    // A plan read from a pipe whose writer writes nothing: the wait ends on the stop.
    const std::filesystem::path pipe = folder_.path() / "plan.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int writer = ::open(pipe.c_str(), O_RDWR);  // a writer that is there and silent
    ASSERT_GE(writer, 0);
    const auto waiting = study({"run", "plan.pipe", "--store", "s.sqlite"}, [&](int pid) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, SIGINT);
    });
    ::close(writer);
    EXPECT_EQ(waiting.signal, 0);
    EXPECT_EQ(waiting.exit_code, 128 + SIGINT) << waiting.err;
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "s.sqlite"));
}

// Out of memory, the study says so in the program's words, not std::bad_alloc's.
TEST_F(StudyCommand, OutOfMemoryIsSaidInTheProgramsWords)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
    if (::system("command -v prlimit >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "prlimit is not installed";
    // A million tasks need more than 300 MB.
    write_text_file(folder_.path() / "many.toml",
                    "repetitions = 100000\n[[network]]\nsize = 4\n[[method]]\nmethod = \"ga\"\n"
                    "iterations = 5\npopulation = 10\npc = [0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0]\n");
    const auto result = run_program("prlimit", {"--as=300000000", testing::rcplan_binary.string(), "study", "run",
                                                "many.toml", "--store", "s.sqlite"},
                                    folder_.path());
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, "Brak pamięci na to polecenie.\n");
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "s.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "s.sqlite-networks"));
}

// A task runs on one thread unless its setting names more (the jobs already use
// every core): the threads of the process are counted while a task runs.
TEST(StudyThreads, ATaskRunsOnOneThreadUnlessItsSettingSaysSo)
{
    TemporaryFolder folder;
    const auto most_threads = [&](const std::string& extra) {
        write_text_file(folder.path() / "plan.toml",
                        "[[network]]\nsize = 40\nseed = 1\n[[method]]\nmethod = \"tabu\"\niterations = 100\n"
                        "operator = \"single\"\nneighbourhood = \"whole\"\n" + extra);
        std::filesystem::remove(folder.path() / "s.sqlite");
        std::size_t most = 0;
        const auto ran = run_rcplan({"study", "run", "plan.toml", "--store", "s.sqlite", "--jobs", "1"}, folder.path(),
                                    [&](int pid) {
                                        const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
                                        for (;;) {
                                            std::error_code error;
                                            std::size_t count = 0;
                                            for (auto it = std::filesystem::directory_iterator(tasks, error);
                                                 !error && it != std::filesystem::directory_iterator(); ++it)
                                                ++count;
                                            if (error || (count <= 1 && most > 1))
                                                break;
                                            most = std::max(most, count);
                                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                        }
                                    });
        EXPECT_EQ(ran.exit_code, 0) << ran.err;
        return most;
    };
    // The main thread and the job's; the task adds none.
    EXPECT_LE(most_threads(""), 2u);
    EXPECT_GE(most_threads("threads = 4\n"), 4u);
}

#ifndef RCPLAN_WITH_MPI
// Built without MPI and started by an MPI launcher, every process would run the
// whole study: it refuses, said once (by the first process), with nothing made.
TEST_F(StudyCommand, StartedByAnMpiLauncherWithoutMpiItRefuses)
{
    for (const char* rank : {"0", "1"}) {
        ::setenv("OMPI_COMM_WORLD_SIZE", "3", 1);
        ::setenv("OMPI_COMM_WORLD_RANK", rank, 1);
        const auto result = study({"run", "plan.toml", "--store", "s.sqlite"});
        ::unsetenv("OMPI_COMM_WORLD_SIZE");
        ::unsetenv("OMPI_COMM_WORLD_RANK");
        EXPECT_EQ(result.exit_code, 2) << rank;
        if (rank == std::string("0"))
            EXPECT_THAT(result.err, HasSubstr("this rcplan was built without MPI, and an MPI launcher started 3 of it"));
        else
            EXPECT_EQ(result.err, "");
        EXPECT_FALSE(std::filesystem::exists(folder_.path() / "s.sqlite"));
    }
}
#endif

#ifdef RCPLAN_WITH_MPI
TEST_F(StudyCommand, OverMpiTheStoreIsTheSameAsOnOneMachine)
{
    if (::system("command -v mpirun >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mpirun is not installed";
    // Open MPI refuses to start as root unless told that it is meant.
    ::setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    ::setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    const auto mpi = run_program("mpirun", {"--oversubscribe", "-n", "3", testing::rcplan_binary.string(), "study", "run", "plan.toml",
                                            "--store", "mpi.sqlite", "--jobs", "2"},
                                 folder_.path());
    ASSERT_EQ(mpi.exit_code, 0) << mpi.err;
    EXPECT_THAT(mpi.err, HasSubstr("18 tasks: 18 run now"));
    ASSERT_EQ(study({"run", "plan.toml", "--store", "one.sqlite", "--jobs", "1"}).exit_code, 0);
    EXPECT_EQ(outcomes(folder_.path() / "mpi.sqlite"), outcomes(folder_.path() / "one.sqlite"));
}

// Tasks and results go between the processes byte for byte: a network file named
// in another encoding than UTF-8 is studied over MPI as on one machine.
TEST_F(StudyCommand, OverMpiANetworkNamedInAnotherEncodingRuns)
{
    if (::system("command -v mpirun >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mpirun is not installed";
    ::setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    ::setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    RandomSource random;
    random.seed = 3;
    write_text_file(folder_.path() / "sie\xE6.txt", network_file_text(generate_network(4, random)));
    const std::vector<std::string> grid{"--network", "sie\xE6.txt", "--method", "ga,tabu", "--iterations", "5",
                                        "--population", "10", "--repetitions", "2"};
    std::vector<std::string> arguments{"--oversubscribe", "-n", "3", testing::rcplan_binary.string(), "study", "run",
                                       "--store", "mpi.sqlite"};
    arguments.insert(arguments.end(), grid.begin(), grid.end());
    const auto mpi = run_program("mpirun", arguments, folder_.path());
    ASSERT_EQ(mpi.exit_code, 0) << mpi.err;
    EXPECT_THAT(mpi.err, HasSubstr("4 tasks: 4 run now, 0 already in the store, 0 failed"));
    std::vector<std::string> one{"run", "--store", "one.sqlite", "--jobs", "1"};
    one.insert(one.end(), grid.begin(), grid.end());
    ASSERT_EQ(study(one).exit_code, 0);
    EXPECT_EQ(outcomes(folder_.path() / "mpi.sqlite"), outcomes(folder_.path() / "one.sqlite"));
}

// The process of rank `rank` of a job whose processes have `marker` in their
// environment, or 0 while there is none.
pid_t rank_process(const std::string& marker, int rank)
{
    const std::string wanted = "OMPI_COMM_WORLD_RANK=" + std::to_string(rank);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "environ", std::ios::binary);
        const std::string environment((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (environment.find(marker) != std::string::npos &&
            environment.find(std::string(1, '\0') + wanted + '\0') != std::string::npos)
            return static_cast<pid_t>(std::stoi(name));
    }
    return 0;
}

// A rank stopped under mpirun, the owner while the plan is checked or a worker
// while tasks run, stops the study cleanly: every rank removes its scratch folder,
// and what was stored is kept.
TEST_F(StudyCommand, ARankStoppedUnderMpiLeavesNoScratchFolder)
{
    if (::system("command -v mpirun >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mpirun is not installed";
    ::setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    ::setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    const std::filesystem::path scratch = scratch_as_tmpdir();
    // Some 12,000 settings to check, then 2,000 tasks to run.
    write_large_plan();
    write_text_file(folder_.path() / "long.toml", "repetitions = 2000\n[[network]]\nsize = 12\nseed = 2\n"
                                                  "[[method]]\nmethod = \"ga\"\niterations = 100\npopulation = 50\n");
    struct Case {
        const char* plan;
        int rank;
        const char* message;
    };
    for (const Case& c : {Case{"large.toml", 0, "stopped before the study began: nothing was run"},
                          Case{"long.toml", 1, "; stopped: run the same command again to go on"}}) {
        SCOPED_TRACE(c.plan);
        bool stopped = false;
        const auto mpi = run_program(
            "mpirun",
            {"--oversubscribe", "-x", "TMPDIR", "-n", "3", testing::rcplan_binary.string(), "study", "run", c.plan,
             "--store", "s.sqlite", "--jobs", "1"},
            folder_.path(), [&](int) {
                // Once both workers have their scratch folders (rank 0, which runs
                // no task, has none), and for the run once a task is stored.
                for (int k = 0; k < 20000 && !stopped; ++k) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    const std::set<std::string> names = names_in(scratch);
                    if (std::count_if(names.begin(), names.end(),
                                      [](const std::string& name) { return name.starts_with("rcplan-study-"); }) < 2)
                        continue;
                    if (c.rank != 0) {
                        try {
                            if (!std::filesystem::exists(folder_.path() / "s.sqlite") ||
                                study::Store(folder_.path() / "s.sqlite", false).finished().empty())
                                continue;
                        } catch (const study::StoreError&) {
                            continue;
                        }
                    }
                    if (const pid_t pid = rank_process(scratch.string(), c.rank))
                        stopped = ::kill(pid, SIGTERM) == 0;
                }
            });
        EXPECT_TRUE(stopped) << mpi.err;
        EXPECT_THAT(mpi.err, HasSubstr(c.message));
        std::set<std::string> left = names_in(scratch);
        for (auto it = left.begin(); it != left.end();)
            it = it->starts_with("rcplan-study-") ? std::next(it) : left.erase(it);
        EXPECT_TRUE(left.empty()) << *left.begin();
    }
    ::unsetenv("TMPDIR");
}
#endif

} // namespace
} // namespace rcplan
