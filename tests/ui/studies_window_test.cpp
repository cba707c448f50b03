// The studies window: a store's studies and tasks, the report's table and plots of
// a network, a task replayed in the main window to the stored result, and stores
// that cannot be read.

#include <QtTest>

#include <QBoxPlotSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolTip>
#include <QTranslator>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <set>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cli/study_task.h"
#include "control/session.h"
#include "core/cost/cost_model.h"
#include "experiment/trace_store.h"
#include "study/plan.h"
#include "study/report.h"
#include "study/runner.h"
#include "study/store.h"
#include "ui/program_options.h"
#include "ui/dialogs.h"
#include "ui/history_window.h"
#include "tests/ui/test_program.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/report_plot/report_plot.h"
#include "ui/studies_window.h"
#include "ui/widget_factories.h"

using namespace rcplan;

namespace {

using testing::Program;

// Two generated networks; two genetic algorithm settings in elite mode, one in
// standard mode with its own probabilities and the literature's cost model, and
// two tabu search settings on a set neighbourhood.
constexpr const char* small_plan = R"(
name = "okno"
seed = 5
repetitions = 2
[[network]]
size = 4
seed = 11
[[network]]
size = 5
seed = 12
[[method]]
method = "ga"
iterations = 6
population = 10
mode = "elite"
elite_size = 2
selection = ["tournament", "ranking"]
[[method]]
method = "ga"
iterations = 6
population = 20
pc = "0.7"
pm = "0.05"
cost_model = "literature"
[[method]]
method = "tabu"
iterations = 6
operator = ["single", "pair"]
neighbourhood = "set"
initial_set = 4
tabu_interval = 3
)";

// The window program with the studies window at hand.
struct StudiesProgram : Program {
    using Program::Program;

    // Opens the store through the menu item, which asks for one at first, as a user does.
    StudiesWindow* open(const QString& file)
    {
        dialogs->file_to_open = file;
        // Counting the messages first gives the index at which the open dialog's entry would land.
        // If no dialog was asked, the count stays the same and the index is never used.
        const qsizetype asked = dialogs->shown.size();
        // Only the one entry for the open dialog is dropped, so an error raised while the store is
        // read stays in the list. That is why callers can take an empty list after open() to mean
        // that the store loaded without complaint.
        form()->findChild<QAction*>(QStringLiteral("Badania1"))->trigger();
        // The open dialog is what the user answers here; only what follows it is checked.
        if (dialogs->shown.size() > asked && dialogs->shown[asked].startsWith(QLatin1String("open|")))
            dialogs->shown.removeAt(asked);
        // The window belongs to the main form, so the pointer is good only as long as the program
        // object that gave it.
        return form()->studies_window();
    }
};

std::vector<std::string> row_texts(const QTableWidget* table, int row)
{
    std::vector<std::string> cells;
    for (int column = 0; column < table->columnCount(); ++column)
        cells.push_back(table->item(row, column) ? table->item(row, column)->text().toStdString() : "<none>");
    return cells;
}

} // namespace

// One study is run once, in initTestCase, and its store is then shared by the tests as their
// common input; a test that needs another plan builds its own store in a folder of its own. Each
// test that needs windows creates a fresh program, so history, session and messages do not carry
// over from one test to the next. The expected values come from the stored runs, never from
// numbers written into the tests, so the settings of the plan can change as long as the counts
// derived from it are changed too.
class StudiesWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots and skips them all if it fails, so no test has to
    // check that the shared store exists.
    void initTestCase();
    void listsTheStudiesTheirSettingsAndTasks();
    void reportTableAndPlotsOfEachNetwork();
    void tasksAndTheReplayMessageFitTheirWindows();
    // A slot ending in _data is not a test: Qt Test calls it to fill the table of rows, then runs
    // the slot of the same name once for each row.
    void replayedTaskEndsWithTheStoredResult_data();
    void replayedTaskEndsWithTheStoredResult();
    void replayedSolverTaskEndsWithTheStoredResult();
    void everyStoredRowReplaysOverAWindowSetOtherwise();
    void sortedTasksReplayTheRowShownAndTheWindowFitsTheScreen();
    void reportPlotsOnWhiteAcrossDecadesAndAsPdf();
    void reportPlotsSpeakTheChosenLanguage_data();
    void reportPlotsSpeakTheChosenLanguage();
    void unreadableStoresGiveTheirMessageAndChangeNothing();
    void replayFindsTheNetworkBesideAMovedStoreAndRefusesAChangedOne();

private:
    // The folder is deleted with this object, so the store and the networks written under it last
    // for the whole run of the tests.
    QTemporaryDir study_folder_;
    QString store_file_;
    // The runs as read back from the store, which the tests compare with what the windows show and
    // with what a replay gives.
    std::vector<study::StoredRun> runs_;
};

// Builds the shared store by the same steps as a real study: parse the plan, resolve its networks,
// expand it into tasks, run them, and read the results back.
void StudiesWindowTest::initTestCase()
{
    // Fusion is drawn by Qt itself, so the column widths and cut texts measured below do not hang
    // on the native style of the desktop.
    QApplication::setStyle(QStringLiteral("Fusion"));
    const std::filesystem::path folder = study_folder_.path().toStdString();
    study::Plan plan = study::parse_plan(small_plan, folder);
    // Networks are resolved before the plan is expanded, because the tasks carry the network's
    // file and hash, which the replay needs later.
    study::resolve_networks(plan, folder / "networks");
    const std::vector<study::Task> tasks = study::plan_tasks(plan);
    store_file_ = QString::fromStdString((folder / "s.sqlite").string());
    study::Store store(folder / "s.sqlite");
    const std::int64_t id = store.begin_study({"okno", small_plan, "test", "0", "here", "2026-01-01T00:00:00Z"});
    study::RunnerOptions options;
    // Two tasks may run at once, so the order in which results arrive is not fixed. The tests
    // therefore look rows up by their contents or by the window's sorted list.
    options.jobs = 2;
    options.scratch = folder / "scratch";
    const study::RunnerSummary summary = study::run_tasks(store, id, tasks, cli::run_study_task, options);
    // The condition in the message keeps front() from being called on an empty list when nothing
    // failed.
    QVERIFY2(summary.failures.empty(), summary.failures.empty() ? "" : summary.failures.front().c_str());
    runs_ = store.runs(true);
    // Five settings (two elite, one literature, two tabu) on two networks, each repeated twice: 5
    // x 2 x 2 = 20.
    QCOMPARE(runs_.size(), std::size_t(20));
}

// Checks the list of studies, the details text and the task table against the stored runs, cell by
// cell, then the order of the rows.
void StudiesWindowTest::listsTheStudiesTheirSettingsAndTasks()
{
    StudiesProgram program;
    StudiesWindow* window = program.open(store_file_);
    // The helper has already removed the entry of the open dialog, so anything left here would be
    // an error from reading the store.
    QVERIFY(program.dialogs->shown.isEmpty());
    QVERIFY(window->isVisible());
    const auto* studies = window->findChild<QListWidget*>(QStringLiteral("studies"));
    QCOMPARE(studies->count(), 1);
    QCOMPARE(studies->item(0)->text(), QStringLiteral("okno"));
    // The number after each setting counts its runs: two networks times two repetitions give (4).
    // The loop meets every setting four times, which costs nothing and saves collecting the
    // distinct keys.
    const QString details = window->findChild<QPlainTextEdit*>(QStringLiteral("study_details"))->toPlainText();
    for (const study::StoredRun& run : runs_)
        QVERIFY2(details.contains(QString::fromStdString(run.task.setting_key) + QStringLiteral(" (4)")),
                 qPrintable(details));

    const auto* tasks = window->findChild<QTableWidget*>(QStringLiteral("tasks"));
    QCOMPARE(tasks->rowCount(), static_cast<int>(runs_.size()));
    // Every heading of every table reads whole.
    for (const QTableWidget* table : window->findChildren<QTableWidget*>())
        for (int column = 0; column < table->columnCount(); ++column)
            QVERIFY2(table->columnWidth(column) >= table->horizontalHeader()->sectionSizeHint(column),
                     qPrintable(table->objectName() + QLatin1Char(' ') +
                                table->horizontalHeaderItem(column)->text()));
    // The sizes must agree before the loop, which uses one row number for the table, for
    // listed_runs() and for the bound taken from runs_.
    QCOMPARE(window->listed_runs().size(), runs_.size());
    for (std::size_t row = 0; row < runs_.size(); ++row) {
        const study::StoredRun& run = *window->listed_runs()[row];
        const std::vector<std::string> cells = row_texts(tasks, static_cast<int>(row));
        QCOMPARE(cells[0], run.task.network_name);
        QCOMPARE(cells[1], run.task.setting_key);
        QCOMPARE(cells[2], std::to_string(run.task.repetition));
        QCOMPARE(cells[3], std::to_string(run.task.seed));
        // The cost shown rounded, every digit in its tip.
        QCOMPARE(cells[4], study::shown_number(run.result.best_cost));
        // The tip is parsed back and compared for exact equality, so it has to carry enough digits
        // to restore the same double. A tip rounded like the cell would fail here.
        QCOMPARE(std::stod(tasks->item(static_cast<int>(row), 4)->toolTip().toStdString()), run.result.best_cost);
        QCOMPARE(cells[7], study::shown_number(run.result.seconds));
    }
    // Every stored task once, in order of network, setting and repetition.
    std::set<std::int64_t> listed;
    // Ids go into a set, so a run listed twice would be counted once. With 20 rows and 20 distinct
    // ids, no run is repeated and so none is left out.
    for (const study::StoredRun* run : window->listed_runs())
        listed.insert(run->id);
    QCOMPARE(listed.size(), runs_.size());
    // The tuples compare network first, then setting, then repetition. The repetition is compared
    // as a number, so a tenth one would follow the ninth and not the first.
    QVERIFY(std::is_sorted(window->listed_runs().begin(), window->listed_runs().end(), [](auto* a, auto* b) {
        return std::tie(a->task.network_name, a->task.setting_key, a->task.repetition) <
               std::tie(b->task.network_name, b->task.setting_key, b->task.repetition);
    }));
}

// Computes the report separately from the same runs and expects the window to show the same cells
// for whichever network is chosen.
void StudiesWindowTest::reportTableAndPlotsOfEachNetwork()
{
    StudiesProgram program;
    StudiesWindow* window = program.open(store_file_);
    // Default options are used on this side, so the window has to build its report with settings
    // that give the same cells.
    const study::Report report = study::make_report(runs_, study::ReportOptions{});
    const std::string markdown = study::report_markdown(report);
    auto* network = window->findChild<QComboBox*>(QStringLiteral("network"));
    const auto* table = window->findChild<QTableWidget*>(QStringLiteral("report_table"));
    const auto* comparisons = window->findChild<QTableWidget*>(QStringLiteral("comparisons"));
    QCOMPARE(network->count(), 2);
    for (int index = 0; index < network->count(); ++index) {
        // Choosing an index that is already current emits no change signal. For the network
        // selected at the start, the tables must therefore have been filled when the store was
        // opened.
        network->setCurrentIndex(index);
        // The rows of the chosen network are kept in the report's own order, because the table is
        // compared row by row and not as a set.
        std::vector<std::vector<std::string>> expected;
        for (const study::SettingRow& row : report.rows)
            if (row.network == network->itemText(index).toStdString())
                expected.push_back(study::report_cells(row));
        QCOMPARE(table->rowCount(), static_cast<int>(expected.size()));
        QCOMPARE(expected.size(), std::size_t(5));
        for (int row = 0; row < table->rowCount(); ++row) {
            const std::vector<std::string> cells = row_texts(table, row);
            // The cells are compared as text, so a difference in rounding or in number format
            // counts as a failure, not only a difference in value.
            QCOMPARE(cells, expected[static_cast<std::size_t>(row)]);
            // The same line the command line prints.
            std::string line = "|";
            // Rebuilds a table row in Markdown form: cells "a" and "b" become "| a | b |". Finding
            // it in the whole text ties the window to the printed report down to the spacing.
            for (const std::string& cell : cells)
                line += " " + cell + " |";
            QVERIFY2(markdown.find(line) != std::string::npos, line.c_str());
        }
        QCOMPARE(comparisons->rowCount(), 10);  // every pair of five settings

        // The plots: a box for every setting, a mean line for every setting.
        auto* boxes = window->findChild<QChartView*>(QStringLiteral("final_costs"))->chart();
        // The five boxes share one series. This check also has to come before the next line, which
        // takes the first series and casts it without testing its type.
        QCOMPARE(boxes->series().size(), 1);
        QCOMPARE(static_cast<QBoxPlotSeries*>(boxes->series().first())->count(), 5);
        // In the window's language (Polish here, no translation installed).
        QVERIFY2(boxes->title().startsWith(network->itemText(index) + QStringLiteral(": koszt końcowy według ustawień")),
                 qPrintable(boxes->title()));
        // The chart is fetched after the network was changed, so what is counted belongs to the
        // network now chosen.
        auto* curves = window->findChild<QChartView*>(QStringLiteral("best_so_far"))->chart();
        QCOMPARE(curves->series().size(), 10);  // a band and a mean line each
        auto* reached = window->findChild<QChartView*>(QStringLiteral("run_length"))->chart();
        // The run-length plot has one line for each setting and no band, hence five series where
        // the plot before it has ten.
        QCOMPARE(reached->series().size(), 5);
    }
}

// Every column of the task table in sight at the window's size, the long setting
// whole in its tooltip; the main window's status after a replay cut to its bar,
// whole in its tooltip, the window as wide as before.
void StudiesWindowTest::tasksAndTheReplayMessageFitTheirWindows()
{
    StudiesProgram program;
    // The main window must be shown for its status bar to have a real layout; without it the
    // widths compared at the end would mean nothing.
    program.show();
    TForm1* form = program.form();
    // The width is taken before any message is set, so that a long status text stretching the
    // window would show up as a difference.
    const int form_width = form->width();
    StudiesWindow* window = program.open(store_file_);
    // Geometry is reliable only after the window system has exposed the window, so the measuring
    // waits for that.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->width(), 1280);
    auto* tasks = window->findChild<QTableWidget*>(QStringLiteral("tasks"));
    // Pending layout and resize events are handled first, otherwise the columns could still have
    // the widths from before the window was shown.
    QCoreApplication::processEvents();
    const int last = tasks->columnCount() - 1;
    QCOMPARE(tasks->horizontalHeaderItem(last)->text(), QStringLiteral("Czas [s]"));
    // A scroll bar whose maximum is zero has nowhere to go, which means that the columns together
    // fit in the viewport.
    QCOMPARE(tasks->horizontalScrollBar()->maximum(), 0);
    // The right edge of the last column is its left edge plus its width: at 700 with a width of 80
    // it ends at 780, which must not pass the viewport's width.
    QVERIFY2(tasks->columnViewportPosition(last) + tasks->columnWidth(last) <= tasks->viewport()->width(),
             qPrintable(QStringLiteral("%1 + %2 > %3")
                            .arg(tasks->columnViewportPosition(last))
                            .arg(tasks->columnWidth(last))
                            .arg(tasks->viewport()->width())));
    for (int column = 0; column <= last; ++column)
        QVERIFY2(tasks->columnWidth(column) >= tasks->horizontalHeader()->sectionSizeHint(column),
                 qPrintable(tasks->horizontalHeaderItem(column)->text()));
    // The numbers read whole; the setting, cut or not, is whole in its tooltip.
    for (int row = 0; row < tasks->rowCount(); ++row) {
        // Starts at column 2 because the first two hold names, and the setting there may be cut.
        // The comparison is strict, since a text exactly as wide as its column would leave no room
        // for the cell's margin.
        for (int column = 2; column <= last; ++column)
            QVERIFY2(tasks->fontMetrics().horizontalAdvance(tasks->item(row, column)->text()) < tasks->columnWidth(column),
                     qPrintable(tasks->item(row, column)->text()));
        QCOMPARE(tasks->item(row, 1)->toolTip(), tasks->item(row, 1)->text());
    }

    // The label is looked up as a QLabel and cast, because the test needs shown_text(), the text
    // after cutting, next to text(), the whole one. A plain label would give null and stop the
    // test at the next check.
    auto* status = dynamic_cast<ElidedLabel*>(form->findChild<QLabel*>(QStringLiteral("StatusText")));
    QVERIFY(status);
    QCOMPARE(status->shown_text(), status->text());  // "Gotowy" whole
    // The replay button acts on the selected row, so the selection comes before the click.
    tasks->selectRow(0);
    window->findChild<QPushButton*>(QStringLiteral("replay"))->click();
    QVERIFY2(program.dialogs->shown.isEmpty(), qPrintable(program.dialogs->shown.join(QLatin1Char('\n'))));
    QCoreApplication::processEvents();
    // The table has not been sorted by a click here, so row 0 of the table and the front of
    // listed_runs() are the same task.
    const study::Task& task = window->listed_runs().front()->task;
    const QString message = status->text();
    QVERIFY2(message.startsWith(QStringLiteral("Zadanie odtworzone, „Uruchom” je powtarza: sieć ") +
                                QString::fromStdString(task.network_name)),
             qPrintable(message));
    // The whole message is checked through text(): network, seed and setting must be in it even
    // though the bar is too narrow to show them.
    QVERIFY(message.contains(QString::number(task.seed)));
    QVERIFY(message.endsWith(QString::fromStdString(task.setting_key)));
    QCOMPARE(form->width(), form_width);
    // right() is the last pixel inside the label, so it has to be smaller than the bar's width,
    // not equal to it.
    QVERIFY(status->geometry().right() < form->statusBar()->width());
    // Character 0x2026 is the ellipsis. Its presence shows that the text really was cut, so the
    // width check that follows is not passed by a message that was short anyway.
    QVERIFY2(status->shown_text().endsWith(QChar(0x2026)), qPrintable(status->shown_text()));
    QVERIFY(status->fontMetrics().horizontalAdvance(status->shown_text()) <= status->contentsRect().width());
    // The tooltip event is sent straight to the label and handled before sendEvent returns, so the
    // test needs neither a hovering mouse nor the tooltip delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), status->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(status, &help);
    QCOMPARE(QToolTip::text(), message);
    // The tooltip is shared by the whole application and would otherwise stay up into the next
    // test.
    QToolTip::hideText();
}

// Each row names a piece of the setting key to replay, the decimal separator of the window, the
// method chosen beforehand and the language.
void StudiesWindowTest::replayedTaskEndsWithTheStoredResult_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("method_before");  // what the main window shows before
    QTest::addColumn<int>("language");
    // The language travels through the table as an int and is cast back in the test; the type
    // given to addColumn must be the one QFETCH asks for.
    const int polish = int(Language::polish);
    const int english = int(Language::english);
    // The rows with a decimal comma matter because the literature setting has fractional
    // probabilities, 0.7 and 0.05, which go through text inputs on their way to the run.
    QTest::newRow("ga elite tournament")
        << QStringLiteral("selection=tournament") << '.' << QStringLiteral("tabu") << polish;
    QTest::newRow("ga standard literature, comma")
        << QStringLiteral("cost-model=literature") << ',' << QStringLiteral("solver") << polish;
    QTest::newRow("tabu pair on a set") << QStringLiteral("operator=pair") << '.' << QStringLiteral("ga") << polish;
    QTest::newRow("tabu single on a set, comma")
        << QStringLiteral("operator=single") << ',' << QStringLiteral("solver") << polish;
    // The English window shows its lists' items and the selection mode translated;
    // the replay chooses them by what they are.
    QTest::newRow("ga elite tournament, English")
        << QStringLiteral("selection=tournament") << '.' << QStringLiteral("tabu") << english;
    // Here the window is on the genetic algorithm already, so the method does not change and the
    // replay has to overwrite the values of the same inputs.
    QTest::newRow("ga standard literature, English")
        << QStringLiteral("cost-model=literature") << '.' << QStringLiteral("ga") << english;
    QTest::newRow("tabu pair on a set, English")
        << QStringLiteral("operator=pair") << '.' << QStringLiteral("solver") << english;
}

// Replays a stored task through the window's inputs, runs it as a user would, and requires the
// same layout, generation, number of evaluations and cost as the study stored.
void StudiesWindowTest::replayedTaskEndsWithTheStoredResult()
{
    QFETCH(QString, setting);
    QFETCH(char, separator);
    QFETCH(QString, method_before);
    QFETCH(int, language);
    // The separator and language are fixed when the program is created, before any input is
    // filled.
    StudiesProgram program(static_cast<Language>(language), separator);
    StudiesWindow* window = program.open(store_file_);
    // The inputs hold another method before: the replay sets every one.
    TForm1* form = program.form();
    if (method_before == QStringLiteral("ga"))
        form->Algorytm_genClick();
    else if (method_before == QStringLiteral("tabu"))
        form->tabu_searchClick();
    else
        form->Rozwiazanie_najlepszeClick();

    // The second repetition on the larger network.
    const std::vector<const study::StoredRun*>& listed = window->listed_runs();
    // Stays -1 when no listed run fits, which the check after the loop turns into a failure before
    // the number is used as an index. If several fit, the last one wins.
    int row = -1;
    // Repetitions count from zero, so 1 is the second. It is chosen because its seed has to come
    // from the task, and a replay that fell back on the first repetition would be noticed.
    for (std::size_t k = 0; k < listed.size(); ++k)
        if (QString::fromStdString(listed[k]->task.setting_key).contains(setting) && listed[k]->task.repetition == 1 &&
            listed[k]->task.network_name == runs_.back().task.network_name)
            row = static_cast<int>(k);
    QVERIFY(row >= 0);
    const study::StoredRun& stored = *listed[static_cast<std::size_t>(row)];
    auto* tasks = window->findChild<QTableWidget*>(QStringLiteral("tasks"));
    // The table is unsorted here, so the index found in listed_runs() can serve as the row number.
    tasks->selectRow(row);
    window->findChild<QPushButton*>(QStringLiteral("replay"))->click();
    QVERIFY2(program.dialogs->shown.isEmpty(), qPrintable(program.dialogs->shown.join(QLatin1Char('\n'))));

    // The spy has to exist before the run starts; a run that ended quickly could otherwise send
    // its signal unheard.
    QSignalSpy finished(form, &TForm1::run_finished);
    form->Uruchom1Click();
    QVERIFY(form->running());
    // wait() sees only signals that arrive while it waits. The count covers a run that finished
    // before the wait began, and the limit is 60 seconds.
    QVERIFY(finished.wait(60000) || finished.count() == 1);
    QVERIFY2(program.dialogs->shown.isEmpty(), qPrintable(program.dialogs->shown.join(QLatin1Char('\n'))));
    // The session is new and the replay alone adds nothing to the history, so exactly one entry,
    // the run just made, is expected.
    QCOMPARE(program.session.history.size(), std::size_t(1));
    const eksperyment& record = program.session.history.back();
    QCOMPARE(record.best_layout, stored.result.best_layout);
    QCOMPARE(record.best_generation, std::to_string(stored.result.best_generation));
    // The number of evaluations is a stricter check than the result: two searches can reach the
    // same best layout by different paths, but would then seldom have priced the same number of
    // layouts.
    QCOMPARE(program.session.evaluation_count.load(), stored.result.evaluations);
    // The best layout priced in the run's model is the stored best cost.
    std::vector<std::int32_t> layout;
    // The layout is stored as a string with one digit for each cell, so taking '0' away gives the
    // value: "132" becomes 1, 3, 2.
    for (const char c : record.best_layout)
        layout.push_back(c - '0');
    // Pricing a layout needs a counter of evaluations. A separate one keeps this check out of the
    // session's count.
    std::atomic<std::int64_t> count{0};
    // The model must be the one the run used: the same layout priced in the other model need not
    // give the stored cost.
    CostFunction cost(count, setting.contains(QStringLiteral("literature")) ? CostModel::literature : CostModel::rcplan);
    // The network is the one the replay loaded into the session, so a wrong network would be
    // caught here as well.
    QCOMPARE(cost.layout_cost(program.session.network, layout), stored.result.best_cost);
    // The tabu settings have keys that start with "operator" and do not run the genetic algorithm,
    // so its best cost is compared only for the other rows.
    if (!setting.startsWith(QStringLiteral("operator")))
        QCOMPARE(program.session.ga.run_best_cost, stored.result.best_cost);
}

// A solver's task with a budget of evaluations: the window has no input for the
// budget or the thread count, yet the replay runs with both and ends with the
// stored result; choosing another method forgets them.
void StudiesWindowTest::replayedSolverTaskEndsWithTheStoredResult()
{
    // The plan gives no thread count and no repetitions. The stored key still names threads=1, and
    // a single run comes out.
    const char* plan_text = R"(
name = "solver"
seed = 4
[[network]]
size = 7
seed = 6
[[method]]
method = "solve"
evaluations = 3000
)";
    // Declared before the store, so it is destroyed after it: the database is closed by the time
    // its folder is deleted.
    QTemporaryDir study_folder;
    const std::filesystem::path folder = study_folder.path().toStdString();
    study::Plan plan = study::parse_plan(plan_text, folder);
    study::resolve_networks(plan, folder / "networks");
    study::Store store(folder / "s.sqlite");
    const std::int64_t id = store.begin_study({"solver", plan_text, "test", "0", "here", "2026-01-01T00:00:00Z"});
    study::RunnerOptions options;
    options.scratch = folder / "scratch";
    const study::RunnerSummary summary = study::run_tasks(store, id, study::plan_tasks(plan), cli::run_study_task, options);
    QVERIFY2(summary.failures.empty(), summary.failures.empty() ? "" : summary.failures.front().c_str());
    const std::vector<study::StoredRun> runs = store.runs(true);
    QCOMPARE(runs.size(), std::size_t(1));
    const study::StoredRun& stored = runs.front();
    // The key is checked in full because the rest of the test relies on both values being part of
    // the task, the budget written in the plan and the thread count filled in.
    QCOMPARE(stored.task.setting_key, std::string("evaluations=3000 method=solve threads=1"));

    Program program;
    TForm1* form = program.form();
    // The form is called directly, without the studies window. The store's path goes along because
    // the network's file may have to be looked for beside it.
    QVERIFY(form->replay_study_task(stored.task, folder / "s.sqlite"));
    QVERIFY2(program.dialogs->shown.isEmpty(), qPrintable(program.dialogs->shown.join(QLatin1Char('\n'))));
    QVERIFY(form->read_controls().solver_checked);
    // The budget is read back from the controls before the run, so a budget lost on the way in is
    // told apart from one ignored by the solver.
    QCOMPARE(form->read_controls().solve_evaluations, std::optional<std::int64_t>(3000));
    QCOMPARE(form->read_controls().tabu_threads, 1u);
    QSignalSpy finished(form, &TForm1::run_finished);
    form->Uruchom1Click();
    QVERIFY(form->running());
    QVERIFY(finished.wait(60000) || finished.count() == 1);
    QVERIFY2(program.dialogs->shown.isEmpty(), qPrintable(program.dialogs->shown.join(QLatin1Char('\n'))));
    const eksperyment& record = program.session.history.back();
    QCOMPARE(record.best_layout, stored.result.best_layout);
    // With a budget, the count tells whether the limit was obeyed at all: a run without one would
    // not be held to the stored number.
    QCOMPARE(program.session.evaluation_count.load(), stored.result.evaluations);
    // The status names both the evaluations used and the budget, and the two are equal here
    // because the search ran until its budget was spent.
    QVERIFY2(form->findChild<QLabel*>(QStringLiteral("StatusText"))->text().startsWith(
                 QStringLiteral("Zakończono: Ewaluacje 3000 z 3000")),
             qPrintable(form->findChild<QLabel*>(QStringLiteral("StatusText"))->text()));

    // Goes to another method and back, so that the solver is chosen again by a click. The budget
    // must now be empty and the thread count 0, or the next solver run by hand would silently keep
    // the limits of the replayed task.
    form->Algorytm_genClick();
    form->Rozwiazanie_najlepszeClick();
    QCOMPARE(form->read_controls().solve_evaluations, std::optional<std::int64_t>());
    QCOMPARE(form->read_controls().tabu_threads, 0u);
}

// Every method and mode, both seed policies: each stored row replayed after the
// window was set otherwise in everything (the other selection mode, the other seed
// policy and value, other items in every list, a run made before) ends with the
// row's best layout, its generation or step, its evaluations and its cost.
void StudiesWindowTest::everyStoredRowReplaysOverAWindowSetOtherwise()
{
    // The seed at the top is a number, while the seed of the first method is a policy, fixed or
    // continue. The runs add up to 9: four for the genetic algorithm (two modes by two policies),
    // four for tabu search (two operators by two neighbourhoods) and one for the solver.
    const char* plan_text = R"(
name = "every"
seed = 9
[[network]]
size = 6
seed = 3
[[method]]
method = "ga"
iterations = 12
population = 20
mode = ["standard", "elite"]
elite_percent = 3
elite_size = 4
seed = ["fixed", "continue"]
[[method]]
method = "tabu"
iterations = 10
operator = ["single", "pair"]
neighbourhood = ["whole", "set"]
initial_set = 6
tabu_interval = 4
[[method]]
method = "solve"
evaluations = 2000
)";
    QTemporaryDir study_folder;
    const std::filesystem::path folder = study_folder.path().toStdString();
    study::Plan plan = study::parse_plan(plan_text, folder);
    study::resolve_networks(plan, folder / "networks");
    study::Store store(folder / "s.sqlite");
    const std::int64_t id = store.begin_study({"every", plan_text, "test", "0", "here", "2026-01-01T00:00:00Z"});
    study::RunnerOptions options;
    options.scratch = folder / "scratch";
    const study::RunnerSummary summary = study::run_tasks(store, id, study::plan_tasks(plan), cli::run_study_task, options);
    QVERIFY2(summary.failures.empty(), summary.failures.empty() ? "" : summary.failures.front().c_str());
    const std::vector<study::StoredRun> runs = store.runs(true);
    QCOMPARE(runs.size(), std::size_t(9));

    // One program serves all the rows on purpose: each replay starts from the state left by the
    // run before it, and the window uses a decimal comma throughout.
    Program program(',');
    TForm1* form = program.form();
    auto* seed_value = program.find<QLineEdit>("Edit6");
    QVERIFY(seed_value);
    // For each row the window is first set wrong, then the task is replayed, run and compared. The
    // key is added to most messages, since a failure inside the loop would not say which row it
    // came from.
    for (const study::StoredRun& stored : runs) {
        const QString row = QString::fromStdString(stored.task.setting_key);
        // The window set otherwise: the other mode, the other seed policy, a seed typed,
        // every list on another item.
        form->Algorytm_genClick();
        form->Button4Click();
        auto* seed_policy = program.find<QComboBox>("ComboBox8");
        // Rows that continue the seed start from item 1 and all others from item 0.
        seed_policy->setCurrentIndex(row.contains(QStringLiteral("continue")) ? 1 : 0);
        for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5", "ComboBox6",
                                 "ComboBox7"})
            program.find<QComboBox>(name)->setCurrentIndex(0);
        // Setting the text from code does not count as an edit by the user, so a key is pressed as
        // well. It is added at the end and leaves 777, which must not survive the replay.
        seed_value->setText(QStringLiteral("77"));
        QTest::keyClick(seed_value, Qt::Key_7);
        program.find<QRadioButton>("RadioButton2")->setChecked(true);
        // Messages caused by the setting-up are dropped, so that the check after the run sees only
        // those of the replay and the run.
        program.dialogs->shown.clear();

        QVERIFY2(form->replay_study_task(stored.task, folder / "s.sqlite"), qPrintable(row));
        QCOMPARE(seed_value->text(), QString::number(stored.task.seed));
        // A new spy for each row keeps the count at one; a spy shared by the rows would still hold
        // the signals of earlier runs.
        QSignalSpy finished(form, &TForm1::run_finished);
        form->Uruchom1Click();
        QVERIFY2(form->running(), qPrintable(row + QLatin1Char(' ') + program.dialogs->shown.join(QLatin1Char('\n'))));
        QVERIFY(finished.wait(60000) || finished.count() == 1);
        QVERIFY2(program.dialogs->shown.isEmpty(), qPrintable(program.dialogs->shown.join(QLatin1Char('\n'))));
        // The history grows by a run for each row, so the one just finished is at the back.
        const eksperyment& record = program.session.history.back();
        QVERIFY2(record.best_layout == stored.result.best_layout, qPrintable(row));
        // The solver's row is left out of the comparison of generations; its layout, evaluations
        // and cost are compared like the others.
        if (!row.contains(QStringLiteral("solve")))
            QVERIFY2(record.best_generation == std::to_string(stored.result.best_generation), qPrintable(row));
        QVERIFY2(program.session.evaluation_count.load() == stored.result.evaluations, qPrintable(row));
        // The same conversion from digits to numbers as in the test above. Here the plan names no
        // cost model, so a single one prices every row.
        std::vector<std::int32_t> layout;
        for (const char c : record.best_layout)
            layout.push_back(c - '0');
        std::atomic<std::int64_t> count{0};
        CostFunction cost(count, CostModel::rcplan);
        QCOMPARE(cost.layout_cost(program.session.network, layout), stored.result.best_cost);
        // The record's origin names the task's seed, its policy and its network.
        const RunOrigin& origin = program.windows->Form5->shown_origins().back();
        QCOMPARE(origin.seed, std::to_string(stored.task.seed));
        QCOMPARE(origin.seed_policy, std::string(row.contains(QStringLiteral("seed=continue")) ? "continue" : "fixed"));
        QCOMPARE(origin.network_source, std::string("file"));
        // Only the name of the file is recorded, without its folder; the hash compared next is
        // what ties the record to the contents.
        QCOMPARE(origin.network_file, std::filesystem::path(stored.task.network_file).filename().string());
        QCOMPARE(origin.network_hash, stored.task.network_hash);
    }
    // Each replay left one origin and none was replaced or lost: nine rows, nine origins.
    QCOMPARE(program.windows->Form5->shown_origins().size(), runs.size());
}

// A click on a heading sorts the tasks (numbers by value); the row shown is the task
// replayed. The window is no higher than the screen leaves.
void StudiesWindowTest::sortedTasksReplayTheRowShownAndTheWindowFitsTheScreen()
{
    StudiesProgram program;
    StudiesWindow* window = program.open(store_file_);
    // The available geometry leaves out panels and task bars, so it can be smaller than the screen
    // itself.
    QVERIFY(window->height() <= QGuiApplication::primaryScreen()->availableGeometry().height());
    auto* tasks = window->findChild<QTableWidget*>(QStringLiteral("tasks"));
    tasks->sortItems(4, Qt::DescendingOrder);  // the best cost, highest first
    // Infinity lets the first row pass whatever its cost. Equal neighbours pass too, since the
    // comparison allows them.
    double previous = HUGE_VAL;
    for (int row = 0; row < tasks->rowCount(); ++row) {
        // The rounded text is read, not the exact cost. Rounding keeps the order, so a column
        // sorted by value still never rises, while one sorted as text would put 9 above 10.
        const double cost = tasks->item(row, 4)->text().toDouble();
        QVERIFY(cost <= previous);
        previous = cost;
    }
    // Several runs may share the highest cost and max_element gives the first of them, so only the
    // cost is compared later and not the run itself.
    const auto highest = std::max_element(runs_.begin(), runs_.end(), [](const auto& a, const auto& b) {
        return a.result.best_cost < b.result.best_cost;
    });
    // Points at a task owned by the window, so it may be read only while the window keeps the same
    // store loaded.
    const study::Task* replayed = nullptr;
    // Replaces the window's link to the main form, so the click only reports which task was chosen
    // and no network is loaded.
    window->replay = [&](const study::Task& task, const std::filesystem::path&) { replayed = &task; };
    // Row 0 is now the costliest run. Code that used the row number as an index into the list in
    // its first order would hand over the first task by network and setting instead.
    tasks->selectRow(0);
    window->findChild<QPushButton*>(QStringLiteral("replay"))->click();
    QVERIFY(replayed);
    // The task carries no result, so its run is found again by seed, setting and network to learn
    // the cost.
    const auto run = std::find_if(runs_.begin(), runs_.end(), [&](const study::StoredRun& stored) {
        return stored.task.seed == replayed->seed && stored.task.setting_key == replayed->setting_key &&
               stored.task.network_name == replayed->network_name;
    });
    QVERIFY(run != runs_.end());
    QCOMPARE(run->result.best_cost, highest->result.best_cost);
    // The cells of the row are compared with the task as well, because equal costs alone would
    // also accept another run with the same cost.
    QCOMPARE(QString::fromStdString(replayed->network_name), tasks->item(0, 0)->text());
    QCOMPARE(QString::fromStdString(replayed->setting_key), tasks->item(0, 1)->text());
    QCOMPARE(QString::number(replayed->seed), tasks->item(0, 3)->text());
}

// The report's plots: a white ground, evaluations on a logarithmic axis when the
// grid spans decades (a linear one from zero otherwise), and PDF files beside the
// SVG and PNG ones.
void StudiesWindowTest::reportPlotsOnWhiteAcrossDecadesAndAsPdf()
{
    // Makes the data of one network with one setting. Each curve has five values, one for each
    // point of the grid, so a grid passed in must have five points too.
    const auto plot_with = [](QJsonArray grid) {
        QJsonObject setting{{QStringLiteral("label"), QStringLiteral("method=ga")},
                            {QStringLiteral("box"), QJsonArray{1, 2, 3, 4, 5}},
                            {QStringLiteral("mean_best"), QJsonArray{5, 4, 3, 2, 1}},
                            {QStringLiteral("lower_quartile"), QJsonArray{5, 4, 3, 2, 1}},
                            {QStringLiteral("upper_quartile"), QJsonArray{6, 5, 4, 3, 2}},
                            {QStringLiteral("reached_target"), QJsonArray{0, 0, 0.5, 1, 1}}};
        return QJsonObject{{QStringLiteral("network"), QStringLiteral("n")},
                           {QStringLiteral("evaluations"), grid},
                           {QStringLiteral("settings"), QJsonArray{setting}}};
    };
    // From 5 to 50000 the grid grows by a factor of 10000, four decades; the other grid goes from
    // 10 to 50, a factor of 5, which is less than one.
    const QJsonObject decades = plot_with(QJsonArray{5, 50, 500, 5000, 50000});
    const QJsonObject linear = plot_with(QJsonArray{10, 20, 30, 40, 50});
    using MakeChart = QChart* (*)(const QJsonObject&, PlotLanguage);
    // Both plots with evaluations on the horizontal axis go through the same checks. The plot of
    // final costs has settings there, so it is not in the list.
    for (MakeChart chart_of : {MakeChart{&best_so_far_chart}, MakeChart{&run_length_chart}}) {
        const auto make = [chart_of](const QJsonObject& plot) { return chart_of(plot, PlotLanguage::english); };
        // The chart functions return a chart that the caller owns; as it is never put into a view,
        // the pointer has to delete it.
        std::unique_ptr<QChart> across(make(decades));
        QCOMPARE(across->axes(Qt::Horizontal).front()->type(), QAbstractAxis::AxisTypeLogValue);
        QCOMPARE(across->backgroundBrush().color(), QColor(Qt::white));
        // The plot area has a brush of its own, apart from the chart's background, so both have to
        // be white.
        QCOMPARE(across->plotAreaBackgroundBrush().color(), QColor(Qt::white));
        std::unique_ptr<QChart> plain(make(linear));
        QCOMPARE(plain->axes(Qt::Horizontal).front()->type(), QAbstractAxis::AxisTypeValue);
    }
    QTemporaryDir folder;
    // One network gives three plots, each in three formats, hence nine files.
    const QStringList written = draw_report_plots(QJsonArray{decades}, folder.path());
    QCOMPARE(written.size(), 9);
    for (const QString& file : written) {
        QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
        if (file.endsWith(QStringLiteral(".pdf"))) {
            QFile pdf(file);
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            // A PDF file begins with these five bytes, so the check tells a real PDF from another
            // format saved under that extension.
            QVERIFY(pdf.read(5) == "%PDF-");
        }
    }
}

// The plots' titles and axes in either language; the settings' labels as the data
// gives them. The window draws them in its own language.
void StudiesWindowTest::reportPlotsSpeakTheChosenLanguage_data()
{
    // The texts are fetched by position in the test below, so the order of the list is part of its
    // meaning: both rows must keep it.
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts");  // final-cost title, its axes, best-so-far title, its axes, run-length
    QTest::newRow("English") << int(PlotLanguage::english)
                             << QStringList{QStringLiteral("n: final cost per setting"),
                                            QStringLiteral("setting (numbers as in the legend of the other plots)"),
                                            QStringLiteral("final cost"),
                                            QStringLiteral("n: mean best-so-far cost, quartile band"),
                                            QStringLiteral("evaluations"),
                                            QStringLiteral("best cost so far"),
                                            QStringLiteral("n: runs that reached the target"),
                                            QStringLiteral("fraction of runs at the target")};
    QTest::newRow("Polish") << int(PlotLanguage::polish)
                            << QStringList{QStringLiteral("n: koszt końcowy według ustawień"),
                                           QStringLiteral("ustawienie (numery jak w legendzie pozostałych wykresów)"),
                                           QStringLiteral("koszt końcowy"),
                                           QStringLiteral("n: średni najlepszy dotąd koszt, pas kwartyli"),
                                           QStringLiteral("wywołania funkcji celu"),
                                           QStringLiteral("najlepszy dotąd koszt"),
                                           QStringLiteral("n: przebiegi, które osiągnęły cel"),
                                           QStringLiteral("odsetek przebiegów, które osiągnęły cel")};
}

// Draws the three plots in the given language and compares their texts, then checks that the
// window picks the same language from the translation installed.
void StudiesWindowTest::reportPlotsSpeakTheChosenLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    const auto chosen = static_cast<PlotLanguage>(language);
    // The curves have three values here, matching the grid of three points; the box always has
    // five.
    const QJsonObject setting{{QStringLiteral("label"), QStringLiteral("method=ga")},
                              {QStringLiteral("box"), QJsonArray{1, 2, 3, 4, 5}},
                              {QStringLiteral("mean_best"), QJsonArray{5, 4, 3}},
                              {QStringLiteral("lower_quartile"), QJsonArray{5, 4, 3}},
                              {QStringLiteral("upper_quartile"), QJsonArray{6, 5, 4}},
                              {QStringLiteral("reached_target"), QJsonArray{0, 0.5, 1}}};
    const QJsonObject plot{{QStringLiteral("network"), QStringLiteral("n")},
                           {QStringLiteral("evaluations"), QJsonArray{10, 20, 30}},
                           {QStringLiteral("settings"), QJsonArray{setting}}};
    // Keeps what stands before the first "<br>", because a title may go on with the list of
    // numbered settings, which is not part of the text compared.
    const auto title = [](const QChart& chart) { return chart.title().section(QStringLiteral("<br>"), 0, 0); };
    std::unique_ptr<QChart> boxes(final_costs_chart(plot, chosen));
    QCOMPARE(title(*boxes), texts[0]);
    QCOMPARE(boxes->axes(Qt::Horizontal).front()->titleText(), texts[1]);
    QCOMPARE(boxes->axes(Qt::Vertical).front()->titleText(), texts[2]);
    // The label comes through unchanged in both languages, with its number in front.
    QVERIFY(boxes->title().contains(QStringLiteral("1: method=ga")));
    std::unique_ptr<QChart> curves(best_so_far_chart(plot, chosen));
    QCOMPARE(title(*curves), texts[3]);
    QCOMPARE(curves->axes(Qt::Horizontal).front()->titleText(), texts[4]);
    QCOMPARE(curves->axes(Qt::Vertical).front()->titleText(), texts[5]);
    std::unique_ptr<QChart> reached(run_length_chart(plot, chosen));
    QCOMPARE(title(*reached), texts[6]);
    // The fifth text is used again: both line plots share the name of the evaluations axis, so
    // eight texts cover nine titles.
    QCOMPARE(reached->axes(Qt::Horizontal).front()->titleText(), texts[4]);
    QCOMPARE(reached->axes(Qt::Vertical).front()->titleText(), texts[7]);

    // The window's plots follow its translation.
    const std::vector<QTranslator*> installed =
        chosen == PlotLanguage::english ? install_translations(*qApp, Language::english) : std::vector<QTranslator*>{};
    // Polish is the language of the source texts, so that row installs nothing and still has to be
    // recognised.
    QCOMPARE(StudiesWindow::plot_language(), chosen);
    // The application object is shared by all the tests. A translator left installed would turn
    // the Polish messages expected later into English ones, so each is removed and then deleted.
    for (QTranslator* translator : installed) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    // In both rows the window must be back to Polish here, which shows that the language is worked
    // out at each call and not kept from the first.
    QCOMPARE(StudiesWindow::plot_language(), PlotLanguage::polish);
}

// Tries three files that are not stores: a database with other tables, a text file and a path with
// nothing there. Each has to give the store's own message and leave the window as it was.
void StudiesWindowTest::unreadableStoresGiveTheirMessageAndChangeNothing()
{
    const std::filesystem::path folder = study_folder_.path().toStdString();
    const std::filesystem::path foreign = folder / "foreign.sqlite";
    {
        // The block closes the database before the store tries the same file.
        SQLite::Database database(foreign.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        database.exec("CREATE TABLE cities (name TEXT)");
    }
    const std::filesystem::path damaged = folder / "damaged.sqlite";
    std::ofstream(damaged) << "this is not a database, only text long enough to look like a header........";
    const std::filesystem::path missing = folder / "missing.sqlite";

    StudiesProgram program;
    // A good store is opened first, so that there is something on show which a failed opening
    // could wipe out.
    StudiesWindow* window = program.open(store_file_);
    const auto* tasks = window->findChild<QTableWidget*>(QStringLiteral("tasks"));
    for (const std::filesystem::path& file : {foreign, damaged, missing}) {
        std::string message;
        // The expected message is taken from the store itself, so the test holds the window to
        // passing it on unaltered, whatever its wording.
        try {
            study::Store store(file, false);
            QFAIL("the store opened");
        } catch (const study::StoreError& error) {
            message = error.what();
        }
        program.dialogs->shown.clear();
        program.dialogs->file_to_open = QString::fromStdString(file.string());
        window->findChild<QPushButton*>(QStringLiteral("open_store"))->click();
        // The list is compared as a whole: one open dialog, then one error, and nothing else.
        QCOMPARE(program.dialogs->shown,
                 (QStringList{QStringLiteral("open|Magazyny badań (*.sqlite *.db);;Wszystkie pliki (*)|"),
                              QStringLiteral("error||") + QString::fromStdString(message)}));
        QCOMPARE(tasks->rowCount(), static_cast<int>(runs_.size()));  // what was shown stays
        // The table and the runs behind it are checked apart, since a window could keep its rows
        // while having dropped the data they point to.
        QCOMPARE(window->runs().size(), runs_.size());
    }
    // The path was tried twice, once directly and once through the window, and neither attempt may
    // leave a new empty file behind.
    QVERIFY(!std::filesystem::exists(missing));
}

// Goes through three states of one folder: the network's copy intact, then changed, then removed.
// Only the first may be replayed.
void StudiesWindowTest::replayFindsTheNetworkBesideAMovedStoreAndRefusesAChangedOne()
{
    StudiesProgram program;
    TForm1* form = program.form();
    const study::Task& stored = runs_.front().task;
    const std::filesystem::path moved = std::filesystem::path(program.folder.path().toStdString()) / "moved";
    std::filesystem::create_directories(moved);
    const std::filesystem::path name = std::filesystem::path(stored.network_file).filename();

    // The store and its network moved together: the task's file is gone, its copy beside the store is taken.
    study::Task task = stored;
    // The folder "gone" is never created, so this path cannot be opened and the file has to be
    // found by its name in the store's folder. The task keeps the hash of the original.
    task.network_file = (moved / "gone" / name).string();
    std::filesystem::copy_file(stored.network_file, moved / name);
    // No store exists at this path. The replay succeeds all the same, because only the folder it
    // names is needed to look for the network.
    QVERIFY(form->replay_study_task(task, moved / "s.sqlite"));
    QVERIFY(program.dialogs->shown.isEmpty());
    QCOMPARE(program.session.fixed_seed, stored.seed);
    QVERIFY(!program.session.random_network);
    // A stored layout has one character for each cell, so its length gives the size that the
    // loaded network must have.
    QCOMPARE(static_cast<std::size_t>(program.session.network.cell_count()), runs_.front().result.best_layout.size());

    // The same name with other contents would not give the stored run: refused, nothing changed.
    std::ofstream(moved / name, std::ios::app) << "1\r\n";
    // Tabu search is chosen and the inputs are noted, so that a refused replay which had already
    // begun to fill the window could be noticed.
    form->tabu_searchClick();
    const RunControls before = form->read_controls();
    // The seed differs from the one accepted before. If the refusal came only after the seed was
    // written, the session would hold the new value and the check below would fail.
    task.seed = stored.seed + 1;
    QVERIFY(!form->replay_study_task(task, moved / "s.sqlite"));
    QCOMPARE(program.dialogs->shown.size(), 1);
    QVERIFY2(program.dialogs->shown.first().startsWith(QStringLiteral("error||Plik sieci")),
             qPrintable(program.dialogs->shown.first()));
    // Still the seed of the first, accepted replay, so the file is checked before anything is
    // written to the session.
    QCOMPARE(program.session.fixed_seed, stored.seed);
    QVERIFY(form->read_controls().tabu_search_checked);
    QCOMPARE(form->read_controls().population_text, before.population_text);

    // Neither where the study found it nor beside the store.
    program.dialogs->shown.clear();
    // With the copy removed and the task's own path never valid, both places are empty, and the
    // message must be the one for a missing file and not the one for a changed file.
    std::filesystem::remove(moved / name);
    QVERIFY(!form->replay_study_task(task, moved / "s.sqlite"));
    QCOMPARE(program.dialogs->shown.size(), 1);
    QVERIFY(program.dialogs->shown.first().startsWith(QStringLiteral("error||Nie znaleziono pliku sieci")));
}

// Creates the application object and runs the slots in the order of their declaration. The
// generated file is included after it because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(StudiesWindowTest)
#include "studies_window_test.moc"
