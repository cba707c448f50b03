#pragma once

// The main window's side of the run command; included by the main window only.

#include "control/run_command.h"
#include "ui/best_layout_window.h"
#include "ui/cost_chart_window.h"
#include "ui/dialogs.h"
#include "ui/history_window.h"
#include "ui/main_window.h"
#include "ui/network_view.h"
#include "ui/widget_factories.h"

namespace rcplan {

// What the run command does to the windows at the start and the end of a run.
class TForm1::WindowSide : public RunWindow {
public:
    explicit WindowSide(TForm1& form) : form_(form) {}

    void set_elapsed_label(std::string_view text, bool visible) override
    {
        form_.Label21->setText(to_qstring(text));
        if (text.empty())
            form_.Label21->resize(0, form_.Label22->height());
        else
            form_.Label21->adjustSize();
        form_.Label21->setVisible(visible);
    }
    void recreate_layout_windows() override
    {
        if (form_.windows_.Form4)
            form_.windows_.Form4->reset_to_design();
        if (form_.windows_.Form2)
            form_.windows_.Form2->reset_to_design();
    }
    void set_optimum_button(bool enabled) override { form_.Button5->setEnabled(enabled); }
    void set_chart_button(bool enabled) override { form_.Button1->setEnabled(enabled); }
    void enable_history_buttons() override
    {
        if (form_.windows_.Form5)
            form_.windows_.Form5->enable_navigation();
        form_.Button6->setEnabled(true);
    }
    void set_view_auto_size(bool on) override
    {
        if (on && form_.windows_.Form4)
            form_.windows_.Form4->enable_auto_size();
    }

private:
    TForm1& form_;
};

} // namespace rcplan
