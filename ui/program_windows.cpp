/*
 * Creates the six windows, hands five of them to Form1, and destroys them with Form1 first, then
 * the rest in reverse order of creation.
 */
#include "ui/program_windows.h"

#include "control/session.h"
#include "ui/author_window.h"
#include "ui/best_layout_window.h"
#include "ui/cost_chart_window.h"
#include "ui/history_window.h"
#include "ui/main_window.h"
#include "ui/network_view.h"

namespace rcplan {

ProgramWindows::ProgramWindows(Session& session, TraceStore& trace)
{
    Form1 = new TForm1(session, trace);
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form2 = new TForm2;
    Form5 = new TForm5(session.history);
    Form6 = new TForm6;
    Form1->attach({Form3, Form4, Form2, Form5, Form6});
}

ProgramWindows::~ProgramWindows()
{
    // Comes before the deletes, as a run still going could use windows being destroyed.
    Form1->stop_and_wait();
    delete Form1;
    delete Form6;
    delete Form5;
    delete Form2;
    delete Form4;
    delete Form3;
}

} // namespace rcplan
