/*
 * Numbers the sets of joined runs as components with their cell counts, then finds the diagonal
 * steps that lead from one component to another. Labelling comes first, since the search looks
 * components up by run. Steps are gathered as from/to pairs, 64 columns at a time, then packed
 * into one adjacency list per component.
 */
#include "core/cost/cost_components.h"

#include <bit>

namespace rcplan::cost {

void Components::label(Runs& runs)
{
    const std::int32_t run_count = runs.count();
    grow(of_run_, at(run_count) + 1);
    grow(size_, at(run_count));
    std::int32_t* component_of = of_run_.data();
    std::int32_t* size = size_.data();
    const std::int32_t* length = runs.length();
    std::int32_t components = 0;
    for (std::int32_t k = 0; k < run_count; ++k) {
        const std::int32_t root = runs.root(k);
        runs.set_root(k, root);
        std::int32_t component;
        // A root must be the lowest run of its set, because later runs read the number given here.
        // Roots 0, 0, 2 yield components 0, 0, 1.
        if (root == k) {
            component = components++;
            size[component] = 0;
        } else {
            component = component_of[root];
        }
        component_of[k] = component;
        size[component] += length[k];
    }
    count_ = components;
}

// An ordinary cell steps diagonally into another component only where both
// cells between them are not ordinary; elsewhere the target is 4-connected.
void DiagonalSteps::find(const CellRows& rows, const std::int32_t* run_at, const Components& components)
{
    from_.clear();
    to_.clear();
    const std::int32_t n = rows.size();
    const std::size_t scan_words = rows.scan_words();
    const std::int32_t* component_of_run = components.of_run();
    for (std::int32_t r = 0; r < n; ++r) {
        const Word* up = rows.row(r);
        const Word* mid = rows.row(r + 1);
        const Word* down = rows.row(r + 2);
        Word carry_up = 0, carry_mid = 0, carry_down = 0;
        for (std::size_t w = 0; w < scan_words; ++w) {
            const Word up_left = (up[w] << 1) | carry_up;
            const Word mid_left = (mid[w] << 1) | carry_mid;
            const Word down_left = (down[w] << 1) | carry_down;
            carry_up = up[w] >> 63;
            carry_mid = mid[w] >> 63;
            carry_down = down[w] >> 63;
            // Only steps towards the lower column are taken, so a pair is directed.
            const Word alone = mid[w] & ~mid_left;
            add(alone & up_left & ~up[w], w, r, -1, n, run_at, component_of_run);
            add(alone & down_left & ~down[w], w, r, 1, n, run_at, component_of_run);
        }
    }
    // Adjacency lists by counting sort.
    const std::size_t k = at(components.count());
    // Pairs from 0, 2, 0 with three components give starts 0, 2, 2, 3; component 1 is empty.
    // Repeated pairs stay.
    adjacency_start_.assign(k + 1, 0);
    for (const std::int32_t from : from_)
        ++adjacency_start_[at(from) + 1];
    for (std::size_t i = 0; i < k; ++i)
        adjacency_start_[i + 1] += adjacency_start_[i];
    grow(adjacency_, from_.size());
    grow(fill_at_, k);
    std::copy_n(adjacency_start_.begin(), k, fill_at_.begin());
    for (std::size_t e = 0; e < from_.size(); ++e)
        adjacency_[at(fill_at_[at(from_[e])]++)] = to_[e];
}

void DiagonalSteps::add(Word steps, std::size_t w, std::int32_t r, std::int32_t dr, std::int32_t n,
                        const std::int32_t* run_at, const std::int32_t* component_of_run)
{
    while (steps != 0) {
        const std::int32_t j = static_cast<std::int32_t>(w * 64) + std::countr_zero(steps);
        steps &= steps - 1;
        // Bit 0 and row 0 are padding, and must be clear or the target falls outside the grid.
        // With n = 5, r = 2, j = 3, p is 12 and the upper target 6.
        const std::int32_t p = r * n + j - 1;
        const std::int32_t from = component_of_run[run_at[p]];
        const std::int32_t to = component_of_run[run_at[p + dr * n - 1]];
        if (from != to) {
            from_.push_back(from);
            to_.push_back(to);
        }
    }
}

} // namespace rcplan::cost
