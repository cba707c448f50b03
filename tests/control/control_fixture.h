#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "control/run_command.h"
#include "control/session.h"
#include "experiment/recording_display.h"
#include "tests/support/temporary_folder.h"

namespace rcplan::control_testing {

// A RunWindow that logs every call in order; a message box's text as it is, a
// conversion dialog's after "dialog: ".
class RecordingWindow : public RunWindow {
public:
    std::vector<std::string> messages;
    std::vector<std::string> calls;

    void message_box(std::string_view text) override
    {
        messages.emplace_back(text);
        calls.push_back("message_box");
    }
    void conversion_dialog(std::string_view text) override
    {
        messages.push_back("dialog: " + std::string(text));
        calls.push_back("conversion_dialog");
    }
    void set_elapsed_label(std::string_view text, bool visible) override
    {
        calls.push_back("set_elapsed_label " + std::string(text) + (visible ? " shown" : " hidden"));
    }
    void recreate_layout_windows() override { calls.push_back("recreate_layout_windows"); }
    void set_optimum_button(bool enabled) override { calls.push_back(enabled ? "optimum on" : "optimum off"); }
    void set_chart_button(bool enabled) override { calls.push_back(enabled ? "chart on" : "chart off"); }
    void replace_chart_title(std::string_view line) override { calls.push_back("title " + std::string(line)); }
    void size_view_window(std::int32_t n) override { calls.push_back("size_view_window " + std::to_string(n)); }
    void clear_chart() override { calls.push_back("clear_chart"); }
    void clear_costs() override { calls.push_back("clear_costs"); }
    void clear_trace() override { calls.push_back("clear_trace"); }
    void enable_history_buttons() override { calls.push_back("enable_history_buttons"); }
    void set_view_auto_size(bool on) override { calls.push_back(on ? "auto_size on" : "auto_size off"); }
};

using TemporaryFolder = rcplan::testing::TemporaryFolder;

// The inputs of a small valid genetic algorithm run: network 4, 3 generations,
// population 10, roulette, standard mode with 5 %, seed "z ziarnem".
RunControls small_ga_controls();
// The same for the tabu search: single cells, whole neighbourhood, interval 3.
RunControls small_tabu_controls();

// The file's text, or "<missing>".
std::string file_text(const std::filesystem::path& path);

struct SessionFixture {
    TemporaryFolder folder;
    Session session;
    RecordingWindow window;
    RecordingDisplay display;

    SessionFixture() { session.start_directory = folder.path(); }
    std::filesystem::path result(std::string_view name) const { return folder.path() / "Files" / name; }
};

} // namespace rcplan::control_testing
