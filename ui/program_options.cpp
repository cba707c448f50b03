/*
 * Turns the command line of the window program into a ProgramOptions, and supplies the texts,
 * paths and translators its start needs. Parsing and the help text build their parser from the
 * same option list, so what --help names is what parsing accepts. Values are checked one after
 * another, and the first bad one ends parsing with its message in the caller's error string. The
 * translators are children of the application, which deletes those that stay installed.
 */
#include "ui/program_options.h"

#include <QRegularExpression>

#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace rcplan {

namespace {

// Each name serves both for registering the option and for looking it up, so the two cannot drift
// apart.
const QString separator_name = QStringLiteral("decimal-separator");
const QString limit_name = QStringLiteral("trace-limit");
const QString store_name = QStringLiteral("store");
const QString language_name = QStringLiteral("lang");

// translate() looks in the translators installed at the moment of the call; with none installed
// the Polish source texts appear.
void add_options(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("rcplan: rozmieszczanie komórek raportujących w sieci komórkowej"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({separator_name,
                      QStringLiteral("Separator dziesiętny liczb: . lub , (domyślnie według ustawień regionalnych)."),
                      QStringLiteral("znak")});
    parser.addOption({limit_name,
                      QStringLiteral("Największy rozmiar śladu w MB; po nim zapis śladu ustaje (domyślnie 256)."),
                      QStringLiteral("MB")});
    parser.addOption({store_name,
                      QCoreApplication::translate("ProgramOptions",
                                                  "Plik SQLite, w którym historia eksperymentów zostaje do następnego "
                                                  "uruchomienia (domyślnie historia.sqlite w folderze danych "
                                                  "użytkownika)."),
                      QCoreApplication::translate("ProgramOptions", "plik")});
    parser.addOption({language_name,
                      QCoreApplication::translate("ProgramOptions",
                                                  "Język okien: pl lub en (domyślnie en przy angielskich "
                                                  "ustawieniach regionalnych, przy innych pl)."),
                      QCoreApplication::translate("ProgramOptions", "język")});
}

} // namespace

// Only the exact text "," gives a comma; anything else, an empty text included, gives a point.
char decimal_separator_of(const QString& locale_decimal_point)
{
    return locale_decimal_point == QStringLiteral(",") ? ',' : '.';
}

std::optional<ProgramOptions> parse_program_options(const QStringList& arguments, const QString& locale_decimal_point,
                                                    QString& error)
{
    QCommandLineParser parser;
    add_options(parser);
    // parse() reports a failure to its caller, where process() would print the message and end the
    // program itself.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    ProgramOptions options;
    // The locale's separator goes in first, and --decimal-separator replaces it further down.
    options.decimal_separator = decimal_separator_of(locale_decimal_point);
    // --help-all, which Qt lists beside --help, prints the same help: the window
    // program takes none of Qt's own options.
    options.show_help = parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
    options.show_version = parser.isSet(QStringLiteral("version"));
    if (parser.isSet(separator_name)) {
        const QString value = parser.value(separator_name);
        // Only these two one-character texts pass, which makes front() below valid and its Latin-1
        // conversion exact.
        if (value != QStringLiteral(".") && value != QStringLiteral(",")) {
            error = QStringLiteral("--decimal-separator takes . or , (not '%1')").arg(value);
            return std::nullopt;
        }
        options.decimal_separator = value.front().toLatin1();
    }
    if (parser.isSet(limit_name)) {
        bool ok = false;
        const qulonglong megabytes = parser.value(limit_name).toULongLong(&ok);
        // The ceiling of 2^30 MB keeps the shift to bytes within 64 bits: 2^30 << 20 is 2^50.
        // Zero, text that is no number and a number too large for the type are refused too.
        if (!ok || megabytes == 0 || megabytes > (qulonglong{1} << 30)) {
            error = QStringLiteral("--trace-limit takes a positive number of megabytes (not '%1')")
                        .arg(parser.value(limit_name));
            return std::nullopt;
        }
        // A megabyte counts as 2^20 bytes: --trace-limit 2 gives 2097152.
        options.trace_limit_bytes = static_cast<std::uint64_t>(megabytes) << 20;
    }
    if (parser.isSet(store_name)) {
        options.store_file = parser.value(store_name);
        // An empty store_file stands for the default file, so an empty value given outright is an
        // error instead of passing as if --store were absent.
        if (options.store_file.isEmpty()) {
            error = QStringLiteral("--store takes a file name");
            return std::nullopt;
        }
    }
    if (parser.isSet(language_name)) {
        // Without --lang the field stays empty, which the caller can tell from a language chosen
        // outright. The comparison is case-sensitive, so PL is refused.
        const QString value = parser.value(language_name);
        if (value == QStringLiteral("pl"))
            options.language = Language::polish;
        else if (value == QStringLiteral("en"))
            options.language = Language::english;
        else {
            error = QStringLiteral("--lang takes pl or en (not '%1')").arg(value);
            return std::nullopt;
        }
    }
    return options;
}

Language language_of(const QLocale& locale)
{
    return locale.language() == QLocale::English ? Language::english : Language::polish;
}

QString program_options_help()
{
    QCommandLineParser parser;
    add_options(parser);
    // Qt names the program by the running application's first argument, or by a
    // placeholder before there is one; the help is read before the application is
    // made, and an installed page should name the program as it is called.
    QString text = parser.helpText();
    // The pattern takes only the first word after "Usage:" at the very start of the text, so the
    // rest stays as Qt wrote it.
    text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: rcplan-gui"));
    return text;
}

QString program_version_text()
{
    // RCPLAN_VERSION must be a string literal, since it is joined to its neighbours at compile
    // time.
    return QStringLiteral("rcplan-gui " RCPLAN_VERSION "\n");
}

QString default_store_file()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty folder means the platform offers no such place; the result is then empty too, not a
    // path at the root of the file system.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/historia.sqlite");
}

QString qt_translations_folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QTranslator* install_qt_translations(QCoreApplication& application, const QString& folder)
{
    auto* translator = new QTranslator(&application);
    // The translator is deleted when loading or installing fails, so a failed call leaves no
    // unused child on the application.
    if (!translator->load(QStringLiteral("qtbase_pl"), folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

std::vector<QTranslator*> install_translations(QCoreApplication& application, Language language,
                                               const QString& qt_folder)
{
    if (language == Language::polish) {
        // A missing Qt translation is no failure for the caller: the list just comes back empty.
        QTranslator* qt = install_qt_translations(application, qt_folder);
        return qt ? std::vector<QTranslator*>{qt} : std::vector<QTranslator*>{};
    }
    auto* translator = new QTranslator(&application);
    // A path starting with :/ is read from the resources built into the program, so no installed
    // file is needed.
    if (!translator->load(QStringLiteral(":/rcplan/i18n/rcplan_en.qm")) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return {};
    }
    return {translator};
}

} // namespace rcplan
