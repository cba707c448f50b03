#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "experiment/run_method.h"
#include "ga/ga_parameters.h"
#include "tabu/tabu_state.h"

namespace rcplan {

// The run's list parameters, each kind in one table: the word of the command line
// and of a study's plan, the text of the main window's list (or caption), which the
// records also write, and the value the methods run with. The window's lists offer
// exactly these items; the command line and a study's replay turn words into them;
// a run's checks turn a text into its value and refuse any other text.

// "Generator liczb": "z ziarnem" restarts every run at the same state, "bez ziarna "
// goes on from where the previous run left the generator.
enum class SeedPolicy { fixed, continued };

template <typename Value>
struct ParameterItem {
    Value value;
    std::string_view word;
    std::string_view text;
};

// The items of one kind, in the order the command line lists its words.
template <typename Value>
std::span<const ParameterItem<Value>> parameter_items() noexcept;

template <>
std::span<const ParameterItem<ga::SelectionMethod>> parameter_items() noexcept;
template <>
std::span<const ParameterItem<ga::SelectionMode>> parameter_items() noexcept;
template <>
std::span<const ParameterItem<tabu::NeighbourhoodKind>> parameter_items() noexcept;
template <>
std::span<const ParameterItem<tabu::NeighbourhoodSize>> parameter_items() noexcept;
template <>
std::span<const ParameterItem<SeedPolicy>> parameter_items() noexcept;

template <typename Value>
std::optional<Value> parameter_from_text(std::string_view text) noexcept
{
    for (const ParameterItem<Value>& item : parameter_items<Value>())
        if (item.text == text)
            return item.value;
    return std::nullopt;
}

template <typename Value>
std::optional<Value> parameter_from_word(std::string_view word) noexcept
{
    for (const ParameterItem<Value>& item : parameter_items<Value>())
        if (item.word == word)
            return item.value;
    return std::nullopt;
}

template <typename Value>
const ParameterItem<Value>& parameter_item(Value value) noexcept
{
    const std::span<const ParameterItem<Value>> items = parameter_items<Value>();
    for (const ParameterItem<Value>& item : items)
        if (item.value == value)
            return item;
    return items.front();
}

template <typename Value>
std::string_view parameter_text(Value value) noexcept
{
    return parameter_item(value).text;
}

template <typename Value>
std::string_view parameter_word(Value value) noexcept
{
    return parameter_item(value).word;
}

} // namespace rcplan
