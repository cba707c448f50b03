#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "control/run_window.h"

namespace rcplan::testing {

// A RunWindow for tests. It logs every call in order and keeps the messages it is
// asked to show (a message box's text as it is, a conversion dialog's after
// "dialog: ") and the state of the buttons and the elapsed-time label.
class RecordingWindow : public RunWindow {
public:
    std::vector<std::string> messages;
    std::vector<std::string> calls;
    bool optimum_enabled = false;
    bool chart_enabled = false;
    bool elapsed_visible = false;
    std::string elapsed_text;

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
        elapsed_text = text;
        elapsed_visible = visible;
        calls.push_back("set_elapsed_label " + std::string(text) + (visible ? " shown" : " hidden"));
    }
    void recreate_layout_windows() override { calls.push_back("recreate_layout_windows"); }
    void set_optimum_button(bool enabled) override
    {
        optimum_enabled = enabled;
        calls.push_back(enabled ? "optimum on" : "optimum off");
    }
    void set_chart_button(bool enabled) override
    {
        chart_enabled = enabled;
        calls.push_back(enabled ? "chart on" : "chart off");
    }
    void replace_chart_title(std::string_view line) override { calls.push_back("title " + std::string(line)); }
    void size_view_window(std::int32_t n) override { calls.push_back("size_view_window " + std::to_string(n)); }
    void clear_chart() override { calls.push_back("clear_chart"); }
    void clear_costs() override { calls.push_back("clear_costs"); }
    void clear_trace() override { calls.push_back("clear_trace"); }
    void enable_history_buttons() override { calls.push_back("enable_history_buttons"); }
    void set_view_auto_size(bool on) override { calls.push_back(on ? "auto_size on" : "auto_size off"); }
};

} // namespace rcplan::testing
