#include "core/cost/cost_model.h"

namespace rcplan {

namespace {

struct ModelName {
    CostModel model;
    std::string_view name;
};

constexpr ModelName model_names[] = {
    {CostModel::rcplan, "rcplan"},
    {CostModel::literature, "literature"},
};

} // namespace

std::string_view cost_model_name(CostModel model) noexcept
{
    for (const ModelName& entry : model_names)
        if (entry.model == model)
            return entry.name;
    return {};
}

std::optional<CostModel> cost_model_from_name(std::string_view name) noexcept
{
    for (const ModelName& entry : model_names)
        if (entry.name == name)
            return entry.model;
    return std::nullopt;
}

} // namespace rcplan
