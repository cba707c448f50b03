#pragma once

#include <cstdint>
#include <string_view>

namespace rcplan {

// What the run command touches in the windows outside the running method: its
// messages, the start and the end of every run. Called on the window thread, in
// phases 1 and 3 of a run (see run_command.h); the method itself talks through
// RunDisplay.
class RunWindow {
public:
    virtual ~RunWindow() = default;

    // A failed check: modal message box, caption "Exit", warning icon, one OK button.
    // Also the report of a file that cannot be written and of an unpriceable network.
    virtual void message_box(std::string_view text) = 0;
    // A text that does not convert: modal information dialog with an OK button;
    // `text` is the step's prefix followed by the conversion message.
    virtual void conversion_dialog(std::string_view text) = 0;

    // Label21 beside "Czas:": its caption and whether it is shown.
    virtual void set_elapsed_label(std::string_view text, bool visible) = 0;
    // Discards the network window Form4 and the best-layout window Form2 and creates
    // them anew, hidden, Form4 with its designed size and the caption "Network".
    virtual void recreate_layout_windows() = 0;
    // Button5 "Optimum" and Button1 "Wykres".
    virtual void set_optimum_button(bool enabled) = 0;
    virtual void set_chart_button(bool enabled) = 0;

    // Genetic algorithm branch, before the method runs: the chart title (delete the
    // first line, append `line`), sizing and showing the network window, emptying
    // the three chart series, clearing the cost pane and the trace pane.
    virtual void replace_chart_title(std::string_view line) = 0;
    virtual void size_view_window(std::int32_t network_size) = 0;
    virtual void clear_chart() = 0;
    virtual void clear_costs() = 0;
    virtual void clear_trace() = 0;

    // End of every run: the history window's "<<" and ">>", the main window's
    // "Historia", and the network window's automatic sizing to its content.
    virtual void enable_history_buttons() = 0;
    virtual void set_view_auto_size(bool on) = 0;
};

} // namespace rcplan
