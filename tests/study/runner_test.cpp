/*
 * Checks how a study is planned and run, with fake executors in place of real runs and a plan of
 * 24 tasks. The fixture parses the plan and resolves its networks in a folder of its own; tests
 * turn it into tasks with plan_tasks, then hand those to run_tasks with a store, a study id and an
 * executor. Outcomes are read from the returned summary and from the store. Since fake_run works
 * out its cost from the task alone, stores filled with different job counts, or across a stop, can
 * be compared through contents.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "study/runner.h"

namespace rcplan::study {
namespace {

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test name and process id keep apart test processes that run at once. A folder left
        // by an earlier process with the same id is removed below, since an old store in it would
        // make tasks count as finished.
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("rcplan-runner-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                   "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        const Plan parsed = parse_plan(R"(
seed = 3
repetitions = 4
[[network]]
size = 4
seed = 11
[[network]]
size = 5
seed = 12
[[method]]
method = "ga"
population = [10, 20, 30]
)",
                                       folder_);
        plan_ = parsed;
        resolve_networks(plan_, folder_ / "networks");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A stand-in for a run: its result depends on the task alone, and it takes a
    // moment so that several jobs finish out of order.
    static std::optional<TaskResult> fake_run(const Task& task, const std::filesystem::path&,
                                              const std::atomic<bool>&)
    {
        // The remainder is 0 to 6, so the pause asked for is 0 to 1200 microseconds; seed 10
        // leaves 3 and waits 600.
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (task.seed % 7)));
        TaskResult result;
        // Seed 1234 gives 234 / 10 = 23.4, to which the length of the network's hash is added.
        result.best_cost = static_cast<double>(task.seed % 1000) / 10 + static_cast<double>(task.network_hash.size());
        result.best_layout = task.setting_key;
        result.evaluations = task.repetition;
        result.curve = {{0, result.best_cost, result.best_cost, result.best_cost, 1, 0}};
        return result;
    }

    // Reduces a store to rows sorted by task identity first, so the order in which jobs finished
    // does not matter. Curves, evaluation counts and the study of a run are not in the rows and so
    // are not compared.
    static std::vector<std::tuple<TaskIdentity, double, std::string>> contents(const Store& store)
    {
        std::vector<std::tuple<TaskIdentity, double, std::string>> rows;
        for (const StoredRun& run : store.runs(true))
            rows.emplace_back(identity_of(run.task), run.result.best_cost, run.result.best_layout);
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    std::filesystem::path folder_;
    Plan plan_;
};

TEST_F(RunnerTest, GeneratedNetworksAreWrittenOnceAndTasksCoverTheGrid)
{
    ASSERT_TRUE(std::filesystem::exists(plan_.networks[0].file));
    const std::vector<Task> tasks = plan_tasks(plan_);
    ASSERT_EQ(tasks.size(), 2u * 3u * 4u);
    EXPECT_EQ(tasks[0].network_name, "random-4-s11");
    EXPECT_EQ(tasks[0].seed, repetition_seed(3, 0));
    // Repetitions follow one another in the task list, and a task's seed comes from the plan's
    // seed, 3, and its repetition number.
    EXPECT_EQ(tasks[1].seed, repetition_seed(3, 1));
    EXPECT_NE(tasks[0].network_hash, tasks.back().network_hash);
    // The same seed draws the same network again.
    Plan again = plan_;
    resolve_networks(again, folder_ / "again");
    EXPECT_EQ(plan_tasks(again)[0].network_hash, tasks[0].network_hash);
}

// A network given twice (the same file, or two files of the same contents) is one
// network: its tasks are run once and a note says so. A network file must be a
// regular file, since each task reads it again, and a plan's tasks are counted
// before any is made.
TEST_F(RunnerTest, NetworksAreReadOnceEachAsARunReadsThem)
{
    Plan plan = plan_;
    std::filesystem::copy_file(plan.networks[0].file, folder_ / "copy.txt");
    plan.networks.push_back(plan.networks[0]);
    plan.networks.push_back({"copy", folder_ / "copy.txt"});
    std::vector<std::string> notes;
    const std::vector<Task> tasks = plan_tasks(plan, notes);
    // The plan now lists four networks, which would make 48 tasks; the two repeats add none. Each
    // leaves one note in list order, so notes[1] is the one about the copy.
    EXPECT_EQ(tasks.size(), 2u * 3u * 4u);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_THAT(notes[1], ::testing::HasSubstr("network 'copy' (" + (folder_ / "copy.txt").string() +
                                               ") has the contents of network 'random-4-s11'"));
    EXPECT_THAT(notes[1], ::testing::HasSubstr("its tasks are those of 'random-4-s11', run once"));

    const std::filesystem::path pipe = folder_ / "pipe";
    // Opening a pipe for reading waits for a writer, and /dev/zero has no end, so without a check
    // of the file type these cases would hang instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path file;
        const char* message;
    };
    for (const Case& c : {Case{"/dev/zero", "cannot read file '/dev/zero': Is a character device, not a regular file"},
                          Case{pipe, "': Is a named pipe (FIFO), not a regular file"},
                          Case{folder_, "': Is a directory"},
                          Case{folder_ / "missing.txt", "missing.txt': No such file or directory"}}) {
        Plan refused = plan_;
        refused.networks = {{"bad", c.file}};
        try {
            plan_tasks(refused);
            ADD_FAILURE() << c.file;
        } catch (const std::exception& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.message));
        }
    }
    Plan many = plan_;
    // 2 x 3 x 200000 is 1,200,000, over the limit of 1,000,000; with six tasks per repetition,
    // 166,666 repetitions (999,996 tasks) would still fit.
    many.repetitions = 200000;
    try {
        plan_tasks(many);
        ADD_FAILURE() << "1,200,000 tasks were made";
    } catch (const PlanError& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("2 networks x 3 settings x 200000 repetitions, more tasks than "
                                                       "the 1000000 a study takes"));
    }
}

TEST_F(RunnerTest, OneJobOrManyStoreTheSame)
{
    const std::vector<Task> tasks = plan_tasks(plan_);
    Store one(folder_ / "one.sqlite");
    Store many(folder_ / "many.sqlite");
    RunnerOptions options;
    options.scratch = folder_ / "scratch";
    const RunnerSummary first = run_tasks(one, one.begin_study({}), tasks, fake_run, options);
    options.jobs = 6;
    const RunnerSummary second = run_tasks(many, many.begin_study({}), tasks, fake_run, options);
    EXPECT_EQ(first.done, tasks.size());
    EXPECT_EQ(second.done, tasks.size());
    EXPECT_EQ(contents(one), contents(many));
}

TEST_F(RunnerTest, AStoppedStudyResumesWithNothingLostOrDoubled)
{
    const std::vector<Task> tasks = plan_tasks(plan_);
    Store store(folder_ / "s.sqlite");
    std::atomic<bool> stop{false};
    // Later repetitions wait for the stop and then end as stopped runs do, so the
    // stop always comes with tasks left, however fast the machine.
    const TaskExecutor held = [](const Task& task, const std::filesystem::path& workdir,
                                 const std::atomic<bool>& stop_flag) -> std::optional<TaskResult> {
        // Repetitions 0 and 1 of 2 networks and 3 settings can finish, 12 tasks in all, which is
        // the upper bound checked below.
        if (task.repetition < 2)
            return fake_run(task, workdir, stop_flag);
        // The wait is bounded: after 5000 sleeps of at least a millisecond the task ends without a
        // result even if no stop came, so a lost stop cannot hang the test.
        for (int k = 0; k < 5000 && !stop_flag.load(); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::nullopt;
    };
    RunnerOptions options;
    options.scratch = folder_ / "scratch";
    options.jobs = 3;
    options.stop = &stop;
    options.progress = [&](std::size_t done, std::size_t) {
        if (done >= 7)
            stop = true;
    };
    const RunnerSummary stopped = run_tasks(store, store.begin_study({}), tasks, held, options);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_GE(stopped.done, 7u);
    EXPECT_LE(stopped.done, 12u);  // only the first two repetitions ever finish

    // The options still point to this flag, so left set it would stop the second run as well. The
    // progress callback goes too, because at least 12 tasks remain and it would raise the flag
    // again at the seventh.
    stop = false;
    options.progress = nullptr;
    const RunnerSummary resumed = run_tasks(store, store.begin_study({}), tasks, fake_run, options);
    // Finished tasks are recognised although the second run has a new study id. If 9 were done
    // before the stop, 9 are skipped and 15 run.
    EXPECT_EQ(resumed.skipped, stopped.done);
    EXPECT_EQ(resumed.done, tasks.size() - stopped.done);
    EXPECT_FALSE(resumed.stopped);

    Store reference(folder_ / "reference.sqlite");
    run_tasks(reference, reference.begin_study({}), tasks, fake_run, {1, folder_ / "scratch", nullptr, nullptr});
    EXPECT_EQ(contents(store), contents(reference));
}

TEST_F(RunnerTest, AFailedTaskIsNamedAndTheOthersGoOn)
{
    const std::vector<Task> tasks = plan_tasks(plan_);
    Store store(folder_ / "s.sqlite");
    const TaskExecutor failing = [](const Task& task, const std::filesystem::path& workdir,
                                    const std::atomic<bool>& stop) -> std::optional<TaskResult> {
        // One setting and one repetition match once per network, hence two failures and 22 tasks
        // done.
        if (task.repetition == 2 && task.setting_key == "method=ga population=20")
            throw std::runtime_error("the network cannot be priced");
        return fake_run(task, workdir, stop);
    };
    const RunnerSummary summary =
        run_tasks(store, store.begin_study({}), tasks, failing, {4, folder_ / "scratch", nullptr, nullptr});
    ASSERT_EQ(summary.failures.size(), 2u);
    EXPECT_THAT(summary.failures[0], ::testing::HasSubstr("method=ga population=20, repetition 2: the network cannot"));
    EXPECT_EQ(summary.done, tasks.size() - 2);
}

} // namespace
} // namespace rcplan::study
