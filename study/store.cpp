/*
 * Keeps finished study tasks in one SQLite file and reads, checks and merges such files. A
 * connection is opened for writing or for reading, and either way the file must prove to be a
 * study store before it is used. A task's row, result and curve go in together within one
 * transaction, so a task row found later stands for a finished run. Merging first compares every
 * run of all sources in memory and only then writes, through the same insertion code that adds a
 * single task. SQLite errors raised inside a public operation leave it as StoreError naming the
 * file.
 */
#include "study/store.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

namespace rcplan::study {

namespace {

// The UNIQUE constraint on tasks covers the same four values as TaskIdentity, and add_unlocked
// relies on it to recognise a task already stored, so the two must change together. The key of
// curves starts with task_id and, being WITHOUT ROWID, keeps the points of one task next to each
// other in step order, which is how runs() asks for them. A change to these tables needs a new
// store_schema_version, or check_store would accept files laid out differently.
constexpr const char* schema = R"sql(
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE studies (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    plan_text TEXT NOT NULL,
    command_line TEXT NOT NULL,
    program_version TEXT NOT NULL,
    machine TEXT NOT NULL,
    started TEXT NOT NULL);
CREATE TABLE tasks (
    id INTEGER PRIMARY KEY,
    study_id INTEGER NOT NULL REFERENCES studies(id),
    setting_key TEXT NOT NULL,
    method TEXT NOT NULL,
    arguments TEXT NOT NULL,
    network_name TEXT NOT NULL,
    network_hash TEXT NOT NULL,
    network_file TEXT NOT NULL,
    repetition INTEGER NOT NULL,
    seed INTEGER NOT NULL,
    UNIQUE (setting_key, network_hash, repetition, seed));
CREATE TABLE results (
    task_id INTEGER PRIMARY KEY REFERENCES tasks(id),
    best_cost REAL NOT NULL,
    best_layout TEXT NOT NULL,
    best_generation INTEGER NOT NULL,
    evaluations INTEGER NOT NULL,
    evaluations_to_best INTEGER NOT NULL,
    seconds_to_best REAL NOT NULL,
    seconds REAL NOT NULL,
    stopped INTEGER NOT NULL);
CREATE TABLE curves (
    task_id INTEGER NOT NULL REFERENCES tasks(id),
    step INTEGER NOT NULL,
    minimum REAL NOT NULL,
    average REAL NOT NULL,
    maximum REAL NOT NULL,
    evaluations INTEGER NOT NULL,
    seconds REAL NOT NULL,
    PRIMARY KEY (task_id, step)) WITHOUT ROWID;
)sql";

std::string quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

} // namespace

// The order of the fields is that of the TaskIdentity tuple and of the columns finished() selects.
// Method, arguments and network name take no part: two tasks that differ only in these count as
// one.
TaskIdentity identity_of(const Task& task)
{
    return {task.setting_key, task.network_hash, task.repetition, task.seed};
}

namespace {

// The file as an SQLite URI that reads it as a file nothing changes: no lock, no
// shared-memory file beside it.
std::string immutable_uri(const std::filesystem::path& file)
{
    std::string uri = "file:";
    // These characters would end the path or be decoded within a URI: '?' starts the parameters,
    // '#' the fragment and '%' an escape. A file named "a#1" becomes "a%231".
    for (const char c : std::filesystem::absolute(file).string()) {
        // The cast matters where char is signed: a byte of a UTF-8 name would be negative there,
        // pass for a control character and be printed with more than two digits.
        if (c == '?' || c == '#' || c == '%' || static_cast<unsigned char>(c) < 0x20) {
            // Room for '%', two hexadecimal digits and the terminating zero.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
            uri += escape;
        } else {
            uri += c;
        }
    }
    // Appended after the loop, so that this '?' stays unescaped and starts the parameters.
    return uri + "?immutable=1";
}

// Opening a database does not yet read it; this query does. A file that is no database, or one
// that cannot be locked or read, therefore shows up here as an SQLite::Exception, which
// open_for_reading uses as its probe. An empty file is a valid database without tables and gives
// false.
bool has_tables(SQLite::Database& database)
{
    return database.execAndGet("SELECT count(*) FROM sqlite_master").getInt() != 0;
}

// Refuses a file that holds tables but is no study store of this version; reads only.
void check_store(SQLite::Database& database, const std::filesystem::path& file)
{
    if (!database.tableExists("meta"))
        throw StoreError("store " + quoted(file) + " is an SQLite file of something else, not a study store");
    // Another program's file may have a meta table too (the window's kept history
    // has one): a study store has all of its tables.
    for (const char* table : {"studies", "tasks", "results", "curves"})
        if (!database.tableExists(table))
            throw StoreError("store " + quoted(file) +
                             " is an SQLite file of something else, not a study store (it has no table '" + table +
                             "')");
    SQLite::Statement query(database, "SELECT value FROM meta WHERE key = 'schema_version'");
    // The table names alone match by now; a meta table without this row is refused rather than
    // taken for some default version.
    if (!query.executeStep())
        throw StoreError("store " + quoted(file) + " has no schema version");
    const std::string version = query.getColumn(0).getString();
    // Compared as text, so a value that is no number is refused with the same message instead of
    // failing in a conversion.
    if (version != std::to_string(store_schema_version))
        throw StoreError("store " + quoted(file) + " has schema version " + version + "; this program reads version " +
                         std::to_string(store_schema_version));
}

// Removes a store file this program made and could not set up, with SQLite's files beside it.
void remove_made_file(const std::filesystem::path& file)
{
    // When the size cannot be read, file_size returns the largest value of its type, which is not
    // 0 either, so a file that is already gone also ends here.
    std::error_code ignored;
    // The tables arrive in a single commit, so a set-up that failed before it leaves the file
    // empty. A file with contents was completed, by this process or by another one that created
    // the same store meanwhile, and must stay.
    if (std::filesystem::file_size(file, ignored) != 0)
        return;  // someone else's store by now
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file.string() + suffix, ignored);
}

} // namespace

Store::Store(const std::filesystem::path& file, bool create) : file_(file)
{
    std::error_code error;
    // Asked before SQLite opens the file, since opening for writing creates it. The answer later
    // decides whether a failed set-up may remove the file, so it must not be asked again after the
    // opening.
    const bool exists = std::filesystem::exists(file, error);
    if (!exists && !create)
        throw StoreError("store " + quoted(file) + " does not exist");
    if (exists && !std::filesystem::is_regular_file(file, error))
        throw StoreError("store " + quoted(file) + " is not a regular file");
    try {
        if (create)
            open_for_writing(exists);
        else
            open_for_reading();
    } catch (const SQLite::Exception& exception) {
        // The connection is closed before the files are removed, so that SQLite no longer holds
        // them or writes beside them.
        database_.reset();
        if (!exists)
            remove_made_file(file);
        throw StoreError("store " + quoted(file) + ": " + exception.what());
    } catch (...) {
        // Reached by the StoreErrors of check_store, among others: they name the file already and
        // pass on unchanged, after the same clean-up.
        database_.reset();
        if (!exists)
            remove_made_file(file);
        throw;
    }
}

void Store::open_for_writing(bool existed)
{
    // Creates an empty file when there is none; the tables follow below.
    database_ = std::make_unique<SQLite::Database>(file_.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // In milliseconds: a lock held by another process is waited for up to ten seconds before the
    // operation fails.
    database_->setBusyTimeout(10000);
    // Everything is checked before the first write: a foreign file stays as it was
    // (the journal mode, too, is written into the file's header).
    if (existed && has_tables(*database_)) {
        // Needs no write transaction: a store that has its tables is only read here.
        check_store(*database_, file_);
    } else {
        // Checked again under the write lock: another process may be creating the
        // same store at this moment.
        SQLite::Transaction transaction(*database_, SQLite::TransactionBehavior::IMMEDIATE);
        // IMMEDIATE takes the write lock at the start, so of two processes creating one store the
        // second waits, then finds the tables of the first and checks them instead of running the
        // schema again. An existing empty file is set up here as well.
        if (has_tables(*database_)) {
            check_store(*database_, file_);
        } else {
            // SQLite creates tables within the transaction, so other connections see all tables
            // and the version row together or none of them. An exception before the commit rolls
            // everything back.
            database_->exec(schema);
            SQLite::Statement insert(*database_, "INSERT INTO meta VALUES ('schema_version', ?)");
            insert.bind(1, std::to_string(store_schema_version));
            insert.exec();
        }
        transaction.commit();
    }
    // Comes after the commit because SQLite cannot switch to WAL inside a transaction. The mode
    // stays with the file, while the synchronous setting below holds for this connection only.
    database_->exec("PRAGMA journal_mode=WAL");
    // In WAL mode this does not sync the log at every commit: a killed process loses no committed
    // task, while a power failure may take back the latest ones without damaging the file.
    database_->exec("PRAGMA synchronous=NORMAL");
}

void Store::open_for_reading()
{
    database_ = std::make_unique<SQLite::Database>(file_.string(), SQLite::OPEN_READONLY);
    database_->setBusyTimeout(10000);
    try {
        // The result is not needed; the call forces the first read, so that a missing
        // shared-memory file is noticed here, where there is another way to open the store.
        has_tables(*database_);
    } catch (const SQLite::Exception& exception) {
        // A store in WAL mode is read through a shared-memory file beside it, which a
        // read-only folder cannot take. With no log left beside it (a store closed
        // cleanly, then archived), nothing else is writing it and the file alone
        // holds every task: it is read as a file nothing changes.
        std::error_code error;
        const std::filesystem::path log = file_.string() + "-wal";
        const int code = exception.getErrorCode();
        // The log may hold committed tasks that are not in the main file yet, and an immutable
        // connection ignores it. With a log present the error is passed on, as it is for other
        // error codes, rather than returning a store with tasks missing.
        if ((code != SQLITE_CANTOPEN && code != SQLITE_READONLY) || std::filesystem::exists(log, error))
            throw;
        database_ = std::make_unique<SQLite::Database>(immutable_uri(file_), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
    }
    // Unlike opening for writing, which fills an empty file, reading has nothing to offer from one
    // and refuses it.
    if (!has_tables(*database_))
        throw StoreError("store " + quoted(file_) + " is not a study store (it holds no tables)");
    check_store(*database_, file_);
    // A store this user may write is read through a connection that may: the last
    // connection to close removes the log and shared-memory files beside the store,
    // which a read-only one leaves behind. It writes nothing; the store is ours.
    const std::filesystem::path folder = std::filesystem::absolute(file_).parent_path();
    // The folder counts too, because SQLite creates and deletes its extra files there. It is taken
    // from the absolute path, since a bare name such as "runs.db" has an empty parent. An archived
    // store in a read-only folder fails this test and keeps the connection it has.
    if (::access(file_.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0) {
        database_.reset();
        // Without OPEN_CREATE, so a file that vanished since the first connection gives an error
        // instead of a new empty database.
        database_ = std::make_unique<SQLite::Database>(file_.string(), SQLite::OPEN_READWRITE);
        database_->setBusyTimeout(10000);
        // The file is opened by name a second time and may have been replaced in between, so the
        // check is repeated on the connection that stays.
        check_store(*database_, file_);
    }
}

// Defined here because the header only declares SQLite::Database, and destroying the unique_ptr
// needs the complete type.
Store::~Store() = default;

// Lets SQLite::Exception through, so that merge_from can call it within its own transaction and
// word the error itself; begin_study translates it for outside callers. The id in `info` is
// ignored, as the row gets a new one.
std::int64_t Store::insert_study(const StudyInfo& info)
{
    SQLite::Statement insert(*database_,
                             "INSERT INTO studies (name, plan_text, command_line, program_version, machine, started)"
                             " VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, info.name);
    insert.bind(2, info.plan_text);
    insert.bind(3, info.command_line);
    insert.bind(4, info.program_version);
    insert.bind(5, info.machine);
    insert.bind(6, info.started);
    insert.exec();
    return database_->getLastInsertRowid();
}

// Runs outside an explicit transaction and is therefore committed at once: the study is on record
// even if none of its tasks finishes.
std::int64_t Store::begin_study(const StudyInfo& info)
{
    try {
        return insert_study(info);
    } catch (const SQLite::Exception& exception) {
        throw StoreError("store " + quoted(file_) + ": " + exception.what());
    }
}

std::set<TaskIdentity> Store::finished() const
{
    try {
        std::set<TaskIdentity> identities;
        // The tasks table is enough: add() commits a task row only together with its result.
        SQLite::Statement query(*database_, "SELECT setting_key, network_hash, repetition, seed FROM tasks");
        while (query.executeStep())
            identities.emplace(query.getColumn(0).getString(), query.getColumn(1).getString(), query.getColumn(2).getInt(),
                               static_cast<std::uint32_t>(query.getColumn(3).getInt64()));
        return identities;
    } catch (const SQLite::Exception& exception) {
        throw StoreError("store " + quoted(file_) + ": cannot read it: " + exception.what());
    }
}

// Leaving without the commit, through any exception, rolls the transaction back, so a task never
// stays behind without its result or with part of its curve.
bool Store::add(std::int64_t study_id, const Task& task, const TaskResult& result)
{
    try {
        SQLite::Transaction transaction(*database_);
        const bool added = add_unlocked(study_id, task, result);
        transaction.commit();
        return added;
    } catch (const SQLite::Exception& exception) {
        throw StoreError("store " + quoted(file_) + ": cannot write a result: " + exception.what());
    }
}

bool Store::add_unlocked(std::int64_t study_id, const Task& task, const TaskResult& result)
{
    {
        // A task that an earlier study finished is skipped here and keeps that study's id, method
        // and arguments.
        SQLite::Statement insert(*database_,
                                 "INSERT OR IGNORE INTO tasks (study_id, setting_key, method, arguments, network_name,"
                                 " network_hash, network_file, repetition, seed) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, study_id);
        insert.bind(2, task.setting_key);
        insert.bind(3, task.method);
        // A JSON array keeps the bounds between arguments, even when one contains spaces; runs()
        // parses it back into the same list.
        insert.bind(4, nlohmann::json(task.arguments).dump());
        insert.bind(5, task.network_name);
        insert.bind(6, task.network_hash);
        insert.bind(7, task.network_file);
        insert.bind(8, task.repetition);
        // Widened to 64 bits because a seed such as 4000000000 does not fit a signed 32-bit
        // integer; the readers fetch it with getInt64 for the same reason.
        insert.bind(9, static_cast<std::int64_t>(task.seed));
        // Zero changed rows means that the UNIQUE constraint held the row back. This has to be
        // tested before the id is fetched, because an ignored insert leaves the last row id at
        // that of an earlier insert.
        if (insert.exec() == 0)
            return false;
        const std::int64_t task_id = database_->getLastInsertRowid();
        SQLite::Statement result_row(*database_, "INSERT INTO results VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        result_row.bind(1, task_id);
        // SQLite stores a NaN as NULL, which the NOT NULL columns refuse, so such a result fails
        // as a whole and the caller's transaction is rolled back.
        result_row.bind(2, result.best_cost);
        result_row.bind(3, result.best_layout);
        result_row.bind(4, result.best_generation);
        result_row.bind(5, result.evaluations);
        result_row.bind(6, result.evaluations_to_best);
        result_row.bind(7, result.seconds_to_best);
        result_row.bind(8, result.seconds);
        result_row.bind(9, result.stopped ? 1 : 0);
        result_row.exec();
        SQLite::Statement point(*database_, "INSERT INTO curves VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (const CurvePoint& p : result.curve) {
            point.bind(1, task_id);
            point.bind(2, p.step);
            point.bind(3, p.minimum);
            point.bind(4, p.average);
            point.bind(5, p.maximum);
            point.bind(6, p.evaluations);
            point.bind(7, p.seconds);
            point.exec();
            // The prepared statement is reused for the whole curve and must be reset before values
            // can be bound again. Two points with the same step break the primary key and fail the
            // whole task.
            point.reset();
        }
        return true;
    }
}

std::vector<StoredRun> Store::runs(bool with_curves) const
{
    try {
        std::vector<StoredRun> runs;
        // The column numbers below follow this list, so a column added in the middle shifts every
        // later one. Ids grow with each insertion, which makes the order by id the order of
        // writing.
        SQLite::Statement query(*database_,
                                "SELECT t.id, s.name, s.id, t.setting_key, t.method, t.arguments, t.network_name, t.network_hash,"
                                " t.network_file, t.repetition, t.seed, r.best_cost, r.best_layout, r.best_generation,"
                                " r.evaluations, r.evaluations_to_best, r.seconds_to_best, r.seconds, r.stopped"
                                " FROM tasks t JOIN results r ON r.task_id = t.id JOIN studies s ON s.id = t.study_id"
                                " ORDER BY t.id");
        while (query.executeStep()) {
            StoredRun run;
            run.id = query.getColumn(0).getInt64();
            run.study = query.getColumn(1).getString();
            run.study_id = query.getColumn(2).getInt64();
            run.task.setting_key = query.getColumn(3).getString();
            run.task.method = query.getColumn(4).getString();
            try {
                run.task.arguments =
                    nlohmann::json::parse(query.getColumn(5).getString()).get<std::vector<std::string>>();
            } catch (const nlohmann::json::exception&) {
                // The exception caught above covers both text that is no JSON and JSON of another
                // shape, such as a number. StoreError is no SQLite::Exception, so the outer
                // handler does not wrap it a second time.
                throw StoreError("store " + quoted(file_) + " is damaged: the options of task " + std::to_string(run.id) +
                                 " are no list of texts");
            }
            run.task.network_name = query.getColumn(6).getString();
            run.task.network_hash = query.getColumn(7).getString();
            run.task.network_file = query.getColumn(8).getString();
            run.task.repetition = query.getColumn(9).getInt();
            run.task.seed = static_cast<std::uint32_t>(query.getColumn(10).getInt64());
            run.result.best_cost = query.getColumn(11).getDouble();
            run.result.best_layout = query.getColumn(12).getString();
            run.result.best_generation = query.getColumn(13).getInt();
            run.result.evaluations = query.getColumn(14).getInt64();
            run.result.evaluations_to_best = query.getColumn(15).getInt64();
            run.result.seconds_to_best = query.getColumn(16).getDouble();
            run.result.seconds = query.getColumn(17).getDouble();
            run.result.stopped = query.getColumn(18).getInt() != 0;
            runs.push_back(std::move(run));
        }
        if (with_curves) {
            // One statement serves all runs, bound to each task id in turn. A run without points
            // keeps an empty curve.
            SQLite::Statement curve(*database_,
                                    "SELECT step, minimum, average, maximum, evaluations, seconds FROM curves"
                                    " WHERE task_id = ? ORDER BY step");
            for (StoredRun& run : runs) {
                curve.bind(1, run.id);
                while (curve.executeStep())
                    run.result.curve.push_back({curve.getColumn(0).getInt(), curve.getColumn(1).getDouble(),
                                                curve.getColumn(2).getDouble(), curve.getColumn(3).getDouble(),
                                                curve.getColumn(4).getInt64(), curve.getColumn(5).getDouble()});
                curve.reset();
            }
        }
        return runs;
    } catch (const SQLite::Exception& exception) {
        throw StoreError("store " + quoted(file_) + ": cannot read it: " + exception.what());
    }
}

namespace {

// Two results of one task agree when everything but the timings is the same.
bool same_outcome(const TaskResult& a, const TaskResult& b)
{
    // Costs are compared exactly, without a tolerance: SQLite keeps a double in full, so equal
    // runs read back equal. The curve sizes are compared here so that the loop below can index
    // both curves with one counter.
    if (a.best_cost != b.best_cost || a.best_layout != b.best_layout || a.best_generation != b.best_generation ||
        a.evaluations != b.evaluations || a.evaluations_to_best != b.evaluations_to_best ||
        a.stopped != b.stopped || a.curve.size() != b.curve.size())
        return false;
    for (std::size_t k = 0; k < a.curve.size(); ++k) {
        const CurvePoint& p = a.curve[k];
        const CurvePoint& q = b.curve[k];
        if (p.step != q.step || p.minimum != q.minimum || p.average != q.average || p.maximum != q.maximum ||
            p.evaluations != q.evaluations)
            return false;
    }
    return true;
}

} // namespace

// The list version returns one count per source, so front() exists here.
std::size_t Store::merge_from(const Store& source)
{
    return merge_from(std::vector<const Store*>{&source}).front();
}

std::vector<std::size_t> Store::merge_from(const std::vector<const Store*>& sources)
{
    // Every source is read and checked before anything is written.
    std::vector<std::vector<StoredRun>> incoming;
    // Read with curves, since same_outcome compares them and they are copied later.
    for (const Store* source : sources)
        incoming.push_back(source->runs(true));
    const std::vector<StoredRun> present = runs(true);
    std::map<TaskIdentity, std::pair<const StoredRun*, const Store*>> by_identity;
    // The map points into `present` and `incoming`, so neither may change from here on. The runs
    // of this store go in first and thus remain the holders of their tasks.
    for (const StoredRun& run : present)
        by_identity.emplace(identity_of(run.task), std::pair{&run, this});
    for (std::size_t k = 0; k < sources.size(); ++k) {
        for (const StoredRun& run : incoming[k]) {
            // emplace leaves an existing entry alone, so `found` is the first holder of the task,
            // either this run or an earlier one. Comparing with the first holder is enough: two
            // sources that both agree with it agree with each other.
            const auto [found, added] = by_identity.emplace(identity_of(run.task), std::pair{&run, sources[k]});
            if (!added && !same_outcome(found->second.first->result, run.result))
                throw StoreError("store " + quoted(sources[k]->file()) + " disagrees with " +
                                 quoted(found->second.second->file()) + " on the task " + run.task.network_name +
                                 ", " + run.task.setting_key + ", repetition " + std::to_string(run.task.repetition) +
                                 ", seed " + std::to_string(run.task.seed) + ": nothing merged");
        }
    }
    // Stays in the order of `sources`. If two sources bring three new tasks each and share one of
    // them, the counts are 3 and 2.
    std::vector<std::size_t> added(sources.size(), 0);
    try {
        SQLite::Transaction transaction(*database_);
        for (std::size_t k = 0; k < sources.size(); ++k) {
            // The source's studies by their ids there: two of one name stay two.
            std::map<std::int64_t, std::int64_t> study_ids;
            // Goes over all studies of the source, including those without a finished task, and
            // maps their ids there to ids here.
            for (const StudyInfo& info : sources[k]->studies()) {
                // Looks inside the open transaction, so it also finds a study that an earlier
                // source has just brought, and both sources share one row.
                std::int64_t id = find_study(info);
                // Zero can stand for "not found" because SQLite numbers new rows from 1.
                if (id == 0)
                    id = insert_study(info);
                study_ids[info.id] = id;
            }
            for (const StoredRun& run : incoming[k]) {
                // Compares addresses, not contents: exactly one run per identity is the one the
                // map points to, and only that one is written.
                if (by_identity.at(identity_of(run.task)).first != &run)
                    continue;  // in this store already, or brought by an earlier source
                // May still return false when another process stored the task after `present` was
                // read; the task is then left alone and not counted.
                if (add_unlocked(study_ids.at(run.study_id), run.task, run.result))
                    ++added[k];
            }
        }
        transaction.commit();
    } catch (const SQLite::Exception& exception) {
        throw StoreError("store " + quoted(file_) + ": cannot merge: " + exception.what());
    }
    return added;
}

// Compares everything a study records except its id, which belongs to the store it was read from.
// begin_study does not look for equal rows, so there may be several; the lowest id is taken to
// give the same answer each time.
std::int64_t Store::find_study(const StudyInfo& info) const
{
    SQLite::Statement query(*database_,
                            "SELECT id FROM studies WHERE name = ? AND plan_text = ? AND command_line = ? AND"
                            " program_version = ? AND machine = ? AND started = ? ORDER BY id LIMIT 1");
    query.bind(1, info.name);
    query.bind(2, info.plan_text);
    query.bind(3, info.command_line);
    query.bind(4, info.program_version);
    query.bind(5, info.machine);
    query.bind(6, info.started);
    return query.executeStep() ? query.getColumn(0).getInt64() : 0;
}

std::vector<StudyInfo> Store::studies() const
{
    try {
        std::vector<StudyInfo> studies;
        // The id is selected last to match the member order of StudyInfo, which is filled by
        // position.
        SQLite::Statement query(*database_,
                                "SELECT name, plan_text, command_line, program_version, machine, started, id FROM studies"
                                " ORDER BY id");
        while (query.executeStep())
            studies.push_back({query.getColumn(0).getString(), query.getColumn(1).getString(),
                               query.getColumn(2).getString(), query.getColumn(3).getString(),
                               query.getColumn(4).getString(), query.getColumn(5).getString(),
                               query.getColumn(6).getInt64()});
        return studies;
    } catch (const SQLite::Exception& exception) {
        throw StoreError("store " + quoted(file_) + ": cannot read it: " + exception.what());
    }
}

} // namespace rcplan::study
