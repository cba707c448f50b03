#include "tabu/neighbour_evaluator.h"

#include <algorithm>

namespace rcplan::tabu {

namespace {

// Fewest neighbours worth handing to one more thread.
constexpr std::size_t neighbours_per_thread = 8;

// Neighbours a thread takes at a time: about a 64th of its share, so that the
// threads finish a step within a few neighbours of each other. Pair moves come
// in runs that share their first cell, and MoveCost prices such a run on the
// layout with that cell flipped, made once per run a thread sees: their chunks
// may hold most of a run.
constexpr std::size_t chunks_per_thread = 64;
constexpr std::size_t largest_chunk = 64;
constexpr std::size_t largest_pair_chunk = 512;

} // namespace

NeighbourEvaluator::NeighbourEvaluator(const Network& network, std::atomic<std::int64_t>& evaluation_count,
                                       CostFunction& calling_thread_cost, unsigned threads,
                                       const std::atomic<bool>* stop)
    : network_(network), evaluation_count_(evaluation_count), stop_(stop), model_(calling_thread_cost.model()),
      on_masks_(CellMaskCost::can_stand_in(network, model_)), step_pricing_(step_pricing_count_, model_),
      pool_(threads)
{
    pricings_.reserve(pool_.thread_count());
    for (unsigned i = 0; i < pool_.thread_count(); ++i) {
        pricings_.push_back(std::make_unique<Pricing>());
        pricings_.back()->whole.set_model(model_);
        if (on_masks_)
            pricings_.back()->masks = std::make_unique<CellMaskCost>(network, model_);
    }
}

bool NeighbourEvaluator::evaluate(std::span<const std::int32_t> layout, std::span<const PositionPair> moves,
                                  std::span<double> costs)
{
    const std::size_t count = moves.size();
    if (count == 0)
        return true;
    const std::size_t threads = std::clamp<std::size_t>(count / neighbours_per_thread, 1, thread_count());

    layout_ = layout;
    moves_ = moves;
    costs_ = costs;
    const bool pairs = moves.front().second != PositionPair::no_position;
    bool shares_pair_runs = false;
    by_change_ = true;
    if (!on_masks_) {
        with_cost_model(model_, [&](auto model) {
            using Moves = MovePricerOf<model()>;
            shares_pair_runs = Moves::shares_pair_runs;
            // Whether this layout's moves pay by change, from a look at the layout
            // (a model whose move pricer decides by itself needs none).
            if constexpr (Moves::asks_the_layout) {
                step_pricing_.layout_cost(network_, layout);
                by_change_ = Moves::pays_by_change(step_pricing_.pricer<model()>(), network_.cell_count());
            }
        });
    }
    chunk_ = std::clamp<std::size_t>(count / (threads * chunks_per_thread), 1,
                                     pairs && shares_pair_runs && by_change_ ? largest_pair_chunk : largest_chunk);
    ++step_;
    abandoned_.store(false, std::memory_order_relaxed);
    pool_.run((count + chunk_ - 1) / chunk_, static_cast<unsigned>(threads), chunk_task_);
    return !abandoned_.load(std::memory_order_relaxed);
}

void NeighbourEvaluator::price_chunk(unsigned worker, std::size_t chunk)
{
    if (abandoned_.load(std::memory_order_relaxed))
        return;
    if (stop_ && stop_->load(std::memory_order_relaxed)) {
        abandoned_.store(true, std::memory_order_relaxed);
        return;
    }
    Pricing& pricing = *pricings_[worker];
    const std::size_t begin = chunk * chunk_;
    const std::size_t end = std::min(begin + chunk_, moves_.size());
    // The chunk's evaluations, added once it ends (or fails).
    struct AddCount {
        std::int64_t& counted;
        std::atomic<std::int64_t>& total;
        ~AddCount()
        {
            total.fetch_add(counted, std::memory_order_relaxed);
            counted = 0;
        }
    } add_count{pricing.counted, evaluation_count_};

    if (on_masks_)
        price_on_masks(pricing, begin, end);
    else if (!by_change_)
        price_whole(pricing, begin, end);
    else
        with_cost_model(model_, [&](auto model) { price_by_change<model()>(pricing, begin, end); });
}

// Each neighbour counts its pricing and its repetition.
constexpr std::int64_t evaluations_per_neighbour = 2;

template <CostModel model>
void NeighbourEvaluator::price_by_change(Pricing& pricing, std::size_t begin, std::size_t end)
{
    MovePricer<model>& cost = pricing.moves.template get<model>();
    if (pricing.step != step_) {
        // The layout of the step, priced in full once per worker and step.
        const std::span<const std::int32_t> known = cost.layout();
        if (!std::equal(known.begin(), known.end(), layout_.begin(), layout_.end()))
            cost.set_layout(network_, layout_);
        pricing.step = step_;
    }
    for (std::size_t k = begin; k < end; ++k) {
        const PositionPair& move = moves_[k];
        costs_[k] = move.second == PositionPair::no_position ? cost.flip_cost(move.first)
                                                             : cost.pair_cost(move.first, move.second);
        pricing.counted += evaluations_per_neighbour;
    }
}

// Each neighbour's layout priced whole: the move's cells take their flipped
// values one after the other, as MoveCost gives them, and are put back after.
void NeighbourEvaluator::price_whole(Pricing& pricing, std::size_t begin, std::size_t end)
{
    std::vector<std::int32_t>& layout = pricing.layout;
    if (pricing.step != step_) {
        layout.assign(layout_.begin(), layout_.end());
        pricing.step = step_;
    }
    for (std::size_t k = begin; k < end; ++k) {
        const PositionPair& move = moves_[k];
        std::int32_t& first = layout[static_cast<std::size_t>(move.first)];
        const std::int32_t first_value = first;
        first = MoveCost::flipped(first);
        if (move.second == PositionPair::no_position) {
            costs_[k] = pricing.whole.layout_cost(network_, layout);
        } else {
            std::int32_t& second = layout[static_cast<std::size_t>(move.second)];
            const std::int32_t second_value = second;
            second = MoveCost::flipped(second);
            costs_[k] = pricing.whole.layout_cost(network_, layout);
            second = second_value;
        }
        first = first_value;
        pricing.counted += evaluations_per_neighbour;
    }
}

// A flip toggles a cell's bit when its flag is 0 or 1; any other flag is an
// ordinary cell that the flip leaves ordinary (it becomes 0).
void NeighbourEvaluator::price_on_masks(Pricing& pricing, std::size_t begin, std::size_t end)
{
    CellMaskCost& masks = *pricing.masks;
    if (pricing.step != step_) {
        pricing.reporting = masks.mask_of(layout_);
        pricing.step = step_;
    }
    const auto toggle = [&](std::int32_t p) {
        const std::int32_t value = layout_[static_cast<std::size_t>(p)];
        return value == 0 || value == 1 ? masks.bit(p) : CellMask{0};
    };
    for (std::size_t k = begin; k < end; ++k) {
        const PositionPair& move = moves_[k];
        CellMask reporting = pricing.reporting ^ toggle(move.first);
        if (move.second != PositionPair::no_position)
            reporting ^= toggle(move.second);
        costs_[k] = masks.cost(reporting);
        pricing.counted += evaluations_per_neighbour;
    }
}

} // namespace rcplan::tabu
