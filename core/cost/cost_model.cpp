/*
 * Translates between cost models and their names by searching the descriptor table, whose length
 * and order are checked at compile time.
 */
#include "core/cost/cost_model.h"

namespace rcplan {

static_assert(std::size(cost_model_descriptors) == 2, "one descriptor per cost model");
// describe uses the enum value as an index, so a reordered table would hand out another model's
// descriptor.
static_assert(describe(CostModel::rcplan).model == CostModel::rcplan &&
                  describe(CostModel::literature).model == CostModel::literature,
              "the descriptors in the enum's order");

std::string_view cost_model_name(CostModel model) noexcept
{
    for (const CostModelDescriptor& entry : cost_model_descriptors)
        if (entry.model == model)
            return entry.name;
    // A value outside the table gives an empty name.
    return {};
}

std::optional<CostModel> cost_model_from_name(std::string_view name) noexcept
{
    // The match is exact, including case.
    for (const CostModelDescriptor& entry : cost_model_descriptors)
        if (entry.name == name)
            return entry.model;
    return std::nullopt;
}

std::string cost_model_names()
{
    std::string names;
    for (const CostModelDescriptor& entry : cost_model_descriptors)
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    return names;
}

} // namespace rcplan
