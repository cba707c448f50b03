/*
 * Turns history records into CSV or JSON text. One table of names and field pointers drives the
 * CSV header, the CSV rows and the JSON keys, so a change to it shows in all three. The completed
 * count is not in that table: the JSON builder adds it separately, and the CSV has no column for
 * it.
 */
#include "experiment/history_export.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace rcplan {

namespace {

// The text fields of a record in record order, with their names.
std::vector<std::pair<const char*, const std::string*>> text_fields(const eksperyment& r)
{
    // These point into `r` and copy nothing, so they can be followed only while that record lives.
    return {{"method", &r.method},
            {"population_size", &r.population_size},
            {"iteration_count", &r.iteration_count},
            {"network_size", &r.network_size},
            {"mutation_probability", &r.mutation_probability},
            {"crossover_probability", &r.crossover_probability},
            {"unused_8", &r.unused_8},
            {"unused_9", &r.unused_9},
            {"unused_10", &r.unused_10},
            {"unused_11", &r.unused_11},
            {"selection_mode", &r.selection_mode},
            {"unused_13", &r.unused_13},
            {"elite_size", &r.elite_size},
            {"selection_method", &r.selection_method},
            {"best_layout", &r.best_layout},
            {"best_cost", &r.best_cost},
            {"best_generation", &r.best_generation},
            {"neighbourhood_size", &r.neighbourhood_size},
            {"initial_set_size", &r.initial_set_size},
            {"neighbourhood_operator", &r.neighbourhood_operator},
            {"tabu_interval", &r.tabu_interval},
            {"elapsed_time", &r.elapsed_time},
            {"evaluations", &r.evaluations},
            {"cost_model", &r.cost_model}};
}

// Doubles each inner quote: a"b becomes "a""b", while plain or empty text passes unchanged.
std::string csv_field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

nlohmann::ordered_json record_json(const eksperyment& record)
{
    // Made an array explicitly, so a record without points gives [] and not null.
    nlohmann::ordered_json stats = nlohmann::ordered_json::array();
    for (const HistoryPoint& point : record.stats)
        stats.push_back({point.generation, point.minimum, point.average, point.maximum});
    nlohmann::ordered_json object;
    object["stats"] = std::move(stats);
    // The field is recognised by its address, since another field may hold the same text.
    for (const auto& [name, value] : text_fields(record)) {
        object[name] = *value;
        // Only a stopped run carries its completed count, next to the count it was set to.
        if (value == &record.iteration_count && !record.completed_count.empty())
            object["completed_count"] = record.completed_count;
    }
    return object;
}

} // namespace

std::string history_csv(const History& history)
{
    std::string text;
    const char* separator = "";
    // Only the names are used here; the pointers lead into a temporary record that may already be
    // gone.
    for (const auto& field : text_fields(eksperyment{})) {
        text += separator;
        text += field.first;
        separator = ",";
    }
    text += "\r\n";
    for (const eksperyment& record : history) {
        separator = "";
        for (const auto& field : text_fields(record)) {
            text += separator;
            text += csv_field(*field.second);
            separator = ",";
        }
        text += "\r\n";
    }
    return text;
}

std::string record_json_text(const eksperyment& record)
{
    // With the default handler, dump would throw on bytes that are not UTF-8. No line end is
    // added, because HistoryFile puts its own separators after each record.
    return record_json(record).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string history_json(const History& history)
{
    // An empty history therefore gives "[]" and a line end, the same text HistoryFile writes for
    // no records.
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const eksperyment& record : history)
        records.push_back(record_json(record));
    return records.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

} // namespace rcplan
