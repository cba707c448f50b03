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
};

// One SQLite file holding studies, their finished tasks, results and per-step curves
// (schema in docs/STUDIES.md). Written in WAL mode, one transaction per task, so a
// killed study loses only the tasks in flight.
class Store {
public:
    // Opens the store, creating it when `create` and the file does not exist.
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
    // refused and nothing of `source` is written. Returns the tasks added.
    std::size_t merge_from(const Store& source);

    const std::filesystem::path& file() const noexcept { return file_; }

private:
    // One row of the studies table; its id. Throws SQLite::Exception.
    std::int64_t insert_study(const StudyInfo& info);
    // add() inside a transaction of the caller's.
    bool add_unlocked(std::int64_t study_id, const Task& task, const TaskResult& result);

    std::filesystem::path file_;
    std::unique_ptr<SQLite::Database> database_;
};

} // namespace rcplan::study
