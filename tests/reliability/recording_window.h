#pragma once

#include <string>
#include <vector>

#include "control/run_controls.h"
#include "control/run_window.h"

namespace rcplan::testing_support {

// A RunWindow that keeps the messages it is asked to show, in order: a message
// box's text as it is, a conversion dialog's text after "dialog: ".
class RecordingWindow : public RunWindow {
public:
    std::vector<std::string> messages;
    bool optimum_enabled = false;
    bool chart_enabled = false;
    bool elapsed_visible = false;
    std::string elapsed_text;

    void message_box(std::string_view text) override { messages.emplace_back(text); }
    void conversion_dialog(std::string_view text) override { messages.push_back("dialog: " + std::string(text)); }
    void set_elapsed_label(std::string_view text, bool visible) override
    {
        elapsed_text = text;
        elapsed_visible = visible;
    }
    void recreate_layout_windows() override {}
    void set_optimum_button(bool enabled) override { optimum_enabled = enabled; }
    void set_chart_button(bool enabled) override { chart_enabled = enabled; }
    void replace_chart_title(std::string_view) override {}
    void size_view_window(std::int32_t) override {}
    void clear_chart() override {}
    void clear_costs() override {}
    void clear_trace() override {}
    void enable_history_buttons() override {}
    void set_view_auto_size(bool) override {}
};

// The inputs of a small genetic algorithm run: network 6, 20 generations,
// population 10, roulette, standard mode with 10 %, seed "z ziarnem".
inline RunControls small_ga_controls()
{
    RunControls controls;
    controls.crossover_text = "0.8";
    controls.mutation_text = "0.05";
    controls.network_size_text = "6";
    controls.iteration_text = "20";
    controls.population_text = "10";
    controls.elite_size_text = "2";
    controls.elite_percent_text = "10";
    controls.seed_text = "z ziarnem";
    return controls;
}

// The inputs of a small tabu search: network 6, 20 steps, one cell, the whole
// neighbourhood, tenure 3, one thread.
inline RunControls small_tabu_controls()
{
    RunControls controls = small_ga_controls();
    controls.tabu_search_checked = true;
    controls.operator_text = "1 komórka";
    controls.neighbourhood_text = "calosc";
    controls.initial_set_text = "3";
    controls.tabu_interval_text = "3";
    controls.tabu_threads = 1;
    return controls;
}

} // namespace rcplan::testing_support
