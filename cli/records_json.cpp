#include "cli/records_json.h"

#include "core/number_text.h"

namespace rcplan::cli {

nlohmann::ordered_json record_json(const eksperyment& record)
{
    nlohmann::ordered_json stats = nlohmann::ordered_json::array();
    for (const HistoryPoint& point : record.stats)
        stats.push_back({point.generation, point.minimum, point.average, point.maximum});
    nlohmann::ordered_json json;
    json["stats"] = std::move(stats);
    json["method"] = record.method;
    json["population_size"] = record.population_size;
    json["iteration_count"] = record.iteration_count;
    json["network_size"] = record.network_size;
    json["mutation_probability"] = record.mutation_probability;
    json["crossover_probability"] = record.crossover_probability;
    json["unused_8"] = record.unused_8;
    json["unused_9"] = record.unused_9;
    json["unused_10"] = record.unused_10;
    json["unused_11"] = record.unused_11;
    json["selection_mode"] = record.selection_mode;
    json["unused_13"] = record.unused_13;
    json["elite_size"] = record.elite_size;
    json["selection_method"] = record.selection_method;
    json["best_layout"] = record.best_layout;
    json["best_cost"] = record.best_cost;
    json["best_generation"] = record.best_generation;
    json["neighbourhood_size"] = record.neighbourhood_size;
    json["initial_set_size"] = record.initial_set_size;
    json["neighbourhood_operator"] = record.neighbourhood_operator;
    json["tabu_interval"] = record.tabu_interval;
    json["elapsed_time"] = record.elapsed_time;
    json["evaluations"] = record.evaluations;
    return json;
}

nlohmann::ordered_json history_json(const History& history)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const eksperyment& record : history)
        json.push_back(record_json(record));
    return json;
}

nlohmann::ordered_json summary_json(const Session& session, bool stopped)
{
    nlohmann::ordered_json json;
    const eksperyment* record = session.history.empty() ? nullptr : &session.history.back();
    const bool found = record && !record->best_layout.empty();
    json["best_cost"] = nullptr;
    if (found && record->method == "Algorytm genetyczny") {
        json["best_cost"] = session.ga.run_best_cost;
    } else if (found) {
        try {
            json["best_cost"] = parse_float(record->best_cost, session.decimal_separator);
        } catch (const ConversionError&) {
        }
    }
    json["best_layout"] = found ? nlohmann::ordered_json(record->best_layout) : nlohmann::ordered_json(nullptr);
    json["best_generation"] = nullptr;
    if (found) {
        try {
            json["best_generation"] = parse_integer(record->best_generation);
        } catch (const ConversionError&) {
        }
    }
    json["evaluation_count"] = session.evaluation_count.load();
    json["elapsed_time"] = session.elapsed_time;
    json["seed"] = session.random.seed;
    json["stopped"] = stopped;
    return json;
}

} // namespace rcplan::cli
