#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace rcplan {

// The methods a run can run: the genetic algorithm, the tabu search and the solver
// (the best layout within a budget). The order is that of PreparedRun's parameter
// sets (control/run_command.h).
enum class RunMethod { ga, tabu, solve };

// What names a method outside the code: its word on the command line and in a
// study plan, its name in the run's record (history, exports, the history store),
// the first line of its cost chart's title, and the item of the window's menu
// "Rozwiązanie" that chooses it.
struct RunMethodNames {
    RunMethod method;
    std::string_view word;
    std::string_view record_name;
    std::string_view chart_title;
    std::string_view menu_text;
};

inline constexpr std::array<RunMethodNames, 3> run_methods{{
    {RunMethod::ga, "ga", "Algorytm genetyczny", "Wykres kosztów dla populacji", "Algorytm genetyczny"},
    {RunMethod::tabu, "tabu", "Przeszukiwanie z Tabu", "Wykres kosztów dla generowan", "Metoda Tabu Search"},
    {RunMethod::solve, "solve", "Rozwiązanie najlepsze", "Najlepszy koszt w czasie [s]",
     "Rozwiązanie najlepsze w zadanym czasie"},
}};

constexpr const RunMethodNames& method_names(RunMethod method) noexcept
{
    return run_methods[static_cast<std::size_t>(method)];
}

constexpr std::string_view method_word(RunMethod method) noexcept { return method_names(method).word; }
constexpr std::string_view method_record_name(RunMethod method) noexcept { return method_names(method).record_name; }
constexpr std::string_view method_chart_title(RunMethod method) noexcept { return method_names(method).chart_title; }

// The method of a command-line word, or nothing.
constexpr std::optional<RunMethod> method_from_word(std::string_view word) noexcept
{
    for (const RunMethodNames& names : run_methods)
        if (names.word == word)
            return names.method;
    return std::nullopt;
}

// The method of a record's name, or nothing.
constexpr std::optional<RunMethod> method_from_record_name(std::string_view name) noexcept
{
    for (const RunMethodNames& names : run_methods)
        if (names.record_name == name)
            return names.method;
    return std::nullopt;
}

static_assert(method_names(RunMethod::ga).method == RunMethod::ga &&
              method_names(RunMethod::tabu).method == RunMethod::tabu &&
              method_names(RunMethod::solve).method == RunMethod::solve);

} // namespace rcplan
