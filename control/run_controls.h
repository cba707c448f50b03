#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/cost/cost_model.h"
#include "experiment/run_method.h"
#include "ga/ga_parameters.h"

namespace rcplan {

// Captions of Label10, which tells where the network comes from.
inline constexpr std::string_view network_caption_at_start = "generowane losowo";
inline constexpr std::string_view network_caption_loaded = "Wczytane z pliku";
inline constexpr std::string_view network_caption_random = "Generowane losowo";

// The state of the main window's inputs as a run reads them: the texts of the edit
// fields and drop-down lists (an empty text is a list with no item chosen), the
// selected radio button, the selection-mode caption, the checked method and the
// network source. The window copies its controls into this value when "Uruchom" is
// chosen; the command line builds it from its options.
struct RunControls {
    std::string crossover_text;        // Edit1 "Prawdopodobieństwo krzyżowania:"
    std::string mutation_text;         // Edit2 "Prawdopodobieństwo mutacji:"
    std::string network_size_text;     // Edit3 "Rozmiar sieci:"
    std::string iteration_text;        // Edit4 "Ilosc wykonan AG:" / "Ilosc wykonan TS:"
    std::string population_text;       // ComboBox1 "Wielkosc populacji:", "100" .. "10"
    std::string elite_size_text;       // ComboBox2 "Wielkosc elity:", "10" .. "1"
    std::string elite_percent_text;    // ComboBox3 "% populacji", "10" .. "0"
    std::string operator_text;         // ComboBox4 "Operator sasiedztwa:", "1 komórka", "2 komórki"
    std::string neighbourhood_text;    // ComboBox5 "Rozmiar sąsiedztwa:", "calosc", "zbior"
    std::string initial_set_text;      // ComboBox6 "Początkowa wielkosc zbioru:", "3" .. "12"
    std::string tabu_interval_text;    // ComboBox7 "Interwal czasowy:", "2" .. "10"
    std::string seed_text;             // ComboBox8 "Generator liczb": "bez ziarna ", "z ziarnem"

    ga::SelectionMethod selection_method = ga::SelectionMethod::roulette;  // RadioButton1 .. 3
    std::string selection_mode_caption{ga::standard_mode_text};            // Label13
    // The check marks of the methods in the menu; the genetic algorithm when neither
    // of these two is checked.
    bool tabu_search_checked = false;  // "Metoda Tabu Search"
    bool solver_checked = false;       // "Rozwiązanie najlepsze w zadanym czasie"
    std::string solve_seconds_text;    // Edit5 "Czas rozwiązania [s]:"; empty: no time budget
    // The solver's budget of priced moves; the window has none.
    std::optional<std::int64_t> solve_evaluations;

    // Edit3 enabled: the network is drawn at random; disabled: loaded from a file.
    bool network_size_enabled = true;
    std::string network_caption{network_caption_at_start};  // Label10

    // Evaluation threads of the genetic algorithm's population and the tabu search's
    // neighbours, the solver's search threads; 0 = all cores.
    unsigned tabu_threads = 0;

    CostModel cost_model = CostModel::rcplan;  // the checked item of "Model kosztu" in "Rozwiązanie"

    RunMethod method() const noexcept
    {
        return solver_checked ? RunMethod::solve : tabu_search_checked ? RunMethod::tabu : RunMethod::ga;
    }
    void set_method(RunMethod method) noexcept
    {
        tabu_search_checked = method == RunMethod::tabu;
        solver_checked = method == RunMethod::solve;
    }
};

} // namespace rcplan
