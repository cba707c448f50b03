#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "control/run_command.h"

namespace rcplan::testing {

// The run command's messages as texts: a message box's as it is, a conversion
// dialog's after "dialog: ".
inline std::vector<std::string> message_texts(const std::vector<RunMessage>& messages)
{
    std::vector<std::string> texts;
    for (const RunMessage& message : messages)
        texts.push_back((message.box == RunMessage::Box::information ? "dialog: " : "") + message.text());
    return texts;
}

// A RunWindow for tests. It logs every call in order and keeps the state of the
// buttons and the elapsed-time label.
class RecordingWindow : public RunWindow {
public:
    std::vector<std::string> calls;
    bool optimum_enabled = false;
    bool chart_enabled = false;
    bool elapsed_visible = false;
    std::string elapsed_text;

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
    void enable_history_buttons() override { calls.push_back("enable_history_buttons"); }
    void set_view_auto_size(bool on) override { calls.push_back(on ? "auto_size on" : "auto_size off"); }
};

} // namespace rcplan::testing
