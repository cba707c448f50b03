#pragma once

#include <array>
#include <string>

#include "experiment/eksperyment.h"

namespace rcplan {

// The name of the record's method, its first field after `stats`: the history
// store's first column of a record, the first of the CSV header and the JSON key
// after "stats". Every form writes it as record_method_text, and the store reads
// it back through the method's record name.
inline constexpr const char* record_method_field = "method";

// A text field of a record and the name it goes by: the history store's column,
// the CSV header's and the JSON key.
struct RecordField {
    const char* name;
    std::string eksperyment::*member;
};

// Every text field of a record in the record's order, after the method. The
// completed count, which only a stopped run has, comes last: the store keeps it as
// its last column, the JSON form writes it after iteration_count when it is set,
// and the CSV form not at all (see record_export_fields).
inline constexpr std::array<RecordField, 24> record_fields{{
    {"population_size", &eksperyment::population_size},
    {"iteration_count", &eksperyment::iteration_count},
    {"network_size", &eksperyment::network_size},
    {"mutation_probability", &eksperyment::mutation_probability},
    {"crossover_probability", &eksperyment::crossover_probability},
    {"unused_8", &eksperyment::unused_8},
    {"unused_9", &eksperyment::unused_9},
    {"unused_10", &eksperyment::unused_10},
    {"unused_11", &eksperyment::unused_11},
    {"selection_mode", &eksperyment::selection_mode},
    {"unused_13", &eksperyment::unused_13},
    {"elite_size", &eksperyment::elite_size},
    {"selection_method", &eksperyment::selection_method},
    {"best_layout", &eksperyment::best_layout},
    {"best_cost", &eksperyment::best_cost},
    {"best_generation", &eksperyment::best_generation},
    {"neighbourhood_size", &eksperyment::neighbourhood_size},
    {"initial_set_size", &eksperyment::initial_set_size},
    {"neighbourhood_operator", &eksperyment::neighbourhood_operator},
    {"tabu_interval", &eksperyment::tabu_interval},
    {"elapsed_time", &eksperyment::elapsed_time},
    {"evaluations", &eksperyment::evaluations},
    {"cost_model", &eksperyment::cost_model},
    {"completed_count", &eksperyment::completed_count},
}};

// The text fields every record has: all but the last, the completed count.
inline constexpr std::size_t record_export_fields = record_fields.size() - 1;
static_assert(record_fields[record_export_fields].member == &eksperyment::completed_count);

} // namespace rcplan
