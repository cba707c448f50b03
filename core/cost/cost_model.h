#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <iterator>
#include <tuple>
#include <utility>

#include "core/cost/cost_sum.h"
#include "core/cost/layout_cost.h"
#include "core/cost/literature_cost.h"
#include "core/network.h"

namespace rcplan {

// Which cost prices the layouts of a run: the program's own (LayoutCost, the
// default) or the research literature's (LiteratureCost).
enum class CostModel { rcplan, literature };

// The neighbourhood a cost model spreads through, as pricing on bit masks takes it.
enum class MaskMoves {
    // The program's own cost: the six one-way moves (r-1,c) (r+1,c) (r,c-1)
    // (r,c+1) (r-1,c-1) (r+1,c-1).
    six_moves,
    // The literature's: the symmetric hexagonal neighbourhood with odd columns
    // shifted down, (r-1,c) (r+1,c) (r,c-1) (r,c+1) and (r-1,c-1) (r-1,c+1) for
    // an even c, (r+1,c-1) (r+1,c+1) for an odd one.
    hexagonal,
};

// What the searches ask of a cost model instead of naming it. Both models share
// one shape: the vicinity of a reporting cell is 1 + the ordinary cells it
// reaches through ordinary cells by the model's moves, that of an ordinary cell
// the largest vicinity among the reporting cells it reaches, the empty layout
// pages the whole network, and the cost is (sum of call weight x vicinity +
// update_factor x the update weights of the reporting cells) / total call weight,
// an exact integer divided once. The classes that price a model are named by
// CostModelTraits (cost_model_traits.h), for code templated on the model.
struct CostModelDescriptor {
    CostModel model;
    std::string_view name;         // on the command line and in records
    std::string_view description;  // what the model is, for the command line's help
    MaskMoves moves;        // its neighbourhood, for the mask pricer (CellMaskCost)
    std::int64_t update_factor;
    // The solver's SearchState walks the grid from a flipped cell along these
    // one-way moves to price it; otherwise it asks the model's move pricer.
    bool walks_one_way_moves;
};

inline constexpr CostModelDescriptor cost_model_descriptors[] = {
    {CostModel::rcplan, "rcplan", "the program's own: reach through ordinary cells by six moves",
     MaskMoves::six_moves, update_factor, true},
    {CostModel::literature, "literature",
     "the research literature's: a symmetric hexagonal neighbourhood; its totals are the published values",
     MaskMoves::hexagonal, update_factor, false},
};

// The descriptor of a model (the table is in the enum's order).
constexpr const CostModelDescriptor& describe(CostModel model) noexcept
{
    return cost_model_descriptors[static_cast<std::size_t>(model)];
}

// The model's name on the command line and in records: "rcplan", "literature".
std::string_view cost_model_name(CostModel model) noexcept;
// The model of a name, nothing for any other text.
std::optional<CostModel> cost_model_from_name(std::string_view name) noexcept;
// Every model's name in the table's order, separated by ", ": what a name must be one of.
std::string cost_model_names();

inline constexpr std::size_t cost_model_count = std::size(cost_model_descriptors);

// Calls f with std::integral_constant<CostModel, model>: one switch, so that
// the code inside is compiled once per model and runs without branching on it.
template <typename F>
decltype(auto) with_cost_model(CostModel model, F&& f)
{
    switch (model) {
    case CostModel::literature:
        return f(std::integral_constant<CostModel, CostModel::literature>{});
    case CostModel::rcplan:
    default:
        return f(std::integral_constant<CostModel, CostModel::rcplan>{});
    }
}

// The class that prices a model's layouts whole (one object per thread, counting
// each pricing in a shared counter): layout_cost, vicinity_grid and
// count_repeated_evaluation alike.
template <CostModel model>
struct WholePricerOf;
template <>
struct WholePricerOf<CostModel::rcplan> {
    using type = LayoutCost;
};
template <>
struct WholePricerOf<CostModel::literature> {
    using type = LiteratureCost;
};
template <CostModel model>
using WholePricer = typename WholePricerOf<model>::type;

// One Of<model> for every model, in the enum's order, all made from the same
// argument (the shared evaluation counter): each model's pricer at hand, with
// no virtual call.
template <template <CostModel> class Of, typename Models = std::make_index_sequence<cost_model_count>>
struct PerModel;
template <template <CostModel> class Of, std::size_t... m>
struct PerModel<Of, std::index_sequence<m...>> {
    template <typename Arg>
    explicit PerModel(Arg& arg) : items((static_cast<void>(m), arg)...)
    {
    }
    template <CostModel model>
    Of<model>& get() noexcept
    {
        return std::get<static_cast<std::size_t>(model)>(items);
    }
    std::tuple<Of<static_cast<CostModel>(m)>...> items;
};

// Prices layouts with one model, counting every evaluation in the shared counter
// as the model's own class does. One object per thread, reused between calls;
// the model may change between calls (one switch a pricing).
class CostFunction {
public:
    explicit CostFunction(std::atomic<std::int64_t>& evaluation_count, CostModel model = CostModel::rcplan)
        : model_(model), pricers_(evaluation_count)
    {
    }

    CostModel model() const noexcept { return model_; }
    const CostModelDescriptor& descriptor() const noexcept { return describe(model_); }
    void set_model(CostModel model) noexcept { model_ = model; }

    // As LayoutCost::layout_cost: the cost of the network's layout or of the given
    // one on the network's weights; the same errors.
    double layout_cost(const Network& network)
    {
        return with_cost_model(model_, [&](auto m) { return pricer<m()>().layout_cost(network); });
    }
    double layout_cost(const Network& network, std::span<const std::int32_t> layout)
    {
        return with_cost_model(model_, [&](auto m) { return pricer<m()>().layout_cost(network, layout); });
    }
    void count_repeated_evaluation() noexcept { pricer<CostModel::rcplan>().count_repeated_evaluation(); }

    // The vicinity of every cell after the last call, position order.
    std::span<const std::int32_t> vicinity_grid()
    {
        return with_cost_model(model_, [&](auto m) { return std::span<const std::int32_t>(pricer<m()>().vicinity_grid()); });
    }

    // A model's own pricer, for what only it offers (the literature's exact total).
    template <CostModel model>
    WholePricer<model>& pricer() noexcept
    {
        return pricers_.template get<model>();
    }
    LayoutCost& own_model() noexcept { return pricer<CostModel::rcplan>(); }
    LiteratureCost& literature_model() noexcept { return pricer<CostModel::literature>(); }

private:
    CostModel model_;
    PerModel<WholePricer> pricers_;
};

} // namespace rcplan
