// Pricing the far groups of a change on the group graph of the layout set:
// the groups whose cells reach no changed cell but meet a reporting cell that does.
#include "core/cost/move_cost.h"

#include <algorithm>

#include "core/cost/padded_moves.h"

namespace rcplan {

// The far groups of a change: the groups of the layout set whose cells reach
// no changed cell but move into, or reach a group that moves into, a reporting
// cell that does. A group's cells either all reach a changed cell or none do,
// and the cells of a far group reach in the changed layout what they reached
// before; so a far group keeps its steps, and its new vicinity is the largest
// of its credit (with the new vicinities of the reporting cells of the area)
// and of the vicinities of the groups it steps to, taken from the smallest
// number up as the full pricing passes them down. Adds the far groups' part to
// the change of the paging sum; false when the work passed the budget.
bool MoveCost::price_far_groups(std::int64_t& steps, PagingSum& change)
{
    const std::int32_t m = n_ + 2;
    const auto sources = cost::padded_moves(m).from;
    const std::uint32_t epoch = area_epoch_;
    const std::uint8_t* kind = ordinary_.data();
    const AreaCell* cells = area_cell_.data();
    const std::int32_t* area = area_.data();
    const std::int32_t* value = new_value_.data();
    const std::int32_t* old_value = padded_vicinity_.data();
    const std::int32_t* group_of = padded_group_.data();
    const std::int32_t* credit = group_credit_.data();
    std::uint32_t* near_mark = near_group_mark_.data();
    std::uint32_t* far_mark = far_group_mark_.data();
    std::int32_t* touch = group_touch_.data();
    std::uint8_t* rescan = group_rescan_.data();
    std::int32_t* far = far_groups_.data();
    const std::int32_t area_size = near_count_;
    far_cells_ = 0;
    // The groups of the area's cells (a changed cell's own among them), and the
    // placeholder, are never far.
    near_mark[0] = epoch;
    for (std::int32_t k = 0; k < area_size; ++k)
        near_mark[group_of[area[k]]] = epoch;
    std::int32_t far_count = 0;
    for (std::int32_t k = 0; k < area_size; ++k) {
        const std::int32_t x = area[k];
        if (kind[x] != reporting_cell)
            continue;
        const std::int32_t now = value[k];
        const std::int32_t before = old_value[x];
        for (const std::int32_t step : sources) {
            const std::int32_t y = x + step;
            if (kind[y] != ordinary_cell || cells[y].mark == epoch)
                continue;
            const std::int32_t g = group_of[y];
            if (far_mark[g] != epoch) {
                far_mark[g] = epoch;
                far[far_count++] = g;
                touch[g] = now;
                rescan[g] = 0;
            } else {
                touch[g] = std::max(touch[g], now);
            }
            // The cell that gave the group its credit may have lost it.
            if (now < before && before >= credit[g])
                rescan[g] = 1;
        }
        steps += 6;
    }
    if (far_count == 0)
        return true;
    const std::int32_t* reverse_start = reverse_start_.data();
    const std::int32_t* reverse = reverse_.data();
    for (std::int32_t i = 0; i < far_count; ++i) {
        const std::int32_t g = far[i];
        for (std::int32_t e = reverse_start[g]; e < reverse_start[g + 1]; ++e) {
            const std::int32_t h = reverse[e];
            if (near_mark[h] == epoch || far_mark[h] == epoch)
                continue;
            far_mark[h] = epoch;
            far[far_count++] = h;
            touch[h] = 0;
            rescan[h] = 0;
        }
        steps += 1 + reverse_start[g + 1] - reverse_start[g];
        if (steps > budget_)
            return false;
    }
    std::sort(far, far + far_count);
    const std::int32_t* edge_start = groups_->edge_start();
    const std::int32_t* edges = groups_->edges();
    const std::int32_t* listed_start = listed_start_.data();
    const std::int32_t* listed = listed_.data();
    const std::int32_t* old_group = group_value_.data();
    const std::int64_t* group_call = group_call_.data();
    const std::int32_t* size = groups_->size();
    std::int32_t* group_new = group_new_.data();
    std::int32_t far_cells = 0;
    for (std::int32_t i = 0; i < far_count; ++i) {
        const std::int32_t g = far[i];
        std::int32_t v = 0;
        if (rescan[g] != 0) {
            for (std::int32_t e = listed_start[g]; e < listed_start[g + 1]; ++e) {
                const std::int32_t x = listed[e];
                v = std::max(v, cells[x].mark == epoch ? value[cells[x].slot] : old_value[x]);
            }
            steps += listed_start[g + 1] - listed_start[g];
        } else {
            v = std::max(credit[g], touch[g]);
        }
        for (std::int32_t e = edge_start[g]; e < edge_start[g + 1]; ++e) {
            const std::int32_t t = edges[e];
            v = std::max(v, far_mark[t] == epoch ? group_new[t] : old_group[t]);
        }
        steps += 1 + edge_start[g + 1] - edge_start[g];
        group_new[g] = v;
        change += PagingSum{v - old_group[g]} * group_call[g];
        far_cells += size[g];
    }
    if (steps > budget_)
        return false;
    statistics_.groups_reworked += far_count;
    far_cells_ = far_cells;
    return true;
}

} // namespace rcplan
