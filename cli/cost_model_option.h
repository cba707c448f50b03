#pragma once

#include <string>

#include "core/cost/cost_model.h"

namespace CLI {
class App;
class Option;
}

namespace rcplan::cli {

// A --cost-model option read into `model` by the model's own names, so that every
// command takes the same names and gives the same message for any other text.
CLI::Option* add_cost_model_option(CLI::App& command, CostModel& model, const std::string& description);

} // namespace rcplan::cli
