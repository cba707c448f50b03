#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <cstdint>
#include <optional>
#include <vector>

namespace rcplan {

// The language of the window program's texts.
enum class Language { polish, english };

// What the command line of rcplan-gui sets.
struct ProgramOptions {
    char decimal_separator = '.';  // of the user's locale unless --decimal-separator gives one
    std::uint64_t trace_limit_bytes = std::uint64_t{256} << 20;  // --trace-limit, in MB on the command line
    bool show_help = false;
    bool show_version = false;  // --version
    QString store_file;  // --store: the kept history's file; empty for the default one
    std::optional<Language> language;  // --lang; without it the system's locale decides
};

// The kept history's file when --store gives none: historia.sqlite in the user's data
// folder of the program, as the platform names it.
QString default_store_file();

// The decimal separator of a locale's decimal point text: a comma or a point.
char decimal_separator_of(const QString& locale_decimal_point);

// Reads the arguments (the program name first). `locale_decimal_point` is the
// system locale's decimal point. An argument that is not understood leaves its
// message in `error` and gives nothing.
std::optional<ProgramOptions> parse_program_options(const QStringList& arguments, const QString& locale_decimal_point,
                                                    QString& error);

// The text --help prints, its usage line naming the program.
QString program_options_help();

// The line --version prints: the program's name and version.
QString program_version_text();

// The language of a locale: English for an English one, Polish for any other.
Language language_of(const QLocale& locale);

// The folder of the system's Qt translations.
QString qt_translations_folder();

// Installs Qt's own Polish translations from `folder` (qtbase_pl.qm), so that the
// standard dialogs and buttons speak Polish. Call it before any window is made.
// Gives the translator, owned by `application`; nullptr, with nothing installed,
// when the file is missing or unreadable.
QTranslator* install_qt_translations(QCoreApplication& application, const QString& folder = qt_translations_folder());

// Puts the program's texts into `language`: for English the program's own
// translation (built into the program) and none of Qt's, whose texts are English
// already; for Polish Qt's own Polish translations, the program's texts being
// Polish. Call it before any window is made. Gives the translators installed,
// owned by `application`.
std::vector<QTranslator*> install_translations(QCoreApplication& application, Language language,
                                               const QString& qt_folder = qt_translations_folder());

} // namespace rcplan
