/*
 * Checks how command line arguments become a ProgramOptions value and which message comes back
 * when they cannot. parse_program_options takes the whole list, program name first, with the
 * locale's decimal mark; on failure it returns an empty optional and leaves the reason in the
 * error string. Tables feed the valid, wrong and language cases, one run for each row. The
 * language and the store file may stay unset after parsing, so language_of and default_store_file,
 * which settle them then, are tested here as well.
 */
#include <QtTest>

#include "ui/program_options.h"

using rcplan::parse_program_options;
using rcplan::ProgramOptions;

class ProgramOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void options_data();
    void options();
    void wrongOptions_data();
    void wrongOptions();
    void storeFile();
    void language_data();
    void language();
    void helpAndVersion();
};

void ProgramOptionsTest::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("locale_point");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<qulonglong>("limit_mb");
    // The ull suffix matters: QTest wants the value's type to match the column's, and a plain 256
    // would be an int. 256 is also the limit when no option is given.
    QTest::newRow("locale comma") << QStringList{} << "," << "," << 256ull;
    QTest::newRow("locale point") << QStringList{} << "." << "." << 256ull;
    // A locale mark that is neither point nor comma falls back to a point, since the separator is
    // one of these two.
    QTest::newRow("other locale marks give a point") << QStringList{} << "٫" << "." << 256ull;
    QTest::newRow("option overrides the locale") << QStringList{"--decimal-separator", ","} << "." << "," << 256ull;
    QTest::newRow("option with =") << QStringList{"--decimal-separator=."} << "," << "." << 256ull;
    QTest::newRow("trace limit") << QStringList{"--trace-limit", "64"} << "." << "." << 64ull;
}

void ProgramOptionsTest::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, locale_point);
    QFETCH(QString, separator);
    QFETCH(qulonglong, limit_mb);
    QString error;
    // The program name goes first, as in a real argument list; without it the first option would
    // be taken for the name.
    const std::optional<ProgramOptions> options =
        parse_program_options(QStringList{QStringLiteral("rcplan-gui")} + arguments, locale_point, error);
    QVERIFY2(options, qPrintable(error));
    QCOMPARE(QString(QLatin1Char(options->decimal_separator)), separator);
    // The option counts megabytes and the result bytes; shifting by 20 multiplies by 1048576, so
    // 64 becomes 67108864.
    QCOMPARE(options->trace_limit_bytes, static_cast<std::uint64_t>(limit_mb) << 20);
    QVERIFY(!options->show_help);
}

void ProgramOptionsTest::wrongOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("separator x") << QStringList{"--decimal-separator", "x"}
                                 << "--decimal-separator takes . or , (not 'x')";
    // A missing value and an unacceptable one are told apart by their messages; the two store rows
    // below make the same distinction for an empty name.
    QTest::newRow("separator missing") << QStringList{"--decimal-separator"}
                                       << "Missing value after '--decimal-separator'.";
    QTest::newRow("limit 0") << QStringList{"--trace-limit", "0"}
                             << "--trace-limit takes a positive number of megabytes (not '0')";
    QTest::newRow("unknown") << QStringList{"--fast"} << "Unknown option 'fast'.";
    QTest::newRow("store empty") << QStringList{"--store", ""} << "--store takes a file name";
    QTest::newRow("store missing") << QStringList{"--store"} << "Missing value after '--store'.";
    QTest::newRow("language de") << QStringList{"--lang", "de"} << "--lang takes pl or en (not 'de')";
    // The language code is compared with its case, so EN is refused although en is accepted.
    QTest::newRow("language EN") << QStringList{"--lang=EN"} << "--lang takes pl or en (not 'EN')";
}

void ProgramOptionsTest::wrongOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QString shown;
    // The empty optional alone would not show which rule refused the arguments, so the message is
    // compared too.
    QVERIFY(!parse_program_options(QStringList{QStringLiteral("rcplan-gui")} + arguments, QStringLiteral("."), shown));
    QCOMPARE(shown, error);
}

void ProgramOptionsTest::storeFile()
{
    QString error;
    // The path holds a space and arrives as one argument, so it has to come back unsplit.
    const auto given = parse_program_options({QStringLiteral("rcplan-gui"), QStringLiteral("--store"),
                                              QStringLiteral("/tmp/inna historia.sqlite")},
                                             QStringLiteral("."), error);
    QVERIFY2(given, qPrintable(error));
    QCOMPARE(given->store_file, QStringLiteral("/tmp/inna historia.sqlite"));
    // Without the option the window program takes the file in the user's data folder.
    const auto absent = parse_program_options({QStringLiteral("rcplan-gui")}, QStringLiteral("."), error);
    // An empty store_file means that the option was absent; the parser does not fill in the
    // default path itself.
    QVERIFY(absent && absent->store_file.isEmpty());
    // Test mode moves Qt's standard locations away from the user's real folders. It is switched on
    // before both paths below are asked for, so they refer to the same place.
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(rcplan::default_store_file(),
             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/historia.sqlite"));
}

// --lang chooses; without it an English locale gives English and any other Polish.
void ProgramOptionsTest::language_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("english");
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("Polish locale") << QStringList{} << polish << false;
    QTest::newRow("English locale") << QStringList{} << english << true;
    // The language of the locale decides, not the country, so American and British English give
    // the same answer.
    QTest::newRow("American locale") << QStringList{} << QLocale(QLocale::English, QLocale::UnitedStates) << true;
    QTest::newRow("German locale") << QStringList{} << german << false;
    // The C locale does not count as English here, so a start under it is in Polish.
    QTest::newRow("C locale") << QStringList{} << QLocale::c() << false;
    QTest::newRow("en over a Polish locale") << QStringList{"--lang", "en"} << polish << true;
    QTest::newRow("pl over an English locale") << QStringList{"--lang=pl"} << english << false;
}

void ProgramOptionsTest::language()
{
    QFETCH(QStringList, arguments);
    QFETCH(QLocale, locale);
    QFETCH(bool, english);
    QString error;
    const std::optional<ProgramOptions> options =
        parse_program_options(QStringList{QStringLiteral("rcplan-gui")} + arguments, QStringLiteral("."), error);
    QVERIFY2(options, qPrintable(error));
    // The option wins when it was given; otherwise the locale decides. This is the same order of
    // choice the rows with --lang test in both directions.
    const rcplan::Language chosen = options->language.value_or(rcplan::language_of(locale));
    QCOMPARE(chosen == rcplan::Language::english, english);
}

// --help (and --help-all, which Qt lists with it) and --version answer before any
// window; they name the program as it is installed, whatever the running program is
// called, and neither is set by the other options.
void ProgramOptionsTest::helpAndVersion()
{
    QString error;
    const auto plain = parse_program_options({QStringLiteral("rcplan-gui"), QStringLiteral("--lang"), QStringLiteral("en")},
                                             QStringLiteral("."), error);
    QVERIFY2(plain, qPrintable(error));
    // An ordinary option must leave both flags unset, or the program would answer and stop instead
    // of opening its window.
    QVERIFY(!plain->show_help && !plain->show_version);
    for (const QString& option : {QStringLiteral("--version"), QStringLiteral("-v")}) {
        const auto version = parse_program_options({QStringLiteral("rcplan-gui"), option}, QStringLiteral("."), error);
        QVERIFY2(version, qPrintable(error));
        // Each flag is checked together with the absence of the other, so the two requests cannot
        // be mixed up.
        QVERIFY(version->show_version && !version->show_help);
    }
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("--help-all")}) {
        const auto help = parse_program_options({QStringLiteral("rcplan-gui"), option}, QStringLiteral("."), error);
        QVERIFY2(help, qPrintable(error));
        QVERIFY2(help->show_help && !help->show_version, qPrintable(option));
    }
    // RCPLAN_VERSION is a string literal joined to its neighbours at compile time, so the expected
    // text follows the version the build defines.
    QCOMPARE(rcplan::program_version_text(), QStringLiteral("rcplan-gui " RCPLAN_VERSION "\n"));
    const QString help = rcplan::program_options_help();
    // The usage line is compared with a fixed program name, which keeps the name of this test
    // program out of the help.
    QVERIFY2(help.startsWith(QStringLiteral("Usage: rcplan-gui [options]\n")), qPrintable(help));
    QVERIFY(help.contains(QStringLiteral("--version")));
    // The placeholder for the value is Polish, although the usage line is English.
    QVERIFY(help.contains(QStringLiteral("--lang <język>")));
}

// Starts the tests with a QCoreApplication alone, which is enough because no widget is made here;
// they run without a display.
QTEST_GUILESS_MAIN(ProgramOptionsTest)
#include "program_options_test.moc"
