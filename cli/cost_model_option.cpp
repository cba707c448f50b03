/*
 * Registers --cost-model with a callback that sets the caller's model once the name is known. An
 * unknown name throws first and leaves the model unchanged. The callback keeps a reference, so the
 * model must outlive parsing.
 */
#include "cli/cost_model_option.h"

#include <CLI/CLI.hpp>

namespace rcplan::cli {

CLI::Option* add_cost_model_option(CLI::App& command, CostModel& model, const std::string& description)
{
    return command
        .add_option_function<std::string>(
            "--cost-model",
            [&model](const std::string& text) {
                const std::optional<CostModel> named = cost_model_from_name(text);
                if (!named)
                    throw CLI::ValidationError("--cost-model", "'" + text + "' is not one of rcplan, literature");
                model = *named;
            },
            description)
        ->type_name("MODEL");
}

} // namespace rcplan::cli
