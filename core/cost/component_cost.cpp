#include "core/cost/component_cost.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "core/cost/cost_ordinary.h"
#include "core/cost/cost_reporting.h"
#include "core/cost/padded_moves.h"

namespace rcplan::cost {
namespace {

// A change adds at most three components a flip; room for them is kept so that
// the undo log's pointers stay valid.
constexpr std::size_t spare_components = 16;
constexpr std::size_t spare_reporting = 4;

template <typename T>
void keep_room(std::vector<T>& v, std::size_t extra)
{
    v.reserve(v.size() + extra);
}

} // namespace

void ComponentPricer::set_layout(const Network& network, std::span<const std::int32_t> layout,
                                 std::span<const std::int32_t> vicinity)
{
    n_ = network.size();
    m_ = n_ + 2;
    const std::int32_t m = m_;
    const std::size_t padded = at(m) * at(m);
    kind_.assign(padded, outside);
    call_.assign(padded, 0);
    component_.assign(padded, -1);
    reporting_of_.assign(padded, -1);
    seen_.assign(padded, 0);
    seen_epoch_ = 0;
    for (std::int32_t r = 0; r < n_; ++r)
        for (std::int32_t c = 0; c < n_; ++c) {
            const std::int32_t p = r * n_ + c;
            const std::size_t y = at((r + 1) * m + c + 1);
            kind_[y] = layout[at(p)] == 1 ? reporting_cell : ordinary_cell;
            call_[y] = network[p].call_weight;
        }

    // The components, by a search from the first cell of each.
    size_.clear();
    call_sum_.clear();
    queue_.resize(padded);
    for (std::int32_t y = m; y < m * (m - 1); ++y) {
        if (kind_[at(y)] != ordinary_cell || component_[at(y)] >= 0)
            continue;
        const std::int32_t id = static_cast<std::int32_t>(size_.size());
        std::int32_t size = 0;
        std::int64_t calls = 0;
        std::size_t head = 0;
        std::size_t tail = 0;
        queue_[tail++] = y;
        component_[at(y)] = id;
        while (head < tail) {
            const std::int32_t x = queue_[head++];
            ++size;
            calls += call_[at(x)];
            for (const std::int32_t d : {-m, m, -1, 1}) {
                const std::int32_t z = x + d;
                if (kind_[at(z)] == ordinary_cell && component_[at(z)] < 0) {
                    component_[at(z)] = id;
                    queue_[tail++] = z;
                }
            }
        }
        size_.push_back(size);
        call_sum_.push_back(calls);
    }
    base_components_ = static_cast<std::int32_t>(size_.size());
    const std::size_t k = size_.size();
    alias_.resize(k);
    for (std::size_t c = 0; c < k; ++c)
        alias_[c] = static_cast<std::int32_t>(c);
    written_start_.assign(k, -1);
    written_length_.assign(k, 0);
    for (auto* v : {&size_, &alias_, &written_start_, &written_length_})
        keep_room(*v, spare_components);
    keep_room(call_sum_, spare_components);

    // The steps between components, by counting sort, each pair once.
    step_start_.assign(k + 1, 0);
    const auto for_each_step = [&](auto visit) {
        for (std::int32_t y = m; y < m * (m - 1); ++y) {
            if (kind_[at(y)] != ordinary_cell)
                continue;
            for (const std::int32_t d : {-m - 1, m - 1}) {
                const std::int32_t z = y + d;
                if (kind_[at(z)] == ordinary_cell && component_[at(z)] != component_[at(y)])
                    visit(component_[at(y)], component_[at(z)]);
            }
        }
    };
    for_each_step([&](std::int32_t from, std::int32_t) { ++step_start_[at(from) + 1]; });
    for (std::size_t c = 0; c < k; ++c)
        step_start_[c + 1] += step_start_[c];
    steps_.resize(at(step_start_[k]));
    std::vector<std::int32_t> fill(step_start_.begin(), step_start_.end() - 1);
    for_each_step([&](std::int32_t from, std::int32_t to) { steps_[at(fill[at(from)]++)] = to; });
    // Each pair kept once, with the number of moves it stands for.
    edge_mark_.assign(k, -1);
    fill.resize(k);
    step_moves_.resize(steps_.size());
    std::int32_t kept = 0;
    for (std::size_t c = 0; c < k; ++c) {
        const std::int32_t begin = step_start_[c];
        const std::int32_t end = step_start_[c + 1];
        step_start_[c] = kept;
        for (std::int32_t e = begin; e < end; ++e) {
            const std::int32_t t = steps_[at(e)];
            if (edge_mark_[at(t)] != static_cast<std::int32_t>(c)) {
                edge_mark_[at(t)] = static_cast<std::int32_t>(c);
                fill[at(t)] = kept;
                step_moves_[at(kept)] = 1;
                steps_[at(kept++)] = t;
            } else {
                ++step_moves_[at(fill[at(t)])];
            }
        }
    }
    step_start_[k] = kept;
    steps_.resize(at(kept));
    step_moves_.resize(at(kept));
    written_.clear();

    // The reporting cells, their components and their vicinities.
    reporting_at_.clear();
    reporting_call_.clear();
    forward_.clear();
    backward_.clear();
    base_vicinity_.clear();
    base_reporting_paging_ = 0;
    for (std::int32_t y = m; y < m * (m - 1); ++y) {
        if (kind_[at(y)] != reporting_cell)
            continue;
        reporting_of_[at(y)] = static_cast<std::int32_t>(reporting_at_.size());
        reporting_at_.push_back(y);
        reporting_call_.push_back(call_[at(y)]);
        std::int32_t f[4];
        std::int32_t b[4];
        slots_at(y, f, b);
        forward_.insert(forward_.end(), f, f + 4);
        backward_.insert(backward_.end(), b, b + 4);
        const std::int32_t p = (y / m - 1) * n_ + y % m - 1;
        const std::int32_t v = vicinity[at(p)];
        base_vicinity_.push_back(v);
        base_reporting_paging_ += static_cast<PagingSum>(v) * call_[at(y)];
    }
    base_reporting_ = static_cast<std::int32_t>(reporting_at_.size());
    alive_.assign(at(base_reporting_), 1);
    for (auto* v : {&reporting_at_, &reporting_call_, &base_vicinity_, &alive_})
        keep_room(*v, spare_reporting);
    keep_room(forward_, 4 * spare_reporting);
    keep_room(backward_, 4 * spare_reporting);
    vicinity_ = base_vicinity_;
    keep_room(vicinity_, spare_reporting);
    dirty_mark_.assign(at(base_reporting_) + spare_reporting, 0);
    priced_mark_.assign(at(base_reporting_) + spare_reporting, 0);
    dirty_epoch_ = 0;
    priced_epoch_ = 0;

    // Per component the reporting cells it moves into and those that move into it.
    const auto index = [k](const std::vector<std::int32_t>& slots, std::vector<std::int32_t>& start,
                           std::vector<std::int32_t>& list) {
        start.assign(k + 1, 0);
        for (const std::int32_t c : slots)
            if (c >= 0)
                ++start[at(c) + 1];
        for (std::size_t c = 0; c < k; ++c)
            start[c + 1] += start[c];
        list.resize(at(start[k]));
        std::vector<std::int32_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i] >= 0)
                list[at(next[at(slots[i])]++)] = static_cast<std::int32_t>(i / 4);
    };
    index(forward_, into_start_, into_);
    index(backward_, entered_start_, entered_);
    entered_largest_.assign(k, 0);
    for (std::size_t c = 0; c < k; ++c)
        for (std::int32_t i = entered_start_[c]; i < entered_start_[c + 1]; ++i)
            entered_largest_[c] = std::max(entered_largest_[c], base_vicinity_[at(entered_[at(i)])]);
    rescan_mark_.assign(k + 1, 0);
    rescan_epoch_ = 0;
    log32_.clear();
    log64_.clear();
    changed_.clear();
    dirty_.clear();
    gone_.clear();
    made_reporting_ = false;
    take_base_groups();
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

std::span<const std::int32_t> ComponentPricer::steps_of(std::int32_t c) const
{
    if (written_start_[at(c)] >= 0)
        return {written_.data() + written_start_[at(c)], at(written_length_[at(c)])};
    if (c < base_components_)
        return {steps_.data() + step_start_[at(c)], at(step_start_[at(c) + 1] - step_start_[at(c)])};
    return {};
}

void ComponentPricer::write_steps(std::int32_t c, std::span<const std::int32_t> steps)
{
    // The list may be one of written_ itself: copied out before written_ grows.
    scratch_steps_.assign(steps.begin(), steps.end());
    set(written_start_[at(c)], static_cast<std::int32_t>(written_.size()));
    set(written_length_[at(c)], static_cast<std::int32_t>(scratch_steps_.size()));
    written_.insert(written_.end(), scratch_steps_.begin(), scratch_steps_.end());
}

// The distinct components among the six moves of a reporting cell, and among
// the cells whose moves lead into it, as the grid stands. Each of the two sets
// of six cells is a chain of five 4-connected neighbours and one more cell, so
// it meets at most four components.
void ComponentPricer::slots_at(std::int32_t cell, std::int32_t forward[4], std::int32_t backward[4]) const
{
    const std::int32_t m = m_;
    const PaddedMoves around = padded_moves(m);
    const auto collect = [&](const std::array<std::int32_t, 6>& offsets, std::int32_t* out) {
        int count = 0;
        std::fill_n(out, 4, -1);
        for (const std::int32_t d : offsets) {
            const std::int32_t z = cell + d;
            if (kind_[at(z)] != ordinary_cell)
                continue;
            const std::int32_t c = find(component_[at(z)]);
            if (std::find(out, out + count, c) == out + count) {
                assert(count < 4);
                out[count++] = c;
            }
        }
    };
    collect(around.moves, forward);
    collect(around.from, backward);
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
    const std::int32_t m = m_;
    const std::int32_t whole = find(component_[at(x)]);
    made_reporting_ = true;
    if (take_out_of_one_piece(x, whole))
        return;
    kind_[at(x)] = reporting_cell;
    set(component_[at(x)], -1);
    if (++seen_epoch_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        seen_epoch_ = 1;
    }
    // The pieces, cell lists one after another in queue_.
    std::int32_t piece_start[5] = {0, 0, 0, 0, 0};
    std::int32_t piece_size[4] = {};
    std::int64_t piece_call[4] = {};
    int pieces = 0;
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
            ++piece_size[pieces];
            piece_call[pieces] += call_[at(y)];
            for (const std::int32_t e : {-m, m, -1, 1}) {
                const std::int32_t z = y + e;
                if (kind_[at(z)] == ordinary_cell && seen_[at(z)] != seen_epoch_) {
                    seen_[at(z)] = seen_epoch_;
                    queue_[tail++] = z;
                }
            }
        }
        piece_start[++pieces] = static_cast<std::int32_t>(tail);
    }
    // The largest piece keeps the component's number; the cells of the others
    // are numbered again, and only the reporting cells next to them (or to x)
    // meet other components than before.
    const int keeper = static_cast<int>(std::max_element(piece_size, piece_size + std::max(pieces, 1)) - piece_size);
    std::int32_t piece_id[4];
    for (int k = 0; k < pieces; ++k) {
        const std::int32_t id = k == keeper ? whole : add_component();
        piece_id[k] = id;
        set(size_[at(id)], piece_size[k]);
        set(call_sum_[at(id)], piece_call[k]);
        if (id == whole)
            continue;
        for (std::int32_t i = piece_start[k]; i < piece_start[k + 1]; ++i) {
            set(component_[at(queue_[at(i)])], id);
            mark_dirty_around(queue_[at(i)]);
        }
    }
    if (pieces == 0) {
        set(size_[at(whole)], 0);
        set(call_sum_[at(whole)], 0);
    }
    // Each piece's steps, from its cells' diagonal moves.
    std::vector<std::int32_t>& steps = sources_;
    for (int k = 0; k < pieces; ++k) {
        steps.clear();
        for (std::int32_t i = piece_start[k]; i < piece_start[k + 1]; ++i) {
            const std::int32_t y = queue_[at(i)];
            for (const std::int32_t d : {-m - 1, m - 1}) {
                const std::int32_t z = y + d;
                if (kind_[at(z)] != ordinary_cell)
                    continue;
                const std::int32_t t = find(component_[at(z)]);
                if (t != piece_id[k] && std::find(steps.begin(), steps.end(), t) == steps.end())
                    steps.push_back(t);
            }
        }
        write_steps(piece_id[k], steps);
        changed_.push_back(piece_id[k]);
    }
    if (pieces == 0) {
        write_steps(whole, {});
        changed_.push_back(whole);
    }
    // The components outside that step into the cells of the component (x
    // included): their steps into it are taken again.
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
    for (int k = 0; k < pieces; ++k)
        for (std::int32_t i = piece_start[k]; i < piece_start[k + 1]; ++i)
            look_back(queue_[at(i)], k);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.source < b.source; });
    for (std::size_t i = 0; i < entries.size();) {
        const std::int32_t s = entries[i].source;
        steps.clear();
        for (const std::int32_t t : steps_of(s))
            if (find(t) != whole)
                steps.push_back(t);
        for (; i < entries.size() && entries[i].source == s; ++i) {
            const std::int32_t piece = entries[i].piece;
            if (piece >= 0 && std::find(steps.begin(), steps.end(), piece_id[piece]) == steps.end())
                steps.push_back(piece_id[piece]);
        }
        write_steps(s, steps);
        changed_.push_back(s);
    }
    add_reporting(x);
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

// The groups of the set layout and their reach, once per layout: a group that
// reaches no changed component keeps its number, row and count in every change.
void ComponentPricer::take_base_groups()
{
    const std::size_t k = at(base_components_);
    step_from_.clear();
    step_to_.clear();
    for (std::size_t c = 0; c < k; ++c)
        for (std::int32_t e = step_start_[c]; e < step_start_[c + 1]; ++e) {
            step_from_.push_back(static_cast<std::int32_t>(c));
            step_to_.push_back(steps_[at(e)]);
        }
    base_groups_.find(base_components_, step_start_.data(), steps_.data(), size_.data());
    base_groups_.link(step_from_, step_to_);
    base_fits_ = base_reach_.single_slice(base_groups_, budget_words_);
    if (!base_fits_)
        return;
    base_reach_.build(base_groups_, 0);
    base_reach_.count(base_groups_);
    base_group_of_.assign(base_groups_.of_component(), base_groups_.of_component() + k);
    in_upstream_.assign(at(base_groups_.count()), 0);

    // Each reporting cell's components, the one of its highest group first, and
    // whether that group reaches the groups of the others. For changes that
    // only make cells ordinary: per component, the call weight and paging of
    // the covered cells whose first component it is, and (below) the first
    // components of the covered cells that move into it.
    const auto group = [this](std::int32_t c) { return c < 0 ? 0 : base_group_of_[at(c)]; };
    covered_in_base_.assign(at(base_reporting_), 0);
    top_call_.assign(k, 0);
    top_paging_.assign(k, 0);
    edge_mark_.assign(k, -1);
    topped_.clear();
    uncovered_.clear();
    for (std::int32_t rid = 0; rid < base_reporting_; ++rid) {
        std::int32_t* f = &forward_[4 * at(rid)];
        int top = 0;
        for (int a = 1; a < 4; ++a)
            if (group(f[a]) > group(f[top]))
                top = a;
        std::swap(f[0], f[top]);
        const std::int32_t t = group(f[0]);
        bool covered = true;
        for (int a = 1; a < 4; ++a) {
            const std::int32_t g = group(f[a]);
            covered = covered && (g == t || g == 0 || base_reach_.reaches(t, g));
        }
        covered_in_base_[at(rid)] = covered ? 1 : 0;
        if (!covered) {
            uncovered_.push_back(rid);
        } else if (const std::int32_t d = f[0]; d >= 0) {
            if (edge_mark_[at(d)] != -2)
                topped_.push_back(d);
            edge_mark_[at(d)] = -2;
            top_call_[at(d)] += reporting_call_[at(rid)];
            top_paging_[at(d)] += static_cast<PagingSum>(base_vicinity_[at(rid)]) * reporting_call_[at(rid)];
        }
    }
    comp_largest_.resize(k);
    entered_tops_start_.assign(k + 1, 0);
    entered_tops_.clear();
    edge_mark_.assign(k, -1);
    for (std::size_t c = 0; c < k; ++c) {
        for (std::int32_t i = entered_start_[c]; i < entered_start_[c + 1]; ++i) {
            const std::int32_t rid = entered_[at(i)];
            const std::int32_t d = forward_[4 * at(rid)];
            if (covered_in_base_[at(rid)] == 0 || d < 0 || edge_mark_[at(d)] == static_cast<std::int32_t>(c))
                continue;
            edge_mark_[at(d)] = static_cast<std::int32_t>(c);
            entered_tops_.push_back(d);
        }
        entered_tops_start_[c + 1] = static_cast<std::int32_t>(entered_tops_.size());
    }
}

// The changed layout's groups: those of the set layout that reach no changed
// component stay as they were (numbers below base_count); the components of
// the others, and the new ones, are grouped again and numbered from base_count
// on, each after the groups it steps to. Then the reporting cells that move
// into a regrouped component, or sit next to a changed cell, are counted again.
bool ComponentPricer::evaluate(PagingSum& paging)
{
    if (!base_fits_)
        return false;
    const std::int32_t count = static_cast<std::int32_t>(size_.size());
    const std::size_t k = at(count);
    const std::int32_t base_count = base_groups_.count();
    const std::int32_t base_sinks = base_groups_.sink_count();
    resolved_.resize(k);
    for (std::int32_t c = 0; c < count; ++c)
        resolved_[at(c)] = alias_[at(c)] == c ? c : find(c);
    const std::int32_t* resolved = resolved_.data();

    // The groups of the set layout that reach a changed component.
    std::int32_t target[64];
    int targets = 0;
    for (const std::int32_t c : changed_) {
        if (c >= base_components_)
            continue;  // a new component: the one it came from is changed too
        const std::int32_t g = base_group_of_[at(c)];
        if (std::find(target, target + targets, g) == target + targets) {
            assert(targets < 64);
            target[targets++] = g;
        }
    }
    std::uint8_t* upstream = in_upstream_.data();
    for (std::int32_t s = 1; s < base_count; ++s) {
        bool reaches = false;
        for (int i = 0; i < targets; ++i)
            reaches = reaches || target[i] == s || base_reach_.reaches(s, target[i]);
        upstream[s] = reaches ? 1 : 0;
    }

    // The components grouped again, numbered locally, and their steps among
    // themselves; steps out of them lead to groups that stay.
    local_of_.assign(k, -1);
    regrouped_.clear();
    for (std::int32_t c = 0; c < count; ++c) {
        if (resolved[c] != c || size_[at(c)] == 0)
            continue;
        if (c >= base_components_ || upstream[base_group_of_[at(c)]] != 0) {
            local_of_[at(c)] = static_cast<std::int32_t>(regrouped_.size());
            regrouped_.push_back(c);
        }
    }
    const std::int32_t local_count = static_cast<std::int32_t>(regrouped_.size());
    edge_start_.resize(at(local_count) + 1);
    edges_.clear();
    step_from_.clear();
    step_to_.clear();
    exit_from_.clear();
    exit_to_.clear();
    local_size_.resize(at(local_count));
    edge_mark_.assign(k, -1);
    for (std::int32_t l = 0; l < local_count; ++l) {
        const std::int32_t c = regrouped_[at(l)];
        edge_start_[at(l)] = static_cast<std::int32_t>(edges_.size());
        local_size_[at(l)] = size_[at(c)];
        for (const std::int32_t t : steps_of(c)) {
            const std::int32_t u = resolved[t];
            if (u == c || edge_mark_[at(u)] == c)
                continue;
            assert(size_[at(u)] > 0);
            edge_mark_[at(u)] = c;
            const std::int32_t lu = local_of_[at(u)];
            if (lu >= 0) {
                edges_.push_back(lu);
                step_from_.push_back(l);
                step_to_.push_back(lu);
            } else {
                exit_from_.push_back(l);
                exit_to_.push_back(base_group_of_[at(u)]);
            }
        }
    }
    edge_start_[at(local_count)] = static_cast<std::int32_t>(edges_.size());
    local_groups_.find(local_count, edge_start_.data(), edges_.data(), local_size_.data());
    local_groups_.link(step_from_, step_to_);
    // Local group s (from 1) is group base_count + s - 1.
    const std::int32_t new_groups = local_groups_.count() - 1;
    const std::int32_t group_count = base_count + new_groups;
    const std::int32_t* local_group = local_groups_.of_component();

    group_of_.resize(k + 1);
    group_of_[0] = 0;
    for (std::int32_t c = 0; c < count; ++c) {
        const std::int32_t u = resolved[c];
        const std::int32_t l = local_of_[at(u)];
        group_of_[at(c) + 1] =
            l >= 0 ? base_count + local_group[l] - 1 : (u < base_components_ ? base_group_of_[at(u)] : 0);
    }
    const std::int32_t* group_of = group_of_.data() + 1;  // group_of[-1] is 0

    // The steps of each new group out to the groups that stay, each once.
    exit_start_.assign(at(new_groups) + 2, 0);
    for (const std::int32_t l : exit_from_)
        ++exit_start_[at(local_group[l]) + 1];
    for (std::int32_t s = 0; s <= new_groups; ++s)
        exit_start_[at(s) + 1] += exit_start_[at(s)];
    exits_.resize(exit_from_.size());
    exit_fill_.assign(exit_start_.begin(), exit_start_.end() - 1);
    for (std::size_t e = 0; e < exit_from_.size(); ++e)
        exits_[at(exit_fill_[at(local_group[exit_from_[e]])]++)] = exit_to_[e];

    // The rows of the new groups, over every group number, and their cells.
    row_words_ = (at(group_count) + 63) / 64;
    new_rows_.assign(at(new_groups + 1) * row_words_, 0);
    new_count_.assign(at(new_groups) + 1, 0);
    const std::int32_t* local_edge_start = local_groups_.edge_start();
    const std::int32_t* local_edges = local_groups_.edges();
    const std::int32_t* local_group_size = local_groups_.size();
    for (std::int32_t s = 1; s <= new_groups; ++s) {
        Word* row = new_row(s);
        set_bit(row, base_count + s - 1);
        for (std::int32_t e = exit_start_[at(s)]; e < exit_start_[at(s) + 1]; ++e) {
            const std::int32_t g = exits_[at(e)];
            set_bit(row, g);
            if (g > base_sinks) {
                const Word* from = base_reach_.row(g);
                for (std::size_t w = 0; w <= ReachSets::top_word(g, 0, base_count); ++w)
                    row[w] |= from[w];
            }
        }
        for (std::int32_t e = local_edge_start[s]; e < local_edge_start[s + 1]; ++e) {
            const Word* from = new_row(local_edges[e]);
            for (std::size_t w = 0; w < row_words_; ++w)
                row[w] |= from[w];
        }
    }
    // Every group's row, width, count and size, for cells_of_groups. A group
    // that stays never reaches a new one, so its row is read only up to its
    // own number; a new group's row is as wide as any.
    grow(union_, row_words_);
    struct Rows {
        const ComponentPricer& pricer;
        std::int32_t base_count;
        std::int32_t base_sinks;
        const Word* row(std::int32_t x) const
        {
            return x < base_count ? pricer.base_reach_.row(x) : pricer.new_rows_.data() + at(x - base_count + 1) * pricer.row_words_;
        }
        std::size_t words(std::int32_t x) const
        {
            return x < base_count ? ReachSets::top_word(x, 0, base_count) + 1 : pricer.row_words_;
        }
        std::int32_t count(std::int32_t x) const
        {
            return x < base_count ? pricer.base_reach_.reach_count()[x] : pricer.new_count_[at(x - base_count + 1)];
        }
        std::int32_t size(std::int32_t x) const { return pricer.base_groups_.size()[x]; }  // groups that step nowhere stay
        std::int64_t cells(const Word* bits, std::size_t words) const { return pricer.cells_of(bits, words); }
    };
    const Rows rows{*this, base_count, base_sinks};
    const auto group_cells = [&](std::int32_t g) { return rows.count(g); };
    // The new groups' cells: one whose highest step reaches its other steps
    // (one step, most often) reaches its own cells and that group's; the
    // others are counted from their rows.
    build_new_planes();
    for (std::int32_t s = 1; s <= new_groups; ++s) {
        const std::int32_t exits = exit_start_[at(s) + 1] - exit_start_[at(s)];
        const std::int32_t inner = local_edge_start[s + 1] - local_edge_start[s];
        std::int64_t cells;
        if (exits + inner == 0)
            cells = local_group_size[s];
        else if (const std::int32_t h = covering_step(s); h > 0)
            cells = local_group_size[s] + group_cells(h);
        else
            cells = cells_of(new_row(s), row_words_);
        new_count_[at(s)] = static_cast<std::int32_t>(cells);
    }

    // The reporting cells counted again.
    if (++priced_epoch_ == 0) {
        std::fill(priced_mark_.begin(), priced_mark_.end(), 0u);
        priced_epoch_ = 1;
    }
    PagingSum change = 0;
    // Each reporting cell counted at most once: room for all of them, written
    // without push_back (which this long function does not inline).
    if (touched_.size() < reporting_at_.size())
        touched_.resize(reporting_at_.size());
    touched_count_ = 0;
    const Word* empty = new_rows_.data();  // the unused row of local group 0
    const auto record = [&](std::int32_t rid, std::int32_t v) __attribute__((always_inline)) {
        if (v == base_vicinity_[at(rid)])
            return;
        vicinity_[at(rid)] = v;
        touched_[touched_count_++] = rid;
    };
    const auto price = [&](std::int32_t rid, const std::int32_t forward[4]) {
        if (forward[1] < 0) {  // one component or none: its group's count (0 for group 0)
            record(rid, 1 + group_cells(group_of[forward[0]]));
            return;
        }
        const std::int32_t f[4] = {group_of[forward[0]], group_of[forward[1]], group_of[forward[2]],
                                   group_of[forward[3]]};
        record(rid, 1 + static_cast<std::int32_t>(cells_of_groups(f, base_sinks, rows, empty, union_.data())));
    };
    // A reporting cell of the set layout whose first group reached its others
    // there: while that group stays, so do the others (they reach no changed
    // component either), and while it still reaches them its count is the
    // cell's (always when the change only made cells ordinary: no path is lost).
    const std::int32_t* forward = forward_.data();
    const std::uint8_t* covered_in_base = covered_in_base_.data();
    const auto price_set = [&](std::int32_t rid) __attribute__((always_inline)) {
        const std::int32_t* f = forward + 4 * at(rid);
        if (covered_in_base[rid] != 0) {
            const std::int32_t t = group_of[f[0]];
            if (t < base_count)
                return;
            const auto reached = [&](std::int32_t g) { return g == t || g == 0 || reaches(t, g); };
            if (reached(group_of[f[1]]) && reached(group_of[f[2]]) && reached(group_of[f[3]])) {
                record(rid, 1 + new_count_[at(t - base_count + 1)]);
                return;
            }
            price(rid, f);
            return;
        }
        const std::int32_t top =
            std::max(std::max(group_of[f[0]], group_of[f[1]]), std::max(group_of[f[2]], group_of[f[3]]));
        if (top >= base_count)
            price(rid, f);
    };
    dirty_backward_.clear();
    for (const std::int32_t rid : dirty_) {
        if (alive_[at(rid)] == 0)
            continue;
        priced_mark_[at(rid)] = priced_epoch_;
        std::int32_t f[4];
        std::int32_t b[4];
        slots_at(reporting_at_[at(rid)], f, b);
        price(rid, f);
        dirty_backward_.push_back(rid);
        dirty_backward_.push_back(vicinity_[at(rid)]);
        dirty_backward_.insert(dirty_backward_.end(), b, b + 4);
    }
    for (const std::int32_t rid : gone_)
        priced_mark_[at(rid)] = priced_epoch_;
    const bool joins_only = !made_reporting_;
    const auto top_group = [&](std::int32_t rid) { return group_of[forward[4 * at(rid)]]; };
    if (joins_only) {
        // No path is lost, so a covered cell is counted by its first group: the
        // cells are taken together per first component, those priced one by one
        // (next to the change, or gone) taken out again.
        for (const std::int32_t d : topped_) {
            const std::int32_t g = group_of[d];
            if (g >= base_count)
                change += static_cast<PagingSum>(top_call_[at(d)]) * (1 + group_cells(g)) - top_paging_[at(d)];
        }
        const auto take_out = [&](std::int32_t rid) {
            if (rid >= base_reporting_ || covered_in_base[rid] == 0)
                return;
            const std::int32_t g = top_group(rid);
            if (g >= base_count)
                change -= static_cast<PagingSum>(1 + group_cells(g) - base_vicinity_[at(rid)]) * reporting_call_[at(rid)];
        };
        for (const std::int32_t rid : dirty_)
            if (alive_[at(rid)] != 0)
                take_out(rid);
        for (const std::int32_t rid : gone_)
            take_out(rid);
        for (const std::int32_t rid : uncovered_)
            if (priced_mark_[at(rid)] != priced_epoch_)
                price_set(rid);
    } else {
        // A reporting cell moves into a regrouped component when one of its
        // groups is new. Found from the lists of those components, or, when
        // they hold many cells, by looking at every cell.
        std::int64_t listed = 0;
        for (std::int32_t c = 0; c < base_components_; ++c)
            if (upstream[base_group_of_[at(c)]] != 0)
                listed += into_start_[at(c) + 1] - into_start_[at(c)];
        if (2 * listed > base_reporting_) {
            for (std::int32_t rid = 0; rid < base_reporting_; ++rid)
                if (priced_mark_[at(rid)] != priced_epoch_)
                    price_set(rid);
        } else {
            for (std::int32_t c = 0; c < base_components_; ++c) {
                if (upstream[base_group_of_[at(c)]] == 0)
                    continue;
                for (std::int32_t i = into_start_[at(c)]; i < into_start_[at(c) + 1]; ++i) {
                    const std::int32_t rid = into_[at(i)];
                    if (priced_mark_[at(rid)] == priced_epoch_)
                        continue;
                    priced_mark_[at(rid)] = priced_epoch_;
                    price_set(rid);
                }
            }
        }
    }
    for (const std::int32_t rid : gone_) {
        vicinity_[at(rid)] = 0;
        touched_[touched_count_++] = rid;
    }
    // Each difference below 2^51: a vicinity is at most a million cells, a call
    // weight below 2^31.
    for (const std::int32_t rid : std::span(touched_.data(), touched_count_))
        change += static_cast<std::int64_t>(vicinity_[at(rid)] - base_vicinity_[at(rid)]) * reporting_call_[at(rid)];

    // The largest vicinity each group moves into. The cells next to a change
    // are taken from their new neighbourhoods, not from the set layout's lists.
    largest_.assign(at(group_count), 0);
    std::int32_t* largest = largest_.data();
    constexpr std::size_t stride = 6;  // cell, its vicinity, its four components
    for (std::size_t i = 0; i < dirty_backward_.size(); i += stride)
        vicinity_[at(dirty_backward_[i])] = 0;
    const std::int32_t* backward = backward_.data();
    if (joins_only) {
        // No path is lost, so no vicinity falls (but those of the cells made
        // ordinary), and a component keeps its largest unless one of the new
        // counts of its covered cells' first groups, or a cell counted one by
        // one, is larger. Nor does a cell made ordinary need its components'
        // lists read again: a component that moved into it now reaches the
        // component it joined, which a remaining reporting cell moves into with
        // more cells than it had.
        for (std::int32_t c = 0; c < base_components_; ++c) {
            std::int32_t value = entered_largest_[at(c)];
            for (std::int32_t i = entered_tops_start_[at(c)]; i < entered_tops_start_[at(c) + 1]; ++i) {
                const std::int32_t g = group_of[entered_tops_[at(i)]];
                if (g >= base_count)
                    value = std::max(value, 1 + group_cells(g));
            }
            comp_largest_[at(c)] = value;
        }
        for (const std::int32_t rid : std::span(touched_.data(), touched_count_))
            if (rid < base_reporting_)
                for (int a = 0; a < 4; ++a) {
                    const std::int32_t c = backward[4 * at(rid) + at(a)];
                    if (c >= 0)
                        comp_largest_[at(c)] = std::max(comp_largest_[at(c)], vicinity_[at(rid)]);
                }
        for (std::int32_t c = 0; c < base_components_; ++c) {
            const std::int32_t g = group_of[c];
            largest[g] = std::max(largest[g], comp_largest_[at(c)]);
        }
    } else {
        // A component none of whose reporting cells was counted again keeps
        // its largest; the others take theirs again from their lists, every
        // list when many cells were (marking would cost more).
        if (++rescan_epoch_ == 0) {
            std::fill(rescan_mark_.begin(), rescan_mark_.end(), 0u);
            rescan_epoch_ = 1;
        }
        std::uint32_t* rescan = rescan_mark_.data() + 1;  // rescan[-1] takes the unused slots
        const bool rescan_all = 8 * (touched_count_ + dirty_.size()) > entered_.size();
        const std::uint32_t epoch = rescan_epoch_;
        if (!rescan_all) {
            const auto mark = [&](std::int32_t rid) {
                if (rid < base_reporting_)
                    for (int a = 0; a < 4; ++a)
                        rescan[backward[4 * at(rid) + at(a)]] = epoch;
            };
            std::for_each(touched_.data(), touched_.data() + touched_count_, mark);
            std::for_each(dirty_.begin(), dirty_.end(), mark);
        }
        for (std::int32_t c = 0; c < base_components_; ++c) {
            std::int32_t value = entered_largest_[at(c)];
            if (rescan_all || rescan[c] == epoch) {
                value = 0;
                for (std::int32_t i = entered_start_[at(c)]; i < entered_start_[at(c) + 1]; ++i)
                    value = std::max(value, vicinity_[at(entered_[at(i)])]);
            }
            const std::int32_t g = group_of[c];
            largest[g] = std::max(largest[g], value);
        }
    }
    for (std::size_t i = 0; i < dirty_backward_.size(); i += stride)
        for (std::size_t a = 2; a < stride; ++a) {
            const std::int32_t g = group_of[dirty_backward_[i + a]];
            largest[g] = std::max(largest[g], dirty_backward_[i + 1]);
        }
    largest[0] = 0;
    // Passed down: the groups that stay step only to groups that stay, the new
    // ones to groups that stay and to lower new ones.
    const std::int32_t* base_edge_start = base_groups_.edge_start();
    const std::int32_t* base_edges = base_groups_.edges();
    for (std::int32_t s = 1; s < base_count; ++s) {
        if (upstream[s] != 0)
            continue;
        std::int32_t value = largest[s];
        for (std::int32_t e = base_edge_start[s]; e < base_edge_start[s + 1]; ++e)
            value = std::max(value, largest[base_edges[e]]);
        largest[s] = value;
    }
    for (std::int32_t s = 1; s <= new_groups; ++s) {
        const std::int32_t g = base_count + s - 1;
        std::int32_t value = largest[g];
        for (std::int32_t e = exit_start_[at(s)]; e < exit_start_[at(s) + 1]; ++e)
            value = std::max(value, largest[exits_[at(e)]]);
        for (std::int32_t e = local_edge_start[s]; e < local_edge_start[s + 1]; ++e)
            value = std::max(value, largest[base_count + local_edges[e] - 1]);
        largest[g] = value;
    }

    PagingSum ordinary = 0;
    for (std::int32_t c = 0; c < count; ++c)
        if (resolved[c] == c && size_[at(c)] > 0)
            ordinary += static_cast<PagingSum>(largest[group_of[c]]) * call_sum_[at(c)];
    paging = base_reporting_paging_ + change + ordinary;

    for (const std::int32_t rid : std::span(touched_.data(), touched_count_))
        vicinity_[at(rid)] = base_vicinity_[at(rid)];
    for (std::size_t i = 0; i < dirty_backward_.size(); i += stride)
        vicinity_[at(dirty_backward_[i])] = base_vicinity_[at(dirty_backward_[i])];
    return true;
}

// The group new group s steps to that reaches every other it steps to (then s
// reaches its own cells and that group's), or 0. The highest one is the only
// candidate: a group reaches only lower numbers.
std::int32_t ComponentPricer::covering_step(std::int32_t s)
{
    const std::int32_t base_count = base_groups_.count();
    const std::int32_t* local_edges = local_groups_.edges();
    const std::int32_t inner_begin = local_groups_.edge_start()[s];
    const std::int32_t inner_end = local_groups_.edge_start()[s + 1];
    std::int32_t high = 0;
    for (std::int32_t e = exit_start_[at(s)]; e < exit_start_[at(s) + 1]; ++e)
        high = std::max(high, exits_[at(e)]);
    for (std::int32_t e = inner_begin; e < inner_end; ++e)
        high = std::max(high, base_count + local_edges[e] - 1);
    for (std::int32_t e = exit_start_[at(s)]; e < exit_start_[at(s) + 1]; ++e)
        if (exits_[at(e)] != high && !reaches(high, exits_[at(e)]))
            return 0;
    for (std::int32_t e = inner_begin; e < inner_end; ++e)
        if (base_count + local_edges[e] - 1 != high && !reaches(high, base_count + local_edges[e] - 1))
            return 0;
    return high;
}

// Bit b of each new group's size, over the words of the new group numbers.
void ComponentPricer::build_new_planes()
{
    const std::int32_t base_count = base_groups_.count();
    const std::int32_t* local_size = local_groups_.size();
    const std::int32_t new_groups = local_groups_.count() - 1;
    std::int32_t widest = 0;
    for (std::int32_t s = 1; s <= new_groups; ++s)
        widest = std::max(widest, local_size[s]);
    new_plane_count_ = static_cast<int>(std::bit_width(static_cast<std::uint32_t>(widest)));
    const std::size_t first = at(base_count) >> 6;
    const std::size_t words = row_words_ - first;
    new_planes_.assign(at(new_plane_count_) * words, 0);
    for (std::int32_t s = 1; s <= new_groups; ++s) {
        const std::size_t bit = at(base_count + s - 1) - first * 64;
        const std::uint32_t size = static_cast<std::uint32_t>(local_size[s]);
        for (int b = 0; b < new_plane_count_; ++b)
            if ((size >> b & 1u) != 0)
                new_planes_[at(b) * words + (bit >> 6)] |= Word{1} << (bit & 63);
    }
}

// The cells of the groups in the first `words` words of a row over every group
// number: those of the groups that stay by the set layout's size planes, the
// new ones by their own.
std::int64_t ComponentPricer::cells_of(const Word* row, std::size_t words) const
{
    const std::size_t first = at(base_groups_.count()) >> 6;
    std::int64_t total = base_reach_.cells_in(row, std::min(base_reach_.slice_words(), words), 0, base_groups_.size());
    if (words <= first)
        return total;
    return total + weighted_ones(row + first, words - first, new_planes_.data(), row_words_ - first, new_plane_count_);
}

} // namespace rcplan::cost
