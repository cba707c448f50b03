/*
 * Runs HistoryStore on real SQLite files in temporary folders and checks that records, their
 * points and their origins survive closing and reopening. Many tests also open a second SQLite
 * connection to the same file, to prepare, damage or count rows that the store's own methods would
 * not show. record() always builds the same record from the same arguments, so expect_same can
 * compare what was read with a freshly built one. One test needs another process that opens the
 * store; for it the test program starts itself again with an environment variable set, and the
 * initialiser of outside_reader then does the work and exits.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <tuple>

#include "experiment/history_store.h"
#include "experiment/record_fields.h"
#include "tests/support/temporary_folder.h"

namespace rcplan {
namespace {

// When started with RCPLAN_OUTSIDE_STORE set, this test program is another
// program that opens that store, reads it and closes it, before any test runs.
const bool outside_reader = [] {
    if (const char* file = std::getenv("RCPLAN_OUTSIDE_STORE")) {
        {
            // The block around the database closes it before _Exit, which runs no destructors.
            // That close matters, since SQLite removes the write-ahead log when the last
            // connection it knows of goes.
            SQLite::Database database(file, SQLite::OPEN_READWRITE);
            // Opening alone does not read the file, as SQLite puts that off until the first
            // statement. The count forces it to take its locks and look at the contents.
            database.execAndGet("SELECT count(*) FROM records");
        }
        // Status 0 tells the parent that the read worked. An exception thrown before this point
        // would escape an initialiser and end the process through std::terminate instead.
        std::_Exit(0);
    }
    return false;
}();

// Opens and closes the store from another process (a fresh one: a forked copy of
// this process would share its SQLite's knowledge of the open files).
int open_from_another_program(const std::filesystem::path& file)
{
    const pid_t child = fork();
    if (child == 0) {
        // Set after the fork, so only the child's environment changes and the parent's later
        // children are not affected.
        setenv("RCPLAN_OUTSIDE_STORE", file.c_str(), 1);
        // /proc/self/exe is the running test program itself. Exec replaces the whole process
        // image, so SQLite begins there with no memory of files this process has open.
        execl("/proc/self/exe", "/proc/self/exe", static_cast<char*>(nullptr));
        // execl returns only when it failed. Without this exit the forked copy would carry on with
        // the parent's tests.
        std::_Exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // -1 stands for a child ended by a signal, as after std::terminate, so the caller can treat
    // everything but 0 as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using Kind = HistoryStoreError::Kind;

// Every field set to a text of its own, so a field written to or read from the wrong
// column shows.
eksperyment record(int number, int points)
{
    // The number goes into the text fields as a suffix and the points set the length of stats.
    // Tests rely on equal arguments giving equal records.
    eksperyment r;
    // 10.0 / 3 and 0.1 have no exact binary form and 1e300 is huge, so a cost that is rounded or
    // passed through a short decimal text on its way to the file no longer compares equal.
    for (int g = 0; g < points; ++g)
        r.stats.push_back({g, 10.0 / 3 + g, 0.1 + number, 1e300 - g});
    const std::string n = std::to_string(number);
    r.method = number % 2 ? RunMethod::tabu : RunMethod::ga;
    r.population_size = "pop" + n;
    r.iteration_count = std::to_string(points);
    r.network_size = "size" + n;
    r.mutation_probability = "0,05" + n;
    r.crossover_probability = "0,8" + n;
    r.unused_8 = "u8" + n;
    r.unused_9 = "u9" + n;
    r.unused_10 = "u10" + n;
    r.unused_11 = "u11" + n;
    r.selection_mode = "Z elitą" + n;
    r.unused_13 = "u13" + n;
    r.elite_size = "10% populacji" + n;
    r.selection_method = "rankingowa" + n;
    r.best_layout = "0110" + n;
    r.best_cost = "41,25" + n;
    r.best_generation = "3" + n;
    r.neighbourhood_size = "zbior" + n;
    r.initial_set_size = "5" + n;
    r.neighbourhood_operator = "2 komórki" + n;
    r.tabu_interval = "7" + n;
    r.elapsed_time = "00:00:0" + n;
    r.evaluations = "4000" + n;
    r.cost_model = "literature" + n;
    // Odd numbers leave the field empty and even ones fill it, so both forms pass through the
    // store.
    r.completed_count = number % 2 ? "" : std::to_string(points);
    return r;
}

// The tuple holds references into r, so it may be used only while r lives. It leaves out stats,
// which expect_same compares separately. A field added to eksperyment is compared only once it is
// listed here.
auto texts(const eksperyment& r)
{
    return std::tie(r.method, r.population_size, r.iteration_count, r.network_size, r.mutation_probability,
                    r.crossover_probability, r.unused_8, r.unused_9, r.unused_10, r.unused_11, r.selection_mode,
                    r.unused_13, r.elite_size, r.selection_method, r.best_layout, r.best_cost, r.best_generation,
                    r.neighbourhood_size, r.initial_set_size, r.neighbourhood_operator, r.tabu_interval,
                    r.elapsed_time, r.evaluations, r.cost_model, r.completed_count);
}

// Compares the costs with ==, which no NaN passes, so a record holding NaN needs checks of its
// own.
void expect_same(const eksperyment& read, const eksperyment& written)
{
    EXPECT_TRUE(texts(read) == texts(written)) << record_method_text(written) << " " << written.population_size;
    // Ends this helper when the lengths differ, so the loop never indexes past the shorter list.
    // The calling test goes on after it.
    ASSERT_EQ(read.stats.size(), written.stats.size());
    for (std::size_t k = 0; k < read.stats.size(); ++k) {
        EXPECT_EQ(read.stats[k].generation, written.stats[k].generation);
        // Bit for bit, as the window drew them.
        EXPECT_EQ(read.stats[k].minimum, written.stats[k].minimum);
        EXPECT_EQ(read.stats[k].average, written.stats[k].average);
        EXPECT_EQ(read.stats[k].maximum, written.stats[k].maximum);
    }
}

// Returns the raw bytes, or an empty string when the file cannot be opened.
std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(HistoryStore, RecordsOfEarlierStartsComeBackWhole)
{
    testing::TemporaryFolder folder;
    const auto file = folder / "historia.sqlite";
    // Many points, a few and none at all, since a record without points must come back too.
    const eksperyment first = record(0, 200), second = record(1, 3), third = record(2, 0);
    {
        // Each HistoryStore object counts as one start. Leaving the block closes it, and the next
        // one built on the same file sees these records as earlier ones.
        HistoryStore store(file);
        EXPECT_EQ(store.current_start(), 0);  // no start is recorded before its first record
        store.add(first, "2026-01-02T03:04:05Z");
        store.add(second, "ignored: the start is recorded once");
        EXPECT_TRUE(store.earlier_records().empty());
        EXPECT_EQ(store.all_records().size(), 2u);
    }
    {
        HistoryStore store(file);
        const std::vector<StoredRecord> earlier = store.earlier_records();
        ASSERT_EQ(earlier.size(), 2u);
        expect_same(earlier[0].record, first);
        expect_same(earlier[1].record, second);
        EXPECT_EQ(earlier[0].started, "2026-01-02T03:04:05Z");
        // Both were added through one store object, so they belong to the same start, whose time
        // came from the first add.
        EXPECT_EQ(earlier[1].start_id, earlier[0].start_id);
        store.add(third, "2026-01-03T00:00:00Z");
        // The records of this start stay out of the earlier ones.
        EXPECT_EQ(store.earlier_records().size(), 2u);
        // Adding the third record has created a start of its own, with a new id.
        EXPECT_NE(store.current_start(), earlier[0].start_id);
        // The fields alone, and the points of one record when asked.
        const std::vector<StoredRecord> fields_only = store.earlier_records(false);
        ASSERT_EQ(fields_only.size(), 2u);
        EXPECT_TRUE(fields_only[0].record.stats.empty());
        EXPECT_TRUE(texts(fields_only[0].record) == texts(first));
        eksperyment with_points = fields_only[0].record;
        // The fields read without points, joined with the points asked for by record id, must
        // equal the record from a full read.
        with_points.stats = store.points(fields_only[0].id);
        expect_same(with_points, first);
    }
    HistoryStore store(file);
    const std::vector<StoredRecord> earlier = store.earlier_records();
    // The third record now counts as earlier as well, placed after the two older ones and under
    // its own start.
    ASSERT_EQ(earlier.size(), 3u);
    expect_same(earlier[2].record, third);
    EXPECT_EQ(earlier[2].started, "2026-01-03T00:00:00Z");
    EXPECT_NE(earlier[2].start_id, earlier[0].start_id);
}

// A record's origin (its seed, seed policy and network) comes back with it; a store
// of the first version, which had none, opens brought up to the present one, its
// records whole with empty origins, and takes records with origins after them.
TEST(HistoryStore, OriginsAreKeptAndAStoreOfTheFirstVersionOpens)
{
    testing::TemporaryFolder folder;
    const auto file = folder / "v1.sqlite";
    const eksperyment old_record = record(3, 4);
    {
        // Builds the old layout by hand through plain SQL, because the store itself creates only
        // the present one.
        SQLite::Database database(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        std::string columns = "method TEXT NOT NULL";
        std::string marks = "?";
        // Column names and placeholders grow in the same loop, with the method ahead of them. The
        // insert below lists its columns in the same order, which keeps names and bound values in
        // step.
        for (const RecordField& field : record_fields) {
            columns += std::string(", ") + field.name + " TEXT NOT NULL";
            marks += ", ?";
        }
        database.exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                      "CREATE TABLE starts (id INTEGER PRIMARY KEY, started TEXT NOT NULL);"
                      "CREATE TABLE records (id INTEGER PRIMARY KEY, start_id INTEGER NOT NULL REFERENCES starts(id), " +
                      columns +
                      ");"
                      "CREATE TABLE points (record_id INTEGER NOT NULL REFERENCES records(id),"
                      " position INTEGER NOT NULL, generation INTEGER NOT NULL,"
                      " minimum REAL, average REAL, maximum REAL, PRIMARY KEY (record_id, position)) WITHOUT ROWID;"
                      "INSERT INTO meta VALUES ('content', 'rcplan experiment history');"
                      "INSERT INTO meta VALUES ('schema_version', '1');"
                      "INSERT INTO starts VALUES (1, '2025-05-05T05:05:05Z');");
        SQLite::Statement insert(database, "INSERT INTO records (start_id, method, " + [] {
            std::string names;
            for (const RecordField& field : record_fields)
                names += (names.empty() ? "" : ", ") + std::string(field.name);
            return names;
        }() + ") VALUES (1, " + marks + ")");
        insert.bind(1, std::string(record_method_text(old_record)));
        // SQLite numbers parameters from 1 and the method takes the first, so field k goes to
        // parameter k + 2.
        for (std::size_t k = 0; k < record_fields.size(); ++k)
            insert.bind(static_cast<int>(k) + 2, old_record.*record_fields[k].member);
        insert.exec();
        for (std::size_t k = 0; k < old_record.stats.size(); ++k) {
            SQLite::Statement point(database, "INSERT INTO points VALUES (1, ?, ?, ?, ?, ?)");
            point.bind(1, static_cast<std::int64_t>(k));
            point.bind(2, old_record.stats[k].generation);
            point.bind(3, old_record.stats[k].minimum);
            point.bind(4, old_record.stats[k].average);
            point.bind(5, old_record.stats[k].maximum);
            point.exec();
        }
    }
    // 4000000000 is above 2147483647, the largest signed 32-bit value, and the file name has
    // letters outside ASCII; both have to come back unchanged.
    const RunOrigin loaded{"4000000000", "fixed", "file", "sieć ąę.txt", "fnv1a64:0123456789abcdef"};
    // Leaves its last two values empty, so a partly filled origin is told apart from the wholly
    // empty one of an old record.
    const RunOrigin drawn{"1", "continue", "random", "", ""};
    {
        HistoryStore store(file);
        const std::vector<StoredRecord> earlier = store.earlier_records();
        ASSERT_EQ(earlier.size(), 1u);
        expect_same(earlier[0].record, old_record);
        EXPECT_EQ(earlier[0].origin, RunOrigin{});
        store.add(record(4, 2), "2026-01-01T00:00:00Z", loaded);
        store.add(record(5, 2), "2026-01-01T00:00:00Z", drawn);
    }
    // Read through a separate connection after the store has closed, so this shows the version
    // that was written to the file.
    EXPECT_EQ(SQLite::Database(file.string()).execAndGet("SELECT value FROM meta WHERE key = 'schema_version'").getString(),
              std::to_string(history_store_schema_version));
    // Opened once more, now at the present version: the old record must still be whole next to the
    // new ones.
    HistoryStore store(file);
    const std::vector<StoredRecord> all = store.all_records();
    ASSERT_EQ(all.size(), 3u);
    expect_same(all[0].record, old_record);
    expect_same(all[1].record, record(4, 2));
    EXPECT_EQ(all[0].origin, RunOrigin{});
    EXPECT_EQ(all[1].origin, loaded);
    EXPECT_EQ(all[2].origin, drawn);
}

// The method is kept as the text the program always wrote: its name in the record,
// or nothing for a record whose method never filled it.
TEST(HistoryStore, MethodsAreKeptAsTheirRecordNames)
{
    testing::TemporaryFolder folder;
    const auto file = folder / "h.sqlite";
    struct Case {
        std::optional<RunMethod> method;
        const char* text;
    };
    const Case cases[] = {
        {RunMethod::ga, "Algorytm genetyczny"},
        {RunMethod::tabu, "Przeszukiwanie z Tabu"},
        {RunMethod::solve, "Rozwiązanie najlepsze"},
        {std::nullopt, ""},
    };
    {
        HistoryStore store(file);
        for (const Case& c : cases) {
            eksperyment r = record(0, 1);
            r.method = c.method;
            store.add(r, "t");
        }
    }
    {
        SQLite::Database database(file.string());
        // Looks at the stored text itself, which the store's own reading would already have turned
        // back into a RunMethod. Ordering by id gives the order of the cases.
        SQLite::Statement query(database, "SELECT method FROM records ORDER BY id");
        for (const Case& c : cases) {
            ASSERT_TRUE(query.executeStep());
            EXPECT_EQ(query.getColumn(0).getString(), c.text);
        }
        // One row per case and none beyond them.
        EXPECT_FALSE(query.executeStep());
    }
    const std::vector<StoredRecord> read = HistoryStore(file).earlier_records();
    // Has to hold before the loop, which uses k to index both read and cases.
    ASSERT_EQ(read.size(), std::size(cases));
    for (std::size_t k = 0; k < read.size(); ++k) {
        SCOPED_TRACE(cases[k].text);
        EXPECT_EQ(read[k].record.method, cases[k].method);
    }
}

// A stored method that is no method's name is a damaged record: every read of the
// records is refused with a message naming the record and its text, and the store
// is left as it was, its other records whole once the record is mended.
TEST(HistoryStore, RefusesARecordWhoseMethodIsNoMethod)
{
    testing::TemporaryFolder folder;
    // Near misses of the real names: a short form, another capital letter, a trailing space and a
    // longer text starting with a real name. Only an exact match may count as a method. The last
    // holds a quote and SQL words and has to appear in the message unchanged.
    const char* bad_texts[] = {"ga", "Algorytm Genetyczny", "Algorytm genetyczny ",
                               "Rozwiązanie najlepsze w zadanym czasie", "x'); DROP TABLE records; --"};
    for (const char* bad : bad_texts) {
        SCOPED_TRACE(bad);
        const auto file = folder / "h.sqlite";
        // Each round starts from a new store. On the first round there is nothing to remove, which
        // is not an error.
        std::filesystem::remove(file);
        std::int64_t damaged = 0;
        {
            HistoryStore store(file);
            store.add(record(0, 2), "t");
            // add returns the record's id, which the update below uses to damage just this row and
            // which the message must name.
            damaged = store.add(record(1, 3), "t");
            store.add(record(2, 1), "t");
        }
        {
            SQLite::Database database(file.string(), SQLite::OPEN_READWRITE);
            SQLite::Statement update(database, "UPDATE records SET method = ? WHERE id = ?");
            update.bind(1, bad);
            update.bind(2, damaged);
            // Exactly one row has to change, or the rest of the round would test an undamaged
            // store.
            ASSERT_EQ(update.exec(), 1);
        }
        // Taken before the store opens, so the comparison further down covers the opening as well
        // as the refused reads.
        const std::string before = contents(file);
        HistoryStore store(file);
        // The third read fetches no points, yet it must check the method just the same.
        const std::function<void()> reads[] = {[&] { store.all_records(); },
                                               [&] { store.earlier_records(); },
                                               [&] { store.earlier_records(false); }};
        for (const auto& read : reads) {
            try {
                read();
                ADD_FAILURE() << "read";
            } catch (const HistoryStoreError& error) {
                EXPECT_EQ(error.kind(), Kind::database);
                EXPECT_EQ(error.file(), file);
                EXPECT_EQ(error.reason(), "record " + std::to_string(damaged) + " is damaged: its method '" + bad +
                                              "' is none of 'Algorytm genetyczny', 'Przeszukiwanie z Tabu', "
                                              "'Rozwiązanie najlepsze'");
            }
        }
        EXPECT_EQ(contents(file), before);
        // The points of a record are still read alone.
        EXPECT_EQ(store.points(damaged).size(), 3u);

        // Mends the row through another connection while the store stays open, so the next read
        // succeeds only if the store looks at the file again.
        SQLite::Database(file.string(), SQLite::OPEN_READWRITE)
            .exec("UPDATE records SET method = 'Przeszukiwanie z Tabu' WHERE id = " + std::to_string(damaged));
        const std::vector<StoredRecord> mended = store.all_records();
        ASSERT_EQ(mended.size(), 3u);
        // The nested choice repeats the point counts given to add above: 2, 3 and 1.
        for (int k = 0; k < 3; ++k)
            expect_same(mended[static_cast<std::size_t>(k)].record, record(k, k == 0 ? 2 : k == 1 ? 3 : 1));
    }
}

TEST(HistoryStore, CostsThatAreNoNumberAreKept)
{
    testing::TemporaryFolder folder;
    eksperyment r = record(0, 2);
    // SQLite stores a bound NaN as NULL, so reading has to turn the NULL back into NaN. Infinity
    // is kept as an ordinary REAL.
    r.stats[1].average = std::nan("");
    r.stats[1].maximum = INFINITY;
    HistoryStore(folder / "h.sqlite").add(r, "t");
    const std::vector<StoredRecord> read = HistoryStore(folder / "h.sqlite").earlier_records();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].record.stats.size(), 2u);
    EXPECT_TRUE(std::isnan(read[0].record.stats[1].average));
    EXPECT_EQ(read[0].record.stats[1].maximum, INFINITY);
}

TEST(HistoryStore, RemoveTakesTheRecordsAndTheirPoints)
{
    testing::TemporaryFolder folder;
    const auto file = folder / "h.sqlite";
    HistoryStore store(file);
    const std::int64_t a = store.add(record(0, 5), "t");
    const std::int64_t b = store.add(record(1, 4), "t");
    const std::int64_t c = store.add(record(2, 3), "t");
    // 9999 belongs to no record. An unknown id is passed over, and the known ones beside it are
    // still removed.
    store.remove({a, c, 9999});
    const std::vector<StoredRecord> left = store.all_records();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, b);
    expect_same(left[0].record, record(1, 4));
    SQLite::Database database(file.string());
    // 5 + 4 + 3 = 12 points were written and only the 4 of record b may be left. They are counted
    // in the table itself, because points without a record would not show in all_records().
    EXPECT_EQ(database.execAndGet("SELECT count(*) FROM points").getInt(), 4);
}

TEST(HistoryStore, AnEmptyFileBecomesAStore)
{
    testing::TemporaryFolder folder;
    const auto file = folder / "empty.sqlite";
    // Creates a file of zero bytes and closes it at once. The braces matter: with parentheses this
    // line would declare a variable named file.
    std::ofstream{file};
    HistoryStore(file).add(record(0, 1), "t");
    EXPECT_EQ(HistoryStore(file).earlier_records().size(), 1u);
}

// Files that are no history store: each refused with its kind, and left as they were.
TEST(HistoryStore, RefusesWhatIsNoHistoryStore)
{
    testing::TemporaryFolder folder;
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        Kind kind;
        const char* reason;
    };
    // The cases run from bytes without an SQLite header, through a valid database with other
    // tables, to one that has a meta table and a version but no content entry, which therefore
    // does not count as a history store. The other version is a real store altered afterwards, so
    // its version number is the only thing wrong with it. That case needs 7 to remain a version
    // the store does not know.
    const Case cases[] = {
        {"damaged",
         [](const std::filesystem::path& f) { std::ofstream(f, std::ios::binary) << std::string(5000, '\x07'); },
         Kind::database, "not a database"},
        {"foreign",
         [](const std::filesystem::path& f) {
             SQLite::Database(f.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
                 .exec("CREATE TABLE customers (name TEXT); INSERT INTO customers VALUES ('x')");
         },
         Kind::foreign, "something else"},
        {"another program's meta",
         [](const std::filesystem::path& f) {
             SQLite::Database(f.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
                 .exec("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                       "INSERT INTO meta VALUES ('schema_version', '1')");
         },
         Kind::foreign, "something else"},
        {"other version",
         [](const std::filesystem::path& f) {
             // A temporary store that creates the file and closes at the end of this statement,
             // before the next connection changes it. Parentheses would make this a declaration of
             // f.
             HistoryStore{f};
             SQLite::Database(f.string(), SQLite::OPEN_READWRITE)
                 .exec("UPDATE meta SET value = '7' WHERE key = 'schema_version'");
         },
         Kind::other_version, "schema version 7"},
        {"folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }, Kind::not_a_file,
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / (std::string(c.name) + ".sqlite");
        c.make(file);
        // A folder has no contents to compare, so it gets an empty text here and is left out of
        // the check at the end.
        const std::string before = std::filesystem::is_regular_file(file) ? contents(file) : "";
        try {
            HistoryStore store(file);
            ADD_FAILURE() << "opened";
        } catch (const HistoryStoreError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.file(), file);
            // Looks for a part of the reason only, so the wording around it may change; the kind
            // above is compared exactly.
            EXPECT_NE(error.reason().find(c.reason), std::string::npos) << error.reason();
            EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos);
        }
        if (std::filesystem::is_regular_file(file)) {
            EXPECT_EQ(contents(file), before);
        }
    }
}

TEST(HistoryStore, AFailedWriteLeavesTheStoreAsItWas)
{
    testing::TemporaryFolder folder;
    const auto file = folder / "h.sqlite";
    HistoryStore store(file);
    // Dropped by another connection after the store has opened, so opening succeeds and the
    // failure comes only when add has to write the record's three points.
    SQLite::Database(file.string(), SQLite::OPEN_READWRITE).exec("DROP TABLE points");
    EXPECT_THROW(store.add(record(0, 3), "t"), HistoryStoreError);
    // The failed add would have been the first of this start. Neither the start nor the record may
    // remain, in the object or in the tables, or a later start would find a record without its
    // points.
    EXPECT_EQ(store.current_start(), 0);
    SQLite::Database database(file.string());
    EXPECT_EQ(database.execAndGet("SELECT count(*) FROM records").getInt(), 0);
    EXPECT_EQ(database.execAndGet("SELECT count(*) FROM starts").getInt(), 0);
}

// The window keeps its store for the whole start, and anything else in the same
// process that opens and closes the store's files (a file dialog telling the
// kinds of the files in the store's folder) drops SQLite's locks on them. Another
// program that then opens the store must not take it for unused and delete its
// log: the records written after that survive the program being killed.
TEST(HistoryStore, RecordsSurviveAForeignReadAndAKill)
{
    testing::TemporaryFolder folder;
    const auto file = folder / "h.sqlite";
    // The store lives in a child process, which can end without closing it. The parent then opens
    // the file as a later start of the program would.
    const pid_t child = fork();
    if (child == 0) {
        HistoryStore store(file);
        store.add(record(0, 2), "t");
        // The database, its write-ahead log and its shared-memory file. When a process closes any
        // descriptor of a file, POSIX drops all the locks that process holds on it, even those
        // taken through another descriptor; here the stream's destructor does so in every round.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::ifstream in(file.string() + suffix);
            in.get();
        }
        // If the other program could not run or read the store, the child ends with 3, which the
        // parent's check of the status then shows.
        if (open_from_another_program(file) != 0)
            std::_Exit(3);
        // The write that is at stake: had the other program removed the log on closing, this
        // record would go into a file that no longer has a name and be lost with the process.
        store.add(record(1, 2), "t");
        std::_Exit(0);  // killed: nothing closed
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Opening after the child's end makes SQLite recover what is still in the log, so both records
    // have to be there.
    const std::vector<StoredRecord> kept = HistoryStore(file).all_records();
    ASSERT_EQ(kept.size(), 2u);
    // The layout carries the record's number, so this tells the second record from the first.
    EXPECT_EQ(kept[1].record.best_layout, record(1, 2).best_layout);
    EXPECT_EQ(kept[1].record.stats.size(), 2u);
}

} // namespace
} // namespace rcplan
