#include "solver/exact_pricer.h"

#include <string>

namespace rcplan::solver {

namespace {

// The pricer's masks, after the checks of the exact searches.
const Network& checked(const Network& network)
{
    if (network.size() < 1 || network.size() > largest_exact_size)
        throw ExactSolverError("the exact solvers take networks of 1 x 1 to " + std::to_string(largest_exact_size) +
                               " x " + std::to_string(largest_exact_size) + " cells, not " +
                               std::to_string(network.size()) + " x " + std::to_string(network.size()));
    std::int64_t total_call_weight = 0;
    for (const Cell& cell : network.cells())
        total_call_weight += cell.call_weight;
    if (total_call_weight == 0)
        throw ExactSolverError("total call weight is 0: the layouts of this network have no cost");
    return network;
}

// The network with its total call weight summed from its cells, as the searches
// divide by it.
Network with_total(const Network& network)
{
    Network copy = network;
    copy.compute_total_call_weight();
    return copy;
}

} // namespace

MaskPricer::MaskPricer(const Network& network, MaskMoves neighbourhood)
    : masks_(with_total(checked(network)), neighbourhood)
{
    const std::int32_t cells = network.cell_count();
    all_ = cells == 64 ? ~LayoutMask{0} : (LayoutMask{1} << cells) - 1;
    for (std::int32_t p = 0; p < cells; ++p) {
        const auto at = static_cast<std::size_t>(p);
        bit_[at] = masks_.bit(p);
        call_[at] = network[p].call_weight;
        update_[at] = network[p].update_weight;
    }
}

CellMask MaskPricer::cells_of(LayoutMask layout) const noexcept
{
    // Row by row: each row of the position mask moves to its row of the masks.
    const std::int32_t n = size();
    const std::int32_t w = masks_.row_bits();
    const LayoutMask row = (LayoutMask{1} << n) - 1;
    CellMask cells = 0;
    for (std::int32_t r = 0; r < n && layout != 0; ++r, layout >>= n)
        cells |= static_cast<CellMask>(layout & row) << (r * w);
    return cells;
}

LayoutMask MaskPricer::layout_of(CellMask cells) const noexcept
{
    const std::int32_t n = size();
    const std::int32_t w = masks_.row_bits();
    const LayoutMask row = (LayoutMask{1} << n) - 1;
    LayoutMask layout = 0;
    for (std::int32_t r = 0; r < n; ++r)
        layout |= (static_cast<LayoutMask>(cells >> (r * w)) & row) << (r * n);
    return layout;
}

} // namespace rcplan::solver
