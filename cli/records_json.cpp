/*
 * Turns what a session holds after its last run into the JSON object behind --json. The best
 * values come from the newest history record, the counters and the seed from the session itself.
 */
#include "cli/records_json.h"

#include "core/number_text.h"
#include "experiment/run_method.h"

namespace rcplan::cli {

nlohmann::ordered_json summary_json(const Session& session, bool stopped)
{
    nlohmann::ordered_json json;
    const eksperyment* record = session.history.empty() ? nullptr : &session.history.back();
    const bool found = record && !record->best_layout.empty();
    json["best_cost"] = nullptr;
    // The genetic algorithm's cost comes straight from session.ga; for the other methods it is
    // parsed back from the record's text.
    if (found && record->method == RunMethod::ga) {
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
        // A text that does not convert leaves the null set above.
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
