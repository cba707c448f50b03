// The main window's inputs say what they set and what they accept.

#include <QtTest>

#include <QAbstractSpinBox>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

#include "control/session.h"
#include "experiment/trace_store.h"
#include "tests/ui/main_widgets.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"

using namespace rcplan;

namespace {

// One program in a folder of its own, with the given decimal separator.
struct Program {
    QTemporaryDir folder;
    std::filesystem::path previous_directory = std::filesystem::current_path();
    Session session;
    std::unique_ptr<TraceStore> trace;
    std::unique_ptr<ProgramWindows> windows;

    explicit Program(char decimal_separator)
    {
        std::filesystem::current_path(folder.path().toStdString());
        session.start_directory = folder.path().toStdString();
        session.decimal_separator = decimal_separator;
        trace = std::make_unique<TraceStore>(TraceStore::Limits{}, session.start_directory);
        windows = std::make_unique<ProgramWindows>(session, *trace);
    }
    ~Program()
    {
        windows.reset();
        std::filesystem::current_path(previous_directory);
    }
};

} // namespace

class MainTooltipsTest : public QObject {
    Q_OBJECT

private slots:
    void everyInputHasTooltip();
    void tooltips_data();
    void tooltips();
    void listsNameTheirItems();
    void tooltipsDoNotChangeWithTheMethod();
};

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
    QVERIFY(inputs.size() >= 4 + 8 + 3);
    for (const QWidget* input : inputs)
        QVERIFY2(!input->toolTip().trimmed().isEmpty(), qPrintable(input->objectName()));
}

void MainTooltipsTest::tooltips_data()
{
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
}

void MainTooltipsTest::tooltips()
{
    QFETCH(char, separator);
    QFETCH(QString, control);
    QFETCH(QString, tip);
    const Program program(separator);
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
        QVERIFY(list->count() > 1);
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
    const QString before = w.ComboBox6->toolTip() + w.Edit4->toolTip() + w.Edit1->toolTip();
    w.tabu_search->trigger();
    QCOMPARE(w.ComboBox6->toolTip() + w.Edit4->toolTip() + w.Edit1->toolTip(), before);
    w.Algorytm_gen->trigger();
    QCOMPARE(w.ComboBox6->toolTip() + w.Edit4->toolTip() + w.Edit1->toolTip(), before);
}

QTEST_MAIN(MainTooltipsTest)
#include "main_tooltips_test.moc"
