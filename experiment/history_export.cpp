/*
 * Turns history records into CSV and JSON text, both walking the same field table after the
 * method, so names and order agree between the two. A JSON record is built as one object, then
 * dumped alone or gathered into an array for the whole history.
 */
#include "experiment/history_export.h"

#include <nlohmann/json.hpp>

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/csv_field.h"
#include "experiment/record_fields.h"

namespace rcplan {

namespace {

// The text fields every record has, in record order.
std::span<const RecordField> export_fields() { return std::span(record_fields).first(record_export_fields); }

nlohmann::ordered_json record_json(const eksperyment& record)
{
    // Made an array explicitly, as a default value is null: a record without points gives [], not
    // null.
    nlohmann::ordered_json stats = nlohmann::ordered_json::array();
    // A NaN or infinite cost comes out as null when dumped.
    for (const HistoryPoint& point : record.stats)
        stats.push_back({point.generation, point.minimum, point.average, point.maximum});
    nlohmann::ordered_json object;
    object["stats"] = std::move(stats);
    object[record_method_field] = record_method_text(record);
    for (const RecordField& field : export_fields()) {
        object[field.name] = record.*field.member;
        // Only a stopped run carries its completed count, next to the count it was set to.
        if (field.member == &eksperyment::iteration_count && !record.completed_count.empty())
            object["completed_count"] = record.completed_count;
    }
    return object;
}

} // namespace

std::string history_csv(const History& history)
{
    std::string text = record_method_field;
    for (const RecordField& field : export_fields()) {
        text += ',';
        text += field.name;
    }
    text += "\r\n";
    for (const eksperyment& record : history) {
        // Written without a comma; each later field brings its own, matching the header.
        text += csv_field(record_method_text(record));
        for (const RecordField& field : export_fields()) {
            text += ',';
            text += csv_field(record.*field.member);
        }
        text += "\r\n";
    }
    return text;
}

std::string record_json_text(const eksperyment& record)
{
    // No line end here: HistoryFile adds the separators itself. The default error handler would
    // throw on invalid UTF-8.
    return record_json(record).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string history_json(const History& history)
{
    // An empty history gives "[]" and a line feed, as HistoryFile writes it.
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const eksperyment& record : history)
        records.push_back(record_json(record));
    return records.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

} // namespace rcplan
