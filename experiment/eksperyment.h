#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cost/cost_model.h"
#include "experiment/run_method.h"

namespace rcplan {

// Costs of one generation or step; `generation` counts from 0. The solver's record
// keeps one point per best found, with `generation` the milliseconds from its start.
struct HistoryPoint {
    std::int32_t generation = 0;
    double minimum = 0;
    double average = 0;
    double maximum = 0;
};

// One finished or stopped run. Fields in their fixed order; every field but `stats`
// and `method` is a text, left empty where the method does not set it. unused_8 ..
// unused_11 and unused_13 are part of the record but nothing writes or reads them.
struct eksperyment {
    std::vector<HistoryPoint> stats;
    // The method that ran; empty until the method fills its record (the genetic
    // algorithm does after its last generation, so a run that failed before has
    // none). Written as the method's record name, or empty (record_method_text).
    std::optional<RunMethod> method;
    std::string population_size;
    std::string iteration_count;
    std::string network_size;
    std::string mutation_probability;
    std::string crossover_probability;
    std::string unused_8;
    std::string unused_9;
    std::string unused_10;
    std::string unused_11;
    std::string selection_mode;
    std::string unused_13;
    std::string elite_size;
    std::string selection_method;
    std::string best_layout;
    std::string best_cost;
    std::string best_generation;
    std::string neighbourhood_size;
    std::string initial_set_size;
    std::string neighbourhood_operator;
    std::string tabu_interval;
    std::string elapsed_time;
    std::string evaluations;
    std::string cost_model;  // the name of the cost model that priced the run's layouts
    // Empty for a run that ran all its generations or steps; for a stopped run the
    // decimal count it completed (`stats` holds as many points); for the solver the
    // seconds it searched, in the record's number form.
    std::string completed_count;
};

// The record's method as the record's texts write it: the method's record name,
// empty for a record without one.
inline std::string_view record_method_text(const eksperyment& record) noexcept
{
    return record.method ? method_record_name(*record.method) : std::string_view{};
}

// The in-memory experiment history: grows by one record per run, emptied only by
// the history window's "Kasuj".
using History = std::vector<eksperyment>;

// Appends a record with `iteration_count` zero points, naming the cost model of
// the run, and returns it.
eksperyment& append_record(History& history, std::int32_t iteration_count, CostModel cost_model);

// The history kept on disk as a JSON array, valid after every write: the file holds
// exactly "[]" or "[", the records indented by two and separated by commas, "]",
// each on lines of their own, and a line end, as a JSON writer with an indent of
// two would put them. The first write replaces the file whole through a temporary
// file; later ones put only the new records in place of the closing bracket, so a
// write costs the same however many records are already there. A write that fails
// half way (a full disk, a file-size limit) puts the closing bracket back, leaving
// the records written before.
class HistoryFile {
public:
    explicit HistoryFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~HistoryFile();
    HistoryFile(const HistoryFile&) = delete;
    HistoryFile& operator=(const HistoryFile&) = delete;

    // Brings the file up to the first `count` records; record_text(i) is record i's
    // JSON text as written at the top level with an indent of two. Throws
    // std::system_error naming the file.
    void write(std::size_t count, const std::function<std::string(std::size_t)>& record_text);

private:
    void rewrite(std::size_t count, const std::function<std::string(std::size_t)>& record_text);
    bool still_ours() const;

    std::filesystem::path path_;
    int fd_ = -1;                // the file as last written, for appending
    bool created_ = false;
    std::size_t written_ = 0;    // records in the file
    std::uint64_t size_ = 0;     // its length in bytes
};

} // namespace rcplan
