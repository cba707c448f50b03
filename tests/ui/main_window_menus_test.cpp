// The main window's menus and keys: shortcuts and check marks, the exit question,
// the author window, the help and the result buttons.

#include <QtTest>

#include <QComboBox>
#include <QMenuBar>
#include <QToolBar>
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
#include "ui/program_options.h"
#include "ui/program_windows.h"
#include "ui/trace_view.h"
#include "ui/widget_factories.h"

using namespace rcplan;
using rcplan::testing::Program;

namespace {


} // namespace

// Drives the main window as a user does, by keys, menu actions, buttons and the tool bar, and
// checks which windows open or close and what is reported. Each test builds its own Program, and
// those that press keys or look at visible windows show it first. Questions and errors go to
// program.dialogs, which records each one in shown as kind, title and text joined by bars. Its
// answer_yes must be set before the command that asks, because the answer is needed while that
// command is handled. Tests that need results fill in the inputs and run the program before they
// press a result button.
class MainWindowMenusTest : public QObject {
    Q_OBJECT

private slots:
    // The style is fixed before any window exists, so that text widths and scroll bars do not
    // depend on the desktop.
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }

    void menuHasShortcutsAndCheckMarks_data();
    void menuHasShortcutsAndCheckMarks();
    void exitQuestionAnsweredNoKeepsTheProgram();
    void exitQuestionAnsweredYesCloses();
    void authorWindowOpensAndCloses();
    void helpOpensTheDocumentInTheViewer();
    void resultButtonsOpenTheirWindows();
    void toolBarRunsStopsAndSwitchesTheMethod();
    void escClosesTheAuthorAndHelpWindows();
};

// One row for each command: the title of its menu, its object name, its text, its shortcut and its
// check mark. An empty QKeySequence means that the command must have no shortcut, so one added to
// "Badania…" by mistake is noticed. Only the genetic algorithm is checked, as the method at start.
void MainWindowMenusTest::menuHasShortcutsAndCheckMarks_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("checked");
    QTest::newRow("Uruchom1") << "Program" << "Uruchom1" << "Uruchom" << QKeySequence(Qt::CTRL | Qt::Key_R) << false;
    QTest::newRow("Zatrzymaj1") << "Program" << "Zatrzymaj1" << "Zatrzymaj" << QKeySequence(Qt::Key_Escape) << false;
    QTest::newRow("Badania1") << "Program" << "Badania1" << "Badania…" << QKeySequence() << false;
    QTest::newRow("Exit1") << "Program" << "Exit1" << "Wyjscie" << QKeySequence(Qt::CTRL | Qt::Key_W) << false;
    QTest::newRow("Algorytm_gen") << "Rozwiązanie" << "Algorytm_gen" << "Algorytm genetyczny"
                                  << QKeySequence(Qt::CTRL | Qt::Key_A) << true;
    QTest::newRow("tabu_search") << "Rozwiązanie" << "tabu_search" << "Metoda Tabu Search"
                                 << QKeySequence(Qt::CTRL | Qt::Key_T) << false;
    QTest::newRow("Autor") << "Pomoc" << "Autor" << "Autor" << QKeySequence(Qt::Key_F2) << false;
    QTest::newRow("Oprogramie") << "Pomoc" << "Oprogramie" << "O programie" << QKeySequence(Qt::Key_F1) << false;
}

void MainWindowMenusTest::menuHasShortcutsAndCheckMarks()
{
    QFETCH(QString, menu);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, checked);
    Program program;
    QMenu* owner = nullptr;
    // The menu is found by the title a user sees, so a changed title already fails at the check
    // after the loop.
    for (QMenu* candidate : {program.widgets().Program1, program.widgets().Pomoc1, program.widgets().Pomoc2})
        if (candidate->title() == menu)
            owner = candidate;
    QVERIFY(owner);
    QAction* action = nullptr;
    // Only the actions of that one menu are searched. A command that was moved to another menu
    // counts as missing, even though it still exists in the window.
    for (QAction* candidate : owner->actions())
        if (candidate->objectName() == name)
            action = candidate;
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(action->isChecked(), checked);
    // Separators stand where the menus have them.
    // "Program": Uruchom, Zatrzymaj | Badania…, the defaults | Wyjscie.
    QCOMPARE(program.widgets().Program1->actions().size(), 7);
    QVERIFY(program.widgets().Program1->actions()[2]->isSeparator());
    QCOMPARE(program.widgets().Program1->actions()[3]->objectName(), QStringLiteral("Badania1"));
    QCOMPARE(program.widgets().Program1->actions()[4]->objectName(), QStringLiteral("Ustawienia_domyslne"));
    QVERIFY(program.widgets().Program1->actions()[5]->isSeparator());
    QCOMPARE(program.widgets().Program1->actions()[6]->objectName(), QStringLiteral("Exit1"));
    QVERIFY(program.widgets().Pomoc1->actions()[1]->isSeparator());
    QVERIFY(program.widgets().Pomoc2->actions()[1]->isSeparator());
    QCOMPARE(program.widgets().Pomoc1->objectName(), QStringLiteral("Pomoc1"));
}

// With the answer "no", the question must be asked once and nothing else may happen: the window
// stays visible and closed is not emitted.
void MainWindowMenusTest::exitQuestionAnsweredNoKeepsTheProgram()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    // The spy has to exist before the key is pressed, since it records only the signals emitted
    // after its creation.
    QSignalSpy closed(&f, &TForm1::closed);
    program.dialogs->answer_yes = false;
    QTest::keyClick(&f, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(program.dialogs->shown, QStringList{QStringLiteral("question|Exit|Czy chcesz wyjsc z programu ?")});
    QVERIFY(f.isVisible());
    QCOMPARE(closed.count(), 0);
}

// The counterpart with the answer "yes", this time through the menu action instead of Ctrl+W.
// closed must be emitted exactly once, so a close that is handled twice fails here.
void MainWindowMenusTest::exitQuestionAnsweredYesCloses()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    QSignalSpy closed(&f, &TForm1::closed);
    program.dialogs->answer_yes = true;
    ui.Exit1->trigger();
    QCOMPARE(program.dialogs->shown, QStringList{QStringLiteral("question|Exit|Czy chcesz wyjsc z programu ?")});
    QVERIFY(!f.isVisible());
    QCOMPARE(closed.count(), 1);
}

// Opens the window by its key, checks its look, closes it by its button and opens it again from
// the menu. The same pointer is used throughout, so closing must only hide the window and not
// delete it.
void MainWindowMenusTest::authorWindowOpensAndCloses()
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
    QVERIFY(!author->Image1->pixmap().isNull());
    // Portrait format, scaled to fit with its proportions kept.
    QVERIFY(author->Image1->pixmap().height() > author->Image1->pixmap().width());
    // The limits are the size of Image1, 89 by 129. A picture that keeps its proportions usually
    // fills one side only, so the check asks for at most, not for equal.
    QVERIFY(author->Image1->pixmap().height() <= 129 && author->Image1->pixmap().width() <= 89);
    QTest::mouseClick(author->Button1, Qt::LeftButton);
    QVERIFY(!author->isVisible());
    ui.Autor->trigger();
    QVERIFY(author->isVisible());
}

// Goes through four cases in one window: the document from the source tree, a local one that takes
// its place, none at all, and a document too wide for the viewer. The order matters, because later
// steps rely on the viewer that the first one creates.
void MainWindowMenusTest::helpOpensTheDocumentInTheViewer()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    // Without help/ under the working directory the document is found in the source tree.
    QTest::keyClick(&f, Qt::Key_F1);
    QCOMPARE(program.dialogs->shown, QStringList());
    // The pointer is tested before it is used, so a viewer that was not created fails the check
    // instead of crashing the test.
    QVERIFY(f.help_viewer() && f.help_viewer()->isVisible());
    QVERIFY(f.help_viewer()->Browser->toPlainText().contains(QStringLiteral("Dane wejściowe i ich zakresy")));
    QCOMPARE(f.help_viewer()->windowTitle(), QStringLiteral("rcplan – pomoc"));
    // The text wraps to the window: no sideways scroll bar at the window's own size.
    QScrollBar* sideways = f.help_viewer()->Browser->horizontalScrollBar();
    // A range of up to two pixels is let through as rounding in the layout; the bar itself must be
    // hidden all the same.
    QVERIFY(sideways->maximum() <= 2);
    QVERIFY(!sideways->isVisible());

    // One under the working directory comes first; one that cannot be read is reported.
    program.write_file(program.session.start_directory / "help" / "pomoc.html",
                       "<html><head><title>Lokalna</title></head><body>lokalna pomoc</body></html>");
    // The viewer is still open from the first step and must load the new document in place. Its
    // caption now comes from the document's title element.
    ui.Oprogramie->trigger();
    QCOMPARE(f.help_viewer()->Browser->toPlainText(), QStringLiteral("lokalna pomoc"));
    QCOMPARE(f.help_viewer()->windowTitle(), QStringLiteral("Lokalna"));
    QVERIFY(!sideways->isVisible());
    QCOMPARE(find_help_file(program.folder.path()),
             QDir(program.folder.path()).filePath(QStringLiteral("help/pomoc.html")));

    // No document anywhere: a clear message, and the program goes on.
    f.help_viewer()->hide();
    // The search is replaced by one that finds nothing, because the real one would still reach the
    // local file written above. The viewer was hidden just before, so the check below can tell
    // that a failed search does not bring it back.
    f.locate_help = [] { return QString(); };
    QTest::keyClick(&f, Qt::Key_F1);
    // No message has been recorded up to here, so a size of 1 means that this key press caused
    // exactly one.
    QCOMPARE(program.dialogs->shown.size(), 1);
    // Searched, each place once: the working folder, the program's folder and the three
    // above it, the installed data folder beside the program's, the source tree.
    QStringList places{program.folder.filePath(QStringLiteral("help/pomoc.html"))};
    // Builds the expected places in the order of the search. cleanPath resolves the steps upwards:
    // for a program in /a/b/c, "/.." gives /a/b/help/pomoc.html.
    for (const char* up : {"", "/..", "/../..", "/../../.."})
        places << QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1String(up) +
                                  QStringLiteral("/help/pomoc.html"));
    places << QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/rcplan/help/pomoc.html"));
    places << QDir::cleanPath(QStringLiteral(RCPLAN_TEST_DATA_DIR "/../../../help/pomoc.html"));
    // When the program is built inside the source tree, one of the folders above it can be the
    // source tree itself. removeDuplicates keeps the first of two equal places, which matches a
    // message that names each place once.
    places.removeDuplicates();
    QCOMPARE(program.dialogs->shown[0], QStringLiteral("error||Nie znaleziono pliku pomocy help/pomoc.html.\nSzukano w:\n") +
                                            places.join(QLatin1Char('\n')));
    QVERIFY(!f.help_viewer()->isVisible());
    QVERIFY(f.isVisible() && ui.Uruchom1->isEnabled());

    // A line that cannot wrap still scrolls sideways.
    program.write_file(program.session.start_directory / "szeroka.html",
                       "<html><body><pre>" + std::string(400, 'x') + "</pre></body></html>");
    // The viewer is still hidden from the step before, and a scroll bar in a hidden window never
    // counts as visible, so the window has to be shown again.
    f.help_viewer()->show();
    QVERIFY(f.help_viewer()->open(program.folder.filePath(QStringLiteral("szeroka.html"))));
    // The bar may appear only after the layout has been worked out in the event loop. QTRY_VERIFY
    // keeps handling events and asks again until the condition holds or its time runs out.
    QTRY_VERIFY(sideways->isVisible());
    // The 400 letters offer no place to break, so the range must be far beyond the two pixels
    // tolerated for wrapped text.
    QVERIFY(sideways->maximum() > 100);
}

// The result buttons are disabled in a new window, so a short run has to finish first; without it
// the clicks would have no effect.
void MainWindowMenusTest::resultButtonsOpenTheirWindows()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    program.fill_genetic_algorithm(QStringLiteral("2"));
    QVERIFY(program.run_with_shortcut());
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QVERIFY(program.windows->Form3->isVisible());
    QTest::mouseClick(ui.Button5, Qt::LeftButton);
    QCOMPARE(program.dialogs->shown, QStringList());
    QVERIFY(program.windows->Form2->isVisible());
    // Only the start of the caption is compared, because the cost that follows depends on the run.
    QVERIFY(program.windows->Form2->windowTitle().startsWith(QStringLiteral("Koszt optymalnego ukladu: ")));
    QTest::mouseClick(ui.Button6, Qt::LeftButton);
    QVERIFY(program.windows->Form5->isVisible());
}

// The macro needs only the class declaration, so two of the tests can be defined after it. The
// .moc file still comes last.
QTEST_MAIN(MainWindowMenusTest)
// The tool bar's "Uruchom" and "Zatrzymaj" are the menu's commands; its method
// switch and the menu's check marks follow each other, and a run locks the switch.
void MainWindowMenusTest::toolBarRunsStopsAndSwitchesTheMethod()
{
    Program program;
    program.show();
    TForm1* form = program.form();
    auto* bar = form->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    QVERIFY(bar && bar->isVisible());
    // The bar has to hold the very same action objects as the menu, not copies. That is why
    // enabling or disabling a command once is enough for both places.
    QVERIFY(bar->actions().contains(program.widgets().Uruchom1));
    QVERIFY(bar->actions().contains(form->findChild<QAction*>(QStringLiteral("Zatrzymaj1"))));
    // The same size as without regard to the tool bar: the bar adds to the window and takes no
    // room from the controls.
    QCOMPARE(form->centralWidget()->size(), QSize(609, 417));
    auto* method = form->findChild<QComboBox*>(QStringLiteral("MethodSwitch"));
    // The entries stand for the genetic algorithm at 0, tabu search at 1 and the solver at 2; the
    // indexes used below rely on this order.
    QCOMPARE(method->count(), 3);
    QCOMPARE(method->currentText(), QStringLiteral("Algorytm genetyczny"));

    method->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. The
    // test emits it itself to act as that choice.
    emit method->activated(1);
    QVERIFY(program.widgets().tabu_search->isChecked());
    QVERIFY(!program.widgets().Algorytm_gen->isChecked());
    QCOMPARE(program.find<QLabel>("Label7")->text(), QStringLiteral("Ilosc wykonan TS:"));
    method->setCurrentIndex(2);
    emit method->activated(2);
    QVERIFY(form->read_controls().solver_checked);
    // Now the other direction: the menu's handlers are called and the switch has to follow, first
    // to 0 and then to 1.
    form->Algorytm_genClick();
    QCOMPARE(method->currentIndex(), 0);
    form->tabu_searchClick();
    QCOMPARE(method->currentIndex(), 1);

    // During a run the switch is locked with the menu; "Zatrzymaj" is there to press.
    program.fill_genetic_algorithm(QStringLiteral("400"));
    program.set(QStringLiteral("Edit3"), QStringLiteral("30"));
    // The switch stood at 1, so filling in the inputs must have brought the genetic algorithm
    // back.
    QCOMPARE(method->currentIndex(), 0);
    // Created before the run starts, so that its end cannot go unnoticed. The checks after the
    // start need the run to be still under way, which is why it is given more work than the one in
    // the result buttons test.
    QSignalSpy finished(form, &TForm1::run_finished);
    form->Uruchom1Click();
    QVERIFY(form->running());
    QVERIFY(!method->isEnabled());
    QVERIFY(!program.widgets().Uruchom1->isEnabled());
    auto* stop = form->findChild<QAction*>(QStringLiteral("Zatrzymaj1"));
    QVERIFY(stop->isEnabled());
    stop->trigger();
    // wait returns false when the signal came before it was called; the count covers that case.
    // The limit is 60 seconds, and finished must have been emitted before the unlocked controls
    // are checked.
    QVERIFY(finished.wait(60000) || finished.count() == 1);
    QVERIFY(method->isEnabled());
    QVERIFY(!stop->isEnabled());
    // The status bar says what the trace takes, and its limit.
    auto* trace_size = program.find<QLabel>("TraceSize");
    QVERIFY2(trace_size->text().startsWith(QStringLiteral("Ślad: ")) && !trace_size->text().startsWith(QStringLiteral("Ślad: 0 kB")),
             qPrintable(trace_size->text()));
    // The decimal sign depends on the locale, so the limit is accepted with a comma or with a
    // point.
    QVERIFY(trace_size->toolTip().contains(QStringLiteral("256,0 MB")) || trace_size->toolTip().contains(QStringLiteral("256.0 MB")));
    // The whole text must fit inside the label, or the status bar would cut the size off.
    QVERIFY(trace_size->fontMetrics().horizontalAdvance(trace_size->text()) <= trace_size->contentsRect().width());
}

// Esc closes the author window and the help as their "Zamknij" does; the author
// window names the program's version; --help names the program.
void MainWindowMenusTest::escClosesTheAuthorAndHelpWindows()
{
    Program program;
    program.show();
    TForm1* form = program.form();
    form->AutorClick();
    TForm6* author = program.windows->Form6;
    QVERIFY(author->isVisible());
    // The expected version comes from the build as a macro, so it need not be edited here for a
    // new one.
    QVERIFY(author->findChild<QLabel*>(QStringLiteral("Version"))->text().contains(QStringLiteral(RCPLAN_TEST_VERSION)));
    QTest::keyClick(author, Qt::Key_Escape);
    QVERIFY(!author->isVisible());
    form->OprogramieClick();
    HelpViewer* help = form->help_viewer();
    QVERIFY(help && help->isVisible());
    // The key goes to the text pane inside the window, where the focus is while reading, and not
    // to the window itself. Esc must work from there too.
    QTest::keyClick(help->Browser, Qt::Key_Escape);
    QVERIFY(!help->isVisible());
    // Takes the first line of the usage text, and from it the second word, since section counts
    // from 0. That word must be the program's name.
    const QString usage = program_options_help().section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(usage.section(QLatin1Char(' '), 1, 1) == QStringLiteral("rcplan-gui"), qPrintable(usage));
}

#include "main_window_menus_test.moc"
