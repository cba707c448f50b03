/*
 * Turns a history of runs into CSV and JSON text for other programs. One static table of columns
 * gives each value's name, its kind and the function that reads it as plain text from a record and
 * its origin. Both writers walk that table for every record, so a column added there turns up in
 * both formats. CSV passes the text through csv_field whatever its kind, while JSON uses the kind
 * to make a number, a text or null of it, and adds the record's chart points.
 */
#include "ui/history_table.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "control/run_parameters.h"
#include "core/csv_field.h"
#include "ga/ga_parameters.h"

namespace rcplan {

namespace {

// Matters to the JSON writer only; in CSV a number and a text are written the same way.
enum class Kind { text, integer, real };

// A value comes back as text even when it is a number; an empty text means that the column does
// not apply to the record.
struct Column {
    const char* name;
    Kind kind;
    std::function<std::string(const eksperyment&, const RunOrigin&)> value;
};

// A number of the record, written with the user's separator, with a point.
std::string with_point(std::string text)
{
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// The whole number a text starts with ("6% populacji", "4 chromosomów"), or empty.
std::string leading_number(const std::string& text)
{
    // Stops at the first character that is not a digit: "6% populacji" gives "6", and a text that
    // starts with a sign or a letter gives an empty one.
    std::size_t end = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return text.substr(0, end);
}

template <typename Value>
std::string word_of(const std::string& text)
{
    // A text that names no known item is passed on unchanged, so the export still shows what the
    // record holds.
    const std::optional<Value> value = parameter_from_text<Value>(text);
    return value ? std::string(parameter_word(*value)) : text;
}

bool elite_mode(const eksperyment& r)
{
    // The record's one elite_size field holds a count in this mode and a percentage otherwise, so
    // this test decides which of the two export columns gets its number.
    return r.selection_mode == ga::selection_mode_record_text(ga::SelectionMode::elite);
}

const std::vector<Column>& columns()
{
    using R = const eksperyment&;
    using O = const RunOrigin&;
    // Built once, at the first call. The order here is the order of the CSV columns.
    static const std::vector<Column> table = {
        {"method", Kind::text, [](R r, O) { return r.method ? std::string(method_word(*r.method)) : std::string(); }},
        {"population_size", Kind::integer, [](R r, O) { return r.population_size; }},
        {"iteration_count", Kind::integer, [](R r, O) { return r.iteration_count; }},
        {"completed_count", Kind::real, [](R r, O) { return with_point(r.completed_count); }},
        {"network_size", Kind::integer, [](R r, O) { return r.network_size; }},
        {"mutation_probability", Kind::real, [](R r, O) { return with_point(r.mutation_probability); }},
        {"crossover_probability", Kind::real, [](R r, O) { return with_point(r.crossover_probability); }},
        {"selection_mode", Kind::text,
         [](R r, O) {
             // A record without a selection mode gets an empty value here; without this test it
             // would be written as the standard mode.
             if (r.selection_mode.empty())
                 return std::string();
             return std::string(elite_mode(r) ? parameter_word(ga::SelectionMode::elite)
                                              : parameter_word(ga::SelectionMode::standard));
         }},
        {"elite_percent", Kind::integer,
         [](R r, O) { return r.selection_mode.empty() || elite_mode(r) ? std::string() : leading_number(r.elite_size); }},
        {"elite_size", Kind::integer,
         [](R r, O) { return elite_mode(r) ? leading_number(r.elite_size) : std::string(); }},
        {"selection_method", Kind::text, [](R r, O) { return word_of<ga::SelectionMethod>(r.selection_method); }},
        {"best_cost", Kind::real, [](R r, O) { return with_point(r.best_cost); }},
        {"best_generation", Kind::integer, [](R r, O) { return r.best_generation; }},
        {"neighbourhood_size", Kind::text, [](R r, O) { return word_of<tabu::NeighbourhoodSize>(r.neighbourhood_size); }},
        {"initial_set_size", Kind::integer, [](R r, O) { return r.initial_set_size; }},
        {"neighbourhood_operator", Kind::text,
         [](R r, O) { return word_of<tabu::NeighbourhoodKind>(r.neighbourhood_operator); }},
        {"tabu_interval", Kind::integer, [](R r, O) { return r.tabu_interval; }},
        {"elapsed_time", Kind::text, [](R r, O) { return r.elapsed_time; }},
        {"evaluations", Kind::integer, [](R r, O) { return r.evaluations; }},
        {"cost_model", Kind::text, [](R r, O) { return r.cost_model; }},
        {"seed", Kind::integer, [](R, O o) { return o.seed; }},
        {"seed_policy", Kind::text, [](R, O o) { return o.seed_policy; }},
        {"network_source", Kind::text, [](R, O o) { return o.network_source; }},
        {"network_file", Kind::text, [](R, O o) { return o.network_file; }},
        {"network_hash", Kind::text, [](R, O o) { return o.network_hash; }},
        {"best_layout", Kind::text, [](R r, O) { return r.best_layout; }},
    };
    return table;
}

const RunOrigin& origin_of(std::span<const RunOrigin> origins, std::size_t k)
{
    // Static because a reference to it is returned; it stands in for the origin of records past
    // the end of a shorter list.
    static const RunOrigin unknown;
    return k < origins.size() ? origins[k] : unknown;
}

QJsonValue json_value(Kind kind, const std::string& text)
{
    if (text.empty())
        return QJsonValue(QJsonValue::Null);
    // A number that does not parse falls through to the last line and is kept as text instead of
    // being lost.
    bool ok = false;
    const QString value = QString::fromStdString(text);
    if (kind == Kind::integer) {
        const qlonglong number = value.toLongLong(&ok);
        if (ok)
            return QJsonValue(number);
    } else if (kind == Kind::real) {
        const double number = value.toDouble(&ok);
        if (ok && std::isfinite(number))
            return QJsonValue(number);
    }
    return QJsonValue(value);
}

QJsonValue json_cost(double cost)
{
    // The chart points are doubles from the start, so one that is not finite has no text to fall
    // back on and becomes null.
    return std::isfinite(cost) ? QJsonValue(cost) : QJsonValue(QJsonValue::Null);
}

} // namespace

std::string history_table_csv(const History& history, std::span<const RunOrigin> origins)
{
    std::string text;
    for (const Column& column : columns())
        text += (text.empty() ? "" : ",") + std::string(column.name);
    text += "\r\n";
    for (std::size_t k = 0; k < history.size(); ++k) {
        std::string row;
        // A flag, not a test for an empty row: when the first value is empty and the second is
        // 100, the row must start ",100", and testing the row would drop that comma and shift the
        // columns.
        bool first = true;
        for (const Column& column : columns()) {
            if (!first)
                row += ',';
            first = false;
            row += csv_field(column.value(history[k], origin_of(origins, k)));
        }
        text += row + "\r\n";
    }
    return text;
}

std::string history_table_json(const History& history, std::span<const RunOrigin> origins)
{
    QJsonArray records;
    for (std::size_t k = 0; k < history.size(); ++k) {
        QJsonObject object;
        // QJsonObject keeps its keys sorted, so the table's order does not show in the JSON.
        for (const Column& column : columns())
            object.insert(QString::fromLatin1(column.name),
                          json_value(column.kind, column.value(history[k], origin_of(origins, k))));
        // Each point is an array of four: generation, minimum, average, maximum. Readers go by
        // position, so the order must stay.
        QJsonArray stats;
        for (const HistoryPoint& point : history[k].stats)
            stats.append(QJsonArray{point.generation, json_cost(point.minimum), json_cost(point.average),
                                    json_cost(point.maximum)});
        object.insert(QStringLiteral("stats"), stats);
        records.append(object);
    }
    // An empty history gives an empty array here, and only the header row in CSV.
    return QJsonDocument(records).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace rcplan
