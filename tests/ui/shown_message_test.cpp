// The messages the layers below the windows write in Polish (a run's checks, its
// conversions, a network file's load): the English window shows them in English,
// the Polish window byte for byte as they were written.

#include <QtTest>

#include <QCoreApplication>
#include <QLabel>
#include <QTranslator>

#include <filesystem>
#include <string>
#include <vector>

#include "control/method_steps.h"
#include "control/run_command.h"
#include "control/run_messages.h"
#include "control/run_parameters.h"
#include "tabu/tabu_search.h"
#include "tests/support/check_messages.h"
#include "tests/ui/main_widgets.h"
#include "tests/ui/test_program.h"
#include "ui/cost_chart_window.h"
#include "ui/program_options.h"
#include "ui/qt_run_display.h"
#include "ui/shown_message.h"

using namespace rcplan;
using namespace rcplan::testing::check_messages;
using rcplan::testing::Program;

namespace {

// The program's translations in one language, for the function alone.
class Translations {
public:
    // Installs the translators for one language on the running application and keeps the pointers
    // that come back. It dereferences QCoreApplication::instance(), so an application object must
    // exist before a Translations is made.
    explicit Translations(Language language)
        : translators_(install_translations(*QCoreApplication::instance(), language))
    {
    }
    // Takes down what the constructor put up, so that a language lasts exactly as long as the
    // enclosing scope. The tests rely on this when they check English in an inner block and Polish
    // after it.
    ~Translations()
    {
        for (QTranslator* translator : translators_) {
            // Removed from the application before it is deleted, so the application does not keep
            // a pointer to a translator that is gone.
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    // A copy would hold the same pointers, and the two destructors would each delete them.
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

private:
    // Owned here: the destructor deletes every translator in the list.
    std::vector<QTranslator*> translators_;
};

QString utf8(const std::string& text) { return QString::fromStdString(text); }

// The helpers build one entry of the recorded dialogs in the form kind|caption|text. The run-start
// test cuts such an entry at the bars again to get the text, so the field order matters.
QString warning(const QString& text) { return QStringLiteral("warning|Exit|") + text; }
QString information(const QString& text) { return QStringLiteral("information||") + text; }

// 49995000 pairs of a 100 x 100 network: more than the tables may take.
const char* const too_large_pairs =
    "Zbyt duże sąsiedztwo: \"2 komórki\" z \"calosc\" na sieci 100 x 100 to 49995000 sąsiadów w kroku, a "
    "tablice przeszukiwania potrzebowałyby 3052 MiB pamięci (dopuszczalne 1024 MiB). Wybierz \"zbior\" albo "
    "mniejszą sieć.";

// Expected text for a file over the size limit. The network test compares it byte for byte in
// UTF-8, so its mix of letters with and without Polish marks has to stay exactly as it is.
const char* const too_large_file = "Plik opisuje siec wieksza niz 1000 x 1000 komórek - siec nie zostala wczytana.";

} // namespace

// Makes the types known to Qt's meta-type system, through which addColumn stores the rows and
// QFETCH reads them back. The macro belongs at global scope, which is why it stands outside the
// unnamed namespace and spells out rcplan.
Q_DECLARE_METATYPE(rcplan::Language)
Q_DECLARE_METATYPE(rcplan::RunMessage)

class ShownMessageTest : public QObject {
    Q_OBJECT

private slots:
    // Fixes one widget style before the first window is made, so the windows do not take on the
    // style of the desktop the test runs on.
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }
    void failedRunStartSpeaksTheWindowsLanguage_data();
    void failedRunStartSpeaksTheWindowsLanguage();
    void networkMessagesSpeakTheWindowsLanguage_data();
    void networkMessagesSpeakTheWindowsLanguage();
    void composedMessagesKeepTheirParts_data();
    void composedMessagesKeepTheirParts();
    void everyMessageHasItsEnglishText();
    void everyParameterTextHasItsEnglishText();
    void everyChartTitleHasItsEnglishText();
};

// Each case becomes two rows with the same inputs, one per language, so the six cases give twelve
// rows. A case changes just the inputs it names, and the rest stay valid, so the refusal comes
// from those inputs.
void ShownMessageTest::failedRunStartSpeaksTheWindowsLanguage_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("inputs");  // "name=value", set on valid inputs
    QTest::addColumn<QStringList>("shown");

    struct Case {
        const char* name;
        const char* method;
        QStringList inputs;
        QStringList polish;
        QStringList english;
    };
    // A text that cannot be converted gives two dialogs: the conversion message as information,
    // then the range warning for the same field. That is why those cases list two entries. The
    // steps case types "%1" on purpose: the typed text must come through intact although the
    // messages are composed from placeholders.
    const Case cases[] = {
        {"seed", "ga", {"ComboBox8="}, {warning(utf8(seed_parameter))},
         {warning("Invalid choice in Random numbers!!!")}},
        {"network size", "ga", {"Edit3=101"}, {warning(utf8(network_size_range))},
         {warning("Value out of range in Network size!!!")}},
        {"tabu interval", "tabu", {"ComboBox7="}, {warning(utf8(tabu_interval_parameter))},
         {warning("Invalid choice in Tabu tenure!!!")}},
        {"crossover conversion",
         "ga",
         {"Edit1=0,5"},
         {information(utf8(not_floating(crossover_conversion, "0,5"))), warning(utf8(crossover_range))},
         {information("Conversion error in Crossover probability: '0,5' is not a valid floating point value"),
          warning("Value out of range in Crossover probability!!!")}},
        {"tabu steps conversion",
         "tabu",
         {"Edit4=%1"},
         {information(utf8(not_integer(tabu_iterations_conversion, "%1"))), warning(utf8(tabu_iterations_range))},
         {information("Conversion error in TS steps! '%1' is not a valid integer value"),
          warning("Value out of range in TS steps!!!")}},
        {"neighbourhood too large",
         "tabu",
         {"ComboBox4=2 komórki", "Edit3=100"},
         {warning(QString::fromUtf8(too_large_pairs))},
         {warning("Neighbourhood too large: \"2 cells\" with \"whole\" on a 100 x 100 network is 49995000 "
                  "neighbours a step, and the search tables would need 3052 MiB of memory (1024 MiB allowed). "
                  "Choose \"subset\" or a smaller network.")}},
    };
    // addRow formats the name as printf does, so a case appears for example as "Polish, seed" and
    // "English, seed" and can be run alone by that name.
    for (const Case& c : cases) {
        QTest::addRow("Polish, %s", c.name) << Language::polish << c.method << c.inputs << c.polish;
        QTest::addRow("English, %s", c.name) << Language::english << c.method << c.inputs << c.english;
    }
}

void ShownMessageTest::failedRunStartSpeaksTheWindowsLanguage()
{
    QFETCH(Language, language);
    QFETCH(QString, method);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, shown);
    Program program(language);
    program.show();
    if (method == QStringLiteral("ga"))
        program.fill_genetic_algorithm();
    else
        program.fill_tabu_search();
    // Splits at the first equals sign: the name is section 0, and the value is everything from
    // section 1 on, so a value may contain the sign itself. "ComboBox8=" gives an empty value,
    // which leaves that list without a choice.
    for (const QString& input : inputs)
        program.set(input.section(QLatin1Char('='), 0, 0), input.section(QLatin1Char('='), 1));
    // Drops whatever was recorded while the inputs were being filled, so the listing compared
    // below holds the dialogs of the start alone.
    program.dialogs->shown.clear();
    // Starts the run through its Ctrl+R shortcut, as a user would. The run must be refused, so the
    // form is not running right afterwards.
    QTest::keyClick(program.form(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!program.form()->running());

    // Byte for byte: the Polish window shows what the checks wrote.
    QCOMPARE(program.dialogs->listing(), shown.join(QLatin1Char('\n')).toUtf8());
    // The status line repeats the text of the last dialog. After a failed conversion that is the
    // range warning, not the conversion message. Section 2 without an end runs to the end of the
    // entry, so a bar inside the text would not cut it.
    const QString reason = shown.back().section(QLatin1Char('|'), 2);
    const QString not_started = language == Language::english ? QStringLiteral("Not started: ")
                                                              : QStringLiteral("Nie uruchomiono: ");
    QCOMPARE(program.find<QLabel>("StatusText")->text().toUtf8(), (not_started + reason).toUtf8());
}

// One row per language with two expected listings: the error for a file that is too large, and the
// warning for a network whose call weights sum to zero.
void ShownMessageTest::networkMessagesSpeakTheWindowsLanguage_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("refused_load");
    QTest::addColumn<QString>("zero_weights");
    QTest::newRow("Polish") << Language::polish << QStringLiteral("error||") + QString::fromUtf8(too_large_file)
                            << warning(utf8(std::string(zero_call_weight_message)));
    QTest::newRow("English")
        << Language::english
        << QStringLiteral("error||The file describes a network larger than 1000 x 1000 cells - the network was "
                          "not loaded.")
        << warning("The call weights of the network add up to 0 - the cost cannot be computed.");
}

void ShownMessageTest::networkMessagesSpeakTheWindowsLanguage()
{
    QFETCH(Language, language);
    QFETCH(QString, refused_load);
    QFETCH(QString, zero_weights);
    Program program(language);
    program.show();
    const testing::MainWidgets ui(*program.form());

    // More lines than the largest loadable network has: refused, nothing loaded.
    const std::filesystem::path large = program.path() / "duza.txt";
    // A cell takes three lines, so 3 * 1001 * 1001 = 3006003 lines describe a network one row and
    // one column larger than the 1000 x 1000 limit. The content does not matter, so each line is a
    // plain 0.
    std::string lines;
    for (int k = 0; k < 3 * 1001 * 1001; ++k)
        lines += "0\n";
    program.write_file(large, lines);
    program.dialogs->file_to_open = QString::fromStdString(large.string());
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    // The open dialog itself is recorded too, so the listing has two entries: the file filter,
    // then the refusal. The session must still have its random network, which shows that the
    // refused file replaced nothing.
    QCOMPARE(program.dialogs->listing(), (QStringList{QStringLiteral("open|*.txt|"), refused_load}.join('\n')).toUtf8());
    QVERIFY(program.session.random_network);

    // A network whose call weights are all 0 loads, and its run is refused.
    const std::filesystem::path zeros = program.path() / "zera.txt";
    // 48 lines are three for each of the 16 cells of a 4 x 4 network. These lines end in CR LF,
    // while the large file above uses LF.
    std::string cells;
    for (int k = 0; k < 3 * 16; ++k)
        cells += "0\r\n";
    program.write_file(zeros, cells);
    program.dialogs->file_to_open = QString::fromStdString(zeros.string());
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    // The zero weights do not stop the load: the session has left its random network, and the
    // check comes at the start of a run.
    QVERIFY(!program.session.random_network);
    program.fill_genetic_algorithm();
    // The listing still holds the open dialogs and the earlier refusal. Without this the
    // comparison below would see them as well.
    program.dialogs->shown.clear();
    QTest::keyClick(program.form(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!program.form()->running());
    QCOMPARE(program.dialogs->listing(), zero_weights.toUtf8());
}

// Rows of a message with its expected Polish and English text. They cover the parts that must
// survive composing: typed text, numbers, file paths and list items, some with placeholder signs
// or Polish letters of their own.
void ShownMessageTest::composedMessagesKeepTheirParts_data()
{
    QTest::addColumn<RunMessage>("message");
    QTest::addColumn<QString>("polish");
    QTest::addColumn<QString>("english");

    // Parameters of a search whose tables would be too large. The refusal is computed by the same
    // function the row's message is built for, so the numbers in the expected texts come from real
    // parameters.
    TabuParameters subset;
    subset.iteration_count = 500;
    subset.network_size = 200;
    subset.neighbourhood_operator = tabu::NeighbourhoodKind::pair_moves;
    subset.neighbourhood_size = tabu::NeighbourhoodSize::random_set;
    subset.initial_set_size = 12;
    const std::optional<NeighbourhoodRefusal> refusal = neighbourhood_refusal(subset);
    // QVERIFY leaves the function when there is no refusal, so the dereference further down is
    // reached only with a value.
    QVERIFY(refusal);

    // Filling placeholders one after another would replace the "%1" the user typed. The expected
    // text keeps "'%1 %2'" whole, so the arguments have to go in together.
    QTest::newRow("typed text with a placeholder of its own")
        << information_message(MessageId::network_size_conversion, {"'%1 %2' is not a valid integer value"})
        << utf8(not_integer(network_size_conversion, "%1 %2"))
        << QStringLiteral("Conversion error in Network size: '%1 %2' is not a valid integer value");
    QTest::newRow("solving time conversion")
        << information_message(MessageId::solve_seconds_conversion, {"'pięć' is not a valid floating point value"})
        << QStringLiteral("Blad konwersji w Czas rozwiązania: 'pięć' is not a valid floating point value")
        << QStringLiteral("Conversion error in Solving time: 'pięć' is not a valid floating point value");
    QTest::newRow("solving time range") << warning_message(MessageId::solve_seconds_range, {"0,1", "3600"})
                                        << QStringLiteral("Czas rozwiązania musi wynosić od 0,1 do 3600 sekund.")
                                        << QStringLiteral("The solving time must be from 0,1 to 3600 seconds.");
    QTest::newRow("file too large to load")
        << warning_message(MessageId::network_file_too_large, {"/dane/sieć %1/duża.txt"})
        << QStringLiteral("Plik '/dane/sieć %1/duża.txt' jest za duży, by go wczytać.")
        << QStringLiteral("The file '/dane/sieć %1/duża.txt' is too large to load.");
    // The run command's refusal of the tabu search's tables, its list items shown
    // as the lists show them.
    QTest::newRow("random set too large")
        << neighbourhood_refusal_message(subset, *refusal)
        << QStringLiteral("Zbyt duże sąsiedztwo: \"2 komórki\" z \"zbior\" na sieci 200 x 200 to 511 sąsiadów w "
                          "kroku, a tablice przeszukiwania potrzebowałyby 6104 MiB pamięci (dopuszczalne 1024 MiB). "
                          "Wybierz mniejszą sieć.")
        << QStringLiteral("Neighbourhood too large: \"2 cells\" with \"subset\" on a 200 x 200 network is 511 "
                          "neighbours a step, and the search tables would need 6104 MiB of memory (1024 MiB "
                          "allowed). Choose a smaller network.");
    // Not a message of the checks: shown as it is in either language.
    QTest::newRow("file error") << text_message("cannot open file '/x': No such file or directory")
                                << QStringLiteral("cannot open file '/x': No such file or directory")
                                << QStringLiteral("cannot open file '/x': No such file or directory");
    // The same words as a range message, but carried as free text. It must stay Polish in the
    // English window, so translation has to go by the kind of message and not by looking up its
    // wording.
    QTest::newRow("text of its own that reads like a check's")
        << text_message("Blędny zakres w Rozmiar sieci!!!") << QStringLiteral("Blędny zakres w Rozmiar sieci!!!")
        << QStringLiteral("Blędny zakres w Rozmiar sieci!!!");
}

void ShownMessageTest::composedMessagesKeepTheirParts()
{
    QFETCH(RunMessage, message);
    QFETCH(QString, polish);
    QFETCH(QString, english);
    // Checked before any translator is installed: the message composes its own text in Polish,
    // without help from the translations.
    QCOMPARE(QByteArray::fromStdString(message.text()), polish.toUtf8());
    {
        // The inner block ends the English translators before the Polish ones are installed.
        // Without it both sets would be active during the last check.
        const Translations translations(Language::english);
        QCOMPARE(shown_message(message), english);
    }
    const Translations translations(Language::polish);
    QCOMPARE(shown_message(message).toUtf8(), polish.toUtf8());
}

// Every message of the table has its English text, and the Polish window shows
// the table's text byte for byte. A message reworded in the table without its
// translation would reach the English window in Polish.
void ShownMessageTest::everyMessageHasItsEnglishText()
{
    // Counts the entries really compared, so that a loop that skipped too much cannot pass
    // unnoticed.
    int checked = 0;
    for (const MessageText& entry : message_texts()) {
        if (entry.id == MessageId::text)
            continue;
        // Arguments that show themselves, list items where the message takes them.
        std::vector<std::string> arguments;
        // One argument for each placeholder from %1 to %9. With two list items, the first two
        // arguments are the text of a list item, which is translated in its turn, and the next is
        // "<3>", so each plain argument shows its own position.
        for (int k = 0; k < 9; ++k)
            arguments.push_back(k < entry.list_items ? std::string(parameter_text(tabu::NeighbourhoodKind::single_moves))
                                                     : "<" + std::to_string(k + 1) + ">");
        const RunMessage message = warning_message(entry.id, arguments);
        {
            const Translations translations(Language::english);
            const QString english = shown_message(message);
            // A text with no translation comes back as its source, so equality with the Polish
            // text means that the entry is missing from the translations.
            QVERIFY2(!english.isEmpty() && english != utf8(message.text()), entry.polish);
            // Looks for pieces of Polish wording, such as the start of "Blędny" or the preposition
            // "w", which would show a translation left half done.
            QVERIFY2(!english.contains(QStringLiteral("Bl")) && !english.contains(QStringLiteral(" w ")),
                     qPrintable(english));
        }
        const Translations translations(Language::polish);
        QCOMPARE(shown_message(message).toUtf8(), QByteArray::fromStdString(message.text()));
        ++checked;
    }
    // One less than the table, because the free text entry is skipped above.
    QCOMPARE(checked, static_cast<int>(message_texts().size()) - 1);
}

// The lists' items and the methods' menu items are control's texts; each has its
// English text in the main window's context.
void ShownMessageTest::everyParameterTextHasItsEnglishText()
{
    std::vector<std::string_view> texts;
    // A generic lambda, because the item tables belong to different parameter types and have just
    // the text member in common here.
    const auto add = [&texts](auto items) {
        for (const auto& item : items)
            texts.push_back(item.text);
    };
    add(parameter_items<ga::SelectionMethod>());
    add(parameter_items<ga::SelectionMode>());
    add(parameter_items<tabu::NeighbourhoodKind>());
    add(parameter_items<tabu::NeighbourhoodSize>());
    add(parameter_items<SeedPolicy>());
    for (const RunMethodNames& method : run_methods)
        texts.push_back(method.menu_text);
    const Translations translations(Language::english);
    for (const std::string_view text : texts) {
        // translate() needs a string that ends in a null character, which a string_view does not
        // promise, hence the copy.
        const std::string polish(text);
        // The context must match the one the main window's texts are filed under, namespace
        // included. With a wrong context the lookup returns the Polish source, and the check below
        // fails.
        const QString english = QCoreApplication::translate("rcplan::TForm1", polish.c_str());
        QVERIFY2(!english.isEmpty() && english != utf8(polish), polish.c_str());
    }
}

// The chart a run shows is titled for its method, in English in the English window.
void ShownMessageTest::everyChartTitleHasItsEnglishText()
{
    // Declared before the form and the display, so it is destroyed after them and the English
    // texts stay installed for their whole life.
    const Translations translations(Language::english);
    TForm3 form;
    RunDisplayTargets targets;
    targets.chart = &form;
    QtRunDisplay display(targets);
    for (const RunMethodNames& method : run_methods) {
        // The display is given the method, not a title, and apply_pending() follows before the
        // title is read, because changes to the display wait until they are applied.
        display.replace_chart_title(method.method);
        display.apply_pending();
        // The title is a view without a promised end mark, so its length is passed along.
        const QString polish = QString::fromUtf8(method.chart_title.data(), static_cast<qsizetype>(method.chart_title.size()));
        QCOMPARE(form.Chart1->title_lines().size(), 1);
        const QString english = form.Chart1->title_lines().front();
        QVERIFY2(!english.trimmed().isEmpty() && english != polish, qPrintable(polish));
    }
}

QTEST_MAIN(ShownMessageTest)
#include "shown_message_test.moc"
