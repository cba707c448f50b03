#include "experiment/history_store.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "experiment/record_fields.h"

namespace rcplan {

namespace {

// What the meta table says a history store is; a file with other tables, or with
// a meta table that says something else (a study store), is no history store.
constexpr const char* content_value = "rcplan experiment history";

// The columns of a record's fields: the method's, the text fields', then its origin's.
std::string joined_columns(const char* prefix)
{
    std::string text = std::string(prefix) + record_method_field;
    for (const RecordField& field : record_fields) {
        text += ", ";
        text += prefix;
        text += field.name;
    }
    for (const RunOriginField& field : run_origin_fields) {
        text += ", ";
        text += prefix;
        text += field.name;
    }
    return text;
}

// The origin's columns as version 2 added them to the records of version 1.
std::string origin_columns_added()
{
    std::string text;
    for (const RunOriginField& field : run_origin_fields)
        text += std::string("ALTER TABLE records ADD COLUMN ") + field.name + " TEXT NOT NULL DEFAULT '';\n";
    return text;
}

// A stored record whose fields no record of this program can hold.
struct DamagedRecord : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The method a stored record names: its record name, or empty for a record whose
// method never filled it. Any other text is a damaged record, refused whole.
std::optional<RunMethod> stored_method(std::int64_t id, const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    if (const std::optional<RunMethod> method = method_from_record_name(text))
        return method;
    std::string known;
    for (const RunMethodNames& names : run_methods)
        known += (known.empty() ? "'" : ", '") + std::string(names.record_name) + "'";
    throw DamagedRecord("record " + std::to_string(id) + " is damaged: its method '" + text + "' is none of " +
                        known);
}

std::string schema()
{
    std::string text = "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);\n"
                       "CREATE TABLE starts (id INTEGER PRIMARY KEY, started TEXT NOT NULL);\n"
                       "CREATE TABLE records (id INTEGER PRIMARY KEY,"
                       " start_id INTEGER NOT NULL REFERENCES starts(id)";
    text += std::string(", ") + record_method_field + " TEXT NOT NULL";
    for (const RecordField& field : record_fields)
        text += std::string(", ") + field.name + " TEXT NOT NULL";
    for (const RunOriginField& field : run_origin_fields)
        text += std::string(", ") + field.name + " TEXT NOT NULL DEFAULT ''";
    text += ");\n"
            // A cost that is no number is kept as NULL and read back as NaN.
            "CREATE TABLE points (record_id INTEGER NOT NULL REFERENCES records(id),"
            " position INTEGER NOT NULL, generation INTEGER NOT NULL,"
            " minimum REAL, average REAL, maximum REAL,"
            " PRIMARY KEY (record_id, position)) WITHOUT ROWID;\n";
    return text;
}

std::string quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

double cost_of(const SQLite::Column& column)
{
    return column.isNull() ? std::numeric_limits<double>::quiet_NaN() : column.getDouble();
}

} // namespace

HistoryStoreError::HistoryStoreError(Kind kind, std::filesystem::path file, std::string reason)
    : std::runtime_error("history store " + quoted(file) + ": " + reason), kind_(kind), file_(std::move(file)),
      reason_(std::move(reason))
{
}

HistoryStore::HistoryStore(const std::filesystem::path& file) : file_(file)
{
    using Kind = HistoryStoreError::Kind;
    std::error_code error;
    if (std::filesystem::exists(file, error) && !std::filesystem::is_regular_file(file, error))
        throw HistoryStoreError(Kind::not_a_file, file, "not a regular file");
    try {
        // Closed again at the end, until the next operation: see connect().
        const auto database = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Another start of the program may be writing the same store; a short wait,
        // since the window waits with it.
        database->setBusyTimeout(2000);
        const auto foreign = [&] {
            return HistoryStoreError(Kind::foreign, file, "an SQLite file of something else, not an experiment history");
        };
        const auto table_count = [&] { return database->execAndGet("SELECT count(*) FROM sqlite_master").getInt(); };
        if (!database->tableExists("meta")) {
            if (table_count() != 0)
                throw foreign();
            database->exec("PRAGMA journal_mode=WAL");
            // Checked again under the write lock: another start may be creating the
            // same store at this moment.
            SQLite::Transaction transaction(*database, SQLite::TransactionBehavior::IMMEDIATE);
            if (!database->tableExists("meta")) {
                if (table_count() != 0)
                    throw foreign();
                database->exec(schema());
                SQLite::Statement insert(*database, "INSERT INTO meta VALUES (?, ?)");
                insert.bind(1, "content");
                insert.bind(2, content_value);
                insert.exec();
                insert.reset();
                insert.bind(1, "schema_version");
                insert.bind(2, std::to_string(history_store_schema_version));
                insert.exec();
            }
            transaction.commit();
        }
        const auto meta = [&](const char* key) -> std::optional<std::string> {
            SQLite::Statement query(*database, "SELECT value FROM meta WHERE key = ?");
            query.bind(1, key);
            if (!query.executeStep())
                return std::nullopt;
            return query.getColumn(0).getString();
        };
        if (meta("content") != content_value)
            throw foreign();
        std::optional<std::string> version = meta("schema_version");
        if (version == "1") {
            // The records' origins, empty for the records already there; checked again
            // under the write lock, as another start may be bringing it up too.
            SQLite::Transaction transaction(*database, SQLite::TransactionBehavior::IMMEDIATE);
            if (meta("schema_version") == "1") {
                database->exec(origin_columns_added());
                database->exec("UPDATE meta SET value = '" + std::to_string(history_store_schema_version) +
                               "' WHERE key = 'schema_version'");
            }
            transaction.commit();
            version = meta("schema_version");
        }
        if (version != std::to_string(history_store_schema_version))
            throw HistoryStoreError(Kind::other_version, file,
                                    "schema version " + version.value_or("(none)") + "; this program reads version " +
                                        std::to_string(history_store_schema_version));
        database->exec("PRAGMA journal_mode=WAL");
    } catch (const SQLite::Exception& exception) {
        throw HistoryStoreError(Kind::database, file, exception.what());
    }
}

// Each operation opens the store and closes it when done, so that nothing of it is
// held open between runs. SQLite's locks are the process's POSIX locks on the
// store's files, and any other open and close of those files in this process (a
// file dialog reading the folder's files to tell their kind, say) drops them all:
// another program opening the store could then take it for unused and delete its
// write-ahead log while this one still writes to it, and the records written
// after that would be lost with the program. Closed, the store leaves no log
// behind to lose. A store removed meanwhile is an error, not a file written unseen.
std::unique_ptr<SQLite::Database> HistoryStore::connect() const
{
    auto database = std::make_unique<SQLite::Database>(file_.string(), SQLite::OPEN_READWRITE);
    database->setBusyTimeout(2000);
    database->exec("PRAGMA synchronous=NORMAL");
    return database;
}

HistoryStore::~HistoryStore() = default;

void HistoryStore::fail(const std::exception& error) const
{
    throw HistoryStoreError(HistoryStoreError::Kind::database, file_, error.what());
}

std::int64_t HistoryStore::add(const eksperyment& record, const std::string& started, const RunOrigin& origin)
{
    try {
        const std::unique_ptr<SQLite::Database> database = connect();
        SQLite::Transaction transaction(*database);
        std::int64_t start_id = start_id_;
        if (start_id == 0) {
            SQLite::Statement start(*database, "INSERT INTO starts (started) VALUES (?)");
            start.bind(1, started);
            start.exec();
            start_id = database->getLastInsertRowid();
        }
        std::string placeholders = "?, ?";
        for (std::size_t k = 0; k < record_fields.size() + run_origin_fields.size(); ++k)
            placeholders += ", ?";
        SQLite::Statement insert(*database, "INSERT INTO records (start_id, " + joined_columns("") + ") VALUES (" +
                                                 placeholders + ")");
        insert.bind(1, start_id);
        insert.bind(2, std::string(record_method_text(record)));
        for (std::size_t k = 0; k < record_fields.size(); ++k)
            insert.bind(static_cast<int>(k) + 3, record.*record_fields[k].member);
        for (std::size_t k = 0; k < run_origin_fields.size(); ++k)
            insert.bind(static_cast<int>(record_fields.size() + k) + 3, origin.*run_origin_fields[k].member);
        insert.exec();
        const std::int64_t id = database->getLastInsertRowid();
        SQLite::Statement point(*database, "INSERT INTO points VALUES (?, ?, ?, ?, ?, ?)");
        for (std::size_t k = 0; k < record.stats.size(); ++k) {
            const HistoryPoint& p = record.stats[k];
            point.bind(1, id);
            point.bind(2, static_cast<std::int64_t>(k));
            point.bind(3, p.generation);
            point.bind(4, p.minimum);
            point.bind(5, p.average);
            point.bind(6, p.maximum);
            point.exec();
            point.reset();
        }
        transaction.commit();
        start_id_ = start_id;
        return id;
    } catch (const SQLite::Exception& exception) {
        fail(exception);
    }
}

void HistoryStore::remove(const std::vector<std::int64_t>& ids)
{
    try {
        const std::unique_ptr<SQLite::Database> database = connect();
        SQLite::Transaction transaction(*database);
        SQLite::Statement points(*database, "DELETE FROM points WHERE record_id = ?");
        SQLite::Statement records(*database, "DELETE FROM records WHERE id = ?");
        for (const std::int64_t id : ids) {
            points.bind(1, id);
            points.exec();
            points.reset();
            records.bind(1, id);
            records.exec();
            records.reset();
        }
        transaction.commit();
    } catch (const SQLite::Exception& exception) {
        fail(exception);
    }
}

std::vector<StoredRecord> HistoryStore::earlier_records(bool with_points) const { return records(true, with_points); }

std::vector<StoredRecord> HistoryStore::all_records() const { return records(false, true); }

std::vector<StoredRecord> HistoryStore::records(bool other_starts_only, bool with_points) const
{
    std::vector<StoredRecord> found;
    try {
        // One read transaction: the records and their points as of one moment, even
        // while another start of the program writes.
        const std::unique_ptr<SQLite::Database> database = connect();
        SQLite::Transaction transaction(*database, SQLite::TransactionBehavior::DEFERRED);
        const std::string where = other_starts_only ? " WHERE r.start_id <> ?" : "";
        SQLite::Statement query(*database, "SELECT r.id, r.start_id, s.started, " + joined_columns("r.") +
                                                " FROM records r JOIN starts s ON s.id = r.start_id" + where +
                                                " ORDER BY r.id");
        if (other_starts_only)
            query.bind(1, start_id_);
        while (query.executeStep()) {
            StoredRecord stored;
            stored.id = query.getColumn(0).getInt64();
            stored.start_id = query.getColumn(1).getInt64();
            stored.started = query.getColumn(2).getString();
            stored.record.method = stored_method(stored.id, query.getColumn(3).getString());
            for (std::size_t k = 0; k < record_fields.size(); ++k)
                stored.record.*record_fields[k].member = query.getColumn(static_cast<int>(k) + 4).getString();
            for (std::size_t k = 0; k < run_origin_fields.size(); ++k)
                stored.origin.*run_origin_fields[k].member =
                    query.getColumn(static_cast<int>(record_fields.size() + k) + 4).getString();
            found.push_back(std::move(stored));
        }
        if (with_points)
            for (StoredRecord& stored : found)
                stored.record.stats = read_points(*database, stored.id);
    } catch (const SQLite::Exception& exception) {
        fail(exception);
    } catch (const DamagedRecord& damaged) {
        // Nothing is read, and nothing of the store is touched.
        fail(damaged);
    }
    return found;
}

std::vector<HistoryPoint> HistoryStore::points(std::int64_t id) const
{
    try {
        return read_points(*connect(), id);
    } catch (const SQLite::Exception& exception) {
        fail(exception);
    }
}

std::vector<HistoryPoint> HistoryStore::read_points(SQLite::Database& database, std::int64_t id)
{
    std::vector<HistoryPoint> found;
    SQLite::Statement query(database, "SELECT generation, minimum, average, maximum FROM points"
                                      " WHERE record_id = ? ORDER BY position");
    query.bind(1, id);
    while (query.executeStep())
        found.push_back({query.getColumn(0).getInt(), cost_of(query.getColumn(1)), cost_of(query.getColumn(2)),
                         cost_of(query.getColumn(3))});
    return found;
}

} // namespace rcplan
