#pragma once

// The classes that price each cost model, for code templated on the model (see
// with_cost_model in cost_model.h). A new model adds its entry here, its
// descriptor in cost_model.h, and its case to with_cost_model.

#include <cstdint>
#include <span>

#include "core/cost/cost_model.h"
#include "core/cost/literature_moves.h"
#include "core/cost/move_cost.h"

namespace rcplan {

// A model's move pricer: prices a layout one or two flipped cells away from a
// base, bit for bit what its whole pricer gives, with MoveCost's interface
// (set_layout, layout, flip_cost, pair_cost) and counting each priced move once.
template <CostModel model>
struct MovePricerOf;

template <>
struct MovePricerOf<CostModel::rcplan> {
    using type = MoveCost;
    // Pairs that share their first cell are priced quicker one after the other
    // (the layout with that cell flipped is kept), so a thread takes long runs of them.
    static constexpr bool shares_pair_runs = true;
    // It falls back to a whole pricing by itself where a change would cost more,
    // so the layout need not be looked at first.
    static constexpr bool asks_the_layout = false;
    static bool pays_by_change(WholePricer<CostModel::rcplan>&, std::int32_t) noexcept { return true; }
};

template <>
struct MovePricerOf<CostModel::literature> {
    using type = LiteratureMoveCost;
    static constexpr bool shares_pair_runs = false;
    // Whether its moves pay by change depends on the layout's areas.
    static constexpr bool asks_the_layout = true;
    // Whether the moves of the layout the whole pricer priced last pay by change.
    static bool pays_by_change(WholePricer<CostModel::literature>& priced, std::int32_t cell_count) noexcept
    {
        return LiteratureMoveCost::pays_by_change(priced.area_sizes(), cell_count);
    }
};

template <CostModel model>
using MovePricer = typename MovePricerOf<model>::type;

} // namespace rcplan
