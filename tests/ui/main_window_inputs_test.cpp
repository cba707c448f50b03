// The main window at start: its windows, controls, lists and colours, and the
// switches between the methods' inputs.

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
using rcplan::testing::Program;

namespace {

// Checks the main window of a freshly built Program: its captions, geometry, list items and
// colours at start, then how its inputs are enabled and coloured when the method or the selection
// mode changes. Every check runs on a Program built inside its own test function, so a test starts
// from a window that no other test has touched. Controls are reached by object name through find
// or as members of MainWidgets, and the switches are driven through the real menu actions and
// button clicks. Colours are read through colour_of and compared with the named colours that the
// window's code uses too.
QColor colour_of(const QWidget* widget)
{
    return control_colour(widget);
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot whose name ends in _data
// is not a test itself: it fills the table for the slot of the same name, which then runs once for
// each row. A new test must be declared in this section, or it is not called.
class MainWindowInputsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test builds a window. The room a combo box leaves for its text
    // depends on the style, so a fixed style keeps the pixel checks below from following the
    // desktop the tests run on.
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }

    void windowsAreCreatedHiddenWithTheirCaptions();
    void initialControls_data();
    void initialControls();
    void initialListsHaveTheirItemsAndNoChoice_data();
    void initialListsHaveTheirItemsAndNoChoice();
    void initialEditabilityAndColours();
    void tabuSearchSwitchFollowsItsTable();
    void geneticAlgorithmSwitchFollowsItsTable();
    void switchingEdgeCases_data();
    void switchingEdgeCases();
    void wybierzToggledTwiceRestoresTheMode();
    void ctrlAInAnEditFieldSwitchesTheMethod();
};

// The window is deliberately not shown here: calling program.show() first would break the
// visibility check.
void MainWindowInputsTest::windowsAreCreatedHiddenWithTheirCaptions()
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
    // The list's type is spelled out because the windows are pointers to different classes, from
    // which a plain braced list could not deduce one element type. Form2 is only checked for being
    // hidden; its caption is not compared here.
    for (QWidget* window : std::initializer_list<QWidget*>{w.Form1, w.Form2, w.Form3, w.Form4, w.Form5, w.Form6})
        QVERIFY(!window->isVisible());
    QCOMPARE(w.Form1->pos(), QPoint(106, 55));
    // The size is taken from the central widget, which leaves out the menu bar, the tool bar and
    // the status bar; their heights may change without touching this check.
    QCOMPARE(w.Form1->centralWidget()->size(), QSize(609, 417));
    // The creation of the main window remembers the working directory.
    QCOMPARE(program.session.start_directory, std::filesystem::path(program.folder.path().toStdString()));
}

// One row for each control: its object name, the text it shows, its place and whether it can be
// used. A width or height of 0 in a row that gives the other one leaves just that side unchecked:
// QRect(224, 88, 0, 25) for RadioButton1 compares the position and the height of 25, but not the
// width.
void MainWindowInputsTest::initialControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");  // an empty size: not checked
    QTest::addColumn<bool>("enabled");

    // The control's name serves twice, as the row's label in the test's output and as the key for
    // finding the widget, so a failure names the control at fault.
    auto row = [](const char* name, const QString& text, QRect geometry, bool enabled) {
        QTest::newRow(name) << QString::fromLatin1(name) << text << geometry << enabled;
    };
    // A default QRect is null, and initialControls compares no geometry for a null rectangle. Rows
    // that use it check only the text and the enabled state.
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
    // These three buttons open windows with results. No run has taken place in a new window, so
    // they are expected to be disabled.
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
    // Label13 names the selection mode in force. A click on Button4 changes it, and the switching
    // tests below read it to tell the modes apart.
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

// Finds the control as a plain QWidget, since the rows mix several classes, and then reads its
// text in the way its real class offers.
void MainWindowInputsTest::initialControls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QFETCH(bool, enabled);
    Program program;
    auto* widget = program.find<QWidget>(name);
    // QVERIFY leaves the test function when it fails, so a missing control ends the row here and
    // the null pointer is not used below.
    QVERIFY(widget);
    QString shown;
    // QAbstractButton covers push buttons and radio buttons alike, and a group box gives its
    // title. For a class outside this chain, shown stays empty, so a row that expects text would
    // fail; a new kind of control needs its own branch.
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
    if (!geometry.isNull()) {
        QCOMPARE(widget->pos(), geometry.topLeft());
        // A width of 0 means that the row does not fix it. GroupBox1 with 201 by 305 has both
        // sides compared, while a radio button with 0 by 25 has only its height compared.
        if (geometry.width() > 0)
            QCOMPARE(widget->width(), geometry.width());
        if (geometry.height() > 0)
            QCOMPARE(widget->height(), geometry.height());
    }
    // For Memo1 an empty pane is not enough: the trace behind program.trace must count no lines
    // either.
    if (name == QStringLiteral("Memo1"))
        QCOMPARE(program.trace->line_count(), 0u);
}

// The lists are compared as a whole, so the order of the items counts as well as their texts:
// ComboBox1 has to run from 100 down to 10, ComboBox6 from 3 up to 12. ComboBox4 to ComboBox7 are
// disabled at start because they belong to tabu search, and ComboBox2 because it belongs to the
// elite mode.
void MainWindowInputsTest::initialListsHaveTheirItemsAndNoChoice_data()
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
    // The space at the end of the first item is part of the text that is compared; trimming it on
    // one side alone makes the row fail.
    QTest::newRow("ComboBox8") << "ComboBox8" << QStringList{"bez ziarna ", "z ziarnem"} << QRect(8, 16, 97, 21)
                               << true;
}

void MainWindowInputsTest::initialListsHaveTheirItemsAndNoChoice()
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
    // A combo box normally takes its first item as the current one when it is filled. An index of
    // -1 therefore needs the choice to be cleared after the items are added.
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->currentText(), QString());
    QCOMPARE(list->geometry(), geometry);
    QCOMPARE(list->isEnabled(), enabled);
    // Every chosen item shows whole in the room the style draws it in (a pixel of
    // margin each side), the operator's too at the designed width.
    QStyleOptionComboBox option;
    // initFrom copies the list's size, state, font and palette into the option, so the style
    // computes the text field for this very list. This works although the window is not shown.
    option.initFrom(list);
    option.subControls = QStyle::SC_All;
    const QRect text_room =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    // Two pixels are taken off for the margins, one on each side: a text field 50 pixels wide
    // admits an item of up to 48. On failure the message gives the item and the width of the
    // field.
    for (const QString& item : items)
        QVERIFY2(list->fontMetrics().horizontalAdvance(item) <= text_room.width() - 2,
                 qPrintable(item + QStringLiteral(": ") + QString::number(text_room.width())));
}

// Covers the start state that the two tables above leave out: the chosen radio button, the
// colours, the bold labels, the scroll bars and the bars at the window's edge.
void MainWindowInputsTest::initialEditabilityAndColours()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    QVERIFY(ui.RadioButton1->isChecked());
    QVERIFY(!ui.RadioButton2->isChecked() && !ui.RadioButton3->isChecked());
    // The genetic algorithm is the method at start, so the four lists of tabu search begin in the
    // menu colour as well as disabled.
    for (QComboBox* list : {ui.ComboBox4, ui.ComboBox5, ui.ComboBox6, ui.ComboBox7})
        QCOMPARE(colour_of(list), colours::menu);
    QCOMPARE(colour_of(ui.ComboBox1), colours::highlight_text);
    for (QLineEdit* edit : {ui.Edit1, ui.Edit2, ui.Edit3, ui.Edit4})
        QCOMPARE(colour_of(edit), colours::white);
    QCOMPARE(f.centralWidget()->palette().color(QPalette::Window), colours::window);
    // The pane's colour is looked up under the ToolTipBase role of its palette, not under the role
    // of an ordinary text background.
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
    // isVisible would be false for every child here, because the window itself has not been shown.
    // isVisibleTo asks whether the bar would appear once the window does, so a bar that was hidden
    // on its own is still found out.
    QVERIFY(ui.StatusBar1->isVisibleTo(&f));
    QVERIFY(ui.ProgressBar1->isVisibleTo(&f));
}

// Triggers the menu action and goes through everything the switch touches: three labels, both
// check marks, the inputs of the genetic algorithm that go off, and the lists of tabu search that
// come on.
void MainWindowInputsTest::tabuSearchSwitchFollowsItsTable()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    ui.tabu_search->trigger();
    QCOMPARE(ui.Label7->text(), QStringLiteral("Ilosc wykonan TS:"));
    QCOMPARE(ui.Label4->text(), QStringLiteral("Krok TS:"));
    QCOMPARE(ui.Label11->text(), QStringLiteral("Minimalny koszt w sasiedztwie:"));
    QVERIFY(ui.tabu_search->isChecked());
    QVERIFY(!ui.Algorytm_gen->isChecked());
    // Disabling and colouring are checked separately, since an input can be disabled and still
    // white. ComboBox2 shows this: it is disabled from the start, and the switch still has to turn
    // it to the menu colour.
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
    // Button4 changes the selection mode, which belongs to the genetic algorithm, so it cannot be
    // pressed under tabu search.
    QVERIFY(!ui.Button4->isEnabled());
    // Shared inputs are left alone.
    QVERIFY(ui.Edit3->isEnabled() && ui.Edit4->isEnabled() && ui.ComboBox8->isEnabled());
}

// Goes to tabu search first, because the window starts with the genetic algorithm; without that
// step the checks could pass with a switch that does nothing.
void MainWindowInputsTest::geneticAlgorithmSwitchFollowsItsTable()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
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
    // ComboBox2 gets its white colour back but stays disabled: the colour follows the method, the
    // enabled state follows the selection mode.
    QVERIFY(!ui.ComboBox2->isEnabled());
    QCOMPARE(colour_of(ui.ComboBox2), colours::white);
    QCOMPARE(colour_of(ui.ComboBox3), colours::white);
    for (QComboBox* list : {ui.ComboBox4, ui.ComboBox5, ui.ComboBox6, ui.ComboBox7}) {
        QVERIFY2(!list->isEnabled(), qPrintable(list->objectName()));
        QCOMPARE(colour_of(list), colours::menu);
    }
}

// Each row is one path through the switches, with the state expected at its end. The states in
// between are not checked.
void MainWindowInputsTest::switchingEdgeCases_data()
{
    // A sequence of steps: "tabu", "ga", "wybierz", "calosc", "zbior"; then the
    // expected state of ComboBox2, ComboBox3 and ComboBox6 as "enabled/colour".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("combo2");
    QTest::addColumn<QString>("combo3");
    QTest::addColumn<QString>("combo6");
    QTest::addColumn<QString>("mode");
    // The switch to tabu search enables ComboBox6, and choosing "calosc" in ComboBox5 then turns
    // it off and grey.
    QTest::newRow("tabu, then calosc disables the set size") << QStringList{"tabu", "calosc"} << "off/menu"
                                                             << "off/menu" << "off/menu" << "standardowy";
    // The choice in ComboBox5 has to outlast the visit to the genetic algorithm: the second "tabu"
    // finds "calosc" still chosen and must leave ComboBox6 off. The next row is its counterpart,
    // where "zbior" brings ComboBox6 back on and white.
    QTest::newRow("tabu with calosc already chosen") << QStringList{"tabu", "calosc", "ga", "tabu"} << "off/menu"
                                                     << "off/menu" << "off/menu" << "standardowy";
    QTest::newRow("tabu with zbior chosen") << QStringList{"tabu", "zbior", "ga", "tabu"} << "off/menu" << "off/menu"
                                            << "on/white" << "standardowy";
    QTest::newRow("zbior, then calosc") << QStringList{"tabu", "zbior", "calosc"} << "off/menu" << "off/menu"
                                        << "off/menu" << "standardowy";
    // "wybierz" turns the elite mode on, "tabu" disables both lists and greys them, and "ga" has
    // to restore them by the mode: ComboBox2 on, ComboBox3 off, both white. A switch that always
    // restored the standard mode would end with the two states swapped.
    QTest::newRow("back to ga in elite mode") << QStringList{"wybierz", "tabu", "ga"} << "on/white" << "off/white"
                                              << "off/menu" << "z elity";
    QTest::newRow("elite mode keeps its lists through switching")
        << QStringList{"wybierz"} << "on/white" << "off/white" << "off/menu" << "z elity";
    // The genetic algorithm is already the method at start, so both steps choose what is chosen.
    // The expected values are those of a new window, where ComboBox2 is disabled yet white.
    QTest::newRow("same method again changes nothing")
        << QStringList{"ga", "ga"} << "off/white" << "on/white" << "off/menu" << "standardowy";
}

void MainWindowInputsTest::switchingEdgeCases()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, combo2);
    QFETCH(QString, combo3);
    QFETCH(QString, combo6);
    QFETCH(QString, mode);
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    // A step that is none of the three names is taken as an item of ComboBox5, so a new kind of
    // step needs a branch before the last one. "wybierz" works only while the genetic algorithm is
    // chosen, as Button4 is disabled under tabu search and a disabled button ignores clicks.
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
    // Joins both properties into one text such as "off/menu", so a failed comparison shows them
    // together. A colour other than the two named ones appears by its hexadecimal name and cannot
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

// Checks the label, the session's selection mode and the two lists after each click, since all of
// them have to change together. The first click leads to the elite mode, the second back to the
// standard one.
void MainWindowInputsTest::wybierzToggledTwiceRestoresTheMode()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    QTest::mouseClick(ui.Button4, Qt::LeftButton);
    QCOMPARE(ui.Label13->text(), QStringLiteral("z elity"));
    QCOMPARE(program.session.selection_mode, ga::SelectionMode::elite);
    QVERIFY(ui.ComboBox2->isEnabled());
    QVERIFY(!ui.ComboBox3->isEnabled());
    QTest::mouseClick(ui.Button4, Qt::LeftButton);
    QCOMPARE(ui.Label13->text(), QStringLiteral("standardowy"));
    QCOMPARE(program.session.selection_mode, ga::SelectionMode::standard);
    QVERIFY(!ui.ComboBox2->isEnabled());
    QVERIFY(ui.ComboBox3->isEnabled());
    // Colours are not this handler's business.
    QCOMPARE(colour_of(ui.ComboBox2), colours::white);
}

// An edit field with the focus normally keeps Ctrl+A for itself, to select its text. Here the
// menu's shortcut has to win even then.
void MainWindowInputsTest::ctrlAInAnEditFieldSwitchesTheMethod()
{
    Program program;
    // Keyboard focus and window shortcuts need a window that is on screen, so this test shows it,
    // unlike the others in this class.
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    // Tabu search is chosen first so that Ctrl+A has something to change; the genetic algorithm is
    // already checked at start.
    QTest::keyClick(&f, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(ui.tabu_search->isChecked());
    ui.Edit4->setFocus();
    ui.Edit4->setText(QStringLiteral("12"));
    QTest::keyClick(ui.Edit4, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(ui.Algorytm_gen->isChecked());
    // The field's text must come through the key press unchanged.
    QCOMPARE(ui.Edit4->text(), QStringLiteral("12"));
}

// Supplies main with a QApplication and runs the class. The .moc file has to be included after it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MainWindowInputsTest)
#include "main_window_inputs_test.moc"
