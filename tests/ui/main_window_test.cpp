/*
 * Drives the whole program through its main window and checks what a user would see: controls,
 * menus, messages, runs, result files and the other windows. Each test builds its own Program,
 * which moves the process into a temporary working directory, creates the session, trace store and
 * windows, and puts a FakeDialogs in place of the real message boxes. Tests fill in the inputs by
 * control name, start work by key, click or direct handler call, and wait for run_finished where a
 * run goes on in a worker. They then compare the widgets with the session, the trace store and the
 * files in the result folder. The order matters in two places: the window must be shown and active
 * before shortcuts are sent, and signal spies must exist before the action they watch.
 */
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
#include "control/session.h"
#include "experiment/run_context.h"
#include "experiment/result_files.h"
#include "tests/ui/main_widgets.h"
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

namespace {

// Answers every dialog at once and keeps what was shown, as "kind|caption|text".
class FakeDialogs : public Dialogs {
public:
    // Entries stay in call order, so a test can compare the entire list and thereby also check
    // that no further dialog came up. A part that a kind does not have stays empty, which gives
    // "information||text" with two bars in a row.
    QStringList shown;
    bool answer_yes = false;
    // Empty by default, which stands for a dialog the user cancelled; cancelledLoadChangesNothing
    // relies on that. A test that wants a file sets the path before it triggers the action,
    // because the answer is given at once.
    QString file_to_open;
    QString file_to_save;
    // The folder is kept apart from the shown list because it lies under a temporary directory and
    // differs from run to run, while the entries can then be compared with fixed text.
    QString opened_in;

    void warning(const QString& caption, const QString& text) override
    {
        shown << QStringLiteral("warning|") + caption + QLatin1Char('|') + text;
    }
    void information(const QString& text) override { shown << QStringLiteral("information||") + text; }
    void error(const QString& text) override { shown << QStringLiteral("error||") + text; }
    // The answer is fixed beforehand in answer_yes, so the calling code goes on without an event
    // loop or a click. The default of false lets a test that forgets to set it keep its window
    // open.
    bool question(const QString& caption, const QString& text) override
    {
        shown << QStringLiteral("question|") + caption + QLatin1Char('|') + text;
        return answer_yes;
    }
    // The filter takes the caption's place and the text stays empty, so a load dialog is recorded
    // as "open|*.txt|". Tests compare that entry whole, with its closing bar.
    QString open_file(const QString& folder, const QString& filter) override
    {
        shown << QStringLiteral("open|") + filter + QLatin1Char('|');
        opened_in = folder;
        return file_to_open;
    }
    // Both arguments are ignored, so the entry is the constant "save||" whatever folder or filter
    // is passed.
    QString save_file(const QString&, const QString&) override
    {
        shown << QStringLiteral("save||");
        return file_to_save;
    }
};

// One program: its working directory, session, trace and six windows.
struct Program {
    // The order of these members is part of the design. previous_directory is read while the
    // members are initialised, before the constructor body changes the directory. Members are
    // destroyed in reverse order, so the temporary folder is removed last, after the windows,
    // trace and session that refer to it are gone.
    QTemporaryDir folder;
    std::filesystem::path previous_directory = std::filesystem::current_path();
    // Tests read results such as the history and the network straight from this session after
    // acting on the windows, so it has to outlive them; it is declared before them for that
    // reason.
    Session session;
    std::unique_ptr<TraceStore> trace;
    std::unique_ptr<ProgramWindows> windows;
    // A borrowed pointer: the form owns the object once set_dialogs has taken it. It must not be
    // used after the windows are reset in the destructor.
    FakeDialogs* dialogs = nullptr;

    // The separator is written into the session before the windows are created, so they start with
    // it in place. Passing ',' gives a program whose fractions are typed as "0,8";
    // fill_genetic_algorithm reads the same field to choose its texts.
    explicit Program(char decimal_separator = '.')
    {
        // The working directory belongs to the whole process, not to this object. Two Programs
        // alive at once would share it, and the one created last would decide it, so a test keeps
        // a single Program.
        std::filesystem::current_path(folder.path().toStdString());
        session.start_directory = folder.path().toStdString();
        session.decimal_separator = decimal_separator;
        trace = std::make_unique<TraceStore>(TraceStore::Limits{}, session.start_directory);
        windows = std::make_unique<ProgramWindows>(session, *trace);
        auto fake = std::make_unique<FakeDialogs>();
        // The raw pointer has to be taken before the move below, since the unique_ptr is empty
        // afterwards.
        dialogs = fake.get();
        form()->set_dialogs(std::move(fake));
    }
    ~Program()
    {
        // The windows go first, while the session and trace they were built from still exist and
        // the working directory is still theirs. Then the process leaves the temporary folder, so
        // that the folder is no longer the current directory when its own destructor deletes it.
        windows.reset();
        std::filesystem::current_path(previous_directory);
    }

    TForm1* form() const { return windows->Form1; }
    testing::MainWidgets widgets() const { return testing::MainWidgets(*form()); }

    // Needed before a test sends shortcuts to the form, because Qt matches a window's shortcuts
    // while that window is active. A QVERIFY that fails in this helper marks the test as failed
    // but returns from the helper alone; the calling test runs on.
    void show()
    {
        form()->show();
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }

    // The search goes through all descendants and needs both the object name and the type to
    // match; otherwise the result is null. set() uses this to tell an edit field from a list, and
    // initialControls asks for plain QWidget to accept a control of whatever class.
    template <typename T>
    T* find(const QString& name) const
    {
        return form()->findChild<T*>(name);
    }

    // Sets an input by its name: an edit field's text, or a list's item ("" for no item).
    void set(const QString& name, const QString& value)
    {
        // A name that belongs to a list gives null here and falls through to the combo box branch.
        // setText works on a disabled field too, so a test can write into an input that the form
        // has locked.
        if (auto* edit = find<QLineEdit>(name)) {
            edit->setText(value);
            return;
        }
        auto* list = find<QComboBox>(name);
        QVERIFY2(list, qPrintable(name));
        // An empty value means no choice, index -1, and is not looked up. Other values must match
        // an item exactly, including case and blanks: "z ziarnem" is found in ComboBox8, whereas
        // "bez ziarna" without its closing blank would not be.
        const int index = value.isEmpty() ? -1 : list->findText(value);
        // The check stands before setCurrentIndex because a text that was not found also gives -1.
        // Without it a misspelt item would silently clear the list, and the test would fail later
        // with a message about a missing parameter.
        QVERIFY2(value.isEmpty() || index >= 0, qPrintable(name + QLatin1Char('=') + value));
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, the signal of a user's pick. The direct call
        // makes the handler run in either case, so ComboBox6 is enabled for "zbior" and disabled
        // for "calosc" just as after a real choice.
        if (list == widgets().ComboBox5)
            form()->ComboBox5Change();
    }

    // Valid inputs of a small genetic algorithm run.
    void fill_genetic_algorithm(const QString& generations = QStringLiteral("3"))
    {
        set(QStringLiteral("ComboBox8"), QStringLiteral("z ziarnem"));
        set(QStringLiteral("ComboBox1"), QStringLiteral("10"));
        set(QStringLiteral("ComboBox3"), QStringLiteral("10"));
        set(QStringLiteral("ComboBox2"), QStringLiteral("2"));
        set(QStringLiteral("Edit4"), generations);
        set(QStringLiteral("Edit3"), QStringLiteral("4"));
        set(QStringLiteral("Edit1"), session.decimal_separator == ',' ? QStringLiteral("0,8") : QStringLiteral("0.8"));
        set(QStringLiteral("Edit2"), session.decimal_separator == ',' ? QStringLiteral("0,1") : QStringLiteral("0.1"));
    }

    // Valid inputs of a small tabu search run, with the method switched.
    void fill_tabu_search(const QString& steps = QStringLiteral("3"))
    {
        // The method is switched first, so that the later choice of "calosc" is handled with the
        // tabu search active. ComboBox6 is left without a choice on purpose: "calosc" needs none,
        // and the row "tabu set size under zbior" gets its message from exactly this gap.
        form()->tabu_searchClick();
        set(QStringLiteral("Edit4"), steps);
        set(QStringLiteral("Edit3"), QStringLiteral("4"));
        set(QStringLiteral("ComboBox4"), QStringLiteral("1 komórka"));
        set(QStringLiteral("ComboBox8"), QStringLiteral("z ziarnem"));
        set(QStringLiteral("ComboBox5"), QStringLiteral("calosc"));
        set(QStringLiteral("ComboBox7"), QStringLiteral("2"));
    }

    // Ctrl+R; true when a run went to the worker and ended.
    bool run_with_shortcut(int timeout_ms = 60000)
    {
        // The spy is created before the key press, so a signal that comes early is still counted.
        QSignalSpy finished(form(), &TForm1::run_finished);
        QTest::keyClick(form(), Qt::Key_R, Qt::ControlModifier);
        // running() is read straight after the key. When a check refuses the inputs, no worker is
        // busy at this point and the method returns false without waiting.
        if (!form()->running())
            return false;
        // wait() answers true for a signal that arrives during the wait, running the event loop
        // meanwhile. The count covers a signal that was recorded before the wait began. If neither
        // holds within the timeout the result is false, and the caller's QVERIFY fails.
        return finished.wait(timeout_ms) || finished.count() == 1;
    }

    // Missing folders are created first, so a test can write into the result folder before a run
    // has made it; existing ones are no error. Binary mode keeps the line ends exactly as given.
    // The stream is a temporary, so the file is closed and complete when the statement ends.
    void write_file(const std::filesystem::path& path, const std::string& text) const
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
};

// A network file of 3 x N x N lines: cell p has flag p % 2, call weight p + 1, update weight 10.
std::string network_file(int n)
{
    std::string text;
    for (int p = 0; p < n * n; ++p)
        text += std::to_string(p % 2) + "\r\n" + std::to_string(p + 1) + "\r\n10\r\n";
    return text;
}

QColor colour_of(const QWidget* widget)
{
    return control_colour(widget);
}

} // namespace

// QTest calls each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. No state passes from one test to the next, because
// each test, and each row of a table, builds a new Program.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots. The style decides how much room a list leaves for its text
    // and which parts it draws, so a fixed style keeps the size checks independent of the desktop
    // the tests run on.
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }

    void windowsAreCreatedHiddenWithTheirCaptions();
    void initialControls_data();
    void initialControls();
    void initialListsHaveTheirItemsAndNoChoice_data();
    void initialListsHaveTheirItemsAndNoChoice();
    void initialEditabilityAndColours();
    void menuHasShortcutsAndCheckMarks_data();
    void menuHasShortcutsAndCheckMarks();

    void tabuSearchSwitchFollowsItsTable();
    void geneticAlgorithmSwitchFollowsItsTable();
    void switchingEdgeCases_data();
    void switchingEdgeCases();
    void wybierzToggledTwiceRestoresTheMode();
    void ctrlAInAnEditFieldSwitchesTheMethod();

    void geneticAlgorithmRunReachesItsEnd();
    void tabuSearchRunReachesItsEnd();
    void costPaneShowsItsLinesWhole();
    void costModelChoiceIsTheRunsModel();
    void decimalCommaIsAcceptedWhenItIsTheSeparator();
    void failedCheckShowsItsMessages_data();
    void failedCheckShowsItsMessages();
    void stopEndsTheRunCleanly_data();
    void stopEndsTheRunCleanly();
    void closingDuringARunStopsItFirst();
    void resultFolderInTheWayIsReported();
    void resultFolderInUseByAnotherRunIsRefused();
    void statusBarTellsOfARunThatDidNotStart();
    void traceIsSavedToATextFile();
    void inputsAreLockedWhileARunIsBusy();

    void loadNetworkFillsTheTraceAndLocksTheSize();
    void failedLoadChangesNothing();
    void cancelledLoadChangesNothing();
    void clearNetworkGoesBackToRandom();

    void exitQuestionAnsweredNoKeepsTheProgram();
    void exitQuestionAnsweredYesCloses();
    void authorWindowOpensAndCloses();
    void helpOpensTheDocumentInTheViewer();
    void resultButtonsOpenTheirWindows();
};

// The form is not shown here, so the checks see the state right after construction. The caption of
// Form2 is left out; resultButtonsOpenTheirWindows checks it once a run has given it a cost.
void MainWindowTest::windowsAreCreatedHiddenWithTheirCaptions()
{
    Program program;
    const ProgramWindows& w = *program.windows;
    QCOMPARE(w.Form1->objectName(), QStringLiteral("Form1"));
    QCOMPARE(w.Form1->windowTitle(),
             QStringLiteral("Program rozmieszczający komórki raportujące z użyciem narzędzi optymalizacji "
                            "kombinatorycznej"));
    QCOMPARE(w.Form3->windowTitle(), QStringLiteral("Wykres"));
    QCOMPARE(w.Form4->windowTitle(), QStringLiteral("Network"));
    QCOMPARE(w.Form5->windowTitle(), QStringLiteral("Historia eksperymentów"));
    QCOMPARE(w.Form6->windowTitle(), QStringLiteral("Autor"));
    // The element type is spelt out because the pointers have different classes, and a bare braced
    // list of them has no common type to deduce. The same form is used further down wherever
    // edits, lists and buttons are mixed in one loop.
    for (QWidget* window : std::initializer_list<QWidget*>{w.Form1, w.Form2, w.Form3, w.Form4, w.Form5, w.Form6})
        QVERIFY(!window->isVisible());
    QCOMPARE(w.Form1->pos(), QPoint(106, 55));
    // The size follows from the controls at the far edges: Memo1 starts at (208, 232) and measures
    // 401 x 185, which ends at 208 + 401 = 609 and 232 + 185 = 417. Moving or resizing it in the
    // table below means checking this number too.
    QCOMPARE(w.Form1->centralWidget()->size(), QSize(609, 417));
    // The creation of the main window remembers the working directory.
    QCOMPARE(program.session.start_directory, std::filesystem::path(program.folder.path().toStdString()));
}

void MainWindowTest::initialControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");  // an empty size: not checked
    QTest::addColumn<bool>("enabled");

    // The row is labelled with the object name, so a failure report points at the control. The
    // values must be streamed in the order and with the types of the columns added above, or QTest
    // stops the test.
    auto row = [](const char* name, const QString& text, QRect geometry, bool enabled) {
        QTest::newRow(name) << QString::fromLatin1(name) << text << geometry << enabled;
    };
    const QRect at_only;
    row("GroupBox1", QStringLiteral("Dane wejsciowe"), QRect(0, 0, 201, 305), true);
    row("GroupBox5", QStringLiteral("Generator liczb"), QRect(208, 0, 113, 65), true);
    row("RadioGroup1", QStringLiteral("Metoda selekcji"), QRect(208, 64, 113, 113), true);
    row("GroupBox4", QStringLiteral("Tryb selekcji"), QRect(328, 0, 137, 129), true);
    row("GroupBox3", QStringLiteral("Ilosc elity"), QRect(328, 128, 137, 49), true);
    row("GroupBox2", QStringLiteral("Siec"), QRect(472, 0, 137, 177), true);
    row("RadioButton1", QStringLiteral("ruletkowa"), QRect(224, 88, 0, 25), true);
    row("RadioButton2", QStringLiteral("rankingowa"), QRect(224, 112, 0, 25), true);
    row("RadioButton3", QStringLiteral("turniejowa"), QRect(224, 136, 0, 25), true);
    // The three result buttons start disabled, as there is no result to open yet. They are enabled
    // at the end of a run, also a stopped one, and stay disabled when a run is refused; the run
    // tests below check each of these cases.
    row("Button1", QStringLiteral("Wykres"), QRect(208, 192, 90, 25), false);
    row("Button5", QStringLiteral("Optimum"), QRect(304, 192, 90, 25), false);
    row("Button6", QStringLiteral("Historia"), QRect(400, 192, 89, 25), false);
    row("Button4", QStringLiteral("Wybierz"), QRect(8, 24, 97, 25), true);
    row("Button2", QStringLiteral("Wczytaj"), QRect(16, 24, 105, 25), true);
    row("Button3", QStringLiteral("Kasuj siec"), QRect(16, 96, 105, 25), true);
    row("Label4", QStringLiteral("Krok AG:"), QRect(496, 184, 0, 0), true);
    row("Label5", QString(), QRect(547, 184, 0, 0), true);
    row("Label22", QStringLiteral("Czas:"), QRect(496, 208, 0, 0), true);
    row("Label21", QString(), QRect(529, 208, 0, 0), true);
    row("Label11", QStringLiteral("Minimalny koszt dla populacji:"), QRect(0, 312, 0, 0), true);
    row("Label7", QStringLiteral("Ilosc wykonan AG:"), at_only, true);
    row("Label8", QStringLiteral("Wielkosc populacji:"), at_only, true);
    row("Label6", QStringLiteral("Rozmiar sieci:"), at_only, true);
    row("Label3", QStringLiteral("Prawdopodobieństwo mutacji:"), at_only, true);
    row("Label2", QStringLiteral("Prawdopodobieństwo krzyżowania:"), at_only, true);
    row("Label17", QStringLiteral("Rozmiar sąsiedztwa:"), at_only, true);
    row("Label18", QStringLiteral("Początkowa"), at_only, true);
    row("Label19", QStringLiteral("wielkosc zbioru:"), at_only, true);
    row("Label16", QStringLiteral("Operator sasiedztwa:"), at_only, true);
    row("Label20", QStringLiteral("Interwal czasowy:"), at_only, true);
    row("Label12", QStringLiteral("Tryb:"), QRect(8, 56, 0, 0), true);
    row("Label13", QStringLiteral("standardowy"), QRect(48, 56, 0, 0), true);
    row("Label14", QStringLiteral("Wielkosc elity:"), QRect(8, 80, 0, 0), true);
    row("Label15", QStringLiteral("chromosomów"), at_only, true);
    row("Label1", QStringLiteral("% populacji"), at_only, true);
    row("Label9", QStringLiteral("Parametry sieci:"), QRect(8, 56, 0, 0), true);
    row("Label10", QStringLiteral("generowane losowo"), QRect(8, 72, 0, 0), true);
    row("Edit1", QString(), QRect(120, 160, 65, 21), true);
    row("Edit2", QString(), QRect(120, 120, 65, 21), true);
    row("Edit3", QString(), QRect(120, 80, 65, 21), true);
    row("Edit4", QString(), QRect(120, 48, 65, 21), true);
    row("Memo1", QString(), QRect(208, 232, 401, 185), true);
    row("Memo2", QString(), QRect(0, 328, 201, 89), true);
}

void MainWindowTest::initialControls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QFETCH(bool, enabled);
    Program program;
    // Asking for the base class finds a control of whatever kind by its object name; the casts
    // below then settle how its text is read.
    auto* widget = program.find<QWidget>(name);
    QVERIFY(widget);
    QString shown;
    // Each widget class keeps its text in a different property. The five classes tried do not
    // derive from one another, so the order of the branches has no effect. A control of some other
    // class leaves the text null, which compares equal to the empty text expected for it.
    if (auto* label = qobject_cast<QLabel*>(widget))
        shown = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        shown = button->text();
    else if (auto* frame = qobject_cast<QGroupBox*>(widget))
        shown = frame->title();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        shown = edit->text();
    else if (auto* pane = qobject_cast<QPlainTextEdit*>(widget))
        shown = pane->toPlainText();
    QCOMPARE(shown, text);
    QCOMPARE(widget->isEnabled(), enabled);
    // QRect counts a rectangle as null when width and height are both 0, and such a row is
    // compared by text and enabled state alone. A single zero leaves out that side: RadioButton1
    // with 0 x 25 has its position (224, 88) and its height checked, but not its width.
    if (!geometry.isNull()) {
        // pos() is relative to the parent widget, so the coordinates in the table are those inside
        // a group box for the controls placed in one, and not distances from the window's corner.
        QCOMPARE(widget->pos(), geometry.topLeft());
        if (geometry.width() > 0)
            QCOMPARE(widget->width(), geometry.width());
        if (geometry.height() > 0)
            QCOMPARE(widget->height(), geometry.height());
    }
    // The lines of the trace are held in the TraceStore, so that Memo1 starts empty is checked
    // there as well as through the widget.
    if (name == QStringLiteral("Memo1"))
        QCOMPARE(program.trace->line_count(), 0u);
}

// Items are compared in order and to the letter. The order is from high to low for the population
// and elite lists and from low to high for ComboBox6 and ComboBox7, and the first item of
// ComboBox8 ends in a blank that belongs to it.
void MainWindowTest::initialListsHaveTheirItemsAndNoChoice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("ComboBox1") << "ComboBox1"
                               << QStringList{"100", "90", "80", "70", "60", "50", "40", "30", "20", "10"}
                               << QRect(120, 16, 65, 21) << true;
    QTest::newRow("ComboBox2") << "ComboBox2" << QStringList{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}
                               << QRect(8, 96, 41, 21) << false;
    QTest::newRow("ComboBox3") << "ComboBox3"
                               << QStringList{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}
                               << QRect(8, 20, 41, 21) << true;
    QTest::newRow("ComboBox4") << "ComboBox4" << QStringList{"1 komórka", "2 komórki"} << QRect(112, 240, 73, 21)
                               << false;
    QTest::newRow("ComboBox5") << "ComboBox5" << QStringList{"calosc", "zbior"} << QRect(112, 192, 73, 21) << false;
    QTest::newRow("ComboBox6") << "ComboBox6"
                               << QStringList{"3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}
                               << QRect(112, 216, 73, 21) << false;
    QTest::newRow("ComboBox7") << "ComboBox7" << QStringList{"2", "3", "4", "5", "6", "7", "8", "9", "10"}
                               << QRect(112, 264, 73, 21) << false;
    QTest::newRow("ComboBox8") << "ComboBox8" << QStringList{"bez ziarna ", "z ziarnem"} << QRect(8, 16, 97, 21)
                               << true;
}

void MainWindowTest::initialListsHaveTheirItemsAndNoChoice()
{
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    QFETCH(QRect, geometry);
    QFETCH(bool, enabled);
    Program program;
    auto* list = program.find<QComboBox>(name);
    QVERIFY(list);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    QCOMPARE(shown, items);
    QVERIFY(!list->isEditable());  // pick-only
    // Qt selects the first item by itself when items are added to an empty list, so the form has
    // to clear the choice explicitly. If it did not, an input the user never touched would pass
    // the check before a run, and a "missing parameter" message could not appear.
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->currentText(), QString());
    QCOMPARE(list->geometry(), geometry);
    QCOMPARE(list->isEnabled(), enabled);
    // Every chosen item shows whole in the room the style draws it in (a pixel of
    // margin each side), the operator's too at the designed width.
    QStyleOptionComboBox option;
    // The option takes its rectangle, font metrics and state from the real list, so the style
    // computes the text area for the designed width of this very control.
    option.initFrom(list);
    option.subControls = QStyle::SC_All;
    // The edit field part is what remains of the list after its frame and arrow. Measuring against
    // the full width of 73 pixels would let a text pass that is in fact cut off by the arrow.
    const QRect text_room =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    for (const QString& item : items)
        QVERIFY2(list->fontMetrics().horizontalAdvance(item) <= text_room.width() - 2,
                 qPrintable(item + QStringLiteral(": ") + QString::number(text_room.width())));
}

void MainWindowTest::initialEditabilityAndColours()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    QVERIFY(ui.RadioButton1->isChecked());
    QVERIFY(!ui.RadioButton2->isChecked() && !ui.RadioButton3->isChecked());
    // The genetic algorithm is the method at start, so the four lists of the tabu search carry the
    // menu colour that goes with a disabled input. tabuSearchSwitchFollowsItsTable sees the same
    // four turn white.
    for (QComboBox* list : {ui.ComboBox4, ui.ComboBox5, ui.ComboBox6, ui.ComboBox7})
        QCOMPARE(colour_of(list), colours::menu);
    QCOMPARE(colour_of(ui.ComboBox1), colours::highlight_text);
    for (QLineEdit* edit : {ui.Edit1, ui.Edit2, ui.Edit3, ui.Edit4})
        QCOMPARE(colour_of(edit), colours::white);
    QCOMPARE(f.centralWidget()->palette().color(QPalette::Window), colours::window);
    QCOMPARE(ui.Memo1->palette().color(QPalette::ToolTipBase), colours::info_background);
    QCOMPARE(ui.Label13->palette().color(QPalette::WindowText), colours::navy);
    QCOMPARE(ui.Label13->palette().color(QPalette::Window), colours::silver);
    QVERIFY(ui.Label13->font().bold());
    QCOMPARE(ui.Label10->palette().color(QPalette::WindowText), colours::navy);
    QCOMPARE(ui.Label21->palette().color(QPalette::WindowText), colours::red);
    QCOMPARE(ui.Label21->palette().color(QPalette::Window), colours::silver);
    QVERIFY(ui.Label21->font().bold());
    QCOMPARE(ui.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(ui.Memo2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!ui.Zatrzymaj1->isEnabled());
    // isVisibleTo asks whether the bar would show if the form did. Plain isVisible would be false
    // here, because the form itself has not been shown.
    QVERIFY(ui.StatusBar1->isVisibleTo(&f));
    QVERIFY(ui.ProgressBar1->isVisibleTo(&f));
}

void MainWindowTest::menuHasShortcutsAndCheckMarks_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("checked");
    QTest::newRow("Uruchom1") << "Program" << "Uruchom1" << "Uruchom" << QKeySequence(Qt::CTRL | Qt::Key_R) << false;
    QTest::newRow("Zatrzymaj1") << "Program" << "Zatrzymaj1" << "Zatrzymaj" << QKeySequence(Qt::Key_Escape) << false;
    // An empty key sequence states that the command has no shortcut; the comparison fails if one
    // is added without changing this row.
    QTest::newRow("Badania1") << "Program" << "Badania1" << "Badania…" << QKeySequence() << false;
    QTest::newRow("Exit1") << "Program" << "Exit1" << "Wyjscie" << QKeySequence(Qt::CTRL | Qt::Key_W) << false;
    QTest::newRow("Algorytm_gen") << "Rozwiązanie" << "Algorytm_gen" << "Algorytm genetyczny"
                                  << QKeySequence(Qt::CTRL | Qt::Key_A) << true;
    QTest::newRow("tabu_search") << "Rozwiązanie" << "tabu_search" << "Metoda Tabu Search"
                                 << QKeySequence(Qt::CTRL | Qt::Key_T) << false;
    QTest::newRow("Autor") << "Pomoc" << "Autor" << "Autor" << QKeySequence(Qt::Key_F2) << false;
    QTest::newRow("Oprogramie") << "Pomoc" << "Oprogramie" << "O programie" << QKeySequence(Qt::Key_F1) << false;
}

void MainWindowTest::menuHasShortcutsAndCheckMarks()
{
    QFETCH(QString, menu);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, checked);
    Program program;
    QMenu* owner = nullptr;
    // The menu is looked up by its visible title because member names and titles do not go
    // together: the commands of "Rozwiązanie" are found under Pomoc1. A title that matches none of
    // the three leaves owner null and fails at the check below.
    for (QMenu* candidate : {program.widgets().Program1, program.widgets().Pomoc1, program.widgets().Pomoc2})
        if (candidate->title() == menu)
            owner = candidate;
    QVERIFY(owner);
    QAction* action = nullptr;
    // Searching the menu's own actions, not the whole form, proves that the command stands in the
    // expected menu as well as that it exists.
    for (QAction* candidate : owner->actions())
        if (candidate->objectName() == name)
            action = candidate;
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(action->isChecked(), checked);
    // Separators stand where the menus have them.
    // "Program": Uruchom, Zatrzymaj | Badania… | Wyjscie.
    QCOMPARE(program.widgets().Program1->actions().size(), 6);
    QVERIFY(program.widgets().Program1->actions()[2]->isSeparator());
    QCOMPARE(program.widgets().Program1->actions()[3]->objectName(), QStringLiteral("Badania1"));
    QVERIFY(program.widgets().Program1->actions()[4]->isSeparator());
    QCOMPARE(program.widgets().Program1->actions()[5]->objectName(), QStringLiteral("Exit1"));
    QVERIFY(program.widgets().Pomoc1->actions()[1]->isSeparator());
    QVERIFY(program.widgets().Pomoc2->actions()[1]->isSeparator());
    QCOMPARE(program.widgets().Pomoc1->objectName(), QStringLiteral("Pomoc1"));
}

void MainWindowTest::tabuSearchSwitchFollowsItsTable()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    // trigger() runs the command's handler without key events, so the form can stay hidden in the
    // tests that check only the state of the controls.
    ui.tabu_search->trigger();
    QCOMPARE(ui.Label7->text(), QStringLiteral("Ilosc wykonan TS:"));
    QCOMPARE(ui.Label4->text(), QStringLiteral("Krok TS:"));
    QCOMPARE(ui.Label11->text(), QStringLiteral("Minimalny koszt w sasiedztwie:"));
    QVERIFY(ui.tabu_search->isChecked());
    QVERIFY(!ui.Algorytm_gen->isChecked());
    for (QWidget* input : std::initializer_list<QWidget*>{ui.ComboBox1, ui.Edit1, ui.Edit2, ui.ComboBox2, ui.ComboBox3}) {
        QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
        QCOMPARE(colour_of(input), colours::menu);
    }
    for (QRadioButton* radio : {ui.RadioButton1, ui.RadioButton2, ui.RadioButton3})
        QVERIFY(!radio->isEnabled());
    // No neighbourhood size chosen yet: ComboBox6 stays enabled and white.
    for (QComboBox* list : {ui.ComboBox4, ui.ComboBox5, ui.ComboBox6, ui.ComboBox7}) {
        QVERIFY2(list->isEnabled(), qPrintable(list->objectName()));
        QCOMPARE(colour_of(list), colours::white);
    }
    QVERIFY(!ui.Button4->isEnabled());
    // Shared inputs are left alone.
    QVERIFY(ui.Edit3->isEnabled() && ui.Edit4->isEnabled() && ui.ComboBox8->isEnabled());
}

void MainWindowTest::geneticAlgorithmSwitchFollowsItsTable()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    // The genetic algorithm is already active at start. Going to the tabu search first gives the
    // switch back something to undo; without this step the checks would also pass if the handler
    // did nothing.
    ui.tabu_search->trigger();
    ui.Algorytm_gen->trigger();
    QCOMPARE(ui.Label7->text(), QStringLiteral("Ilosc wykonan AG:"));
    QCOMPARE(ui.Label4->text(), QStringLiteral("Krok AG:"));
    QCOMPARE(ui.Label11->text(), QStringLiteral("Minimalny koszt dla populacji:"));
    QVERIFY(!ui.tabu_search->isChecked());
    QVERIFY(ui.Algorytm_gen->isChecked());
    for (QWidget* input : std::initializer_list<QWidget*>{ui.ComboBox1, ui.Edit1, ui.Edit2}) {
        QVERIFY2(input->isEnabled(), qPrintable(input->objectName()));
        QCOMPARE(colour_of(input), colours::white);
    }
    for (QRadioButton* radio : {ui.RadioButton1, ui.RadioButton2, ui.RadioButton3})
        QVERIFY(radio->isEnabled());
    QVERIFY(ui.Button4->isEnabled());
    // Mode "standardowy": ComboBox3 enabled, ComboBox2 stays disabled; both white.
    QVERIFY(ui.ComboBox3->isEnabled());
    // The two elite lists depend on the selection mode as well as on the method. In mode
    // "standardowy" ComboBox2 stays disabled yet turns white, so colour and enabled state have to
    // be checked separately for it.
    QVERIFY(!ui.ComboBox2->isEnabled());
    QCOMPARE(colour_of(ui.ComboBox2), colours::white);
    QCOMPARE(colour_of(ui.ComboBox3), colours::white);
    for (QComboBox* list : {ui.ComboBox4, ui.ComboBox5, ui.ComboBox6, ui.ComboBox7}) {
        QVERIFY2(!list->isEnabled(), qPrintable(list->objectName()));
        QCOMPARE(colour_of(list), colours::menu);
    }
}

void MainWindowTest::switchingEdgeCases_data()
{
    // A sequence of steps: "tabu", "ga", "wybierz", "calosc", "zbior"; then the
    // expected state of ComboBox2, ComboBox3 and ComboBox6 as "enabled/colour".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("combo2");
    QTest::addColumn<QString>("combo3");
    QTest::addColumn<QString>("combo6");
    QTest::addColumn<QString>("mode");
    QTest::newRow("tabu, then calosc disables the set size") << QStringList{"tabu", "calosc"} << "off/menu"
                                                             << "off/menu" << "off/menu" << "standardowy";
    // The choice in ComboBox5 outlives the change of method. On the second "tabu" it is still
    // "calosc", so ComboBox6 comes up disabled at once, whereas a first switch without a choice
    // leaves it enabled.
    QTest::newRow("tabu with calosc already chosen") << QStringList{"tabu", "calosc", "ga", "tabu"} << "off/menu"
                                                     << "off/menu" << "off/menu" << "standardowy";
    // The counterpart of the row above: with "zbior" kept through the switches, the set size is
    // needed and ComboBox6 comes back enabled and white.
    QTest::newRow("tabu with zbior chosen") << QStringList{"tabu", "zbior", "ga", "tabu"} << "off/menu" << "off/menu"
                                            << "on/white" << "standardowy";
    QTest::newRow("zbior, then calosc") << QStringList{"tabu", "zbior", "calosc"} << "off/menu" << "off/menu"
                                        << "off/menu" << "standardowy";
    // "wybierz" has to come before "tabu", because the tabu search disables Button4 and a click on
    // a disabled button has no effect. The row shows that the way back restores the lists for the
    // mode in force: ComboBox2 on and ComboBox3 off, the reverse of "standardowy".
    QTest::newRow("back to ga in elite mode") << QStringList{"wybierz", "tabu", "ga"} << "on/white" << "off/white"
                                              << "off/menu" << "z elity";
    QTest::newRow("elite mode keeps its lists through switching")
        << QStringList{"wybierz"} << "on/white" << "off/white" << "off/menu" << "z elity";
    QTest::newRow("same method again changes nothing")
        << QStringList{"ga", "ga"} << "off/white" << "on/white" << "off/menu" << "standardowy";
}

void MainWindowTest::switchingEdgeCases()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, combo2);
    QFETCH(QString, combo3);
    QFETCH(QString, combo6);
    QFETCH(QString, mode);
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    // Steps run in order on one form, so each sees the state left by the one before. A word other
    // than the three named here is taken as an item of ComboBox5 and goes through Program::set,
    // which fails the test if there is no such item.
    for (const QString& step : steps) {
        if (step == QStringLiteral("tabu"))
            ui.tabu_search->trigger();
        else if (step == QStringLiteral("ga"))
            ui.Algorytm_gen->trigger();
        else if (step == QStringLiteral("wybierz"))
            QTest::mouseClick(ui.Button4, Qt::LeftButton);
        else
            program.set(QStringLiteral("ComboBox5"), step);
    }
    // Turns a list's state into text such as "on/white", so a failed comparison can be read at
    // once. A colour that is neither of the two expected ones appears by its hex name and cannot
    // match a row by accident.
    auto state = [](const QWidget* list) {
        const QColor colour = colour_of(list);
        const QString name = colour == colours::white  ? QStringLiteral("white")
                             : colour == colours::menu ? QStringLiteral("menu")
                                                       : colour.name();
        return (list->isEnabled() ? QStringLiteral("on/") : QStringLiteral("off/")) + name;
    };
    QCOMPARE(state(ui.ComboBox2), combo2);
    QCOMPARE(state(ui.ComboBox3), combo3);
    QCOMPARE(state(ui.ComboBox6), combo6);
    QCOMPARE(ui.Label13->text(), mode);
}

void MainWindowTest::wybierzToggledTwiceRestoresTheMode()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    QTest::mouseClick(ui.Button4, Qt::LeftButton);
    QCOMPARE(ui.Label13->text(), QStringLiteral("z elity"));
    // The label and the session must change together: the label is what the user sees and the
    // session holds the mode as text, so both are compared after each click.
    QCOMPARE(program.session.selection_mode, std::string("z elity"));
    QVERIFY(ui.ComboBox2->isEnabled());
    QVERIFY(!ui.ComboBox3->isEnabled());
    QTest::mouseClick(ui.Button4, Qt::LeftButton);
    QCOMPARE(ui.Label13->text(), QStringLiteral("standardowy"));
    QCOMPARE(program.session.selection_mode, std::string("standardowy"));
    QVERIFY(!ui.ComboBox2->isEnabled());
    QVERIFY(ui.ComboBox3->isEnabled());
    // Colours are not this handler's business.
    QCOMPARE(colour_of(ui.ComboBox2), colours::white);
}

void MainWindowTest::ctrlAInAnEditFieldSwitchesTheMethod()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    // Starts from the tabu search, so that Ctrl+A has a visible effect on the check marks.
    QTest::keyClick(&f, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(ui.tabu_search->isChecked());
    // In a focused edit field Ctrl+A normally means "select all", and the field gets the key
    // before the menu does. The test sends it there on purpose: the menu command has to win, and
    // the "12" in the field has to stay as typed.
    ui.Edit4->setFocus();
    ui.Edit4->setText(QStringLiteral("12"));
    QTest::keyClick(ui.Edit4, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(ui.Algorytm_gen->isChecked());
    QCOMPARE(ui.Edit4->text(), QStringLiteral("12"));
}

void MainWindowTest::geneticAlgorithmRunReachesItsEnd()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    program.fill_genetic_algorithm();
    QVERIFY(program.run_with_shortcut());
    // An empty list shows that neither the input check nor the end of the run brought up a
    // message. Without this, a run that succeeds but also complains would go unnoticed.
    QCOMPARE(program.dialogs->shown, QStringList());
    QVERIFY(!f.running());
    QVERIFY(ui.Button1->isEnabled());
    QVERIFY(ui.Button5->isEnabled());
    QVERIFY(ui.Button6->isEnabled());
    QCOMPARE(ui.Label5->text(), QStringLiteral("3"));
    QVERIFY(ui.Label21->isVisible());
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(ui.Label21->text()).hasMatch());
    const QStringList costs = ui.Memo2->toPlainText().split(QLatin1Char('\n'));
    // One line per generation, with no line for a starting cost: three generations give "Populacja
    // nr:1:", "Populacja nr:2:" and "Populacja nr:3:". The tabu search differs here and has one
    // line more.
    QCOMPARE(costs.size(), 3);
    for (int k = 0; k < 3; ++k)
        QVERIFY2(costs[k].startsWith(QStringLiteral("Populacja nr:%1:").arg(k + 1)), qPrintable(costs[k]));
    QVERIFY(program.trace->line_count() > 100);
    QCOMPARE(QString::fromStdString(program.trace->line(0)).left(11), QStringLiteral("-----------"));
    // The chart gets one point per generation, so its count must agree with the number of cost
    // lines above.
    QCOMPARE(program.windows->Form3->Chart1->series(ChartSeries::min)->count(), 3);
    QCOMPARE(program.windows->Form3->Chart1->title_lines(), QStringList{QStringLiteral("Wykres kosztów dla populacji")});
    // The test opens no window itself, so Form4 being visible shows that the run brought it up.
    QVERIFY(program.windows->Form4->isVisible());
    QCOMPARE(program.session.history.size(), 1u);
    QVERIFY(ui.StatusText->text().startsWith(QStringLiteral("Zakończono: Generacja 3 z 3")));
    // The inputs are back as they were.
    QVERIFY(ui.Edit1->isEnabled() && ui.ComboBox1->isEnabled() && ui.Button2->isEnabled() && ui.Uruchom1->isEnabled());
    // Unlocking after a run must not simply enable everything. ComboBox2 was disabled by the
    // selection mode and ComboBox4 by the method, and both have to be disabled still.
    QVERIFY(!ui.ComboBox2->isEnabled() && !ui.ComboBox4->isEnabled());
    QVERIFY(!ui.Zatrzymaj1->isEnabled());
    QVERIFY(std::filesystem::exists(program.session.result_folder() / "optimum"));
}

void MainWindowTest::costPaneShowsItsLinesWhole()
{
    Program program;
    program.show();
    const testing::MainWidgets ui(*program.form());
    // Fifteen lines cannot all fit into a pane 89 pixels high, as that would leave under 6 pixels
    // for each. The pane therefore has to scroll, and the check on the last line means something.
    program.fill_genetic_algorithm(QStringLiteral("15"));
    QVERIFY(program.run_with_shortcut());
    QCOMPARE(ui.Memo2->document()->blockCount(), 15);
    // Lets pending layout and scroll events take effect before positions are measured; otherwise
    // the numbers could belong to an earlier state of the pane.
    QCoreApplication::processEvents();
    QVERIFY(!ui.Memo2->horizontalScrollBar()->isVisible());
    // Every line wraps inside the pane, and the last one is in view at its end.
    const QTextDocument* costs = ui.Memo2->document();
    // Each block is one cost line. Its layout holds the wrapped text, so a bounding width above
    // that of the viewport would mean that part of the line is out of sight to the right.
    for (QTextBlock block = costs->firstBlock(); block.isValid(); block = block.next())
        QVERIFY(block.layout()->boundingRect().width() <= ui.Memo2->viewport()->width());
    // A separate cursor is moved to the end, not the pane's own. Moving the pane's cursor could
    // scroll the view and so bring about the very state that is being checked.
    QTextCursor end(ui.Memo2->document());
    end.movePosition(QTextCursor::End);
    const QRect last = ui.Memo2->cursorRect(end);
    QVERIFY2(last.top() >= 0 && last.bottom() <= ui.Memo2->viewport()->height(),
             qPrintable(QStringLiteral("%1..%2 of %3").arg(last.top()).arg(last.bottom()).arg(ui.Memo2->viewport()->height())));
}

void MainWindowTest::tabuSearchRunReachesItsEnd()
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
    QCOMPARE(costs.size(), 4);
    QVERIFY(costs[0].startsWith(QStringLiteral("Początkowy:")));
    QVERIFY(costs[3].startsWith(QStringLiteral("Generowanie 3: ")));
    QCOMPARE(QString::fromStdString(program.trace->line(0)), QStringLiteral("-----------Generowanie: 1"));
    // Three points for three steps: the start cost, which has a line in Memo2, has no point in the
    // chart.
    QCOMPARE(program.windows->Form3->Chart1->series(ChartSeries::max)->count(), 3);
    QCOMPARE(program.session.history.size(), 1u);
    QVERIFY(ui.tabu_search->isChecked());
    // ComboBox6 remains disabled after the run because "calosc" is chosen, and Edit1 because the
    // method is the tabu search. The end of the run restores these states without going back to
    // those of a new form.
    QVERIFY(ui.ComboBox4->isEnabled() && !ui.ComboBox6->isEnabled() && !ui.Edit1->isEnabled());
}

// "Model kosztu" in "Rozwiązanie": one of two checked, the program's own at start;
// the checked one prices the next run.
void MainWindowTest::costModelChoiceIsTheRunsModel()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    auto* Model_kosztu = f.findChild<QMenu*>(QStringLiteral("Model_kosztu"));
    auto* Model_programu = f.findChild<QAction*>(QStringLiteral("Model_programu"));
    auto* Model_literatury = f.findChild<QAction*>(QStringLiteral("Model_literatury"));
    // The pointers are checked before use, since a name or type that does not match gives null and
    // the next lines would crash instead of failing the test.
    QVERIFY(Model_kosztu && Model_programu && Model_literatury);
    QCOMPARE(Model_kosztu->title(), QStringLiteral("Model kosztu"));
    QVERIFY(program.widgets().Pomoc1->actions().contains(Model_kosztu->menuAction()));
    // Compares the entire menu: the two models, in this order, with nothing else. The extra
    // parentheses are needed because the macro would otherwise split its arguments at the comma
    // inside the braces.
    QCOMPARE(Model_kosztu->actions(), (QList<QAction*>{Model_programu, Model_literatury}));
    QVERIFY(Model_programu->isChecked() && !Model_literatury->isChecked());
    QCOMPARE(f.read_controls().cost_model, CostModel::rcplan);
    // read_controls shows the change at once, so the choice is taken from the menu each time the
    // controls are read and needs no run to come into effect.
    Model_literatury->trigger();
    QVERIFY(!Model_programu->isChecked() && Model_literatury->isChecked());
    QCOMPARE(f.read_controls().cost_model, CostModel::literature);

    program.fill_tabu_search();
    QVERIFY(program.run_with_shortcut());
    QCOMPARE(program.session.history.size(), 1u);
    // The record in the history names the model as text. It proves that the choice reached the run
    // itself and not just the menu.
    QCOMPARE(program.session.history[0].cost_model, std::string("literature"));
    QVERIFY(Model_programu->isEnabled() && Model_literatury->isEnabled());

    Model_programu->trigger();
    QVERIFY(Model_programu->isChecked() && !Model_literatury->isChecked());
    QCOMPARE(f.read_controls().cost_model, CostModel::rcplan);
}

void MainWindowTest::decimalCommaIsAcceptedWhenItIsTheSeparator()
{
    Program program(',');
    program.show();
    program.fill_genetic_algorithm(QStringLiteral("1"));
    QCOMPARE(program.widgets().Edit1->text(), QStringLiteral("0,8"));
    QVERIFY(program.run_with_shortcut());
    QCOMPARE(program.dialogs->shown, QStringList());
    // The record keeps the probability as it was typed, with its comma, and does not turn it into
    // a number and back. The opposite case, a comma while the point is the separator, is a row of
    // failedCheckShowsItsMessages.
    QCOMPARE(program.session.history.back().crossover_probability, std::string("0,8"));
}

// Each row starts from valid inputs, spoils one field and names the messages that must follow, in
// order. An empty value clears a list. Valid inputs elsewhere mark the other side of some limits:
// a network size of 4 runs while 3 is refused, and 500 generations start while 501 are refused.
void MainWindowTest::failedCheckShowsItsMessages_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("elite");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("shown");

    // The two helpers build entries in the form that FakeDialogs records, with the caption "Exit"
    // for warnings and none for information. The texts come from the shared message constants, so
    // a change of wording there needs no change here.
    auto warning = [](const std::string& text) { return QStringLiteral("warning|Exit|") + QString::fromStdString(text); };
    auto information = [](const std::string& text) { return QStringLiteral("information||") + QString::fromStdString(text); };
    QTest::newRow("ga seed") << "ga" << false << "ComboBox8" << ""
                             << QStringList{warning(seed_parameter)};
    QTest::newRow("ga population") << "ga" << false << "ComboBox1" << ""
                                   << QStringList{warning(population_parameter)};
    QTest::newRow("ga elite percent") << "ga" << false << "ComboBox3" << ""
                                      << QStringList{warning(elite_percent_parameter)};
    // In elite mode ComboBox2 is the list that must have a choice; in the standard mode of the row
    // above it is ComboBox3. This is the one row that switches the mode first.
    QTest::newRow("ga elite size") << "ga" << true << "ComboBox2" << ""
                                   << QStringList{warning(elite_size_parameter)};
    QTest::newRow("ga generations 0") << "ga" << false << "Edit4" << "0"
                                      << QStringList{warning(ga_iterations_range)};
    QTest::newRow("ga generations 501") << "ga" << false << "Edit4" << "501"
                                        << QStringList{warning(ga_iterations_range)};
    // A text that is no number gives two messages: first that "abc" is not an integer, then the
    // warning about the range. The failed conversion does not end the check, so the order of the
    // two entries matters.
    QTest::newRow("ga generations text")
        << "ga" << false << "Edit4" << "abc"
        << QStringList{information(not_integer(ga_iterations_conversion, "abc")),
                       warning(ga_iterations_range)};
    QTest::newRow("ga network 3") << "ga" << false << "Edit3" << "3"
                                  << QStringList{warning(network_size_range)};
    QTest::newRow("ga network 101") << "ga" << false << "Edit3" << "101"
                                    << QStringList{warning(network_size_range)};
    QTest::newRow("ga network blank")
        << "ga" << false << "Edit3" << " "
        << QStringList{information(not_integer(network_size_conversion, " ")),
                       warning(network_size_range)};
    QTest::newRow("ga crossover 0") << "ga" << false << "Edit1" << "0"
                                    << QStringList{warning(crossover_range)};
    QTest::newRow("ga crossover above 1") << "ga" << false << "Edit1" << "1.01"
                                          << QStringList{warning(crossover_range)};
    // The same text is accepted in decimalCommaIsAcceptedWhenItIsTheSeparator, where the session's
    // separator is a comma. Here it is a point, so "0,5" fails to convert and the range warning
    // follows.
    QTest::newRow("ga crossover comma under a point")
        << "ga" << false << "Edit1" << "0,5"
        << QStringList{information(not_floating(crossover_conversion, "0,5")),
                       warning(crossover_range)};
    QTest::newRow("ga mutation negative") << "ga" << false << "Edit2" << "-0.1"
                                          << QStringList{warning(mutation_range)};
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
    // Choosing "zbior" makes the set size in ComboBox6 necessary, and fill_tabu_search leaves that
    // list without a choice. The changed field and the field complained about are therefore not
    // the same.
    QTest::newRow("tabu set size under zbior") << "tabu" << false << "ComboBox5" << "zbior"
                                               << QStringList{warning(initial_set_parameter)};
    QTest::newRow("tabu interval") << "tabu" << false << "ComboBox7" << ""
                                   << QStringList{warning(tabu_interval_parameter)};
}

void MainWindowTest::failedCheckShowsItsMessages()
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
    // The mode has to be switched while the genetic algorithm is active and before the inputs are
    // filled in, so that ComboBox2 is the list in use when the check runs.
    if (elite)
        f.Button4Click();
    if (method == QStringLiteral("ga"))
        program.fill_genetic_algorithm();
    else
        program.fill_tabu_search();
    // Comes after the fill on purpose, so that the one bad value replaces the good one.
    program.set(field, value);
    QSignalSpy finished(&f, &TForm1::run_finished);
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(program.dialogs->shown, shown);
    QVERIFY(!f.running());
    // A refused run must leave no trace of itself: no run_finished, no result buttons, no elapsed
    // time and no entry in the history. Code that waits for run_finished after a refusal would
    // wait in vain.
    QCOMPARE(finished.count(), 0);
    QVERIFY(!ui.Button1->isEnabled());
    QVERIFY(!ui.Button5->isEnabled());
    QVERIFY(!ui.Button6->isEnabled());
    // The form is shown in this test, so a false answer here means that the label itself is
    // hidden.
    QVERIFY(!ui.Label21->isVisible());
    QVERIFY(ui.Uruchom1->isEnabled());
    QVERIFY(program.session.history.empty());
}

void MainWindowTest::stopEndsTheRunCleanly_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("cost_lines_before_steps");  // the tabu search starts with its start cost
    QTest::newRow("genetic algorithm") << "ga" << 0;
    QTest::newRow("tabu search") << "tabu" << 1;
}

void MainWindowTest::stopEndsTheRunCleanly()
{
    QFETCH(QString, method);
    QFETCH(int, cost_lines_before_steps);
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    if (method == QStringLiteral("ga")) {
        // The largest accepted number of generations, together with a population of 100 and a 30 x
        // 30 network, makes the run long enough for the stop to arrive while it is still going.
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
    // Waits with the event loop running until at least one generation or step is reported.
    // Stopping earlier could leave a run with no results, and the checks on the buttons, the chart
    // range and the files need at least one.
    QTRY_VERIFY_WITH_TIMEOUT(ui.ProgressBar1->value() >= 1, 30000);
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(finished.wait(30000));
    const std::uint64_t lines = program.trace->line_count();
    // The note about the stop must be the very last trace line. Its index is lines - 1, as lines
    // are counted from 0.
    QCOMPARE(QString::fromStdString(program.trace->line(lines - 1)), QString::fromUtf8(stopped_trace_line.data()));
    QCOMPARE(program.session.history.size(), 1u);
    // The number of steps done depends on timing, so it is read from the record and the other
    // checks are built on it. It has to be below 500, or the run ended by itself and the stop was
    // not tested.
    const auto done = static_cast<int>(program.session.history[0].stats.size());
    QVERIFY2(done >= 1 && done < 500, qPrintable(QString::number(done)));
    QVERIFY(ui.Button1->isEnabled() && ui.Button5->isEnabled() && ui.Button6->isEnabled());
    QVERIFY(ui.Label21->isVisible());
    // If the run stops after 7 steps, Memo2 has 7 lines for the genetic algorithm and 1 + 7 = 8
    // for the tabu search, whose first line is the start cost.
    QCOMPARE(ui.Memo2->toPlainText().split(QLatin1Char('\n')).size(), cost_lines_before_steps + done);
    QVERIFY(ui.StatusText->text().startsWith(QStringLiteral("Zatrzymano: ")));
    QVERIFY(ui.Uruchom1->isEnabled());
    QVERIFY(std::filesystem::exists(program.session.result_folder() / "optimum"));
    // The data file is complete and closed: one line per generation or step run.
    std::ifstream data(program.session.result_folder() / "eksperyment.dat");
    int data_lines = 0;
    // Counting the lines through a second stream works because the run has closed its file; lines
    // still held in a buffer would be missing from the count.
    for (std::string line; std::getline(data, line);)
        ++data_lines;
    QCOMPARE(data_lines, done);
    // The range file, the record and the step counter name the generations or steps run.
    std::ifstream range(program.session.result_folder() / "range.dat", std::ios::binary);
    // Stream buffer iterators take over every character, including blanks and line ends, which
    // formatted reading would skip. The extra parentheses around the first argument keep the line
    // from being read as a function declaration.
    const std::string range_text((std::istreambuf_iterator<char>(range)), std::istreambuf_iterator<char>());
    // After 7 steps the text must be "set xrange [1:7];load" and the rest as written here. The
    // upper end is the number of steps done, not the 500 asked for, and the line ends in CR LF,
    // which is why the file is read in binary mode.
    QCOMPARE(range_text, "set xrange [1:" + std::to_string(done) + "];load \"polecenie1.txt\"\r\n");
    // The record keeps both numbers as text: what was asked for, 500, and what was done. A reader
    // of the history has to use the second one to know how many results there are.
    QCOMPARE(program.session.history[0].iteration_count, std::string("500"));
    QCOMPARE(program.session.history[0].completed_count, std::to_string(done));
    QCOMPARE(ui.Label5->text(), QString::number(done));
}

void MainWindowTest::closingDuringARunStopsItFirst()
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
    // close() returns while the worker is still busy. The form puts off the closing, so the window
    // is still visible and closed has not been emitted.
    f.close();
    // The window waits for the worker to end the run after its current generation.
    QVERIFY(f.isVisible());
    QCOMPARE(closed.count(), 0);
    QVERIFY(finished.wait(30000));
    // The closing may follow run_finished by a turn of the event loop, so the check is repeated
    // until it holds and is not made just once.
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(!f.isVisible());
    // The run that was cut short by the closing still enters the history, with the generations it
    // finished.
    QCOMPARE(program.session.history.size(), 1u);
    QVERIFY(program.session.history[0].stats.size() < 500);
}

void MainWindowTest::resultFolderInTheWayIsReported()
{
    Program program;
    program.show();
    // A file named Files where the result folder belongs.
    program.write_file(program.session.start_directory / "Files", "");
    program.fill_genetic_algorithm();
    QTest::keyClick(program.form(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!program.form()->running());
    QCOMPARE(program.dialogs->shown.size(), 1);
    // The message is checked by its start and by the name of the folder, as the path in it lies in
    // a temporary directory. That there is exactly one message is checked separately above.
    QVERIFY2(program.dialogs->shown[0].startsWith(QStringLiteral("warning|Exit|")), qPrintable(program.dialogs->shown[0]));
    QVERIFY2(program.dialogs->shown[0].contains(QStringLiteral("Files")), qPrintable(program.dialogs->shown[0]));
    QVERIFY(program.session.history.empty());
}

void MainWindowTest::resultFolderInUseByAnotherRunIsRefused()
{
    Program program;
    program.show();
    const testing::MainWidgets ui(*program.form());
    program.fill_genetic_algorithm(QStringLiteral("1"));
    const std::filesystem::path files = program.session.result_folder();
    {
        // Holds the folder as another run would. The lock lasts until the closing brace of this
        // block, so the checks inside see it as taken and the run after the block finds it free.
        ResultFolderLock other(files);
        QVERIFY(other.held());
        QTest::keyClick(program.form(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!program.form()->running());
        // The expected text is taken from the exception itself, so the test follows its wording.
        // The dialog and the status bar must carry the same reason.
        const QString busy = QString::fromStdString(ResultFolderBusy(files).what());
        QCOMPARE(program.dialogs->shown, QStringList{QStringLiteral("warning|Exit|") + busy});
        QCOMPARE(ui.StatusText->text(), QStringLiteral("Nie uruchomiono: ") + busy);
        QVERIFY(program.session.history.empty());
        // The refusal comes before anything is written, so the files of the run that holds the
        // folder are left alone.
        QVERIFY(!std::filesystem::exists(files / "optimum"));
        QVERIFY(ui.Uruchom1->isEnabled());
    }
    // Once the other run lets go, the run goes ahead and lets go at its end.
    program.dialogs->shown.clear();
    QVERIFY(program.run_with_shortcut());
    QCOMPARE(program.dialogs->shown, QStringList());
    QCOMPARE(program.session.history.size(), 1u);
    // Getting the lock proves that the run gave it back at its end. If it were kept, the next run
    // in this program would be refused by its own leftover lock.
    ResultFolderLock after(files);
    QVERIFY(after.held());
}

void MainWindowTest::statusBarTellsOfARunThatDidNotStart()
{
    Program program;
    program.show();
    const testing::MainWidgets ui(*program.form());
    // A complete run comes first, so that the status bar already holds a success message. The
    // refused run has to replace it; otherwise the user would read the result of the earlier run
    // as that of the new one.
    program.fill_genetic_algorithm(QStringLiteral("1"));
    QVERIFY(program.run_with_shortcut());
    QVERIFY(ui.StatusText->text().startsWith(QStringLiteral("Zakończono: ")));
    program.set(QStringLiteral("ComboBox8"), QString());
    // The handler is called directly here, not through the shortcut, so the refusal and its
    // message have been dealt with when the call returns.
    program.form()->Uruchom1Click();
    QVERIFY(!program.form()->running());
    QCOMPARE(program.dialogs->shown, QStringList{QStringLiteral("warning|Exit|Blędny parametr w Generator liczb!!!")});
    QCOMPARE(ui.StatusText->text(), QStringLiteral("Nie uruchomiono: Blędny parametr w Generator liczb!!!"));
    // The folder is not left locked by the refused run.
    ResultFolderLock after(program.session.result_folder());
    QVERIFY(after.held());
}

void MainWindowTest::traceIsSavedToATextFile()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    program.fill_genetic_algorithm(QStringLiteral("1"));
    QVERIFY(program.run_with_shortcut());
    const QString file = program.folder.filePath(QStringLiteral("slad.txt"));
    // The answer has to be set before the signal is sent, because the dialog is asked and answered
    // within the emit.
    program.dialogs->file_to_save = file;
    // Sends the view's own request signal in place of the user's action, so the test covers the
    // form's part: asking for the name, writing the file and reporting.
    emit ui.Memo1->save_requested();
    QVERIFY(program.dialogs->shown.contains(QStringLiteral("save||")));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    // The number of line ends equals the number of trace lines, so the last line is ended as well
    // and there is no blank line at the end.
    QCOMPARE(static_cast<std::uint64_t>(text.count('\n')), program.trace->line_count());
    // LF alone, as `rcplan run --trace` writes the same lines.
    QCOMPARE(text.count('\r'), 0);
    QVERIFY(text.startsWith(QByteArray::fromStdString(program.trace->line(0) + "\n")));
    QCOMPARE(ui.StatusText->text(), QStringLiteral("Ślad zapisano do pliku ") + file);

    // A file that cannot be created (its folder is a file, whoever runs the test):
    // one report naming the file and the system's reason once; the window stays usable.
    const QString blocked = file + QStringLiteral("/slad.txt");
    program.dialogs->file_to_save = blocked;
    program.dialogs->shown.clear();
    emit ui.Memo1->save_requested();
    // The system's text for ENOTDIR is asked for at run time, as its wording depends on the
    // platform. The outer parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(program.dialogs->shown,
             (QStringList{QStringLiteral("save||"),
                          QStringLiteral("error||Nie można zapisać pliku ") + blocked + QStringLiteral(": ") +
                              QString::fromStdString(std::generic_category().message(ENOTDIR))}));
    // The status bar still names the file that was saved; a failed save must not claim a new one.
    QCOMPARE(ui.StatusText->text(), QStringLiteral("Ślad zapisano do pliku ") + file);
    QVERIFY(f.centralWidget()->isEnabled() && f.menuBar()->isEnabled());
}

void MainWindowTest::inputsAreLockedWhileARunIsBusy()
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
    // The inputs are locked so that they cannot change under a run that has read them. ComboBox2
    // is not listed, since the standard mode has it disabled before the run begins and the check
    // would say nothing about the lock.
    for (QWidget* input : std::initializer_list<QWidget*>{
             ui.Edit1, ui.Edit2, ui.Edit3, ui.Edit4, ui.ComboBox1, ui.ComboBox3, ui.ComboBox8, ui.RadioButton1, ui.Button4,
             ui.Button2, ui.Button3, ui.Button1, ui.Button5})
        QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
    for (QAction* command : {ui.Uruchom1, ui.Algorytm_gen, ui.tabu_search})
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
    // Help, author and exit stay available during a run; leaving in the middle is handled by
    // stopping the worker first, as closingDuringARunStopsItFirst shows.
    QVERIFY(ui.Autor->isEnabled() && ui.Oprogramie->isEnabled() && ui.Exit1->isEnabled());
    // A second Ctrl+R while busy starts nothing.
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    // The window keeps handling events while the worker runs.
    QTRY_VERIFY_WITH_TIMEOUT(ui.ProgressBar1->value() >= 2, 30000);
    ui.Zatrzymaj1->trigger();
    QVERIFY(finished.wait(30000));
    // One signal and one record show that the second Ctrl+R neither started a run in parallel nor
    // queued one for later.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(program.session.history.size(), 1u);
    QVERIFY(ui.Edit1->isEnabled() && ui.ComboBox1->isEnabled() && ui.Uruchom1->isEnabled());
    // ComboBox2 was disabled before the run by the selection mode, so unlocking must leave it as
    // it was.
    QVERIFY(!ui.ComboBox2->isEnabled());
}

void MainWindowTest::loadNetworkFillsTheTraceAndLocksTheSize()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    const std::filesystem::path file = program.session.result_folder() / "siec4.txt";
    program.write_file(file, network_file(4));
    program.dialogs->file_to_open = QString::fromStdString(file.string());
    // A different size is typed in first, so that the later "4" can only come from the file.
    ui.Edit3->setText(QStringLiteral("10"));
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    QCOMPARE(program.dialogs->shown, QStringList{QStringLiteral("open|*.txt|")});
    QCOMPARE(program.dialogs->opened_in, QString::fromStdString(program.session.result_folder().string()));
    // 4 x 4 cells with three values each give 48 lines, one trace line for each line of the file.
    QCOMPARE(program.trace->line_count(), 48u);
    QCOMPARE(program.trace->line(0), std::string("0"));
    QCOMPARE(program.trace->line(4), std::string("2"));
    QCOMPARE(ui.Edit3->text(), QStringLiteral("4"));
    QVERIFY(!ui.Edit3->isEnabled());
    QCOMPARE(ui.Label10->text(), QStringLiteral("Wczytane z pliku"));
    QCOMPARE(program.session.network_size, 4);
    // Row 0, column 1 is cell 0 x 4 + 1 = 1 with weight 2, so the file is read row by row. Reading
    // it by columns would put cell 4 with weight 5 here.
    QCOMPARE(program.session.network.at(0, 1).call_weight, 2);
    QCOMPARE(std::filesystem::current_path(), program.session.start_directory);

    // A run on the loaded network keeps its weights; Edit3 stays locked afterwards.
    program.show();
    program.fill_tabu_search(QStringLiteral("2"));
    // Edit3 is disabled after the load, but text can still be set from code. The value equals the
    // loaded size, so the run goes ahead on the loaded network.
    program.set(QStringLiteral("Edit3"), QStringLiteral("4"));
    QVERIFY(program.run_with_shortcut());
    // The end of a run restores the inputs, but the size belongs to the loaded file and has to
    // stay locked until the network is cleared.
    QVERIFY(!ui.Edit3->isEnabled());
    // Row 3, column 3 is cell 3 x 4 + 3 = 15 with weight 16. A network generated anew for the run
    // would not keep this pattern.
    QCOMPARE(program.session.network.at(3, 3).call_weight, 16);
}

void MainWindowTest::failedLoadChangesNothing()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    // 10 lines give a size of 2, which needs 12 values: the load stops at an empty text.
    const std::filesystem::path file = program.session.result_folder() / "krotki.txt";
    program.write_file(file, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
    program.dialogs->file_to_open = QString::fromStdString(file.string());
    ui.Edit3->setText(QStringLiteral("10"));
    // A line put in beforehand shows that the failed load neither clears the trace nor adds the
    // values it had read up to the fault.
    program.trace->append("przed");
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    QCOMPARE(program.dialogs->shown,
             (QStringList{QStringLiteral("open|*.txt|"), QStringLiteral("error||'' is not a valid integer value")}));
    QCOMPARE(program.trace->line_count(), 1u);
    QCOMPARE(ui.Edit3->text(), QStringLiteral("10"));
    QVERIFY(ui.Edit3->isEnabled());
    QCOMPARE(ui.Label10->text(), QStringLiteral("generowane losowo"));
    // Still 0, the size of a session that has loaded nothing: the size worked out from the short
    // file must not be kept when its values run out.
    QCOMPARE(program.session.network_size, 0);
    QCOMPARE(std::filesystem::current_path(), program.session.start_directory);
}

void MainWindowTest::cancelledLoadChangesNothing()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    program.dialogs->file_to_open.clear();
    // Moves away from the start directory, as a file dialog might. Program has already set the
    // process to that directory, so without this line the last check would hold even if the
    // handler did nothing.
    std::filesystem::current_path("/");
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    QCOMPARE(program.dialogs->shown, QStringList{QStringLiteral("open|*.txt|")});
    QCOMPARE(program.trace->line_count(), 0u);
    QVERIFY(ui.Edit3->isEnabled());
    // The working directory is set back even when the dialog was cancelled.
    QCOMPARE(std::filesystem::current_path(), program.session.start_directory);
}

void MainWindowTest::clearNetworkGoesBackToRandom()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    const std::filesystem::path file = program.session.result_folder() / "siec4.txt";
    program.write_file(file, network_file(4));
    program.dialogs->file_to_open = QString::fromStdString(file.string());
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    // A line is put into the cost pane by hand, so that its clearing can be seen without a run.
    ui.Memo2->setPlainText(QStringLiteral("Populacja nr:1:5"));
    QTest::mouseClick(ui.Button3, Qt::LeftButton);
    QCOMPARE(program.trace->line_count(), 0u);
    QCOMPARE(ui.Memo2->toPlainText(), QString());
    QVERIFY(ui.Edit3->isEnabled());
    // The field is left with one blank, not empty. The next run reads it as " ", and that is the
    // text named in the conversion message below.
    QCOMPARE(ui.Edit3->text(), QStringLiteral(" "));
    QCOMPARE(ui.Label10->text(), QStringLiteral("Generowane losowo"));
    QVERIFY(program.session.random_network);

    // The blank size left behind is refused by the next run; the size kept from the
    // load is in range, so the conversion dialog is the only message.
    program.show();
    program.fill_genetic_algorithm();
    // Filling in the inputs has just written "4" into Edit3, so the blank that clearing left
    // behind must be put back.
    program.set(QStringLiteral("Edit3"), QStringLiteral(" "));
    // Drops the entry of the load dialog, so that the list holds the messages of the run alone.
    program.dialogs->shown.clear();
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!f.running());
    // The row "ga network blank" has the same blank and gets a range warning as well. The
    // difference is the size the session holds: 0 in a new program, which is out of range, but 4
    // after the load here. The run is refused in both cases.
    QCOMPARE(program.dialogs->shown,
             QStringList{QStringLiteral("information||") + QString::fromStdString(not_integer(network_size_conversion, " "))});
}

void MainWindowTest::exitQuestionAnsweredNoKeepsTheProgram()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    QSignalSpy closed(&f, &TForm1::closed);
    program.dialogs->answer_yes = false;
    QTest::keyClick(&f, Qt::Key_W, Qt::ControlModifier);
    // The question has to be asked even though the answer is no; the check of its text also shows
    // that it was asked just once.
    QCOMPARE(program.dialogs->shown, QStringList{QStringLiteral("question|Exit|Czy chcesz wyjsc z programu ?")});
    QVERIFY(f.isVisible());
    QCOMPARE(closed.count(), 0);
}

void MainWindowTest::exitQuestionAnsweredYesCloses()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    QSignalSpy closed(&f, &TForm1::closed);
    program.dialogs->answer_yes = true;
    ui.Exit1->trigger();
    QCOMPARE(program.dialogs->shown, QStringList{QStringLiteral("question|Exit|Czy chcesz wyjsc z programu ?")});
    // With no run going on the form closes within trigger(), so the state can be checked directly,
    // without the waiting that closingDuringARunStopsItFirst needs.
    QVERIFY(!f.isVisible());
    QCOMPARE(closed.count(), 1);
}

void MainWindowTest::authorWindowOpensAndCloses()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    TForm6* author = program.windows->Form6;
    QTest::keyClick(&f, Qt::Key_F2);
    QVERIFY(author->isVisible());
    QCOMPARE(author->pos(), QPoint(261, 165));
    QCOMPARE(author->frameGeometry().size(), QSize(320, 218));  // no frame offscreen
    QCOMPARE(author->Label1->text(), QStringLiteral("Program wykonal:"));
    QCOMPARE(author->Label2->text(), QStringLiteral("Eryk Wardomir"));
    QCOMPARE(author->Label3->text(), QStringLiteral("student V roku informatyki"));
    QCOMPARE(author->Label1->font().pointSize(), 12);
    QCOMPARE(author->Label3->font().pointSize(), 8);
    QCOMPARE(author->Image1->geometry(), QRect(24, 24, 89, 129));
    // Guards against a picture that could not be loaded: the label would keep its geometry and
    // stay blank.
    QVERIFY(!author->Image1->pixmap().isNull());
    // Portrait format, scaled to fit with its proportions kept.
    QVERIFY(author->Image1->pixmap().height() > author->Image1->pixmap().width());
    // The bounds are those of the label, 89 wide and 129 high. Together with the check above they
    // show that the picture is fitted into the frame and not cropped or left at its own size.
    QVERIFY(author->Image1->pixmap().height() <= 129 && author->Image1->pixmap().width() <= 89);
    QTest::mouseClick(author->Button1, Qt::LeftButton);
    QVERIFY(!author->isVisible());
    // Opens the window a second time, now from the menu. Closing it must hide and not delete it,
    // because the pointer taken at the start is still in use.
    ui.Autor->trigger();
    QVERIFY(author->isVisible());
}

void MainWindowTest::helpOpensTheDocumentInTheViewer()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    // Without help/ under the working directory the document is found in the source tree.
    QTest::keyClick(&f, Qt::Key_F1);
    QCOMPARE(program.dialogs->shown, QStringList());
    // The pointer is tested before it is used, so a viewer that was not created fails the test and
    // does not crash it.
    QVERIFY(f.help_viewer() && f.help_viewer()->isVisible());
    QVERIFY(f.help_viewer()->Browser->toPlainText().contains(QStringLiteral("Dane wejściowe i ich zakresy")));
    QCOMPARE(f.help_viewer()->windowTitle(), QStringLiteral("rcplan – pomoc"));
    // The text wraps to the window: no sideways scroll bar at the window's own size.
    QScrollBar* sideways = f.help_viewer()->Browser->horizontalScrollBar();
    // A few pixels of range are tolerated, as long as the bar itself stays hidden.
    QVERIFY(sideways->maximum() <= 2);
    QVERIFY(!sideways->isVisible());

    // One under the working directory comes first; one that cannot be read is reported.
    program.write_file(program.session.start_directory / "help" / "pomoc.html",
                       "<html><head><title>Lokalna</title></head><body>lokalna pomoc</body></html>");
    ui.Oprogramie->trigger();
    QCOMPARE(f.help_viewer()->Browser->toPlainText(), QStringLiteral("lokalna pomoc"));
    QCOMPARE(f.help_viewer()->windowTitle(), QStringLiteral("Lokalna"));
    QVERIFY(!sideways->isVisible());
    QCOMPARE(find_help_file(program.folder.path()),
             QDir(program.folder.path()).filePath(QStringLiteral("help/pomoc.html")));

    // No document anywhere: a clear message, and the program goes on.
    f.help_viewer()->hide();
    // Replaces the search with one that finds nothing. An empty path stands for "not found"; the
    // real search would come upon the file written above.
    f.locate_help = [] { return QString(); };
    QTest::keyClick(&f, Qt::Key_F1);
    QCOMPARE(program.dialogs->shown.size(), 1);
    // Compared by its start, since the list of places searched follows and contains the temporary
    // folder.
    QVERIFY(program.dialogs->shown[0].startsWith(
        QStringLiteral("error||Nie znaleziono pliku pomocy help/pomoc.html.\nSzukano w:\n")));
    QVERIFY(!f.help_viewer()->isVisible());
    QVERIFY(f.isVisible() && ui.Uruchom1->isEnabled());

    // A line that cannot wrap still scrolls sideways.
    program.write_file(program.session.start_directory / "szeroka.html",
                       "<html><body><pre>" + std::string(400, 'x') + "</pre></body></html>");
    f.help_viewer()->show();
    QVERIFY(f.help_viewer()->open(program.folder.filePath(QStringLiteral("szeroka.html"))));
    // The bar shows up once the new text has been laid out, which may take a turn of the event
    // loop, so the check is repeated until it holds.
    QTRY_VERIFY(sideways->isVisible());
    QVERIFY(sideways->maximum() > 100);
}

void MainWindowTest::resultButtonsOpenTheirWindows()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    program.fill_genetic_algorithm(QStringLiteral("2"));
    // The buttons are disabled until a run has ended, and clicks on them would have no effect, so
    // a short run has to come first.
    QVERIFY(program.run_with_shortcut());
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QVERIFY(program.windows->Form3->isVisible());
    QTest::mouseClick(ui.Button5, Qt::LeftButton);
    // Checked right after the click on Button5: an empty list means that the layout window opened
    // without reporting an error.
    QCOMPARE(program.dialogs->shown, QStringList());
    QVERIFY(program.windows->Form2->isVisible());
    // The cost that follows the colon comes from the run and is left out of the comparison.
    QVERIFY(program.windows->Form2->windowTitle().startsWith(QStringLiteral("Koszt optymalnego ukladu: ")));
    QTest::mouseClick(ui.Button6, Qt::LeftButton);
    QVERIFY(program.windows->Form5->isVisible());
}

// Creates the QApplication that widgets need and runs the slots in order of declaration. The
// generated moc file is included below because a class with Q_OBJECT that is defined in a source
// file needs its meta-object code in the same file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
