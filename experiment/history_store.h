#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "experiment/eksperyment.h"
#include "experiment/run_origin.h"

namespace SQLite {
class Database;
}

namespace rcplan {

// A history store that cannot be opened, read or written. `file` is the store's
// file, `reason` what went wrong.
class HistoryStoreError : public std::runtime_error {
public:
    enum class Kind {
        not_a_file,     // the name is a folder or a device
        foreign,        // an SQLite file of something else
        other_version,  // a history store of another schema version
        database,       // SQLite's own error: unreadable, damaged, read-only, full
    };
    HistoryStoreError(Kind kind, std::filesystem::path file, std::string reason);
    Kind kind() const noexcept { return kind_; }
    const std::filesystem::path& file() const noexcept { return file_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    Kind kind_;
    std::filesystem::path file_;
    std::string reason_;
};

// The version of the tables below. A store of version 1 (without the records'
// origins) is brought up to it when opened, its records' origins left empty; a store
// of any other version is refused.
inline constexpr int history_store_schema_version = 2;

// A record read back from the store, with the start of the program it belongs to.
struct StoredRecord {
    std::int64_t id = 0;
    std::int64_t start_id = 0;
    std::string started;  // the start's time, UTC, ISO 8601
    eksperyment record;
    RunOrigin origin;
};

// The experiment history kept from one start of the window program to the next: one
// SQLite file holding the starts, their records (every field of `eksperyment` as a
// text, the method as its record name) and the records' per-step statistics. Each
// write is one transaction, so a program killed at any moment leaves every record
// written before whole. Window thread only.
class HistoryStore {
public:
    // Opens the store, creating the file (and its tables) when it does not exist or is
    // empty. Throws HistoryStoreError.
    explicit HistoryStore(const std::filesystem::path& file);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // The start this program is: recorded with the time `started` on the first add.
    // 0 before that.
    std::int64_t current_start() const noexcept { return start_id_; }

    // Writes a record of the current start, with its statistics and its origin;
    // returns its id.
    std::int64_t add(const eksperyment& record, const std::string& started, const RunOrigin& origin = {});

    // Removes records, with their statistics, in one transaction; ids not in the
    // store are passed over.
    void remove(const std::vector<std::int64_t>& ids);

    // Every record of the starts other than the current one, oldest first; without
    // `with_points` their `stats` stay empty, for points() to read when needed. A
    // record whose method is neither empty nor a method's record name is damaged:
    // the read throws HistoryStoreError (database) naming it, and reads nothing.
    std::vector<StoredRecord> earlier_records(bool with_points = true) const;
    // Every record of the store, oldest first, with its statistics.
    std::vector<StoredRecord> all_records() const;
    // The statistics of the record `id`, in their order.
    std::vector<HistoryPoint> points(std::int64_t id) const;

    const std::filesystem::path& file() const noexcept { return file_; }

private:
    std::vector<StoredRecord> records(bool other_starts_only, bool with_points) const;
    std::unique_ptr<SQLite::Database> connect() const;
    static std::vector<HistoryPoint> read_points(SQLite::Database& database, std::int64_t id);
    [[noreturn]] void fail(const std::exception& error) const;

    std::filesystem::path file_;
    std::int64_t start_id_ = 0;
};

} // namespace rcplan
