/*
 * Defines the tables that tie each list parameter's value to its command-line word and its
 * displayed text, and hands them out through specializations of parameter_items. The lookup
 * templates in the header search these tables linearly in both directions, so adding an item to a
 * table is enough for them to recognise it. Texts are compared exactly, including case and
 * trailing spaces.
 */
#include "control/run_parameters.h"

#include "core/random_source.h"

namespace rcplan {

namespace {

using ga::SelectionMethod;
using ga::SelectionMode;
using tabu::NeighbourhoodKind;
using tabu::NeighbourhoodSize;

// The texts are the methods' own (the records they write show them), so each
// table takes them from there.
constexpr ParameterItem<SelectionMethod> selection_methods[] = {
    {SelectionMethod::roulette, "roulette", ga::selection_method_text(SelectionMethod::roulette)},
    {SelectionMethod::ranking, "ranking", ga::selection_method_text(SelectionMethod::ranking)},
    {SelectionMethod::tournament, "tournament", ga::selection_method_text(SelectionMethod::tournament)},
};

// The first entry is also what parameter_item falls back to for a value that no entry holds.
constexpr ParameterItem<SelectionMode> selection_modes[] = {
    {SelectionMode::standard, "standard", ga::standard_mode_text},
    {SelectionMode::elite, "elite", ga::elite_mode_text},
};

// The table is constexpr, so the functions supplying its texts must be usable at compile time.
constexpr ParameterItem<NeighbourhoodKind> neighbourhood_operators[] = {
    {NeighbourhoodKind::single_moves, "single", tabu::neighbourhood_kind_text(NeighbourhoodKind::single_moves)},
    {NeighbourhoodKind::pair_moves, "pair", tabu::neighbourhood_kind_text(NeighbourhoodKind::pair_moves)},
};

// The word for random_set is "set"; words need not match the enumerators' names.
constexpr ParameterItem<NeighbourhoodSize> neighbourhood_sizes[] = {
    {NeighbourhoodSize::whole, "whole", tabu::neighbourhood_size_text(NeighbourhoodSize::whole)},
    {NeighbourhoodSize::random_set, "set", tabu::neighbourhood_size_text(NeighbourhoodSize::random_set)},
};

// The list shows "bez ziarna " first; the command line names its default first.
constexpr ParameterItem<SeedPolicy> seed_policies[] = {
    {SeedPolicy::fixed, "fixed", RandomSource::fixed_seed_text},
    {SeedPolicy::continued, "continue", "bez ziarna "},
};

} // namespace

// The return type selects the specialization. The primary template has no body, so a new kind of
// parameter needs its own table, a definition here and a declaration in the header.
template <>
std::span<const ParameterItem<SelectionMethod>> parameter_items() noexcept
{
    return selection_methods;
}

template <>
std::span<const ParameterItem<SelectionMode>> parameter_items() noexcept
{
    return selection_modes;
}

template <>
std::span<const ParameterItem<NeighbourhoodKind>> parameter_items() noexcept
{
    return neighbourhood_operators;
}

template <>
std::span<const ParameterItem<NeighbourhoodSize>> parameter_items() noexcept
{
    return neighbourhood_sizes;
}

// The text "bez ziarna " is found only with its trailing space; trimming it first makes
// parameter_from_text return nothing.
template <>
std::span<const ParameterItem<SeedPolicy>> parameter_items() noexcept
{
    return seed_policies;
}

} // namespace rcplan
