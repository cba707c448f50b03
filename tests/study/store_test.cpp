/*
 * Checks that a Store keeps results across reopening, merges other stores without loss or
 * doubling, and refuses files it cannot read. The tests build small stores from sample_task and
 * sample_result, where the repetition tells tasks apart and the cost tells results apart. Files
 * that must be refused are written or altered through SQLite directly, inside blocks that close
 * the database before a Store opens it. Refusals are checked by the StoreError text and, where
 * writing was possible, by comparing the file's bytes or the number of rows before and after.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "study/store.h"

namespace rcplan::study {
namespace {

using ::testing::HasSubstr;

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name make the folder this test's own, so stores of fixed names such
        // as s.sqlite do not meet when test processes run side by side.
        folder_ = std::filesystem::temp_directory_path() /
                  ("rcplan-store-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

// Only the repetition and the seed vary, so two calls with the same number give the same task and
// different numbers give different ones.
Task sample_task(std::int32_t repetition)
{
    Task task;
    task.setting_key = "method=ga population=20";
    task.method = "ga";
    task.arguments = {"--method", "ga", "--population", "20"};
    task.network_name = "net4";
    task.network_hash = "00ff";
    task.network_file = "examples/net4.txt";
    task.repetition = repetition;
    // The seed lies above 2147483647, the largest signed 32-bit value, so a store that kept it as
    // a signed 32-bit number would hand back another seed.
    task.seed = 4000000000u + static_cast<std::uint32_t>(repetition);
    return task;
}

// The cost goes into best_cost and into the minimum of the last curve point, so a test can follow
// one number through both the result and its curve. All else is fixed, which makes two results of
// equal cost equal.
TaskResult sample_result(double cost)
{
    TaskResult result;
    result.best_cost = cost;
    result.best_layout = "0110";
    result.best_generation = 3;
    result.evaluations = 80;
    result.evaluations_to_best = 60;
    result.seconds_to_best = 0.25;
    result.seconds = 0.5;
    result.curve = {{0, 14, 15, 16, 20, 0.1}, {1, 13.5, 14, 15, 40, 0.2}, {2, cost, 13, 14, 60, 0.25}};
    return result;
}

TEST_F(StoreTest, ResultsSurviveReopeningAndATaskIsStoredOnce)
{
    const std::filesystem::path file = folder_ / "s.sqlite";
    {
        // The block closes this store, so what is read afterwards comes from the file and not from
        // the open object.
        Store store(file);
        const std::int64_t study = store.begin_study({"first", "plan", "rcplan study run", "0.1", "host", "now"});
        EXPECT_TRUE(store.add(study, sample_task(0), sample_result(12.5)));
        EXPECT_TRUE(store.add(study, sample_task(1), sample_result(12.75)));
        // A second result for a stored task is turned down by the return value, not by an
        // exception, and the first stays: the cost read back below is 12.5, not 99.
        EXPECT_FALSE(store.add(study, sample_task(0), sample_result(99)));
    }
    Store store(file, false);
    EXPECT_EQ(store.finished(), (std::set<TaskIdentity>{identity_of(sample_task(0)), identity_of(sample_task(1))}));
    const std::vector<StoredRun> runs = store.runs(true);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].study, "first");
    EXPECT_EQ(runs[0].task.arguments, sample_task(0).arguments);
    EXPECT_EQ(runs[0].task.seed, 4000000000u);
    EXPECT_EQ(runs[0].result.best_cost, 12.5);
    EXPECT_EQ(runs[1].result.best_cost, 12.75);
    ASSERT_EQ(runs[1].result.curve.size(), 3u);
    EXPECT_EQ(runs[1].result.curve[2].minimum, 12.75);
    EXPECT_EQ(runs[1].result.curve[1].evaluations, 40);
    EXPECT_EQ(store.studies().size(), 1u);
}

TEST_F(StoreTest, MergeTakesTheUnionAndRefusesResultsThatDisagree)
{
    Store a(folder_ / "a.sqlite");
    Store b(folder_ / "b.sqlite");
    Store into(folder_ / "into.sqlite");
    const std::int64_t in_a = a.begin_study({"a", "", "", "", "", ""});
    const std::int64_t in_b = b.begin_study({"b", "", "", "", "", ""});
    a.add(in_a, sample_task(0), sample_result(12.5));
    a.add(in_a, sample_task(1), sample_result(12.75));
    TaskResult slower = sample_result(12.75);
    slower.seconds = 9;  // timings may differ
    b.add(in_b, sample_task(1), slower);
    b.add(in_b, sample_task(2), sample_result(13));
    EXPECT_EQ(into.merge_from(a), 2u);
    // Of b's two tasks, repetition 1 is already there with a result that differs only in its
    // seconds, so it neither conflicts nor counts; only repetition 2 is added.
    EXPECT_EQ(into.merge_from(b), 1u);
    EXPECT_EQ(into.runs(false).size(), 3u);
    EXPECT_EQ(into.runs(false)[2].study, "b");
    EXPECT_EQ(into.runs(true)[2].result.curve.size(), 3u);

    Store odd(folder_ / "odd.sqlite");
    const std::int64_t in_odd = odd.begin_study({"odd", "", "", "", "", ""});
    // Repetition 3 conflicts with nothing and could be merged alone. It is here so that the count
    // of 3 at the end proves a merge writes all of a source or none of it.
    odd.add(in_odd, sample_task(3), sample_result(14));
    odd.add(in_odd, sample_task(2), sample_result(13.5));  // the same task, another result
    try {
        into.merge_from(odd);
        ADD_FAILURE() << "merged a disagreeing result";
    } catch (const StoreError& error) {
        EXPECT_THAT(error.what(), HasSubstr("disagrees"));
        EXPECT_THAT(error.what(), HasSubstr("repetition 2"));
    }
    EXPECT_EQ(into.runs(false).size(), 3u);  // nothing of it was written
}

TEST_F(StoreTest, ForeignDamagedOrOtherVersionFilesAreRefused)
{
    const std::filesystem::path foreign = folder_ / "foreign.sqlite";
    {
        SQLite::Database database(foreign.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        database.exec("CREATE TABLE cities (name TEXT)");
    }
    // Another program's store with a meta table and a schema version of its own.
    const std::filesystem::path other_meta = folder_ / "other_meta.sqlite";
    {
        SQLite::Database database(other_meta.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // The version here is 1, the one this program reads, so the version check alone would let
        // the file pass; the missing table 'studies' has to give it away.
        database.exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                      "INSERT INTO meta VALUES ('schema_version', '1'); CREATE TABLE records (id INTEGER)");
    }
    const std::filesystem::path damaged = folder_ / "damaged.sqlite";
    std::ofstream(damaged) << "this is not a database, only text long enough to look like a header........";
    const std::filesystem::path newer = folder_ / "newer.sqlite";
    {
        Store store(newer);
    }
    {
        SQLite::Database database(newer.string(), SQLite::OPEN_READWRITE);
        // A real store is made first and only its version changed, so nothing but the number 99
        // can be the reason for the refusal.
        database.exec("UPDATE meta SET value = '99' WHERE key = 'schema_version'");
    }
    const std::vector<std::pair<std::filesystem::path, std::string>> cases{
        {foreign, "not a study store"},
        {other_meta, "is an SQLite file of something else, not a study store (it has no table 'studies')"},
        {damaged, "damaged.sqlite"},
        {newer, "has schema version 99; this program reads version 1"},
        {folder_, "is not a regular file"},
        {folder_ / "missing.sqlite", "does not exist"},
    };
    // The second argument false opens a store without creating it, which is why a missing file is
    // an error here. Each message is matched in part, since the folder's path varies.
    for (const auto& [file, message] : cases) {
        try {
            Store store(file, false);
            ADD_FAILURE() << "opened " << file;
        } catch (const StoreError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message)) << file;
        }
    }
}

// Binary mode keeps the bytes as they are on disk, so that two reads can be compared exactly.
std::string bytes_of(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Another program's SQLite files, and stores this one does not read, are refused
// by a store opened for writing with not a byte of them changed (the journal mode
// lives in the file's header) and nothing made beside them.
TEST_F(StoreTest, FilesRefusedForWritingAreLeftUnchanged)
{
    const std::filesystem::path foreign = folder_ / "foreign.sqlite";
    {
        SQLite::Database database(foreign.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        database.exec("CREATE TABLE cities (name TEXT); INSERT INTO cities VALUES ('Opole')");
    }
    // A file with a meta table and all four table names but of another version.
    const std::filesystem::path newer = folder_ / "newer.sqlite";
    {
        SQLite::Database database(newer.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        database.exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                      "INSERT INTO meta VALUES ('schema_version', '2'); CREATE TABLE studies (id INTEGER);"
                      "CREATE TABLE tasks (id INTEGER); CREATE TABLE results (id INTEGER);"
                      "CREATE TABLE curves (id INTEGER)");
    }
    const std::filesystem::path garbage = folder_ / "garbage.sqlite";
    std::ofstream(garbage) << std::string(4096, 'x');
    for (const std::filesystem::path& file : {foreign, newer, garbage}) {
        // The bytes are taken after the writing database has closed and before either kind of
        // opening, so one comparison covers both.
        const std::string before = bytes_of(file);
        EXPECT_THROW(Store store(file), StoreError) << file;
        EXPECT_THROW(Store store(file, false), StoreError) << file;
        EXPECT_EQ(bytes_of(file), before) << file;
        // Switching a database to write-ahead logging changes its header and can leave a file
        // ending in -wal beside it, so a refusal must come before that switch.
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal")) << file;
    }
}

// A merge repeated adds nothing; a source with two studies of one name keeps
// each task with its own study.
TEST_F(StoreTest, AMergeRepeatedAddsNothingAndStudiesKeepTheirTasks)
{
    Store source(folder_ / "source.sqlite");
    // Name, version and host are the same, while plan, command and start differ; matching studies
    // by name alone would fold the two into one.
    const std::int64_t first = source.begin_study({"same", "plan a", "rcplan study run a", "1", "host", "monday"});
    const std::int64_t second = source.begin_study({"same", "plan b", "rcplan study run b", "1", "host", "tuesday"});
    source.add(first, sample_task(0), sample_result(12.5));
    source.add(second, sample_task(1), sample_result(12.75));

    Store into(folder_ / "into.sqlite");
    EXPECT_EQ(into.merge_from(source), 2u);
    EXPECT_EQ(into.merge_from(source), 0u);
    Store other(folder_ / "other.sqlite");
    other.merge_from(source);
    // The same runs arrive by way of another store and still add nothing, so a repeat is
    // recognised by its content and not by the store it comes from.
    EXPECT_EQ(into.merge_from(other), 0u);
    const std::vector<StudyInfo> studies = into.studies();
    ASSERT_EQ(studies.size(), 2u);
    EXPECT_EQ(studies[0].started, "monday");
    EXPECT_EQ(studies[1].started, "tuesday");
    const std::vector<StoredRun> runs = into.runs(false);
    ASSERT_EQ(runs.size(), 2u);
    // Ids are compared with those the target store gives its own studies, not with the ids in the
    // source.
    EXPECT_EQ(runs[0].study_id, studies[0].id);
    EXPECT_EQ(runs[1].study_id, studies[1].id);

    // Sources that disagree with each other write nothing, whichever came first.
    Store one(folder_ / "one.sqlite");
    Store two(folder_ / "two.sqlite");
    one.add(one.begin_study({"one", "", "", "", "", ""}), sample_task(5), sample_result(14));
    two.add(two.begin_study({"two", "", "", "", "", ""}), sample_task(5), sample_result(14.5));
    // The target holds neither result, so the conflict, 14 against 14.5, is between the sources.
    // Merging them one after the other would leave the first behind and make three runs; the list
    // has to be checked as a whole before anything is written.
    EXPECT_THROW(into.merge_from({&one, &two}), StoreError);
    EXPECT_EQ(into.runs(false).size(), 2u);
    EXPECT_EQ(into.studies().size(), 2u);
}

// A store whose rows no study wrote is refused naming the store, not with a JSON
// parser's message.
TEST_F(StoreTest, ADamagedRowIsRefusedNamingTheStore)
{
    const std::filesystem::path file = folder_ / "s.sqlite";
    {
        Store store(file);
        store.add(store.begin_study({"a", "", "", "", "", ""}), sample_task(0), sample_result(12.5));
    }
    {
        SQLite::Database database(file.string(), SQLite::OPEN_READWRITE);
        // The text is an object where a list belongs and also lacks its closing brace, so parsing
        // itself fails and the store has to turn that failure into its own error.
        database.exec("UPDATE tasks SET arguments = '{\"not\": \"a list\"'");
    }
    try {
        Store(file, false).runs(false);
        ADD_FAILURE() << "read a damaged row";
    } catch (const StoreError& error) {
        // The 1 is not the repetition, which is 0 for this task.
        EXPECT_THAT(error.what(), HasSubstr("s.sqlite' is damaged: the options of task 1 are no list of texts"));
    }
}

} // namespace
} // namespace rcplan::study
