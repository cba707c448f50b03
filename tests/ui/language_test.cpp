// The window program in Polish and in English: a sample of every window's texts
// in each language, and a run that leaves the same trace, cost pane, history
// record and result files whichever language the windows speak.

#include <QtTest>

#include <QDialogButtonBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QValueAxis>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "control/session.h"
#include "experiment/history_export.h"
#include "experiment/trace_store.h"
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
#include "ui/run_driver.h"

using namespace rcplan;

namespace {

using testing::Program;

// The program in one language (its translations installed before its windows are
// made), with its inputs set by their values whatever the lists show.
struct LanguageProgram : Program {
    using Program::Program;

    // The lookup is by type and by object name, and a miss ends the process through qFatal, so
    // callers use the result without a null check. The window comes in as const but the child
    // comes back mutable, which lets const objects share the helper.
    template <typename T>
    T* find_in(const QWidget* window, const char* name) const
    {
        // A widget of another class under the same name counts as missing too, because findChild
        // filters by T as well.
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }

    // Chooses a list's item by its value, whatever the list shows for it.
    void choose(const char* list, const QString& value)
    {
        auto* combo = find_in<QComboBox>(windows->Form1, list);
        // findData returns -1 for an unknown value. The check then records a failure and returns
        // from this helper only; the caller goes on with the list as it was.
        const int index = combo->findData(value);
        QVERIFY2(index >= 0, list);
        combo->setCurrentIndex(index);
        // The handler is called after the index is set, so it runs with the new choice in place.
        if (QLatin1String(list) == QLatin1String("ComboBox5"))
            windows->Form1->ComboBox5Change();
    }
    void enter(const char* edit, const QString& text) { find_in<QLineEdit>(windows->Form1, edit)->setText(text); }
};

QString english_or_polish(Language language, const char* polish, const char* english)
{
    // The literals hold Polish letters and typographic quotes in UTF-8; a Latin-1 conversion would
    // split each of those into several characters.
    return QString::fromUtf8(language == Language::english ? english : polish);
}

// Binary mode keeps line ends as they were written, and the stream buffer iterators keep white
// space. A file that cannot be opened gives an empty string.
std::string file_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a run leaves that a reader or another program reads: the trace, the
// cost pane, the history record and every result file.
struct RunTexts {
    // Each line ends in a newline and has its times masked.
    std::string trace;
    // Copied without masking, so an elapsed time in this pane would make the two runs differ.
    QString costs;
    QString record;
    // Keyed by bare file name. The map is sorted, so the order in which the folder lists its files
    // does not matter.
    std::map<std::string, std::string> files;
};

// The elapsed time differs from run to run; everything else must not.
QString without_times(QString text)
{
    // Two colons are needed for a match: "0:00:12.5" and "0:00:12,5" both become "<time>", while
    // "0:12" stays. The text is a by-value copy because replace edits it in place.
    static const QRegularExpression time(QStringLiteral("\\d+:\\d\\d:\\d\\d(?:[.,]\\d+)?"));
    return text.replace(time, QStringLiteral("<time>"));
}

// Goes through UTF-8 in both directions, so trace lines and file texts are masked by the same
// pattern as the record.
std::string without_times(const std::string& text)
{
    return without_times(QString::fromStdString(text)).toStdString();
}

} // namespace

// QtTest calls a slot ending in _data first and then runs the slot of the same base name once for
// each row it added. The tests that need windows make a new program for each row or run, so no
// choice of language, method or mode carries over to the next.
class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before the other slots, so the windows they make get the same style
    // whatever the desktop uses.
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }
    void englishTranslationIsBuiltIn();
    void windowTexts_data();
    void windowTexts();
    void runLeavesTheSameTextsInBothLanguages_data();
    void runLeavesTheSameTextsInBothLanguages();
    void recordsOptimumAndHelpInTheWindowsLanguage_data();
    void recordsOptimumAndHelpInTheWindowsLanguage();

private:
    // Kept out of the slots section, since QtTest would otherwise take it for a test.
    RunTexts run_in(Language language, bool tabu_search);
};

void LanguageTest::englishTranslationIsBuiltIn()
{
    QTranslator translator;
    // The leading ":/" names a resource linked into the program, so the translation needs no file
    // on disk. Emptiness is checked apart from loading, as the load alone does not show that there
    // are messages in it.
    QVERIFY(translator.load(QStringLiteral(":/rcplan/i18n/rcplan_en.qm")));
    QVERIFY(!translator.isEmpty());
}

void LanguageTest::windowTexts_data()
{
    // The enum travels as an int, a type QtTest can store without a metatype declaration; the test
    // casts it back.
    QTest::addColumn<int>("language");
    QTest::newRow("Polish") << int(Language::polish);
    QTest::newRow("English") << int(Language::english);
}

void LanguageTest::windowTexts()
{
    QFETCH(int, language);
    const auto chosen = static_cast<Language>(language);
    // Made before the help viewer and the button box below, so that the translations are installed
    // when those take their texts.
    LanguageProgram program(chosen);
    ProgramWindows& w = *program.windows;
    const testing::MainWidgets main(*w.Form1);
    HelpViewer help;
    QDialogButtonBox standard(QDialogButtonBox::Cancel);

    // The shown text is copied when the table is built, so later changes to the windows do not
    // reach it. The two expected texts stay as UTF-8 until one of them is picked.
    struct Probe {
        const char* what;
        QString shown;
        const char* polish;
        const char* english;
    };
    // Takes the first axis of the orientation. The chart must have one already, for value(0) on an
    // empty list gives a null pointer.
    const auto chart_axis = [](CostChart* chart, Qt::Orientation orientation) {
        return chart->chart()->axes(orientation).value(0)->titleText();
    };
    // The whole table is read before the method and the mode are switched below, so it holds the
    // starting state. The solver rows can be checked by hand: 2880000 evaluations in 2.304 s make
    // 1250000 per second, and the time is shown as 2.3; the end status gives the total of 12500000
    // instead of a rate. Some rows, such as an object name, expect the same text in both
    // languages.
    const Probe probes[] = {
        {"main window title", w.Form1->windowTitle(),
         "Program rozmieszczający komórki raportujące z użyciem narzędzi optymalizacji kombinatorycznej",
         "Placing reporting cells with combinatorial optimisation tools"},
        {"menu Program", main.Program1->title(), "Program", "Program"},
        {"menu of the methods", main.Pomoc1->title(), "Rozwiązanie", "Solution"},
        {"menu Help", main.Pomoc2->title(), "Pomoc", "Help"},
        {"Run", main.Uruchom1->text(), "Uruchom", "Run"},
        {"Exit", main.Exit1->text(), "Wyjscie", "Exit"},
        {"tabu search", main.tabu_search->text(), "Metoda Tabu Search", "Tabu search"},
        {"help item", main.Oprogramie->text(), "O programie", "About the program"},
        {"inputs frame", main.GroupBox1->title(), "Dane wejsciowe", "Input data"},
        {"network frame", main.GroupBox2->title(), "Siec", "Network"},
        {"selection frame", main.RadioGroup1->title(), "Metoda selekcji", "Selection method"},
        {"tournament", main.RadioButton3->text(), "turniejowa", "tournament"},
        {"load button", main.Button2->text(), "Wczytaj", "Load"},
        {"history button", main.Button6->text(), "Historia", "History"},
        {"population label", program.find_in<QLabel>(w.Form1, "Label8")->text(), "Wielkosc populacji:",
         "Population size:"},
        {"selection mode", program.find_in<QLabel>(w.Form1, "Label13")->text(), "standardowy", "standard"},
        {"network source", program.find_in<QLabel>(w.Form1, "Label10")->text(), "generowane losowo",
         "randomly generated"},
        {"operator item", main.ComboBox4->itemText(0), "1 komórka", "1 cell"},
        {"neighbourhood item", main.ComboBox5->itemText(1), "zbior", "subset"},
        {"seed item", main.ComboBox8->itemText(1), "z ziarnem", "with seed"},
        {"cost pane title", program.find_in<QLabel>(w.Form1, "Label11")->text(), "Minimalny koszt dla populacji:",
         "Lowest cost in the population:"},
        {"status", program.find_in<QLabel>(w.Form1, "StatusText")->text(), "Gotowy", "Ready"},
        {"selection mode button's tooltip", main.Button4->toolTip(),
         "Przełącza tryb selekcji algorytmu genetycznego: „standardowy” lub „z elity”",
         "Switches the selection mode of the genetic algorithm: \"standard\" or \"elite\""},
        {"run command's tooltip", main.Uruchom1->toolTip(), "Uruchamia przebieg wybranej metody z danymi okna",
         "Starts a run of the chosen method with the inputs of the window"},
        {"chart window button's tooltip", w.Form3->Button2->toolTip(),
         "Pokazuje lub ukrywa wartości serii „min” przy jej punktach",
         "Shows or hides the values of the \"min\" series at its points"},
        {"history button's tooltip", w.Form5->Button4->toolTip(),
         "Zapisuje pokazywane eksperymenty do pliku CSV i obok do pliku JSON",
         "Saves the experiments shown to a CSV file and a JSON file beside it"},
        {"solver's status", budget_progress_text(2.304, 10, 2880000, '.', false),
         "Czas 2.3 s z 10 s · 1250000 ewaluacji/s", "Time 2.3 s of 10 s · 1250000 evaluations/s"},
        {"solver's end status", budget_progress_text(10, 10, 12500000, '.', true),
         "Czas 10 s z 10 s · ewaluacje: 12500000", "Time 10 s of 10 s · evaluations: 12500000"},
        {"chart window", w.Form3->windowTitle(), "Wykres", "Chart"},
        {"chart button", w.Form3->Button4->text(), "Wartosci srednie", "Average values"},
        {"chart axis", chart_axis(w.Form3->Chart1, Qt::Horizontal), "Generowanie", "Generation"},
        {"chart series", w.Form3->Chart1->series(ChartSeries::average)->name(), "średnia", "average"},
        {"history window", w.Form5->windowTitle(), "Historia eksperymentów", "Experiment history"},
        {"history label", program.find_in<QLabel>(w.Form5, "Label9")->text(), "Optymalny koszt:", "Best cost:"},
        {"history button", w.Form5->Button4->text(), "Eksportuj", "Export"},
        {"earlier starts button", program.find_in<QPushButton>(w.Form5, "Button5")->text(), "Wcześniejsze", "Earlier"},
        {"earlier starts item", w.Form1->findChild<QAction*>(QStringLiteral("Wczesniejsze_uruchomienia"))->text(),
         "Wcześniejsze uruchomienia", "Earlier sessions"},
        {"history chart axis", chart_axis(w.Form5->Chart1, Qt::Vertical), "Koszt wyszukania abonenta",
         "Subscriber search cost"},
        {"best layout window", w.Form2->windowTitle(), "Form2", "Best layout"},
        // Tools find the windows by their names, in any language.
        {"best layout name", w.Form2->objectName(), "Form2", "Form2"},
        {"author window", w.Form6->windowTitle(), "Autor", "Author"},
        {"author label", w.Form6->Label1->text(), "Program wykonal:", "Written by:"},
        {"author's name", w.Form6->Label2->text(), "Eryk Wardomir", "Eryk Wardomir"},
        {"help window", help.windowTitle(), "Pomoc", "Help"},
        {"help button", help.Button1->text(), "Zamknij", "Close"},
    };
    // The row's name is added to both sides: it cannot change the result, but it tells in the
    // failure message which text was wrong.
    for (const Probe& probe : probes)
        QCOMPARE(probe.shown + QStringLiteral("  <- ") + QLatin1String(probe.what),
                 english_or_polish(chosen, probe.polish, probe.english) + QStringLiteral("  <- ") +
                     QLatin1String(probe.what));

    // Qt's own texts follow: English without Polish translations of Qt; Polish
    // with the system's file.
    const QString cancel = standard.button(QDialogButtonBox::Cancel)->text();
    // The English row is checked on any system. The Polish row is checked only where Qt's own
    // Polish file is installed; without it neither branch applies.
    if (chosen == Language::english)
        QCOMPARE(cancel, QStringLiteral("Cancel"));
    else if (QFileInfo::exists(qt_translations_folder() + QStringLiteral("/qtbase_pl.qm")))
        QCOMPARE(cancel, QStringLiteral("Anuluj"));

    // Switching the method and the mode keeps to the language.
    w.Form1->tabu_searchClick();
    // Read after the switch, because the handler may set the label anew: a caption written without
    // translation there would not show in the table above.
    QCOMPARE(program.find_in<QLabel>(w.Form1, "Label7")->text(),
             english_or_polish(chosen, "Ilosc wykonan TS:", "TS steps:"));
    // The table found the mode label at "standardowy", so a single click on Button4 has to bring
    // it to "z elity".
    w.Form1->Algorytm_genClick();
    w.Form1->Button4Click();
    QCOMPARE(program.find_in<QLabel>(w.Form1, "Label13")->text(), english_or_polish(chosen, "z elity", "elite"));
}

// Sets the inputs, runs to the end and copies out what the run left before the program goes out of
// scope. A run that does not end gives empty texts, which the caller must tell apart from a good
// result.
RunTexts LanguageTest::run_in(Language language, bool tabu_search)
{
    LanguageProgram program(language);
    // The list is set by its Polish value in either language. A fixed seed is what makes two runs
    // comparable: with a random start they would differ for reasons other than language.
    program.choose("ComboBox8", QStringLiteral("z ziarnem"));
    // Edit4 is the number of iterations and Edit3 the network size, both near the low end of their
    // ranges to keep the run short.
    program.enter("Edit4", QStringLiteral("4"));
    program.enter("Edit3", QStringLiteral("5"));
    // The inputs that differ are set per method. Tabu search has to be switched on here, while the
    // genetic algorithm is the method a new window starts with.
    if (tabu_search) {
        program.windows->Form1->tabu_searchClick();
        program.choose("ComboBox4", QStringLiteral("2 komórki"));
        program.choose("ComboBox5", QStringLiteral("zbior"));
        program.choose("ComboBox6", QStringLiteral("4"));
        program.choose("ComboBox7", QStringLiteral("3"));
    } else {
        program.choose("ComboBox1", QStringLiteral("20"));
        program.choose("ComboBox3", QStringLiteral("10"));
        program.choose("ComboBox2", QStringLiteral("2"));
        // The crossover and mutation probabilities, each above 0 and at most 1.
        program.enter("Edit1", QStringLiteral("0.8"));
        program.enter("Edit2", QStringLiteral("0.1"));
        // The elite mode, whose caption the run reads.
        program.windows->Form1->Button4Click();
    }
    RunTexts texts;
    if (!program.run()) {
        // The dialogs are recorded rather than shown, so their texts are printed here to tell why
        // the run stopped.
        qWarning("the run did not end: %s", qPrintable(program.dialogs->shown.join(QLatin1Char('\n'))));
        return texts;
    }
    // Masking works line by line, so a match can never span two lines.
    for (const std::string& line : program.trace->lines(0, program.trace->line_count()))
        texts.trace += without_times(line) + '\n';
    texts.costs = program.find_in<QPlainTextEdit>(program.windows->Form1, "Memo2")->toPlainText();
    // The record is exported from the session's history in memory, in the same CSV form a user
    // would save.
    texts.record = without_times(QString::fromStdString(history_csv(program.session.history)));
    // Only the files directly in the folder are taken, not those in subfolders. The folder's path
    // stays out of the key, so runs in different folders can be compared.
    for (const auto& entry : std::filesystem::directory_iterator(program.session.result_folder()))
        if (entry.is_regular_file())
            texts.files[entry.path().filename().string()] = without_times(file_text(entry.path()));
    return texts;
}

void LanguageTest::runLeavesTheSameTextsInBothLanguages_data()
{
    QTest::addColumn<bool>("tabu_search");
    QTest::newRow("genetic algorithm") << false;
    QTest::newRow("tabu search") << true;
}

void LanguageTest::runLeavesTheSameTextsInBothLanguages()
{
    QFETCH(bool, tabu_search);
    // The first program is gone before the second is made, since each lives inside its own call of
    // run_in.
    const RunTexts polish = run_in(Language::polish, tabu_search);
    const RunTexts english = run_in(Language::english, tabu_search);
    // Needed because two failed runs would both give empty texts and compare as equal. An empty
    // English run alone is caught by the comparisons that follow.
    QVERIFY(!polish.trace.empty());
    QVERIFY(!polish.costs.isEmpty());
    QVERIFY(!polish.files.empty());
    QCOMPARE(QString::fromStdString(english.trace), QString::fromStdString(polish.trace));
    QCOMPARE(english.costs, polish.costs);
    QCOMPARE(english.record, polish.record);
    // Equal counts, together with finding every Polish name among the English files below, show
    // that both sets of names are the same.
    QCOMPARE(english.files.size(), polish.files.size());
    for (const auto& [name, text] : polish.files) {
        // Checked before at(), which would throw for a missing name instead of failing with that
        // name.
        QVERIFY2(english.files.count(name), name.c_str());
        QCOMPARE(QString::fromStdString(english.files.at(name)), QString::fromStdString(text));
    }
    // The record keeps the Polish values the lists stand for, whatever they showed.
    QVERIFY2(polish.record.contains(tabu_search ? QStringLiteral("2 komórki") : QStringLiteral("z elity")),
             qPrintable(polish.record));
}

// Expands to main, which makes the application and runs the slots. It needs only the class
// declaration above it, so members may still be defined further down.
QTEST_MAIN(LanguageTest)
void LanguageTest::recordsOptimumAndHelpInTheWindowsLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("shown");  // method, selection, mode, elite, optimum's title, help page
    QTest::newRow("Polish") << int(Language::polish)
                            << QStringList{QStringLiteral("Algorytm genetyczny"), QStringLiteral("turniejowa"),
                                           QStringLiteral("Selekcja z elity"), QStringLiteral("4 chromosomów"),
                                           QStringLiteral("Koszt optymalnego ukladu: 12,5"),
                                           QStringLiteral("help/pomoc.html")};
    // The number keeps its comma in the English row too: the words of the title are translated,
    // the value is carried over as the file has it.
    QTest::newRow("English") << int(Language::english)
                             << QStringList{QStringLiteral("Genetic algorithm"), QStringLiteral("tournament"),
                                            QStringLiteral("Selection from the elite"), QStringLiteral("4 chromosomes"),
                                            QStringLiteral("Cost of the optimal layout: 12,5"),
                                            QStringLiteral("help/help_en.html")};
}

// The record's Polish values, the best-layout file's words and the help page shown in
// the window's language; the record and the file themselves stay as written.
void LanguageTest::recordsOptimumAndHelpInTheWindowsLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, shown);
    Program program(static_cast<Language>(language));
    eksperyment record;
    // Filled by hand with the Polish values a run would store, whichever language the row is for,
    // so no run is needed.
    record.method = RunMethod::ga;
    record.iteration_count = "0";
    record.network_size = "4";
    record.selection_method = "turniejowa";
    record.selection_mode = "Selekcja z elity";
    record.elite_size = "4 chromosomów";
    program.session.history.push_back(record);
    TForm5* history = program.windows->Form5;
    // Comes after the record is in the history and before the click, because Qt ignores click() on
    // a disabled button.
    history->enable_navigation();
    history->Button2->click();
    // The fields are listed in the order of the first four expected texts. The extra parentheses
    // keep the macro from splitting the braced list at its commas.
    QCOMPARE((QStringList{history->Edit1->text(), history->Edit8->text(), history->Edit7->text(),
                          history->Edit11->text()}),
             shown.mid(0, 4));
    // Showing a translated value must not write it back into the record.
    QCOMPARE(program.session.history.back().selection_method, std::string("turniejowa"));

    // No run has taken place here, and an output stream does not create missing folders.
    std::filesystem::create_directories(program.session.result_folder());
    // The 16 digits are a 4 by 4 layout, matching the size 4 passed below. The stream is a
    // temporary, so the file is flushed and closed at the end of the statement, before the window
    // reads it.
    std::ofstream(program.session.result_folder() / "optimum", std::ios::binary)
        << "0110100101101001\r\nKoszt optymalnego ukladu: 12,5\r\n";
    QCOMPARE(program.windows->Form2->show_optimum(program.session.result_folder(), 4), QString());
    QCOMPARE(program.windows->Form2->windowTitle(), shown[4]);
    // The chart's caption names the run's method in the window's language.
    program.windows->Form3->show_method(RunMethod::tabu);
    // The record above is of the genetic algorithm, so this caption can come only from the method
    // passed in.
    QCOMPARE(program.windows->Form3->windowTitle(), language == int(Language::english)
                                                        ? QStringLiteral("Chart - Tabu search")
                                                        : QStringLiteral("Wykres - Metoda Tabu Search"));

    // Only the end of the path is compared, as the folder before it depends on where the test
    // runs.
    QVERIFY2(find_help_file(QString::fromStdString(program.path().string())).endsWith(shown[5]),
             qPrintable(find_help_file(QString::fromStdString(program.path().string()))));
}

#include "language_test.moc"
