// The literature's cost exactly as defined, step by step: for every reporting cell
// a flood fill through the ordinary cells around it, for every ordinary cell a
// flood fill of its area that looks at the reporting cells around it, each fill
// on fresh marks. It costs in the order of cells^2 per evaluation and exists only
// to check LiteratureCost.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/cost/literature_cost.h"

namespace rcplan {
namespace {

class LiteralLiteratureCost {
public:
    explicit LiteralLiteratureCost(const Network& network)
        : network_(network), size_(network.size()), vicinity_(index(network.cell_count()), 0),
          seen_(vicinity_.size(), 0)
    {
    }

    CostTotal evaluate()
    {
        const std::int32_t cells = network_.cell_count();
        bool any_reporting = false;
        for (std::int32_t p = 0; p < cells; ++p)
            any_reporting |= reporting(p);
        if (!any_reporting) {
            std::fill(vicinity_.begin(), vicinity_.end(), cells);
        } else {
            for (std::int32_t p = 0; p < cells; ++p)
                if (reporting(p))
                    vicinity_[index(p)] = 1 + cells_around(p);
            for (std::int32_t p = 0; p < cells; ++p)
                if (!reporting(p))
                    vicinity_[index(p)] = largest_around_area(p);
        }
        CostTotal total = 0;
        for (std::int32_t p = 0; p < cells; ++p) {
            total += static_cast<CostTotal>(vicinity_[index(p)]) * network_[p].call_weight;
            if (reporting(p))
                total += static_cast<CostTotal>(update_factor) * network_[p].update_weight;
        }
        return total;
    }

    std::vector<std::int32_t>& vicinity() { return vicinity_; }

private:
    static std::size_t index(std::int32_t p) { return static_cast<std::size_t>(p); }
    bool reporting(std::int32_t p) const { return network_[p].reporting == 1; }

    struct Around {
        std::int32_t cell[6];
        int count = 0;
        const std::int32_t* begin() const { return cell; }
        const std::int32_t* end() const { return cell + count; }
    };

    // The cells touching p, inside the grid.
    Around neighbours(std::int32_t p) const
    {
        const std::int32_t r = p / size_;
        const std::int32_t c = p % size_;
        const std::int32_t side = c % 2 == 0 ? -1 : 1;  // the row of both diagonal neighbours
        const std::pair<std::int32_t, std::int32_t> around[6] = {
            {r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}, {r + side, c - 1}, {r + side, c + 1},
        };
        Around inside;
        for (const auto& [nr, nc] : around)
            if (nr >= 0 && nr < size_ && nc >= 0 && nc < size_)
                inside.cell[inside.count++] = nr * size_ + nc;
        return inside;
    }

    // Marks every ordinary cell reachable from the ordinary cells among `start`
    // through ordinary cells, on fresh marks, and lists them in `filled_`;
    // returns how many it marked.
    template <typename Cells>
    std::int32_t fill_ordinary(const Cells& start)
    {
        std::fill(seen_.begin(), seen_.end(), 0);
        filled_.clear();
        std::vector<std::int32_t> stack;
        for (const std::int32_t p : start)
            if (!reporting(p))
                stack.push_back(p);
        while (!stack.empty()) {
            const std::int32_t p = stack.back();
            stack.pop_back();
            if (seen_[index(p)] != 0)
                continue;
            seen_[index(p)] = 1;
            filled_.push_back(p);
            for (const std::int32_t q : neighbours(p))
                if (!reporting(q) && seen_[index(q)] == 0)
                    stack.push_back(q);
        }
        return static_cast<std::int32_t>(filled_.size());
    }

    // The cells of the ordinary areas touching the reporting cell p.
    std::int32_t cells_around(std::int32_t p) { return fill_ordinary(neighbours(p)); }

    // The largest vicinity among the reporting cells touching the area of p.
    std::int32_t largest_around_area(std::int32_t p)
    {
        const std::int32_t start[1] = {p};
        fill_ordinary(start);
        std::int32_t largest = 0;
        for (const std::int32_t q : filled_) {
            for (const std::int32_t t : neighbours(q))
                if (reporting(t))
                    largest = std::max(largest, vicinity_[index(t)]);
        }
        return largest;
    }

    const Network& network_;
    std::int32_t size_;
    std::vector<std::int32_t> vicinity_;
    std::vector<char> seen_;
    std::vector<std::int32_t> filled_;
};

} // namespace

CostTotal reference_literature_total(const Network& network, std::vector<std::int32_t>* vicinity)
{
    LiteralLiteratureCost literal(network);
    const CostTotal total = literal.evaluate();
    if (vicinity != nullptr)
        *vicinity = std::move(literal.vicinity());
    return total;
}

double reference_literature_cost(const Network& network, std::vector<std::int32_t>* vicinity)
{
    if (network.total_call_weight == 0)
        throw ZeroCallWeightError();
    return static_cast<double>(reference_literature_total(network, vicinity)) /
           static_cast<double>(network.total_call_weight);
}

} // namespace rcplan
