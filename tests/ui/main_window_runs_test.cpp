// Runs from the main window: both methods to their end, the checks of the inputs,
// "Zatrzymaj", closing during a run and the inputs locked while one is busy.

#include <QtTest>

#include <QMenuBar>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextLayout>
#include <QTemporaryDir>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/check_messages.h"
#include "experiment/run_context.h"
#include "experiment/result_files.h"
#include "tests/ui/main_widgets.h"
#include "tests/ui/test_program.h"
#include "ui/author_window.h"
#include "ui/best_layout_window.h"
#include "ui/cost_chart_window.h"
#include "ui/help_viewer.h"
#include "ui/history_window.h"
#include "ui/main_window.h"
#include "ui/network_view.h"
#include "ui/program_windows.h"
#include "ui/trace_view.h"
#include "ui/widget_factories.h"

using namespace rcplan;
using namespace rcplan::testing::check_messages;
using rcplan::testing::Program;

namespace {


} // namespace

// Drives the main window through real runs with simulated keys, menu actions and direct calls to
// its handlers, then compares the widgets, the session history, the trace and the result files
// with each other. Each test builds its own Program, so runs, settings and history do not pass
// from one test to the next. The usual path is to fill the inputs for one method, override single
// fields, start the run, let it end and read the results. Overrides have to follow the fill, and
// signal spies have to exist before the start, or the end of the run could be missed.
class MainWindowRunsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. One fixed style keeps the geometry checks,
    // such as those on the cost pane, from depending on the desktop's own style.
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }

    void geneticAlgorithmRunReachesItsEnd();
    void tabuSearchRunReachesItsEnd();
    void costPaneShowsItsLinesWhole();
    void costModelChoiceIsTheRunsModel();
    void decimalCommaIsAcceptedWhenItIsTheSeparator();
    void failedCheckShowsItsMessages_data();
    void failedCheckShowsItsMessages();
    void stopEndsTheRunCleanly_data();
    void stopEndsTheRunCleanly();
    void aTraceCutAtItsLimitEndsWithWhatItLeftOutAndTheStop();
    void closingDuringARunStopsItFirst();
    void statusBarTellsOfARunThatDidNotStart();
    void inputsAreLockedWhileARunIsBusy();
};

// Nothing here waits for the worker: the checks rely on run_with_shortcut() returning true only
// once the run is over, which the check of running() confirms.
void MainWindowRunsTest::geneticAlgorithmRunReachesItsEnd()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    program.fill_genetic_algorithm();
    QVERIFY(program.run_with_shortcut());
    // An empty list means that no message box came up, so every input passed its check and the run
    // raised none of its own.
    QCOMPARE(program.dialogs->shown, QStringList());
    QVERIFY(!f.running());
    QVERIFY(ui.Button1->isEnabled());
    QVERIFY(ui.Button5->isEnabled());
    QVERIFY(ui.Button6->isEnabled());
    QCOMPARE(ui.Label5->text(), QStringLiteral("3"));
    QVERIFY(ui.Label21->isVisible());
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(ui.Label21->text()).hasMatch());
    // split() keeps empty parts, so a trailing newline in the pane would give a fourth entry and
    // fail the size check.
    const QStringList costs = ui.Memo2->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(costs.size(), 3);
    // The pane counts generations from 1 while k starts at 0, so costs[0] has to begin with
    // "Populacja nr:1:" and costs[2] with "Populacja nr:3:".
    for (int k = 0; k < 3; ++k)
        QVERIFY2(costs[k].startsWith(QStringLiteral("Populacja nr:%1:").arg(k + 1)), qPrintable(costs[k]));
    QVERIFY(program.trace->line_count() > 100);
    QCOMPARE(QString::fromStdString(program.trace->line(0)).left(11), QStringLiteral("-----------"));
    // One point per generation: three generations leave three points in the series.
    QCOMPARE(program.windows->Form3->Chart1->series(ChartSeries::min)->count(), 3);
    QCOMPARE(program.windows->Form3->Chart1->title_lines(), QStringList{QStringLiteral("Wykres kosztów dla populacji")});
    QVERIFY(program.windows->Form4->isVisible());
    QCOMPARE(program.session.history.size(), 1u);
    // The status states the run's own time, the one the time label and the record show.
    const QString run_time = QString::fromStdString(program.session.elapsed_time);
    // Both texts are compared with the session's own string, so a time measured or formatted a
    // second time for one of them would show up as a difference.
    QCOMPARE(ui.StatusText->text(), QStringLiteral("Zakończono: Generacja 3 z 3 · czas ") + run_time);
    QCOMPARE(ui.Label21->text(), run_time);
    // Its tooltip gives the time to the millisecond.
    QVERIFY2(QRegularExpression(QStringLiteral("^Czas przebiegu: \\d+\\.\\d{3} s$")).match(ui.Label21->toolTip()).hasMatch(),
             qPrintable(ui.Label21->toolTip()));
    // The inputs are back as they were.
    QVERIFY(ui.Edit1->isEnabled() && ui.ComboBox1->isEnabled() && ui.Button2->isEnabled() && ui.Uruchom1->isEnabled());
    // These two were not in use for this set of inputs. Unlocking after a run must restore each
    // earlier state, not simply enable everything.
    QVERIFY(!ui.ComboBox2->isEnabled() && !ui.ComboBox4->isEnabled());
    QVERIFY(!ui.Zatrzymaj1->isEnabled());
    QVERIFY(std::filesystem::exists(program.session.result_folder() / "optimum"));
}

// The tabu counterpart of the genetic run, again with three steps, but with one more line in the
// cost pane because the start cost is listed first.
void MainWindowRunsTest::tabuSearchRunReachesItsEnd()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    program.fill_tabu_search();
    QVERIFY(program.run_with_shortcut());
    QCOMPARE(program.dialogs->shown, QStringList());
    QVERIFY(ui.Button1->isEnabled() && ui.Button5->isEnabled() && ui.Button6->isEnabled());
    QCOMPARE(ui.Label5->text(), QStringLiteral("3"));
    QVERIFY(ui.Label21->isVisible());
    const QStringList costs = ui.Memo2->toPlainText().split(QLatin1Char('\n'));
    // Three steps give four lines: index 0 is the start cost and index 3 is step 3, so here the
    // index equals the step number.
    QCOMPARE(costs.size(), 4);
    QVERIFY(costs[0].startsWith(QStringLiteral("Początkowy:")));
    QVERIFY(costs[3].startsWith(QStringLiteral("Generowanie 3: ")));
    QCOMPARE(QString::fromStdString(program.trace->line(0)), QStringLiteral("-----------Generowanie: 1"));
    // The start cost is not plotted in this series: three steps give three points, although the
    // cost pane has four lines.
    QCOMPARE(program.windows->Form3->Chart1->series(ChartSeries::max)->count(), 3);
    QCOMPARE(program.session.history.size(), 1u);
    QVERIFY(ui.tabu_search->isChecked());
    // The method choice has to survive the run, and with it the set of enabled inputs: the
    // operator list is open while the crossover field stays locked.
    QVERIFY(ui.ComboBox4->isEnabled() && !ui.ComboBox6->isEnabled() && !ui.Edit1->isEnabled());
}

// Fifteen generations give fifteen text blocks, one per cost line. Wrapping happens inside a
// block, so it does not change blockCount().
void MainWindowRunsTest::costPaneShowsItsLinesWhole()
{
    Program program;
    program.show();
    const testing::MainWidgets ui(*program.form());
    program.fill_genetic_algorithm(QStringLiteral("15"));
    QVERIFY(program.run_with_shortcut());
    QCOMPARE(ui.Memo2->document()->blockCount(), 15);
    // Lets pending layout and scroll events run before any geometry is read; without it the sizes
    // below could be stale.
    QCoreApplication::processEvents();
    QVERIFY(!ui.Memo2->horizontalScrollBar()->isVisible());
    // Every line wraps inside the pane, and the last one is in view at its end.
    const QTextDocument* costs = ui.Memo2->document();
    // A block's bounding rectangle covers all its wrapped rows, so its width is that of the widest
    // row. A row wider than the viewport would be cut off or need the horizontal scroll bar.
    for (QTextBlock block = costs->firstBlock(); block.isValid(); block = block.next())
        QVERIFY(block.layout()->boundingRect().width() <= ui.Memo2->viewport()->width());
    QTextCursor end(ui.Memo2->document());
    end.movePosition(QTextCursor::End);
    // cursorRect() is given in viewport coordinates, so a top of at least 0 and a bottom within
    // the viewport height mean that the end of the text is scrolled into view.
    const QRect last = ui.Memo2->cursorRect(end);
    QVERIFY2(last.top() >= 0 && last.bottom() <= ui.Memo2->viewport()->height(),
             qPrintable(QStringLiteral("%1..%2 of %3").arg(last.top()).arg(last.bottom()).arg(ui.Memo2->viewport()->height())));
}

// "Model kosztu" in "Rozwiązanie": one of two checked, the program's own at start;
// the checked one prices the next run.
void MainWindowRunsTest::costModelChoiceIsTheRunsModel()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    auto* Model_kosztu = f.findChild<QMenu*>(QStringLiteral("Model_kosztu"));
    auto* Model_programu = f.findChild<QAction*>(QStringLiteral("Model_programu"));
    auto* Model_literatury = f.findChild<QAction*>(QStringLiteral("Model_literatury"));
    // findChild() returns null when no child has that object name and type, so this check has to
    // come before the pointers are used.
    QVERIFY(Model_kosztu && Model_programu && Model_literatury);
    QCOMPARE(Model_kosztu->title(), QStringLiteral("Model kosztu"));
    QVERIFY(program.widgets().Pomoc1->actions().contains(Model_kosztu->menuAction()));
    // Comparing whole lists fixes the order of the entries too, and fails if a third one or a
    // separator is added.
    QCOMPARE(Model_kosztu->actions(), (QList<QAction*>{Model_programu, Model_literatury}));
    QVERIFY(Model_programu->isChecked() && !Model_literatury->isChecked());
    QCOMPARE(f.read_controls().cost_model, CostModel::rcplan);
    Model_literatury->trigger();
    QVERIFY(!Model_programu->isChecked() && Model_literatury->isChecked());
    // read_controls() has to follow the menu at once, without a run in between.
    QCOMPARE(f.read_controls().cost_model, CostModel::literature);

    program.fill_tabu_search();
    QVERIFY(program.run_with_shortcut());
    QCOMPARE(program.session.history.size(), 1u);
    // The record in the history shows that the choice reached the run itself and not only the
    // controls.
    QCOMPARE(program.session.history[0].cost_model, std::string("literature"));
    QVERIFY(Model_programu->isEnabled() && Model_literatury->isEnabled());

    // Switching back after a run checks that the two entries still exclude each other once the run
    // has unlocked them.
    Model_programu->trigger();
    QVERIFY(Model_programu->isChecked() && !Model_literatury->isChecked());
    QCOMPARE(f.read_controls().cost_model, CostModel::rcplan);
}

// The separator is given to Program and the fill writes its numbers with it. The opposite case, a
// comma while the point is in force, is a row of failedCheckShowsItsMessages.
void MainWindowRunsTest::decimalCommaIsAcceptedWhenItIsTheSeparator()
{
    Program program(',');
    program.show();
    program.fill_genetic_algorithm(QStringLiteral("1"));
    QCOMPARE(program.widgets().Edit1->text(), QStringLiteral("0,8"));
    QVERIFY(program.run_with_shortcut());
    QCOMPARE(program.dialogs->shown, QStringList());
    // The history keeps the text as typed, with its comma, and not a number formatted again.
    QCOMPARE(program.session.history.back().crossover_probability, std::string("0,8"));
}

// Each row starts from a valid set of inputs and spoils one field, so the expected messages come
// from that field alone. The list holds the messages in the order they appear.
void MainWindowRunsTest::failedCheckShowsItsMessages_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("elite");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("shown");

    // Builds entries in the form the recorded dialogs use: kind, middle part and text, split by
    // bars. The middle part is "Exit" for warnings and empty for information, hence the two bars
    // in a row.
    auto warning = [](const std::string& text) { return QStringLiteral("warning|Exit|") + QString::fromStdString(text); };
    auto information = [](const std::string& text) { return QStringLiteral("information||") + QString::fromStdString(text); };
    QTest::newRow("ga seed") << "ga" << false << "ComboBox8" << ""
                             << QStringList{warning(seed_parameter)};
    QTest::newRow("ga population") << "ga" << false << "ComboBox1" << ""
                                   << QStringList{warning(population_parameter)};
    QTest::newRow("ga elite percent") << "ga" << false << "ComboBox3" << ""
                                      << QStringList{warning(elite_percent_parameter)};
    // The only row with elite set: it needs Button4Click() first, so that ComboBox2 is the field
    // being checked instead of ComboBox3.
    QTest::newRow("ga elite size") << "ga" << true << "ComboBox2" << ""
                                   << QStringList{warning(elite_size_parameter)};
    // 0 and 501 lie just outside the accepted range; other tests here start runs with 1 and with
    // 500 generations.
    QTest::newRow("ga generations 0") << "ga" << false << "Edit4" << "0"
                                      << QStringList{warning(ga_iterations_range)};
    QTest::newRow("ga generations 501") << "ga" << false << "Edit4" << "501"
                                        << QStringList{warning(ga_iterations_range)};
    // Text that is no number gives two messages: the failed conversion is reported first, and the
    // range check still follows with its own warning.
    QTest::newRow("ga generations text")
        << "ga" << false << "Edit4" << "abc"
        << QStringList{information(not_integer(ga_iterations_conversion, "abc")),
                       warning(ga_iterations_range)};
    QTest::newRow("ga network 3") << "ga" << false << "Edit3" << "3"
                                  << QStringList{warning(network_size_range)};
    QTest::newRow("ga network 101") << "ga" << false << "Edit3" << "101"
                                    << QStringList{warning(network_size_range)};
    // A single blank counts as text that cannot be converted, not as a missing value, and the
    // message quotes it unchanged.
    QTest::newRow("ga network blank")
        << "ga" << false << "Edit3" << " "
        << QStringList{information(not_integer(network_size_conversion, " ")),
                       warning(network_size_range)};
    // The lower bound is exclusive: a crossover probability of exactly 0 is refused.
    QTest::newRow("ga crossover 0") << "ga" << false << "Edit1" << "0"
                                    << QStringList{warning(crossover_range)};
    QTest::newRow("ga crossover above 1") << "ga" << false << "Edit1" << "1.01"
                                          << QStringList{warning(crossover_range)};
    // With the point as separator "0,5" is not a number, although it would lie in the range if the
    // comma were accepted.
    QTest::newRow("ga crossover comma under a point")
        << "ga" << false << "Edit1" << "0,5"
        << QStringList{information(not_floating(crossover_conversion, "0,5")),
                       warning(crossover_range)};
    QTest::newRow("ga mutation negative") << "ga" << false << "Edit2" << "-0.1"
                                          << QStringList{warning(mutation_range)};
    // The same field Edit4 as for the genetic algorithm, but the tabu search answers with its own
    // range and conversion messages.
    QTest::newRow("tabu steps 0") << "tabu" << false << "Edit4" << "0"
                                  << QStringList{warning(tabu_iterations_range)};
    QTest::newRow("tabu steps text")
        << "tabu" << false << "Edit4" << "x"
        << QStringList{information(not_integer(tabu_iterations_conversion, "x")),
                       warning(tabu_iterations_range)};
    QTest::newRow("tabu network 101") << "tabu" << false << "Edit3" << "101"
                                      << QStringList{warning(network_size_range)};
    QTest::newRow("tabu operator") << "tabu" << false << "ComboBox4" << ""
                                   << QStringList{warning(operator_parameter)};
    QTest::newRow("tabu seed") << "tabu" << false << "ComboBox8" << ""
                               << QStringList{warning(seed_parameter)};
    QTest::newRow("tabu neighbourhood") << "tabu" << false << "ComboBox5" << ""
                                        << QStringList{warning(neighbourhood_parameter)};
    // "zbior" passes the neighbourhood check but makes a further input necessary, so the warning
    // is about the initial set and not about ComboBox5 itself.
    QTest::newRow("tabu set size under zbior") << "tabu" << false << "ComboBox5" << "zbior"
                                               << QStringList{warning(initial_set_parameter)};
    QTest::newRow("tabu interval") << "tabu" << false << "ComboBox7" << ""
                                   << QStringList{warning(tabu_interval_parameter)};
}

// Runs one row: prepare valid inputs, spoil one, press Ctrl+R and check that nothing but the
// messages came of it.
void MainWindowRunsTest::failedCheckShowsItsMessages()
{
    QFETCH(QString, method);
    QFETCH(bool, elite);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QStringList, shown);
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    if (elite)
        f.Button4Click();
    if (method == QStringLiteral("ga"))
        program.fill_genetic_algorithm();
    else
        program.fill_tabu_search();
    // Has to follow the fill, which would otherwise put a valid value back into the field.
    program.set(field, value);
    QSignalSpy finished(&f, &TForm1::run_finished);
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    // No wait is needed: the inputs are checked and the messages recorded before keyClick()
    // returns.
    QCOMPARE(program.dialogs->shown, shown);
    QVERIFY(!f.running());
    QCOMPARE(finished.count(), 0);
    // No run has finished in this Program, so the buttons that a finished run enables must still
    // be locked and the time label hidden.
    QVERIFY(!ui.Button1->isEnabled());
    QVERIFY(!ui.Button5->isEnabled());
    QVERIFY(!ui.Button6->isEnabled());
    QVERIFY(!ui.Label21->isVisible());
    QVERIFY(ui.Uruchom1->isEnabled());
    QVERIFY(program.session.history.empty());
}

// A trace cut at its limit says at its end how much it left out, and a run stopped
// meanwhile ends it with its stop.
void MainWindowRunsTest::aTraceCutAtItsLimitEndsWithWhatItLeftOutAndTheStop()
{
    TraceStore::Limits limits;
    // Low enough that even the short run of five steps writes more than this and has its trace
    // cut.
    limits.max_lines = 60;
    for (const bool stop : {false, true}) {
        Program program(limits);
        // The case with a stop needs a run long enough to be still going when the limit is
        // reached; the other case only has to pass the limit and end by itself.
        program.fill_tabu_search(stop ? QStringLiteral("400") : QStringLiteral("5"),
                                 stop ? QStringLiteral("30") : QStringLiteral("6"));
        QSignalSpy finished(program.form(), &TForm1::run_finished);
        program.form()->Uruchom1Click();
        QVERIFY(program.form()->running());
        if (stop) {
            // Stopping before the trace reached its limit would leave nothing to cut, so wait for
            // the cut first. The second condition ends the wait early if the run is already over.
            QVERIFY(QTest::qWaitFor([&] { return program.trace->stopped() || !program.form()->running(); }, 30000));
            program.form()->Zatrzymaj1Click();
        }
        // wait() only sees signals that arrive after it is called. If the run ended during the
        // wait above, it returns false and the count shows that the signal did come.
        QVERIFY(finished.wait(60000) || finished.count() == 1);
        QVERIFY(program.trace->stopped());
        const std::uint64_t count = program.trace->line_count();
        const std::uint64_t skipped = program.trace->skipped_lines();
        QVERIFY(skipped > 0);
        // The trace ends with the limit line, the summary and, after a stop, the stop line. With
        // 62 lines in all the summary has index 61 without a stop and index 60 with one; the limit
        // line stands just before it.
        const std::uint64_t summary = count - (stop ? 2 : 1);
        QCOMPARE(program.trace->line(summary - 1), TraceStore::limit_line(limits));
        // Only the start is compared, up to the number of lines left out, which has to agree with
        // skipped_lines().
        QVERIFY2(QString::fromStdString(program.trace->line(summary))
                     .startsWith(QStringLiteral("-----------Pominieto %1 wierszy sladu (").arg(skipped)),
                 program.trace->line(summary).c_str());
        if (stop)
            QCOMPARE(program.trace->line(count - 1), std::string(stopped_trace_line));
        // The size label has to tell that the trace is full in both cases, whether the run was
        // stopped or not.
        QVERIFY(program.find<QLabel>("TraceSize")->text().endsWith(QStringLiteral(" (pełny)")));
    }
}

void MainWindowRunsTest::stopEndsTheRunCleanly_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("cost_lines_before_steps");  // the tabu search starts with its start cost
    QTest::newRow("genetic algorithm") << "ga" << 0;
    QTest::newRow("tabu search") << "tabu" << 1;
}

// Stops a long run with Escape, takes the number of generations or steps done from the history,
// and holds every other output against that number.
void MainWindowRunsTest::stopEndsTheRunCleanly()
{
    QFETCH(QString, method);
    QFETCH(int, cost_lines_before_steps);
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    if (method == QStringLiteral("ga")) {
        // 500 generations, with the larger values set below, keep the run going long enough for
        // the stop to arrive before its natural end.
        program.fill_genetic_algorithm(QStringLiteral("500"));
        program.set(QStringLiteral("ComboBox1"), QStringLiteral("100"));
    } else {
        program.fill_tabu_search(QStringLiteral("500"));
    }
    program.set(QStringLiteral("Edit3"), QStringLiteral("30"));
    QSignalSpy finished(&f, &TForm1::run_finished);
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(f.running());
    QVERIFY(ui.Zatrzymaj1->isEnabled());
    // Escape is held back until the progress bar shows a first generation or step; the check
    // further down needs at least one to be done.
    QTRY_VERIFY_WITH_TIMEOUT(ui.ProgressBar1->value() >= 1, 30000);
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(finished.wait(30000));
    const std::uint64_t lines = program.trace->line_count();
    QCOMPARE(QString::fromStdString(program.trace->line(lines - 1)), QString::fromUtf8(stopped_trace_line.data()));
    QCOMPARE(program.session.history.size(), 1u);
    // One entry of stats stands for one generation or step done. How far the run gets before the
    // stop varies, so this is measured and not fixed.
    const auto done = static_cast<int>(program.session.history[0].stats.size());
    QVERIFY2(done >= 1 && done < 500, qPrintable(QString::number(done)));
    QVERIFY(ui.Button1->isEnabled() && ui.Button5->isEnabled() && ui.Button6->isEnabled());
    QVERIFY(ui.Label21->isVisible());
    // If 12 were done, the genetic algorithm would show 0 + 12 = 12 lines and the tabu search 1 +
    // 12 = 13, its start cost included.
    QCOMPARE(ui.Memo2->toPlainText().split(QLatin1Char('\n')).size(), cost_lines_before_steps + done);
    QVERIFY(ui.StatusText->text().startsWith(QStringLiteral("Zatrzymano: ")));
    QVERIFY(ui.Uruchom1->isEnabled());
    QVERIFY(std::filesystem::exists(program.session.result_folder() / "optimum"));
    // The data file is complete and closed: one line per generation or step run.
    std::ifstream data(program.session.result_folder() / "eksperyment.dat");
    int data_lines = 0;
    // getline() also counts a blank line, so an empty line at the end of the file would make the
    // count one too high.
    for (std::string line; std::getline(data, line);)
        ++data_lines;
    QCOMPARE(data_lines, done);
    // The range file, the record and the step counter name the generations or steps run.
    std::ifstream range(program.session.result_folder() / "range.dat", std::ios::binary);
    // The iterators read the file character by character, white space included. The extra
    // parentheses around the first argument keep the line from being parsed as a function
    // declaration.
    const std::string range_text((std::istreambuf_iterator<char>(range)), std::istreambuf_iterator<char>());
    // With 12 done the text starts with "set xrange [1:12]", not with the 500 asked for. The line
    // ending is compared too, which is why the file is opened in binary mode.
    QCOMPARE(range_text, "set xrange [1:" + std::to_string(done) + "];load \"polecenie1.txt\"\r\n");
    // The record keeps both numbers: the count asked for stays 500 and the count done is stored
    // beside it.
    QCOMPARE(program.session.history[0].iteration_count, std::string("500"));
    QCOMPARE(program.session.history[0].completed_count, std::to_string(done));
    QCOMPARE(ui.Label5->text(), QString::number(done));
}

// The first close request only stops the run; the window closes itself once the run has ended,
// without being asked again.
void MainWindowRunsTest::closingDuringARunStopsItFirst()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    program.fill_genetic_algorithm(QStringLiteral("500"));
    program.set(QStringLiteral("Edit3"), QStringLiteral("30"));
    program.set(QStringLiteral("ComboBox1"), QStringLiteral("100"));
    QSignalSpy finished(&f, &TForm1::run_finished);
    QSignalSpy closed(&f, &TForm1::closed);
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(f.running());
    f.close();
    // The window waits for the worker to end the run after its current generation.
    QVERIFY(f.isVisible());
    QCOMPARE(closed.count(), 0);
    QVERIFY(finished.wait(30000));
    // The closed signal may come a little after run_finished, so this waits for it instead of
    // comparing at once.
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(!f.isVisible());
    // A run cut short by closing is still recorded. No lower bound is put on its length, because
    // the close follows right after the start.
    QCOMPARE(program.session.history.size(), 1u);
    QVERIFY(program.session.history[0].stats.size() < 500);
}

void MainWindowRunsTest::statusBarTellsOfARunThatDidNotStart()
{
    Program program;
    program.show();
    const testing::MainWidgets ui(*program.form());
    // A good run comes first, so the status bar already holds a text that the refused run has to
    // replace.
    program.fill_genetic_algorithm(QStringLiteral("1"));
    QVERIFY(program.run_with_shortcut());
    QVERIFY(ui.StatusText->text().startsWith(QStringLiteral("Zakończono: ")));
    program.set(QStringLiteral("ComboBox8"), QString());
    // The handler is called directly, so the inputs are checked and the message recorded before it
    // returns.
    program.form()->Uruchom1Click();
    QVERIFY(!program.form()->running());
    // The list covers both attempts: a single entry shows that the first run raised no message.
    QCOMPARE(program.dialogs->shown, QStringList{QStringLiteral("warning|Exit|Blędny parametr w Generator liczb!!!")});
    QCOMPARE(ui.StatusText->text(), QStringLiteral("Nie uruchomiono: Blędny parametr w Generator liczb!!!"));
    // The folder is not left locked by the refused run.
    ResultFolderLock after(program.session.result_folder());
    QVERIFY(after.held());
}

void MainWindowRunsTest::inputsAreLockedWhileARunIsBusy()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    program.fill_genetic_algorithm(QStringLiteral("500"));
    program.set(QStringLiteral("Edit3"), QStringLiteral("30"));
    program.set(QStringLiteral("ComboBox1"), QStringLiteral("100"));
    QSignalSpy finished(&f, &TForm1::run_finished);
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(f.running());
    // The explicit element type lets fields, lists and buttons of different classes share one loop
    // through their common base QWidget.
    for (QWidget* input : std::initializer_list<QWidget*>{
             ui.Edit1, ui.Edit2, ui.Edit3, ui.Edit4, ui.ComboBox1, ui.ComboBox3, ui.ComboBox8, ui.RadioButton1, ui.Button4,
             ui.Button2, ui.Button3, ui.Button1, ui.Button5})
        QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
    for (QAction* command : {ui.Uruchom1, ui.Algorytm_gen, ui.tabu_search})
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
    // Entries that do not change the inputs of the run stay usable, so the program can still be
    // left and its information opened.
    QVERIFY(ui.Autor->isEnabled() && ui.Oprogramie->isEnabled() && ui.Exit1->isEnabled());
    // A second Ctrl+R while busy starts nothing.
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    // The window keeps handling events while the worker runs.
    QTRY_VERIFY_WITH_TIMEOUT(ui.ProgressBar1->value() >= 2, 30000);
    ui.Zatrzymaj1->trigger();
    QVERIFY(finished.wait(30000));
    // One signal and one record show that the second Ctrl+R was neither run beside the first nor
    // kept for later.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(program.session.history.size(), 1u);
    QVERIFY(ui.Edit1->isEnabled() && ui.ComboBox1->isEnabled() && ui.Uruchom1->isEnabled());
    // Unlocking has to leave this one disabled, as it was before the run.
    QVERIFY(!ui.ComboBox2->isEnabled());
}

// Supplies main(), which creates the QApplication the widgets need and runs the private slots. The
// class is declared in a source file, so its moc code has to be included here, after the
// declaration.
QTEST_MAIN(MainWindowRunsTest)
#include "main_window_runs_test.moc"
