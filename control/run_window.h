#pragma once

#include <string_view>

namespace rcplan {

// What the run command touches in the windows besides what a running method
// shows (RunDisplay) and its messages (returned as values): the buttons and
// windows at the start and the end of every run. Called on the window thread, in
// phases 1 and 3 of a run (see run_command.h).
class RunWindow {
public:
    virtual ~RunWindow() = default;

    // Label21 beside "Czas:": its caption and whether it is shown.
    virtual void set_elapsed_label(std::string_view text, bool visible) = 0;
    // Discards the network window Form4 and the best-layout window Form2 and creates
    // them anew, hidden, Form4 with its designed size and the caption "Network".
    virtual void recreate_layout_windows() = 0;
    // Button5 "Optimum" and Button1 "Wykres".
    virtual void set_optimum_button(bool enabled) = 0;
    virtual void set_chart_button(bool enabled) = 0;

    // End of every run: the history window's "<<" and ">>", the main window's
    // "Historia", and the network window's automatic sizing to its content.
    virtual void enable_history_buttons() = 0;
    virtual void set_view_auto_size(bool on) = 0;
};

// No windows to touch: the command line and a study's tasks.
class HeadlessWindow : public RunWindow {
public:
    void set_elapsed_label(std::string_view, bool) override {}
    void recreate_layout_windows() override {}
    void set_optimum_button(bool) override {}
    void set_chart_button(bool) override {}
    void enable_history_buttons() override {}
    void set_view_auto_size(bool) override {}
};

} // namespace rcplan
