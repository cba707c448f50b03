// What the program remembers from one start to the next, in a settings file of the
// test's own (never the user's): the inputs, the method, the seed, the windows'
// sizes, the folders last chosen; and the way back to a fresh start.

#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/ui/test_program.h"
#include "ui/cost_chart_window.h"
#include "ui/main_window.h"
#include "ui/program_settings.h"
#include "ui/program_windows.h"

using namespace rcplan;
using testing::Program;

namespace {

// The inputs as a run reads them, one text.
QString inputs_of(const TForm1& form)
{
    // Goes through read_controls, so the comparison covers what a run would use and not just what
    // the fields show. One joined text lets a single QCOMPARE cover all inputs and print them on a
    // difference.
    const RunControls c = form.read_controls();
    return QStringList{QString::fromStdString(c.crossover_text), QString::fromStdString(c.mutation_text),
                       QString::fromStdString(c.network_size_text), QString::fromStdString(c.iteration_text),
                       QString::fromStdString(c.population_text), QString::fromStdString(c.elite_size_text),
                       QString::fromStdString(c.elite_percent_text), QString::fromStdString(c.operator_text),
                       QString::fromStdString(c.neighbourhood_text), QString::fromStdString(c.initial_set_text),
                       QString::fromStdString(c.tabu_interval_text), QString::fromStdString(c.seed_text),
                       QString::number(int(c.selection_method)), QString::fromStdString(c.selection_mode_caption),
                       QString::number(int(c.method())), QString::fromStdString(c.solve_seconds_text),
                       QString::number(int(c.cost_model))}
        .join(QLatin1Char('|'));
}

// The settings file in use for the life of one test.
struct SettingsFile {
    // Members are destroyed in reverse order, so the QSettings object goes first and can still
    // write its file before the folder is deleted.
    QTemporaryDir folder;
    std::unique_ptr<QSettings> settings;
    SettingsFile() { open(); }
    // Takes the pointer back before the QSettings object is destroyed, so the program is not left
    // with a dangling one.
    ~SettingsFile() { use_program_settings(nullptr); }
    void open()
    {
        // The program holds a plain pointer while the unique_ptr owns the object, so the pointer
        // is cleared before the assignment below destroys the old settings.
        use_program_settings(nullptr);
        settings = std::make_unique<QSettings>(folder.filePath(QStringLiteral("rcplan-gui.ini")), QSettings::IniFormat);
        use_program_settings(settings.get());
    }
};

} // namespace

class ProgramSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void aRestartShowsTheLastInputsAndWindows();
    void defaultsComeBackAndNothingIsKeptWithoutSettings();
};

void ProgramSettingsTest::aRestartShowsTheLastInputsAndWindows()
{
    // Declared before the programs, so it outlives them and the settings stay usable while they
    // close.
    SettingsFile file;
    QString before;
    QString network_folder;
    {
        Program program;
        program.fill_genetic_algorithm(QStringLiteral("7"));
        program.form()->Button4Click();  // elite mode
        program.set(QStringLiteral("ComboBox2"), QStringLiteral("4"));
        program.set(QStringLiteral("ComboBox8"), QStringLiteral("bez ziarna "));
        program.find<QRadioButton>("RadioButton3")->setChecked(true);
        program.form()->findChild<QAction*>(QStringLiteral("Model_literatury"))->setChecked(true);
        program.form()->tabu_searchClick();
        program.set(QStringLiteral("ComboBox4"), QStringLiteral("2 komórki"));
        program.set(QStringLiteral("ComboBox5"), QStringLiteral("zbior"));
        program.set(QStringLiteral("ComboBox6"), QStringLiteral("9"));
        auto* seed = program.find<QLineEdit>("Edit6");
        seed->setText(QString());
        // Typing, unlike setText, also raises the signals of a user's edit. 4000000000 fits 32
        // unsigned bits but not 32 signed ones, so a seed kept as an int on the way would be found
        // out.
        QTest::keyClicks(seed, QStringLiteral("4000000000"));
        program.windows->Form3->resize(900, 640);
        // A network loaded from a folder of its own: the next open dialog starts there.
        const std::filesystem::path networks = std::filesystem::path(file.folder.path().toStdString()) / "networks";
        std::filesystem::create_directories(networks);
        // 48 numbers, three for each cell of a 4 x 4 network. The unnamed stream closes at the end
        // of the statement, so the file is complete before Button2Click reads it.
        std::ofstream(networks / "n.txt") << "1\r\n5\r\n3\r\n0\r\n4\r\n2\r\n1\r\n3\r\n1\r\n0\r\n2\r\n7\r\n"
                                           << "1\r\n5\r\n3\r\n0\r\n4\r\n2\r\n1\r\n3\r\n1\r\n0\r\n2\r\n7\r\n"
                                           << "1\r\n5\r\n3\r\n0\r\n4\r\n2\r\n1\r\n3\r\n1\r\n0\r\n2\r\n7\r\n"
                                           << "1\r\n5\r\n3\r\n0\r\n4\r\n2\r\n1\r\n3\r\n1\r\n0\r\n2\r\n7\r\n";
        network_folder = QString::fromStdString(networks.string());
        program.dialogs->file_to_open = QString::fromStdString((networks / "n.txt").string());
        program.form()->Button2Click();
        program.set(QStringLiteral("Edit3"), QString());  // the loaded size is not remembered
        before = inputs_of(*program.form());
        // There is no call to save_settings here: the values have to reach the file through the
        // program's own course up to its closing.
        program.form()->close();
    }
    file.open();  // read again, as the next start does
    Program program;
    program.form()->restore_settings();
    const QString after = inputs_of(*program.form());
    QCOMPARE(after, before);
    QCOMPARE(program.find<QLineEdit>("Edit6")->text(), QStringLiteral("4000000000"));
    QCOMPARE(program.session.fixed_seed, 4000000000u);
    QCOMPARE(program.windows->Form3->size(), QSize(900, 640));
    // An empty answer acts as a cancelled dialog; the folder it was opened in is recorded all the
    // same, which is what the last check needs.
    program.dialogs->file_to_open.clear();
    program.form()->Button2Click();
    QCOMPARE(program.dialogs->opened_in, network_folder);
}

void ProgramSettingsTest::defaultsComeBackAndNothingIsKeptWithoutSettings()
{
    QString fresh;
    {
        // Without settings nothing is written or read.
        Program program;
        // Read before anything is filled in, so this text holds the defaults that the reset is
        // compared with later.
        fresh = inputs_of(*program.form());
        program.fill_tabu_search();
        program.form()->save_settings();
        program.form()->restore_settings();
        // Saving and restoring must not create settings of their own when none are in use.
        QVERIFY(!program_settings());
    }
    SettingsFile file;
    Program program;
    program.fill_tabu_search();
    program.find<QLineEdit>("Edit6")->setText(QStringLiteral("99"));
    program.form()->save_settings();
    // Shows that something was stored, without which the empty file after the reset would prove
    // nothing.
    QVERIFY(!file.settings->allKeys().isEmpty());
    program.form()->reset_settings();
    QCOMPARE(inputs_of(*program.form()), fresh);
    QCOMPARE(program.find<QLineEdit>("Edit6")->text(), QStringLiteral("1"));
    QCOMPARE(program.form()->centralWidget()->size(), QSize(609, 417));
    // The reset has to clear the file as well as the fields, or the next start would bring the old
    // inputs back.
    QVERIFY(file.settings->allKeys().isEmpty());
}

// The tests build whole windows, so they run under a QApplication.
QTEST_MAIN(ProgramSettingsTest)
#include "program_settings_test.moc"
