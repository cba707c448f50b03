#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/cost/layout_cost.h"
#include "core/cost/literature_cost.h"
#include "core/network.h"

namespace rcplan {

// Which cost prices the layouts of a run: the program's own (LayoutCost, the
// default) or the research literature's (LiteratureCost).
enum class CostModel { rcplan, literature };

// The model's name on the command line and in records: "rcplan", "literature".
std::string_view cost_model_name(CostModel model) noexcept;
// The model of a name, nothing for any other text.
std::optional<CostModel> cost_model_from_name(std::string_view name) noexcept;

// Prices layouts with one model, counting every evaluation in the shared counter
// like the model's own class does. One object per thread, reused between calls.
class CostFunction {
public:
    explicit CostFunction(std::atomic<std::int64_t>& evaluation_count, CostModel model = CostModel::rcplan)
        : model_(model), own_(evaluation_count), literature_(evaluation_count)
    {
    }

    CostModel model() const noexcept { return model_; }
    void set_model(CostModel model) noexcept { model_ = model; }

    // As LayoutCost::layout_cost: the cost of the network's layout or of the given
    // one on the network's weights; the same errors.
    double layout_cost(const Network& network)
    {
        return model_ == CostModel::rcplan ? own_.layout_cost(network) : literature_.layout_cost(network);
    }
    double layout_cost(const Network& network, std::span<const std::int32_t> layout)
    {
        return model_ == CostModel::rcplan ? own_.layout_cost(network, layout)
                                           : literature_.layout_cost(network, layout);
    }
    void count_repeated_evaluation() noexcept { own_.count_repeated_evaluation(); }

    // The vicinity of every cell after the last call, position order.
    std::span<const std::int32_t> vicinity_grid()
    {
        return model_ == CostModel::rcplan ? own_.vicinity_grid() : literature_.vicinity_grid();
    }

    // The models themselves, for what only one of them offers (the literature's exact total).
    LayoutCost& own_model() noexcept { return own_; }
    LiteratureCost& literature_model() noexcept { return literature_; }

private:
    CostModel model_;
    LayoutCost own_;
    LiteratureCost literature_;
};

} // namespace rcplan
