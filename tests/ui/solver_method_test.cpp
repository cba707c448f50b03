/*
 * Runs the time-limited solver through the main window, as a user would, and checks what it leaves
 * behind. A test sets the inputs, starts the run, waits in the event loop for run_finished, then
 * reads the session's history, the widgets, the charts and the result file. Other cases switch
 * between the solver, the genetic algorithm and the tabu search and compare the inputs before and
 * after. Best costs on a 4 x 4 network are checked against a direct solver call with a large
 * evaluation limit. The signal spy has to exist before the run is started, or the end of a short
 * run could be missed.
 */
#include <QtTest>

#include <cmath>

#include <QLineSeries>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "control/session.h"
#include "control/solve_run.h"
#include "core/number_text.h"
#include "experiment/result_files.h"
#include "experiment/trace_store.h"
#include "solver/solve.h"
#include "tests/ui/main_widgets.h"
#include "tests/ui/test_program.h"
#include "ui/cost_chart_window.h"
#include "ui/dialogs.h"
#include "ui/history_window.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/widget_factories.h"

using namespace rcplan;

namespace {

using testing::Program;

// The program with the solver's menu item and its time budget at hand.
struct SolverProgram : Program {
    // The widgets are looked up by object name, so renaming one in the form breaks these tests at
    // run time, not when they are compiled.
    QAction* solver_item() const { return find<QAction>("Rozwiazanie_najlepsze"); }
    QLineEdit* budget() const { return find<QLineEdit>("Edit5"); }

    // A small solver run's inputs, the method switched.
    void fill_solver(const QString& seconds)
    {
        // The method comes first, because switching to the solver is what shows and enables the
        // budget field. The 4 x 4 size keeps the runs small enough for their best to be compared
        // with a reference solve.
        form()->Rozwiazanie_najlepszeClick();
        set(QStringLiteral("ComboBox8"), QStringLiteral("z ziarnem"));
        set(QStringLiteral("Edit3"), QStringLiteral("4"));
        budget()->setText(seconds);
    }
};

// Everything a user sees of the inputs: enabled, shown, text and colour.
QStringList input_state(const Program& program)
{
    // Gives one line per named widget in the form name|text|enabled and hidden|colour|width, and
    // one per action with its checked and enabled flags. An enabled, shown Edit4 holding 7 starts
    // as "Edit4|7|10|". Two snapshots are equal when the user would see the same inputs.
    QStringList state;
    for (QWidget* widget : program.form()->findChildren<QWidget*>()) {
        // The budget field is left out because its text is meant to survive a switch, so it may
        // differ between two snapshots of the same method.
        if (widget->objectName().isEmpty() || widget->objectName() == QStringLiteral("Edit5"))
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            text = edit->text();
        else if (auto* list = qobject_cast<QComboBox*>(widget))
            text = list->currentText();
        // isHidden() reads the widget's own flag and works while the window is not shown.
        // isVisible() would be false for every widget then and would tell nothing apart. The width
        // is included because a switch may resize an input.
        state << widget->objectName() + QLatin1Char('|') + text + QLatin1Char('|') +
                     QString::number(widget->isEnabled()) + QString::number(widget->isHidden()) + QLatin1Char('|') +
                     control_colour(widget).name() + QLatin1Char('|') + QString::number(widget->width());
    }
    for (QAction* action : program.form()->findChildren<QAction*>())
        if (!action->objectName().isEmpty() && action->objectName() != QStringLiteral("Rozwiazanie_najlepsze"))
            state << action->objectName() + QLatin1Char('|') + QString::number(action->isChecked()) +
                         QString::number(action->isEnabled());
    // Sorted so that the order in which the form holds its children does not affect the
    // comparison.
    state.sort();
    return state;
}

// Reads the whole file in binary, so line ends are not converted. A file that cannot be opened
// gives an empty string, on which the callers' searches for a layout or a cost fail.
std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The class has no members: each case builds its own program or history form, so the cases share
// no state through it and can run alone or in another order.
class SolverMethodTest : public QObject {
    Q_OBJECT
private slots:
    void menu_item_after_the_two_methods();
    void switching_greys_the_other_methods_inputs();
    void switching_back_restores_the_genetic_algorithm();
    void switching_back_restores_the_tabu_search();
    void step_counter_is_each_methods_own();
    void budget_out_of_range_refuses_the_run();
    void short_run_records_the_solvers_best();
    void stop_ends_a_long_run();
    void chart_button_during_a_run_data();
    void chart_button_during_a_run();
    void runs_without_a_seed_choice();
    void history_chart_shows_every_best_whatever_the_budget();
    void run_prices_with_the_chosen_cost_model_data();
    void run_prices_with_the_chosen_cost_model();
};

void SolverMethodTest::menu_item_after_the_two_methods()
{
    SolverProgram program;
    QMenu* menu = program.find<QMenu>("Pomoc1");
    QAction* item = program.solver_item();
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Rozwiązanie najlepsze w zadanym czasie"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());
    const QList<QAction*> actions = menu->actions();
    QVERIFY(actions.indexOf(item) > actions.indexOf(program.find<QAction>("tabu_search")));
    // A submenu stands in its parent's list of actions as its menuAction(), so that is what the
    // position is compared with.
    QVERIFY(actions.indexOf(item) < actions.indexOf(program.find<QMenu>("Model_kosztu")->menuAction()));
}

void SolverMethodTest::switching_greys_the_other_methods_inputs()
{
    SolverProgram program;
    program.form()->show();
    // A keyboard shortcut needs an active window, so the form is shown, waited for and activated
    // before the key is sent. The isVisible() checks below need the shown form as well.
    QVERIFY(QTest::qWaitForWindowExposed(program.form()));
    program.form()->activateWindow();
    QTest::keyClick(program.form(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(program.solver_item()->isChecked());
    QVERIFY(!program.find<QAction>("Algorytm_gen")->isChecked());
    QVERIFY(!program.find<QAction>("tabu_search")->isChecked());
    QVERIFY(program.budget()->isVisible());
    QVERIFY(program.budget()->isEnabled());
    // The budget takes over from the iteration field: Edit4 disappears, and Label7 now names a
    // time in seconds.
    QVERIFY(!program.find<QLineEdit>("Edit4")->isVisible());
    QCOMPARE(program.find<QLabel>("Label7")->text(), QStringLiteral("Czas rozwiązania [s]:"));
    // The name is passed to QVERIFY2 as the message, so a failure tells which input stayed
    // enabled.
    for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5", "ComboBox6", "ComboBox7"})
        QVERIFY2(!program.find<QComboBox>(name)->isEnabled(), name);
    for (const char* name : {"Edit1", "Edit2"})
        QVERIFY2(!program.find<QLineEdit>(name)->isEnabled(), name);
    for (const char* name : {"RadioButton1", "RadioButton2", "RadioButton3"})
        QVERIFY2(!program.find<QRadioButton>(name)->isEnabled(), name);
    QVERIFY(!program.find<QPushButton>("Button4")->isEnabled());
    // The network and the seed stay as they are.
    QVERIFY(program.find<QLineEdit>("Edit3")->isEnabled());
    QVERIFY(program.find<QComboBox>("ComboBox8")->isEnabled());
    QVERIFY(program.find<QPushButton>("Button2")->isEnabled());
    // The same item again keeps the method.
    program.solver_item()->trigger();
    QVERIFY(program.solver_item()->isChecked());
}

void SolverMethodTest::switching_back_restores_the_genetic_algorithm()
{
    SolverProgram program;
    // A value typed before the snapshot, so the test can see that the iteration text returns and
    // not just the field.
    program.find<QLineEdit>("Edit4")->setText(QStringLiteral("7"));
    const QStringList before = input_state(program);
    program.form()->Rozwiazanie_najlepszeClick();
    program.budget()->setText(QStringLiteral("2"));
    // The switch has to change the snapshot. Otherwise the equality after switching back would
    // prove nothing.
    QVERIFY(input_state(program) != before);
    program.form()->Algorytm_genClick();
    QCOMPARE(input_state(program), before);
    QVERIFY(program.budget()->isHidden());
    // The controls must report the 7 typed at the start and not the 2 typed into the budget, even
    // though both fields serve as the run's length for their methods.
    QCOMPARE(program.form()->read_controls().iteration_text, std::string("7"));
    QVERIFY(!program.form()->read_controls().tabu_search_checked);
}

void SolverMethodTest::switching_back_restores_the_tabu_search()
{
    SolverProgram program;
    program.form()->tabu_searchClick();
    // The change handler is called directly after the index is set, so the snapshot includes
    // whatever the handler adjusts. The tabu search is thus restored from a state other than its
    // first one.
    program.find<QComboBox>("ComboBox5")->setCurrentIndex(1);
    program.form()->ComboBox5Change();
    const QStringList before = input_state(program);
    program.form()->Rozwiazanie_najlepszeClick();
    program.form()->tabu_searchClick();
    QCOMPARE(input_state(program), before);
    QVERIFY(program.form()->read_controls().tabu_search_checked);
}

// Label5 beside "Poprawa:" counts the solver's improvements, never the steps of a
// tabu search or the generations of a genetic algorithm run before it; those come
// back with their method.
void SolverMethodTest::step_counter_is_each_methods_own()
{
    SolverProgram program;
    QLabel* counter = program.find<QLabel>("Label5");
    // Three tabu steps leave a 3 in Label5, a number that must not show up as a count of
    // improvements once the solver is chosen.
    program.fill_tabu_search(QStringLiteral("3"));
    QVERIFY(program.run());
    QCOMPARE(counter->text(), QStringLiteral("3"));

    program.fill_solver(QStringLiteral("0.2"));
    QCOMPARE(program.find<QLabel>("Label4")->text(), QStringLiteral("Poprawa:"));
    QCOMPARE(counter->text(), QString());
    // Choosing the solver a second time must not bring the old 3 into its empty counter.
    program.solver_item()->trigger();  // the same method again
    QCOMPARE(counter->text(), QString());
    QVERIFY(program.run());
    // The record keeps one statistics entry per improvement, so their number is what the counter
    // should show after the run.
    const QString improvements = QString::number(program.session.history.back().stats.size());
    QCOMPARE(counter->text(), improvements);

    program.form()->tabu_searchClick();
    QCOMPARE(counter->text(), QStringLiteral("3"));
    program.form()->Algorytm_genClick();
    // No genetic algorithm has run here, yet the counter shows 3: this method and the tabu search
    // share one count, and the solver's is kept apart from it.
    QCOMPARE(counter->text(), QStringLiteral("3"));
    program.form()->Rozwiazanie_najlepszeClick();
    QCOMPARE(counter->text(), improvements);
}

void SolverMethodTest::budget_out_of_range_refuses_the_run()
{
    SolverProgram program;
    // A budget below the range, one above it and one that is no number. Each must give exactly one
    // dialog, no run and no record. Other cases start with 600, so the upper limit lies between
    // that and 5000.
    for (const QString& text : {QStringLiteral("0"), QStringLiteral("5000"), QStringLiteral("abc")}) {
        // Emptied on each round, so the count of one belongs to the current text alone.
        program.dialogs->shown.clear();
        program.fill_solver(text);
        program.form()->Uruchom1Click();
        QVERIFY(!program.form()->running());
        QCOMPARE(program.dialogs->shown.size(), 1);
        QVERIFY(program.session.history.empty());
    }
}

void SolverMethodTest::short_run_records_the_solvers_best()
{
    SolverProgram program;
    program.fill_solver(QStringLiteral("0.3"));
    // Created before the start so that it also catches a run that ends quickly. wait() then runs
    // the event loop until the signal comes or 20 seconds have passed.
    QSignalSpy finished(program.form(), &TForm1::run_finished);
    program.form()->Uruchom1Click();
    QVERIFY(program.form()->running());
    // During the run neither a second start nor a change of the budget is possible. The budget is
    // enabled again once the run has finished.
    QVERIFY(!program.find<QAction>("Uruchom1")->isEnabled());
    QVERIFY(!program.budget()->isEnabled());
    QVERIFY(finished.wait(20000));
    QVERIFY2(program.dialogs->shown.isEmpty(), qPrintable(program.dialogs->shown.join('\n')));
    QVERIFY(program.budget()->isEnabled());
    // The bar counts milliseconds: 0.3 s is 300.
    QCOMPARE(program.find<QProgressBar>("ProgressBar1")->value(), 300);

    QCOMPARE(program.session.history.size(), std::size_t{1});
    const eksperyment& record = program.session.history.back();
    // A budget spent to its end says so in seconds, whenever the timer last looked,
    // with the evaluations the record keeps.
    QCOMPARE(program.find<QLabel>("StatusText")->text(),
             QStringLiteral("Zakończono: Czas 0.3 s z 0.3 s · ewaluacje: ") + QString::fromStdString(record.evaluations));
    QVERIFY(record.method == RunMethod::solve);
    QCOMPARE(record.network_size, std::string("4"));
    // For the solver this field holds the budget as typed, in seconds, and not a number of
    // iterations.
    QCOMPARE(record.iteration_count, std::string("0.3"));
    QVERIFY(!record.evaluations.empty());
    // One character per cell: 4 x 4 gives 16.
    QCOMPARE(record.best_layout.size(), std::size_t{16});

    // The 4 x 4 optimum, as the solver finds it on the same network with a large budget.
    solver::SolveSettings settings;
    // The reference is limited by evaluations and not by time, so its result does not depend on
    // how fast the machine is. It runs on the session's own network, because another network would
    // have another optimum.
    settings.evaluations = 200000;
    const solver::SolveResult best = solver::solve(program.session.network, settings);
    // Costs are compared as formatted text, in the form the record stores them, which avoids
    // comparing floating point values directly.
    QCOMPARE(record.best_cost, format_number(best.cost));
    QVERIFY(!record.stats.empty());
    // The statistics follow the improvements in order, so the last minimum has to be the recorded
    // best.
    QCOMPARE(format_number(record.stats.back().minimum), record.best_cost);

    // Files/optimum holds the same layout and cost.
    const std::string optimum = read_file(program.session.result_folder() / best_layout_file_name);
    // Position 0 means that the file begins with the layout. The cost may stand anywhere in it.
    QVERIFY2(optimum.find(record.best_layout) == 0, optimum.c_str());
    QVERIFY2(optimum.find(record.best_cost) != std::string::npos, optimum.c_str());
    QVERIFY(program.find<QPushButton>("Button5")->isEnabled());
    QVERIFY(program.find<QPushButton>("Button6")->isEnabled());

    // The history window shows it with the other methods' fields greyed.
    TForm5* history = program.windows->Form5;
    // The fields are read after a click on a navigation button, which brings up the one record in
    // the history.
    history->Button1->click();
    QCOMPARE(history->Edit1->text(), QStringLiteral("Rozwiązanie najlepsze"));
    QCOMPARE(history->Edit9->text(), QString::fromStdString(record.best_cost));
    for (QLineEdit* field : {history->Edit2, history->Edit5, history->Edit6, history->Edit7, history->Edit8,
                             history->Edit10, history->Edit11, history->Edit12, history->Edit13, history->Edit14,
                             history->Edit15})
        QVERIFY(!field->isEnabled());
    QVERIFY(history->Edit9->isEnabled());
    QVERIFY(history->Edit16->isEnabled());
}

// The 600 s budget cannot run out during the test, so an end within 10 seconds shows that the stop
// was obeyed. The record then has to describe a partial run.
void SolverMethodTest::stop_ends_a_long_run()
{
    SolverProgram program;
    program.fill_solver(QStringLiteral("600"));
    QSignalSpy finished(program.form(), &TForm1::run_finished);
    QElapsedTimer clock;
    clock.start();
    program.form()->Uruchom1Click();
    QVERIFY(program.form()->running());
    // Gives the search time to find a first best and to build up a measurable duration. The checks
    // for a best cost and for more than 0 seconds depend on it.
    QTest::qWait(200);
    program.form()->Zatrzymaj1Click();
    QVERIFY(finished.wait(10000));
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(program.session.history.size(), std::size_t{1});
    QVERIFY(!program.session.history.back().best_cost.empty());
    QVERIFY(program.find<QLabel>("StatusText")->text().startsWith(QStringLiteral("Zatrzymano")));
    QVERIFY(program.find<QAction>("Uruchom1")->isEnabled());

    // The record reads as the other methods' stopped records: the seconds searched of the budget.
    const eksperyment& record = program.session.history.back();
    // This count is filled for a stopped run. A run that uses up its budget leaves it empty, which
    // another case checks.
    QVERIFY(!record.completed_count.empty());
    const double searched = QString::fromStdString(record.completed_count).toDouble();
    QVERIFY2(searched > 0 && searched < 600, record.completed_count.c_str());
    TForm5* history = program.windows->Form5;
    history->Button1->click();
    QCOMPARE(history->Edit3->text(),
             QString::fromStdString(record.completed_count) + QStringLiteral(" z 600 (przerwano)"));

    // Both charts draw the bests against the seconds they were found at.
    const auto x_title = [](CostChart* chart) { return chart->chart()->axes(Qt::Horizontal).front()->titleText(); };
    QCOMPARE(x_title(program.windows->Form3->Chart1), QStringLiteral("Czas [s]"));
    QCOMPARE(x_title(history->Chart1), QStringLiteral("Czas [s]"));
    const QList<QPointF> points = history->Chart1->series(ChartSeries::min)->points();
    QCOMPARE(points.size(), static_cast<qsizetype>(record.stats.size()));
    for (qsizetype k = 0; k < points.size(); ++k) {
        // For a solver record the generation field holds the time of the find in milliseconds, so
        // an entry of 250 is drawn at 0.25 s.
        QCOMPARE(points[k].x(), record.stats[static_cast<std::size_t>(k)].generation / 1000.0);
        // The searched time was read back from text, so a point found right at the end may lie
        // slightly beyond it. One millisecond allows for that.
        QVERIFY(points[k].x() <= searched + 0.001);
    }
    // Both draw the last best on to the end of the search.
    QVERIFY(std::abs(history->Chart1->staircase()->points().last().x() - searched) < 0.01);
    QVERIFY(std::abs(program.windows->Form3->Chart1->staircase()->points().last().x() - searched) < 0.01);
    // Kasuj returns the history chart to its generations.
    history->Button3->click();
    // Clearing has to reset the axis too, or the empty chart would keep the seconds of the record
    // it no longer shows.
    QCOMPARE(x_title(history->Chart1), QStringLiteral("Generowanie"));
}

// Each of the three methods runs twice, with the chart button untouched before the run and with it
// already enabled by an earlier one.
void SolverMethodTest::chart_button_during_a_run_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("after_a_run");  // "Wykres" enabled by an earlier run of the method
    QTest::newRow("genetic algorithm, first run") << "ga" << false;
    QTest::newRow("genetic algorithm, after a run") << "ga" << true;
    QTest::newRow("tabu search, first run") << "tabu" << false;
    QTest::newRow("tabu search, after a run") << "tabu" << true;
    QTest::newRow("solver, first run") << "solver" << false;
    QTest::newRow("solver, after a run") << "solver" << true;
}

// The genetic algorithm and the tabu search disable "Wykres" for their runs; the
// solver keeps it, and the chart it opens mid-run goes on filling.
void SolverMethodTest::chart_button_during_a_run()
{
    QFETCH(QString, method);
    QFETCH(bool, after_a_run);
    SolverProgram program;
    QPushButton* chart_button = program.find<QPushButton>("Button1");
    TForm3* chart = program.windows->Form3;
    // Fills the inputs of the row's method, either for a short run on a 4 x 4 network or for one
    // on 30 x 30 that should still be going while the button is checked.
    const auto fill = [&](bool long_run) {
        if (method == QStringLiteral("ga")) {
            program.fill_genetic_algorithm(long_run ? QStringLiteral("500") : QStringLiteral("2"));
            if (long_run)
                program.set(QStringLiteral("ComboBox1"), QStringLiteral("100"));
        } else if (method == QStringLiteral("tabu")) {
            program.fill_tabu_search(long_run ? QStringLiteral("500") : QStringLiteral("2"));
        } else {
            program.fill_solver(long_run ? QStringLiteral("600") : QStringLiteral("0.2"));
        }
        // Set last because fill_solver() writes its own size of 4, which would otherwise replace
        // the 30 of the long run.
        program.set(QStringLiteral("Edit3"), long_run ? QStringLiteral("30") : QStringLiteral("4"));
    };
    if (after_a_run) {
        fill(false);
        QVERIFY(program.run());
        QVERIFY(chart_button->isEnabled());
    }
    QVERIFY(!chart->isVisible());
    fill(true);
    QSignalSpy finished(program.form(), &TForm1::run_finished);
    program.form()->Uruchom1Click();
    // If the start is refused, the recorded dialogs become the failure text and tell why.
    QVERIFY2(program.form()->running(), qPrintable(program.dialogs->shown.join('\n')));
    if (method == QStringLiteral("solver")) {
        QVERIFY(chart_button->isEnabled());
        QTest::mouseClick(chart_button, Qt::LeftButton);
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->Chart1->chart()->axes(Qt::Horizontal).front()->titleText(), QStringLiteral("Czas [s]"));
        // The points of this run only, arriving while it runs.
        const qsizetype at_open = chart->Chart1->series(ChartSeries::min)->count();
        QTRY_VERIFY_WITH_TIMEOUT(chart->Chart1->series(ChartSeries::min)->count() > at_open, 20000);
        // Meanwhile the status bar tells the seconds of the budget and the evaluation rate.
        const QRegularExpression status(QStringLiteral("^Czas \\d+(\\.\\d)? s z 600 s · \\d+ ewaluacji/s$"));
        // The status line is refreshed while the run goes on, so the pattern is tried repeatedly
        // until it matches or 20 seconds have passed. It accepts whole seconds or one decimal,
        // such as "Czas 1.5 s z 600 s".
        QTRY_VERIFY_WITH_TIMEOUT(status.match(program.find<QLabel>("StatusText")->text()).hasMatch(), 20000);
        QVERIFY(program.form()->running());
    } else {
        // Looks at the button up to five times, 20 ms apart, and ends early if the run does. The
        // button is judged only while the form says it is running.
        for (int k = 0; k < 5 && program.form()->running(); ++k) {
            QVERIFY(!chart_button->isEnabled());
            QTest::qWait(20);
        }
    }
    program.form()->Zatrzymaj1Click();
    QVERIFY(finished.wait(30000));
    QVERIFY(chart_button->isEnabled());
}

// "Generator liczb" left without a choice: the solver draws its seed from the
// program's generator as "bez ziarna " does, where the other methods refuse.
void SolverMethodTest::runs_without_a_seed_choice()
{
    SolverProgram program;
    program.fill_solver(QStringLiteral("0.2"));
    // Index -1 means that nothing is chosen. It comes after fill_solver(), which selects an item
    // in this list.
    program.find<QComboBox>("ComboBox8")->setCurrentIndex(-1);
    QSignalSpy finished(program.form(), &TForm1::run_finished);
    program.form()->Uruchom1Click();
    QVERIFY(program.form()->running());
    QVERIFY(finished.wait(20000));
    QVERIFY2(program.dialogs->shown.isEmpty(), qPrintable(program.dialogs->shown.join('\n')));
    QCOMPARE(program.session.history.size(), std::size_t{1});
    // An empty count marks a run that used its whole budget.
    QVERIFY(program.session.history.back().completed_count.empty());
    QCOMPARE(program.windows->Form3->Chart1->chart()->axes(Qt::Horizontal).front()->titleText(),
             QStringLiteral("Czas [s]"));

    // The genetic algorithm still refuses, and its chart counts generations again.
    program.form()->Algorytm_genClick();
    // The seed is cleared again, while the remaining inputs get valid values, so the refusal can
    // be traced to the missing seed choice alone.
    program.find<QComboBox>("ComboBox8")->setCurrentIndex(-1);
    program.find<QComboBox>("ComboBox1")->setCurrentIndex(0);
    program.find<QLineEdit>("Edit4")->setText(QStringLiteral("2"));
    program.find<QLineEdit>("Edit2")->setText(QStringLiteral("0.1"));
    program.find<QLineEdit>("Edit1")->setText(QStringLiteral("0.5"));
    program.find<QComboBox>("ComboBox3")->setCurrentIndex(0);
    program.form()->Uruchom1Click();
    QVERIFY(!program.form()->running());
    QVERIFY2(program.dialogs->shown.join('\n').contains(QStringLiteral("Blędny parametr w Generator liczb!!!")),
             qPrintable(program.dialogs->shown.join('\n')));
    // Still the solver's record alone: a refused start adds nothing to the history.
    QCOMPARE(program.session.history.size(), std::size_t{1});
    program.find<QComboBox>("ComboBox8")->setCurrentIndex(1);
    program.dialogs->shown.clear();
    program.form()->Uruchom1Click();
    // The same spy serves again, since wait() waits for the next emission and does not count the
    // earlier one.
    QVERIFY(finished.wait(20000));
    QVERIFY2(program.dialogs->shown.isEmpty(), qPrintable(program.dialogs->shown.join('\n')));
    QCOMPARE(program.windows->Form3->Chart1->chart()->axes(Qt::Horizontal).front()->titleText(),
             QStringLiteral("Generowanie"));
}

// The record's count is its budget in seconds, not its number of bests.
void SolverMethodTest::history_chart_shows_every_best_whatever_the_budget()
{
    // With five bests in the record, a budget of 2 taken as a number of points would draw just two
    // of them. 0.5 and 600 cover a fraction and a number far above the real count.
    for (const char* budget : {"2", "0.5", "600"}) {
        eksperyment record;
        record.method = RunMethod::solve;
        record.iteration_count = budget;
        record.network_size = "4";
        record.best_cost = "10";
        // The entries lie at 0 to 400 and fall from 15 to 11, so the last point of a complete
        // chart is at 11. The three equal values stand for minimum, maximum and average.
        for (std::int32_t k = 0; k < 5; ++k)
            record.stats.push_back({k * 100, 15.0 - k, 15.0 - k, 15.0 - k});
        History history{record};
        TForm5 form(history);
        // Needed before the click, because click() does nothing on a disabled button.
        form.enable_navigation();
        form.Button2->click();
        QCOMPARE(form.Chart1->series(ChartSeries::min)->count(), 5);
        QCOMPARE(form.Chart1->series(ChartSeries::min)->points().last().y(), 11.0);
    }
}

void SolverMethodTest::run_prices_with_the_chosen_cost_model_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("model");
    // The model travels as an int, so the enum does not have to be declared as a meta type. The
    // test casts it back.
    QTest::newRow("program's own") << QStringLiteral("Model_programu") << static_cast<int>(CostModel::rcplan);
    QTest::newRow("literature") << QStringLiteral("Model_literatury") << static_cast<int>(CostModel::literature);
}

// The run prices with the model of the menu, records it, and shows its best at the
// time it was found, not at the end of the budget.
void SolverMethodTest::run_prices_with_the_chosen_cost_model()
{
    QFETCH(QString, item);
    QFETCH(int, model);
    const auto cost_model = static_cast<CostModel>(model);
    SolverProgram program;
    program.fill_solver(QStringLiteral("1"));
    // Chosen in the menu after the inputs and before the start, so the run has to take the model
    // from the menu.
    program.form()->findChild<QAction*>(item)->trigger();
    QSignalSpy finished(program.form(), &TForm1::run_finished);
    program.form()->Uruchom1Click();
    QVERIFY(finished.wait(20000));
    QVERIFY2(program.dialogs->shown.isEmpty(), qPrintable(program.dialogs->shown.join('\n')));
    QCOMPARE(program.session.history.size(), std::size_t{1});
    const eksperyment& record = program.session.history.back();
    QCOMPARE(record.cost_model, std::string(cost_model_name(cost_model)));

    solver::SolveSettings settings;
    // The reference must price with the same model, since the two bests are compared as costs.
    settings.cost_model = cost_model;
    settings.evaluations = 200000;
    const solver::SolveResult best = solver::solve(program.session.network, settings);
    QCOMPARE(record.best_cost, format_number(best.cost));

    // A 4 x 4 optimum takes milliseconds: its line names a time well inside the second.
    const QString lines = program.find<QPlainTextEdit>("Memo2")->toPlainText();
    // The last line that is not empty belongs to the final best: the time comes first and the cost
    // last, with a space after the time.
    const QString last = lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts).last();
    QVERIFY2(last.endsWith(QString::fromStdString(record.best_cost)), qPrintable(lines));
    const double found_at = last.section(QLatin1Char(' '), 0, 0).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    // Half the budget of 1 s. A line written with the time of the end of the run would show about
    // 1 and fail.
    QVERIFY2(found_at < 0.5, qPrintable(lines));
}

QTEST_MAIN(SolverMethodTest)
#include "solver_method_test.moc"
