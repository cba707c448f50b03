// The main window's inputs say what they set and what they accept.

#include <QtTest>

#include <QAbstractSpinBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

#include "control/run_command.h"
#include "control/session.h"
#include "control/solve_run.h"
#include "experiment/trace_store.h"
#include "tests/support/recording_display.h"
#include "tests/support/recording_window.h"
#include "tests/ui/main_widgets.h"
#include "tests/ui/test_program.h"
#include "ui/main_window.h"
#include "ui/cost_chart_window.h"
#include "ui/history_window.h"
#include "ui/studies_window.h"
#include "ui/program_windows.h"

using namespace rcplan;

namespace {

using testing::Program;

} // namespace

// The programs here are made with a decimal separator, point or comma, and the tooltips are
// expected in Polish. The tests look at the texts from three sides: that they exist, that they
// read as expected, and that the ranges they name agree with what begin_run accepts.
class MainTooltipsTest : public QObject {
    Q_OBJECT

private slots:
    void everyInputHasTooltip();
    void everyHistoryFieldHasTooltip();
    void everyButtonAndCommandSaysWhatItDoes();
    void tooltips_data();
    void tooltips();
    void listsNameTheirItems();
    void tooltipsDoNotChangeWithTheMethod();
    void tooltipRangesAreWhatTheChecksAccept_data();
    void tooltipRangesAreWhatTheChecksAccept();
};

// Inputs are collected by widget type and not from a list of names, so an input added later
// without a tooltip fails here by itself.
void MainTooltipsTest::everyInputHasTooltip()
{
    const Program program('.');
    const TForm1& form = *program.windows->Form1;
    QList<QWidget*> inputs;
    for (QLineEdit* edit : form.findChildren<QLineEdit*>())
        inputs << edit;
    for (QComboBox* list : form.findChildren<QComboBox*>())
        inputs << list;
    for (QRadioButton* radio : form.findChildren<QRadioButton*>())
        inputs << radio;
    for (QAbstractSpinBox* spin : form.findChildren<QAbstractSpinBox*>())
        inputs << spin;
    // Four edits, eight lists and three radio buttons are the least to expect; without this floor
    // an empty search would pass the loop below.
    QVERIFY(inputs.size() >= 4 + 8 + 3);
    for (const QWidget* input : inputs)
        QVERIFY2(!input->toolTip().trimmed().isEmpty(), qPrintable(input->objectName()));
}

void MainTooltipsTest::everyHistoryFieldHasTooltip()
{
    const Program program('.');
    const QWidget& history = *program.windows->Form5;
    QList<QWidget*> fields;
    for (QLineEdit* edit : history.findChildren<QLineEdit*>())
        fields << edit;
    for (QPlainTextEdit* pane : history.findChildren<QPlainTextEdit*>())
        fields << pane;
    // The same guard as for the main window: the loop proves nothing unless the fields were found.
    QVERIFY(fields.size() >= 19);
    for (const QWidget* field : fields)
        QVERIFY2(!field->toolTip().trimmed().isEmpty(), qPrintable(field->objectName()));
}

// Every button of the main window, the chart, the history and the studies window,
// and the menu's run commands, which the menu shows on pointing.
void MainTooltipsTest::everyButtonAndCommandSaysWhatItDoes()
{
    Program program('.');
    TForm1& form = *program.windows->Form1;
    QList<QPushButton*> buttons = form.findChildren<QPushButton*>();
    // An exact count, taken while the list holds the main window's buttons alone. Adding a button
    // to that window means changing this number.
    QCOMPARE(buttons.size(), 6);
    buttons << program.windows->Form3->findChildren<QPushButton*>() << program.windows->Form5->findChildren<QPushButton*>()
            << form.studies_window()->findChildren<QPushButton*>();
    // The least for the main window, the chart, the history and the studies window, in that order.
    QVERIFY(buttons.size() >= 6 + 4 + 5 + 2);
    QSet<QString> tips;
    for (const QPushButton* button : buttons) {
        // Button names repeat between windows (Button4 is in the main window, the chart and the
        // history), so a failure message needs the window's name too.
        const QString where = button->window()->objectName() + QLatin1Char('.') + button->objectName();
        QVERIFY2(!button->toolTip().trimmed().isEmpty(), qPrintable(where));
        QVERIFY2(button->toolTip() != button->text(), qPrintable(where));
        // The window's name is part of the key, so two windows may share a tooltip. A repeat
        // within one window adds nothing to the set and leaves it smaller than the list of
        // buttons.
        tips.insert(button->window()->objectName() + button->toolTip());
    }
    QCOMPARE(tips.size(), buttons.size());  // no two buttons of a window say the same
    const testing::MainWidgets w(form);
    // A QMenu does not show the tooltips of its actions unless this property is switched on.
    QVERIFY(w.Program1->toolTipsVisible());
    // An action without a tooltip of its own returns one made from its text, so a non-empty result
    // alone would not show that one was set.
    for (const QAction* command : {w.Uruchom1, w.Zatrzymaj1})
        QVERIFY2(!command->toolTip().isEmpty() && command->toolTip() != command->text(),
                 qPrintable(command->objectName()));
}

void MainTooltipsTest::tooltips_data()
{
    // The separator is a column because it is fixed when the program is made, so each row builds
    // its own.
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tip");
    QTest::newRow("network size") << '.' << "Edit3" << QStringLiteral("Rozmiar sieci: liczba całkowita od 4 do 100");
    QTest::newRow("iterations")
        << '.' << "Edit4"
        << QStringLiteral("Ilość wykonań (pokolenia algorytmu genetycznego lub kroki metody Tabu Search): "
                          "liczba całkowita od 1 do 500");
    QTest::newRow("crossover, point")
        << '.' << "Edit1"
        << QStringLiteral("Prawdopodobieństwo krzyżowania (algorytm genetyczny): liczba większa od 0 "
                          "i nie większa od 1, np. 0.8");
    // Differs from the row before only in the example at the end, "0,8" for "0.8": the tooltip has
    // to show the number as the user must type it.
    QTest::newRow("crossover, comma")
        << ',' << "Edit1"
        << QStringLiteral("Prawdopodobieństwo krzyżowania (algorytm genetyczny): liczba większa od 0 "
                          "i nie większa od 1, np. 0,8");
    QTest::newRow("mutation, comma")
        << ',' << "Edit2"
        << QStringLiteral("Prawdopodobieństwo mutacji (algorytm genetyczny): liczba większa od 0 "
                          "i nie większa od 1, np. 0,01");
    QTest::newRow("population") << '.' << "ComboBox1"
                                << QStringLiteral("Wielkość populacji (algorytm genetyczny): od 10 do 100 "
                                                  "chromosomów, co 10");
    QTest::newRow("operator") << '.' << "ComboBox4"
                              << QStringLiteral("Operator sąsiedztwa (Tabu Search): „1 komórka” – ruch przełącza "
                                                "jedną komórkę lub „2 komórki” – ruch przełącza parę komórek");
    QTest::newRow("tabu interval") << '.' << "ComboBox7"
                                   << QStringLiteral("Interwał czasowy (Tabu Search): po ilu krokach wykonany ruch "
                                                     "przestaje być zakazany, od 2 do 10");
    QTest::newRow("elite percent") << '.' << "ComboBox3"
                                   << QStringLiteral("Ilość elity (tryb selekcji „standardowy”): od 0 do 10 % "
                                                     "populacji");
    QTest::newRow("tournament") << '.' << "RadioButton3"
                                << QStringLiteral("Metoda selekcji algorytmu genetycznego: turniejowa");
    QTest::newRow("selection mode button")
        << '.' << "Button4"
        << QStringLiteral("Przełącza tryb selekcji algorytmu genetycznego: „standardowy” lub „z elity”");
    QTest::newRow("chart button")
        << '.' << "Button1"
        << QStringLiteral("Pokazuje wykres kosztów ostatniego przebiegu; rozwiązania najlepszego także w jego trakcie");
}

void MainTooltipsTest::tooltips()
{
    QFETCH(char, separator);
    QFETCH(QString, control);
    QFETCH(QString, tip);
    const Program program(separator);
    // Looked up as a plain QWidget, so that one test serves edits, lists, radio buttons and push
    // buttons.
    const auto* input = program.windows->Form1->findChild<QWidget*>(control);
    QVERIFY(input);
    QCOMPARE(input->toolTip(), tip);
}

void MainTooltipsTest::listsNameTheirItems()
{
    // A list's tooltip names its first and its last item, so the range it shows
    // is the range it offers.
    const Program program('.');
    const testing::MainWidgets w(*program.windows->Form1);
    for (const QComboBox* list : {w.ComboBox1, w.ComboBox2, w.ComboBox3, w.ComboBox4, w.ComboBox5, w.ComboBox6,
                                  w.ComboBox7, w.ComboBox8}) {
        // With one item the first and the last would be the same, and the text would name no
        // range.
        QVERIFY(list->count() > 1);
        // Items are trimmed because padding in a list is no part of the value. For the tabu
        // interval the tooltip has to contain both "2" and "10".
        for (const QString& item : {list->itemText(0), list->itemText(list->count() - 1)})
            QVERIFY2(list->toolTip().contains(item.trimmed()),
                     qPrintable(list->objectName() + QStringLiteral(": ") + item));
    }
}

void MainTooltipsTest::tooltipsDoNotChangeWithTheMethod()
{
    Program program('.');
    TForm1& form = *program.windows->Form1;
    const testing::MainWidgets w(form);
    // The three stand for the different uses: ComboBox6 is set for tabu runs, Edit4 serves both
    // methods and Edit1 belongs to the genetic algorithm.
    const QString before = w.ComboBox6->toolTip() + w.Edit4->toolTip() + w.Edit1->toolTip();
    // Triggering the action takes the same path as choosing it in the menu. The way back is
    // checked as well, since either handler could rewrite a tooltip.
    w.tabu_search->trigger();
    QCOMPARE(w.ComboBox6->toolTip() + w.Edit4->toolTip() + w.Edit1->toolTip(), before);
    w.Algorytm_gen->trigger();
    QCOMPARE(w.ComboBox6->toolTip() + w.Edit4->toolTip() + w.Edit1->toolTip(), before);
}

namespace {

// Whether a run with `text` in the field under test passes its check: the run's
// other inputs are valid and small.
bool accepted(Session& session, const QString& method, const QString& field, const QString& text)
{
    // Starts from values that pass and then replaces one of them, so a refusal points to the field
    // under test.
    RunControls controls;
    controls.population_text = "10";
    controls.elite_percent_text = "0";
    controls.iteration_text = "1";
    controls.network_size_text = "4";
    // The fractions are written with the session's separator, for example "0,01" when it is a
    // comma. The std::string is needed, since adding a char to a literal would move a pointer
    // instead of joining text.
    controls.mutation_text = std::string("0") + session.decimal_separator + "01";
    controls.crossover_text = std::string("0") + session.decimal_separator + "8";
    controls.seed_text = "z ziarnem";
    controls.operator_text = "1 komórka";
    controls.neighbourhood_text = "calosc";
    controls.tabu_interval_text = "2";
    // Taken from the session itself, so the caption and the mode the session holds agree.
    controls.selection_mode_caption = std::string(parameter_text(session.selection_mode));
    controls.network_size_enabled = true;
    // The method "ga" sets neither this flag nor the solver's, which leaves the genetic algorithm.
    controls.tabu_search_checked = method == QStringLiteral("tabu");
    std::string budget = "1";
    const std::string value = text.toStdString();
    // Anything other than Edit3 and Edit4 is taken as the solver's time in seconds; in the table
    // below that is Edit5.
    if (field == QStringLiteral("Edit3"))
        controls.network_size_text = value;
    else if (field == QStringLiteral("Edit4"))
        controls.iteration_text = value;
    else
        budget = value;
    testing::RecordingWindow window;
    RecordingDisplay display;
    bool passed = false;
    controls.solver_checked = method == QStringLiteral("solver");
    controls.solve_seconds_text = budget;
    // The checks have passed if a run came back. The returned run is a temporary that ends with
    // this statement, so it is begun but not carried out.
    passed = begin_run(session, controls, window, display).run.has_value();
    // One session serves four calls in a row, so its data file is closed before the next call
    // begins another run.
    session.data_file.close();
    return passed;
}

} // namespace

void MainTooltipsTest::tooltipRangesAreWhatTheChecksAccept_data()
{
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("step");  // the smallest change that leaves the range
    // Whole-number fields leave their range by a step of 1. The network size has a row for each of
    // the three methods, as each has to keep to the same tooltip.
    QTest::newRow("network size, genetic algorithm") << '.' << "ga" << "Edit3" << "1";
    QTest::newRow("network size, tabu search") << '.' << "tabu" << "Edit3" << "1";
    QTest::newRow("iterations, genetic algorithm") << '.' << "ga" << "Edit4" << "1";
    QTest::newRow("steps, tabu search") << '.' << "tabu" << "Edit4" << "1";
    QTest::newRow("network size, solver") << '.' << "solver" << "Edit3" << "1";
    QTest::newRow("seconds, point") << '.' << "solver" << "Edit5" << "0.001";
    QTest::newRow("seconds, comma") << ',' << "solver" << "Edit5" << "0.001";
}

// The bounds a tooltip names ("od A do B") are accepted by the run's checks, and
// the values just outside them are refused.
void MainTooltipsTest::tooltipRangesAreWhatTheChecksAccept()
{
    QFETCH(char, separator);
    QFETCH(QString, method);
    QFETCH(QString, field);
    QFETCH(QString, step);
    Program program(separator);
    const auto* input = program.windows->Form1->findChild<QWidget*>(field);
    QVERIFY(input);
    // For the network size this captures "4" and "100". The probabilities are worded "od 0 i nie
    // większa od 1", which does not match, and they are not among the rows.
    const QRegularExpression bounds(QStringLiteral("od ([0-9.,]+) do ([0-9.,]+)"));
    const QRegularExpressionMatch match = bounds.match(input->toolTip());
    QVERIFY2(match.hasMatch(), qPrintable(input->toolTip()));
    const auto number = [separator](const QString& text) {
        QString point = text;
        if (separator == ',')
            point.replace(QLatin1Char(','), QLatin1Char('.'));
        return point.toDouble();
    };
    // Ten significant digits hide binary rounding, and the 'g' format writes whole values without
    // a fraction: 4 - 1 gives "3", which a whole-number field can take.
    const auto text = [separator](double value) {
        QString shown = QString::number(value, 'g', 10);
        if (separator == ',')
            shown.replace(QLatin1Char('.'), QLatin1Char(','));
        return shown;
    };
    // The tooltip writes its numbers as the field takes them.
    if (separator == ',')
        QVERIFY2(!match.captured(0).contains(QLatin1Char('.')), qPrintable(match.captured(0)));
    // For the network size these are 4 and 100 with a change of 1, so 4 and 100 must pass while 3
    // and 101 must be refused.
    const double lowest = number(match.captured(1));
    const double highest = number(match.captured(2));
    const double change = step.toDouble();
    Session& session = program.session;
    QVERIFY2(accepted(session, method, field, text(lowest)), qPrintable(text(lowest)));
    QVERIFY2(accepted(session, method, field, text(highest)), qPrintable(text(highest)));
    QVERIFY2(!accepted(session, method, field, text(lowest - change)), qPrintable(text(lowest - change)));
    QVERIFY2(!accepted(session, method, field, text(highest + change)), qPrintable(text(highest + change)));
}

// The moc file is included below because a class with Q_OBJECT declared in a source file has its
// generated code compiled along with it.
QTEST_MAIN(MainTooltipsTest)
#include "main_tooltips_test.moc"
