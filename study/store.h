#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "study/task.h"

namespace SQLite {
class Database;
}

namespace rcplan::study {

// A store that cannot be opened, is of another schema version or is no store.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The version of the tables below; a store of another version is refused.
inline constexpr int store_schema_version = 1;

// A task's identity: two tasks with the same setting, network contents, repetition
// and seed are the same run.
using TaskIdentity = std::tuple<std::string, std::string, std::int32_t, std::uint32_t>;
TaskIdentity identity_of(const Task& task);

// A finished task as read back from the store.
struct StoredRun {
    std::int64_t id = 0;
    std::string study;
    std::int64_t study_id = 0;
    Task task;
    TaskResult result;
};

// What a study run records about itself.
struct StudyInfo {
    std::string name;
    std::string plan_text;
    std::string command_line;
    std::string program_version;
    std::string machine;
    std::string started;  // UTC, ISO 8601
    std::int64_t id = 0;  // its row in the store it was read from; 0 for one not stored yet
};

// One SQLite file holding studies, their finished tasks, results and per-step curves
// (schema in docs/STUDIES.md). Written in WAL mode, one transaction per task, so a
// killed study loses only the tasks in flight.
//
// A file is looked at before anything is written to it: another program's SQLite
// file, a damaged file or a store of another version is refused unchanged.
class Store {
public:
    // With `create`, opens the store for writing, creating it (and its tables) when
    // the file does not exist or is empty; a file this made is removed again when
    // the store cannot be set up in it. Without, opens an existing store to read
    // and never writes to it: it is checked through a read-only connection, so an
    // archived store (a read-only file in a read-only folder) can be read, and a
    // store this user may write is then read through a connection that cleans up
    // the files SQLite puts beside it. Throws StoreError.
    explicit Store(const std::filesystem::path& file, bool create = true);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Records the start of a study run and returns its id.
    std::int64_t begin_study(const StudyInfo& info);

    // The identities of every finished task.
    std::set<TaskIdentity> finished() const;

    // Writes a finished task with its result and curve in one transaction. A task
    // already in the store is left as it is and false is returned.
    bool add(std::int64_t study_id, const Task& task, const TaskResult& result);

    // Every finished task, in the order they were written; with curves when asked.
    std::vector<StoredRun> runs(bool with_curves) const;

    std::vector<StudyInfo> studies() const;

    // Copies every study and finished task of `source` into this store. A task that
    // both hold must have the same result (timings aside); one that disagrees is
    // refused and nothing of `source` is written. Returns the tasks added. A study
    // is known by all it records (name, plan, command line, version, machine and
    // start), not by its name: one the store holds already is not added again, so a
    // merge repeated adds nothing, and each task keeps the study it was run in.
    std::size_t merge_from(const Store& source);
    // The same for several sources at once, in one transaction: a task two of them
    // hold must agree too, and nothing is written when any disagrees. Returns the
    // tasks each source added (a task two bring counts for the first).
    std::vector<std::size_t> merge_from(const std::vector<const Store*>& sources);

    const std::filesystem::path& file() const noexcept { return file_; }

private:
    // One row of the studies table; its id. Throws SQLite::Exception.
    std::int64_t insert_study(const StudyInfo& info);
    // The id of a study recording exactly `info`, or 0.
    std::int64_t find_study(const StudyInfo& info) const;
    void open_for_writing(bool existed);
    void open_for_reading();
    // add() inside a transaction of the caller's.
    bool add_unlocked(std::int64_t study_id, const Task& task, const TaskResult& result);

    std::filesystem::path file_;
    std::unique_ptr<SQLite::Database> database_;
};

} // namespace rcplan::study
