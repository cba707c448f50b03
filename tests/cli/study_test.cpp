// rcplan study, end to end: every stored row replays as the same rcplan run, the
// number of jobs (or MPI processes) changes nothing, and a killed study resumes.

#include <csignal>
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
    std::vector<std::string> rows;
    for (const study::StoredRun& run : study::Store(store_file, false).runs(true)) {
        std::string row = run.task.setting_key + "|" + run.task.network_hash + "|" +
                          std::to_string(run.task.repetition) + "|" + std::to_string(run.task.seed) + "|" +
                          format_number(run.result.best_cost) + "|" + run.result.best_layout + "|" +
                          std::to_string(run.result.best_generation) + "|" + std::to_string(run.result.evaluations);
        for (const study::CurvePoint& point : run.result.curve)
            row += "|" + format_number(point.minimum) + "," + std::to_string(point.evaluations);
        rows.push_back(row);
    }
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

    testing::ProcessResult study(std::vector<std::string> arguments,
                                     const std::function<void(int)>& while_running = {})
    {
        arguments.insert(arguments.begin(), "study");
        return run_rcplan(arguments, folder_.path(), while_running);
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
    EXPECT_EQ(grown.exit_code, 0) << grown.err;
    EXPECT_THAT(grown.err, HasSubstr("8 tasks: 2 run now, 6 already in the store"));
}

TEST_F(StudyCommand, AKilledStudyResumesWithNothingLostOrDoubled)
{
    std::string plan(small_plan);
    plan.replace(plan.find("repetitions = 3"), 15, "repetitions = 12");
    write_text_file(folder_.path() / "plan.toml", plan);
    const std::filesystem::path store_file = folder_.path() / "s.sqlite";
    const auto killed = study({"run", "plan.toml", "--store", "s.sqlite", "--jobs", "2"}, [&](int pid) {
        // Kill once some tasks are in: the store is read by a second connection
        // while the study writes.
        for (int k = 0; k < 2000; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            try {
                if (std::filesystem::exists(store_file) && study::Store(store_file, false).finished().size() >= 10)
                    break;
            } catch (const study::StoreError&) {
            }
        }
        ::kill(pid, SIGKILL);
    });
    ASSERT_EQ(killed.exit_code, 128 + SIGKILL);
    const std::size_t kept = study::Store(store_file, false).finished().size();
    EXPECT_GE(kept, 10u);

    const auto resumed = study({"run", "plan.toml", "--store", "s.sqlite", "--jobs", "2"});
    ASSERT_EQ(resumed.exit_code, 0) << resumed.err;
    EXPECT_THAT(resumed.err, HasSubstr(std::to_string(kept) + " already in the store"));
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
    };
    for (const Case& c : cases) {
        const auto result = study(c.arguments);
        EXPECT_EQ(result.exit_code, 2) << c.arguments[1];
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.arguments[1];
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "t.sqlite"));
}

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
#endif

} // namespace
} // namespace rcplan
