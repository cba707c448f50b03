// The cost function exactly as defined, step by step: one flood fill per cell, each
// on a fresh copy of the vicinity grid, the cells taken column by column. It costs
// in the order of cells^2 per evaluation and exists only to check LayoutCost.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/cost/cost_sum.h"
#include "core/cost/layout_cost.h"

namespace rcplan {
namespace {

// The six moves of the fill, in the order they are tried: (dr, dc).
constexpr std::pair<std::int32_t, std::int32_t> fill_moves[6] = {
    {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1},
};

class LiteralCost {
public:
    explicit LiteralCost(const Network& network)
        : network_(network), size_(network.size()), vicinity_(static_cast<std::size_t>(network.cell_count())),
          flood_(vicinity_.size())
    {
    }

    double evaluate()
    {
        std::int64_t update_sum = 0;
        bool any_reporting = false;
        for (std::int32_t p = 0; p < network_.cell_count(); ++p) {
            const Cell& cell = network_[p];
            if (cell.reporting == 1) {
                update_sum += cell.update_weight;
                any_reporting = true;
            }
            vicinity_[index(p)] = cell.reporting == 1 ? 1 : -1;
        }

        if (!any_reporting) {
            // Nobody ever reported: a call pages the whole network.
            for (std::int32_t& value : vicinity_)
                value = network_.cell_count();
        } else {
            for (std::int32_t c = 0; c < size_; ++c)
                for (std::int32_t r = 0; r < size_; ++r)
                    if (at(vicinity_, r, c) == 1)
                        at(vicinity_, r, c) = reporting_vicinity(r, c);
            for (std::int32_t c = 0; c < size_; ++c)
                for (std::int32_t r = 0; r < size_; ++r)
                    if (at(vicinity_, r, c) < 0)
                        at(vicinity_, r, c) = non_reporting_vicinity(r, c);
        }

        PagingSum paging_sum = 0;
        for (std::int32_t p = 0; p < network_.cell_count(); ++p)
            paging_sum += static_cast<std::int64_t>(vicinity_[index(p)]) * network_[p].call_weight;
        return cost_from_sums(paging_sum, update_sum, network_.total_call_weight);
    }

    std::vector<std::int32_t>& vicinity() { return vicinity_; }

private:
    static std::size_t index(std::int32_t p) { return static_cast<std::size_t>(p); }
    std::int32_t& at(std::vector<std::int32_t>& grid, std::int32_t r, std::int32_t c)
    {
        return grid[static_cast<std::size_t>(r * size_ + c)];
    }
    bool inside(std::int32_t r, std::int32_t c) const { return r >= 0 && r < size_ && c >= 0 && c < size_; }

    // 1 + the ordinary cells the fill from (r, c) reaches: the cells it marks 0.
    std::int32_t reporting_vicinity(std::int32_t r, std::int32_t c)
    {
        flood_ = vicinity_;
        at(flood_, r, c) = -1;
        stack_.assign(1, {r, c});
        while (!stack_.empty()) {
            const auto [fr, fc] = stack_.back();
            stack_.pop_back();
            if (!inside(fr, fc) || at(flood_, fr, fc) >= 0)
                continue;
            at(flood_, fr, fc) = 0;
            for (const auto& [dr, dc] : fill_moves)
                stack_.push_back({fr + dr, fc + dc});
        }
        std::int32_t zeros = 0;
        for (const std::int32_t value : flood_)
            zeros += value == 0 ? 1 : 0;
        return zeros;
    }

    // The largest value the fill from (r, c) touches, stopping cells included.
    std::int32_t non_reporting_vicinity(std::int32_t r, std::int32_t c)
    {
        flood_ = vicinity_;
        at(flood_, r, c) = -1;
        std::int32_t largest = 0;
        stack_.assign(1, {r, c});
        while (!stack_.empty()) {
            const auto [fr, fc] = stack_.back();
            stack_.pop_back();
            if (!inside(fr, fc))
                continue;
            std::int32_t& value = at(flood_, fr, fc);
            if (value > largest)
                largest = value;
            if (value >= 0)
                continue;
            value = 0;
            for (const auto& [dr, dc] : fill_moves)
                stack_.push_back({fr + dr, fc + dc});
        }
        return largest;
    }

    const Network& network_;
    std::int32_t size_;
    std::vector<std::int32_t> vicinity_;
    std::vector<std::int32_t> flood_;
    std::vector<std::pair<std::int32_t, std::int32_t>> stack_;
};

} // namespace

double reference_layout_cost(const Network& network, std::vector<std::int32_t>* vicinity)
{
    if (network.total_call_weight == 0)
        throw ZeroCallWeightError();
    LiteralCost literal(network);
    const double cost = literal.evaluate();
    if (vicinity != nullptr)
        *vicinity = std::move(literal.vicinity());
    return cost;
}

} // namespace rcplan
