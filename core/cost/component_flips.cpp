// ComponentPricer's changes: each flip patched into the set layout's
// components, steps and reporting cells, logged, and undone after pricing.

#include <algorithm>
#include <cassert>

#include "core/cost/component_cost.h"
#include "core/cost/padded_moves.h"

namespace rcplan::cost {

// The pieces a component falls into when one of its cells is made reporting:
// their cells one list after another in queue_ (piece k at start[k] ..
// start[k + 1]), their sizes, call weights and component numbers.
struct ComponentPricer::Pieces {
    int count = 0;
    std::int32_t start[5] = {0, 0, 0, 0, 0};
    std::int32_t size[4] = {};
    std::int64_t call[4] = {};
    std::int32_t id[4] = {};
};

bool ComponentPricer::paging_with(std::span<const std::int32_t> flipped, PagingSum& paging)
{
    if (++dirty_epoch_ == 0) {
        std::fill(dirty_mark_.begin(), dirty_mark_.end(), 0u);
        dirty_epoch_ = 1;
    }
    for (const std::int32_t p : flipped) {
        const std::int32_t x = (p / n_ + 1) * m_ + p % n_ + 1;
        if (kind_[at(x)] == reporting_cell)
            make_ordinary(x);
        else
            make_reporting(x);
    }
    const bool priced = evaluate(paging);
    undo();
    for (const std::int32_t p : flipped) {
        const std::size_t x = at((p / n_ + 1) * m_ + p % n_ + 1);
        kind_[x] = kind_[x] == reporting_cell ? ordinary_cell : reporting_cell;
    }
    return priced;
}

void ComponentPricer::undo()
{
    for (std::size_t i = log32_.size(); i-- > 0;)
        *log32_[i].at = log32_[i].value;
    for (std::size_t i = log64_.size(); i-- > 0;)
        *log64_[i].at = log64_[i].value;
    log32_.clear();
    log64_.clear();
    const std::size_t k = at(base_components_);
    size_.resize(k);
    call_sum_.resize(k);
    alias_.resize(k);
    written_start_.resize(k);
    written_length_.resize(k);
    written_.clear();
    const std::size_t r = at(base_reporting_);
    reporting_at_.resize(r);
    reporting_call_.resize(r);
    base_vicinity_.resize(r);
    alive_.resize(r);
    vicinity_.resize(r);
    forward_.resize(4 * r);
    backward_.resize(4 * r);
    changed_.clear();
    dirty_.clear();
    gone_.clear();
    made_reporting_ = false;
}

std::int32_t ComponentPricer::add_component()
{
    assert(size_.size() < size_.capacity());
    const std::int32_t id = static_cast<std::int32_t>(size_.size());
    size_.push_back(0);
    call_sum_.push_back(0);
    alias_.push_back(id);
    written_start_.push_back(-1);
    written_length_.push_back(0);
    return id;
}

void ComponentPricer::write_steps(std::int32_t c, std::span<const std::int32_t> steps)
{
    // The list may be one of written_ itself: copied out before written_ grows.
    scratch_steps_.assign(steps.begin(), steps.end());
    set(written_start_[at(c)], static_cast<std::int32_t>(written_.size()));
    set(written_length_[at(c)], static_cast<std::int32_t>(scratch_steps_.size()));
    written_.insert(written_.end(), scratch_steps_.begin(), scratch_steps_.end());
}

void ComponentPricer::mark_dirty_around(std::int32_t cell)
{
    const std::int32_t m = m_;
    for (const std::int32_t d : {-m - 1, -m, -m + 1, -1, 0, 1, m - 1, m, m + 1}) {
        const std::int32_t rid = reporting_of_[at(cell + d)];
        if (rid >= 0 && dirty_mark_[at(rid)] != dirty_epoch_) {
            dirty_mark_[at(rid)] = dirty_epoch_;
            dirty_.push_back(rid);
        }
    }
}

// A reporting cell made ordinary: the components around it become one, which
// takes the steps of all of them and of the cell, and the components that step
// into the cell step into it.
void ComponentPricer::make_ordinary(std::int32_t x)
{
    const std::int32_t m = m_;
    kind_[at(x)] = ordinary_cell;
    const std::int32_t rid = reporting_of_[at(x)];
    set(reporting_of_[at(x)], -1);
    set(alive_[at(rid)], 0);
    if (rid < base_reporting_)
        gone_.push_back(rid);
    std::int32_t merged[4];
    int count = 0;
    for (const std::int32_t d : {-m, m, -1, 1}) {
        const std::int32_t z = x + d;
        if (kind_[at(z)] != ordinary_cell)
            continue;
        const std::int32_t c = find(component_[at(z)]);
        if (std::find(merged, merged + count, c) == merged + count)
            merged[count++] = c;
    }
    const std::int32_t into = count > 0 ? merged[0] : add_component();
    std::int32_t size = 1;
    std::int64_t calls = call_[at(x)];
    std::vector<std::int32_t>& steps = sources_;
    steps.clear();
    for (int i = 0; i < count; ++i) {
        const std::int32_t c = merged[i];
        size += size_[at(c)];
        calls += call_sum_[at(c)];
        const auto own = steps_of(c);
        steps.insert(steps.end(), own.begin(), own.end());
        if (i > 0) {
            set(alias_[at(c)], into);
            set(size_[at(c)], 0);
            set(call_sum_[at(c)], 0);
            changed_.push_back(c);  // what reached it reaches the joined one
        }
    }
    set(component_[at(x)], into);
    set(size_[at(into)], size);
    set(call_sum_[at(into)], calls);
    for (const std::int32_t d : {-m - 1, m - 1}) {
        const std::int32_t z = x + d;
        if (kind_[at(z)] == ordinary_cell)
            steps.push_back(find(component_[at(z)]));
    }
    write_steps(into, steps);
    changed_.push_back(into);
    // The cells whose diagonal moves lead into x.
    for (const std::int32_t d : {m + 1, -m + 1}) {
        const std::int32_t z = x + d;
        if (kind_[at(z)] != ordinary_cell)
            continue;
        const std::int32_t s = find(component_[at(z)]);
        if (s == into)
            continue;
        const auto own = steps_of(s);
        steps.assign(own.begin(), own.end());
        steps.push_back(into);
        write_steps(s, steps);
        changed_.push_back(s);
    }
    mark_dirty_around(x);
}

// An ordinary cell made reporting: its component falls into the pieces that
// its ordinary neighbours lie in (none when it stood alone); the largest piece
// keeps the component's number. The pieces' steps are taken from their cells,
// and every component that stepped into the component steps into the pieces it
// reaches now.
void ComponentPricer::make_reporting(std::int32_t x)
{
    const std::int32_t whole = find(component_[at(x)]);
    made_reporting_ = true;
    if (take_out_of_one_piece(x, whole))
        return;
    kind_[at(x)] = reporting_cell;
    set(component_[at(x)], -1);
    Pieces pieces;
    find_pieces(x, pieces);
    number_pieces(whole, pieces);
    write_piece_steps(whole, pieces);
    step_into_pieces(x, whole, pieces);
    add_reporting(x);
}

// The pieces around x, made reporting, by a search from each of its ordinary
// neighbours not yet met.
void ComponentPricer::find_pieces(std::int32_t x, Pieces& pieces)
{
    const std::int32_t m = m_;
    if (++seen_epoch_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        seen_epoch_ = 1;
    }
    std::size_t tail = 0;
    for (const std::int32_t d : {-m, m, -1, 1}) {
        const std::int32_t first = x + d;
        if (kind_[at(first)] != ordinary_cell || seen_[at(first)] == seen_epoch_)
            continue;
        std::size_t head = tail;
        seen_[at(first)] = seen_epoch_;
        queue_[tail++] = first;
        while (head < tail) {
            const std::int32_t y = queue_[head++];
            ++pieces.size[pieces.count];
            pieces.call[pieces.count] += call_[at(y)];
            for (const std::int32_t e : {-m, m, -1, 1}) {
                const std::int32_t z = y + e;
                if (kind_[at(z)] == ordinary_cell && seen_[at(z)] != seen_epoch_) {
                    seen_[at(z)] = seen_epoch_;
                    queue_[tail++] = z;
                }
            }
        }
        pieces.start[++pieces.count] = static_cast<std::int32_t>(tail);
    }
}

// The largest piece keeps the component's number; the cells of the others are
// numbered again, and only the reporting cells next to them (or to x) meet
// other components than before.
void ComponentPricer::number_pieces(std::int32_t whole, Pieces& pieces)
{
    const int keeper =
        static_cast<int>(std::max_element(pieces.size, pieces.size + std::max(pieces.count, 1)) - pieces.size);
    for (int k = 0; k < pieces.count; ++k) {
        const std::int32_t id = k == keeper ? whole : add_component();
        pieces.id[k] = id;
        set(size_[at(id)], pieces.size[k]);
        set(call_sum_[at(id)], pieces.call[k]);
        if (id == whole)
            continue;
        for (std::int32_t i = pieces.start[k]; i < pieces.start[k + 1]; ++i) {
            set(component_[at(queue_[at(i)])], id);
            mark_dirty_around(queue_[at(i)]);
        }
    }
    if (pieces.count == 0) {
        set(size_[at(whole)], 0);
        set(call_sum_[at(whole)], 0);
    }
}

// Each piece's steps, from its cells' diagonal moves; none for a component
// that stood alone.
void ComponentPricer::write_piece_steps(std::int32_t whole, const Pieces& pieces)
{
    const std::int32_t m = m_;
    std::vector<std::int32_t>& steps = sources_;
    for (int k = 0; k < pieces.count; ++k) {
        steps.clear();
        for (std::int32_t i = pieces.start[k]; i < pieces.start[k + 1]; ++i) {
            const std::int32_t y = queue_[at(i)];
            for (const std::int32_t d : {-m - 1, m - 1}) {
                const std::int32_t z = y + d;
                if (kind_[at(z)] != ordinary_cell)
                    continue;
                const std::int32_t t = find(component_[at(z)]);
                if (t != pieces.id[k] && std::find(steps.begin(), steps.end(), t) == steps.end())
                    steps.push_back(t);
            }
        }
        write_steps(pieces.id[k], steps);
        changed_.push_back(pieces.id[k]);
    }
    if (pieces.count == 0) {
        write_steps(whole, {});
        changed_.push_back(whole);
    }
}

// The components outside that step into the cells of the split component (x
// included): their steps into it are taken again, into the pieces they reach.
void ComponentPricer::step_into_pieces(std::int32_t x, std::int32_t whole, const Pieces& pieces)
{
    const std::int32_t m = m_;
    std::vector<Entry>& entries = entries_;
    entries.clear();
    const auto look_back = [&](std::int32_t y, std::int32_t piece) {
        for (const std::int32_t d : {m + 1, -m + 1}) {
            const std::int32_t z = y + d;
            if (kind_[at(z)] != ordinary_cell || seen_[at(z)] == seen_epoch_)
                continue;
            entries.push_back({find(component_[at(z)]), piece});
        }
    };
    look_back(x, -1);
    for (int k = 0; k < pieces.count; ++k)
        for (std::int32_t i = pieces.start[k]; i < pieces.start[k + 1]; ++i)
            look_back(queue_[at(i)], k);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.source < b.source; });
    std::vector<std::int32_t>& steps = sources_;
    for (std::size_t i = 0; i < entries.size();) {
        const std::int32_t s = entries[i].source;
        steps.clear();
        for (const std::int32_t t : steps_of(s))
            if (find(t) != whole)
                steps.push_back(t);
        for (; i < entries.size() && entries[i].source == s; ++i) {
            const std::int32_t piece = entries[i].piece;
            if (piece >= 0 && std::find(steps.begin(), steps.end(), pieces.id[piece]) == steps.end())
                steps.push_back(pieces.id[piece]);
        }
        write_steps(s, steps);
        changed_.push_back(s);
    }
}

// The index of `to` among the set layout's steps of component c, or -1.
std::int32_t ComponentPricer::base_step(std::int32_t c, std::int32_t to) const
{
    for (std::int32_t e = step_start_[at(c)]; e < step_start_[at(c) + 1]; ++e)
        if (steps_[at(e)] == to)
            return e;
    return -1;
}

// make_reporting without a search, for the first flip of a change, when the
// ordinary cells around x form one stretch of the ring of its eight neighbours
// (so the component stays in one piece): a step of the set layout goes when
// the moves of x were all the moves it stood for. False, with nothing
// changed, when it does not apply.
bool ComponentPricer::take_out_of_one_piece(std::int32_t x, std::int32_t whole)
{
    const std::int32_t m = m_;
    if (!changed_.empty())
        return false;  // the set layout's components only, each with its own number
    // The ring in order: each cell a 4-connected neighbour of the next; the
    // even places are x's own 4-connected neighbours.
    const std::int32_t ring[8] = {x - m, x - m + 1, x + 1, x + m + 1, x + m, x + m - 1, x - 1, x - m - 1};
    bool ordinary[8];
    int gap = -1;
    for (int i = 0; i < 8; ++i) {
        ordinary[i] = kind_[at(ring[i])] == ordinary_cell;
        if (!ordinary[i])
            gap = i;
    }
    if (gap >= 0) {
        int stretches = 0;
        bool touching = false;
        for (int j = 1; j <= 8; ++j) {
            const int i = (gap + j) % 8;
            if (ordinary[i]) {
                touching = touching || i % 2 == 0;
            } else {
                stretches += touching ? 1 : 0;
                touching = false;
            }
        }
        if (stretches != 1)
            return false;
    }
    // The components that step into x, and how many of their moves do.
    std::int32_t source[2];
    int sources = 0;
    for (const std::int32_t d : {m + 1, -m + 1}) {
        const std::int32_t z = x + d;
        if (kind_[at(z)] != ordinary_cell)
            continue;
        const std::int32_t c = find(component_[at(z)]);
        if (c != whole)
            source[sources++] = c;
    }

    kind_[at(x)] = reporting_cell;
    set(component_[at(x)], -1);
    set(size_[at(whole)], size_[at(whole)] - 1);
    set(call_sum_[at(whole)], call_sum_[at(whole)] - call_[at(x)]);
    // The steps of the component without the moves of x.
    std::int32_t lost[2];
    int losts = 0;
    for (const std::int32_t d : {-m - 1, m - 1}) {
        const std::int32_t z = x + d;
        if (kind_[at(z)] != ordinary_cell)
            continue;
        if (const std::int32_t c = find(component_[at(z)]); c != whole)
            lost[losts++] = c;
    }
    std::vector<std::int32_t>& steps = sources_;
    if (losts > 0) {
        steps.clear();
        for (std::int32_t e = step_start_[at(whole)]; e < step_start_[at(whole) + 1]; ++e) {
            const std::int32_t t = steps_[at(e)];
            if (step_moves_[at(e)] > std::count(lost, lost + losts, t))
                steps.push_back(t);
        }
        write_steps(whole, steps);
    }
    changed_.push_back(whole);
    // A component stepping into x keeps its step into the component when it
    // has other moves into it.
    for (int i = 0; i < sources; ++i) {
        const std::int32_t c = source[i];
        if (i == 1 && c == source[0])
            continue;
        const std::int32_t e = base_step(c, whole);
        assert(e >= 0);
        if (step_moves_[at(e)] > std::count(source, source + sources, c))
            continue;
        steps.clear();
        for (std::int32_t f = step_start_[at(c)]; f < step_start_[at(c) + 1]; ++f)
            if (f != e)
                steps.push_back(steps_[at(f)]);
        write_steps(c, steps);
        changed_.push_back(c);
    }
    add_reporting(x);
    return true;
}

// x, made reporting, joins the reporting cells as one of vicinity 0 in the set
// layout; every reporting cell around it may meet other components.
void ComponentPricer::add_reporting(std::int32_t x)
{
    assert(reporting_at_.size() < reporting_at_.capacity());
    const std::int32_t rid = static_cast<std::int32_t>(reporting_at_.size());
    reporting_at_.push_back(x);
    reporting_call_.push_back(call_[at(x)]);
    base_vicinity_.push_back(0);
    alive_.push_back(1);
    vicinity_.push_back(0);
    forward_.insert(forward_.end(), 4, -1);
    backward_.insert(backward_.end(), 4, -1);
    set(reporting_of_[at(x)], rid);
    mark_dirty_around(x);
}

} // namespace rcplan::cost
