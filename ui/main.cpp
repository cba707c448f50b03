#include <QApplication>
#include <QLocale>
#include <QStyleFactory>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "control/session.h"
#include "experiment/trace_store.h"
#include "ui/history_window.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/program_options.h"
#include "ui/program_settings.h"

int main(int argc, char** argv)
{
    // The options are read before the window system is opened, so that --help and
    // a wrong option answer without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const std::optional<rcplan::ProgramOptions> options =
        rcplan::parse_program_options(arguments, QLocale::system().decimalPoint(), error);
    if (!options) {
        std::fprintf(stderr, "rcplan-gui: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    if (options->show_help) {
        std::fputs(rcplan::program_options_help().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options->show_version) {
        std::fputs(rcplan::program_version_text().toLocal8Bit().constData(), stdout);
        return 0;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rcplan-gui"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Polish unless --lang or an English locale asks for English. In Polish Qt's
    // standard texts (dialog buttons, file dialogs) are Polish too, like the
    // program's own; without the system's file they stay in English.
    rcplan::install_translations(application, options->language.value_or(rcplan::language_of(QLocale::system())));

    rcplan::Session session;
    session.start_directory = std::filesystem::current_path();
    session.decimal_separator = options->decimal_separator;
    rcplan::TraceStore::Limits limits;
    limits.max_bytes = options->trace_limit_bytes;
    rcplan::TraceStore trace(limits);

    // Closing the main window ends the program, whatever other window is open.
    QApplication::setQuitOnLastWindowClosed(false);
    // What the program remembers from its last start, in the user's settings file.
    const QString settings_file = rcplan::default_settings_file();
    std::unique_ptr<QSettings> settings;
    if (!settings_file.isEmpty()) {
        settings = std::make_unique<QSettings>(settings_file, QSettings::IniFormat);
        rcplan::use_program_settings(settings.get());
    }
    rcplan::ProgramWindows windows(session, trace);
    windows.Form1->restore_settings();
    QObject::connect(windows.Form1, &rcplan::TForm1::closed, &application, &QApplication::quit);
    windows.Form1->show();
    windows.Form1->activateWindow();
    // The history of earlier starts; a store that cannot be used is named once and
    // the program goes on with the history in memory.
    const QString store_file = options->store_file.isEmpty() ? rcplan::default_store_file() : options->store_file;
    if (!store_file.isEmpty())
        windows.Form5->open_store(store_file);
    const int status = QApplication::exec();
    rcplan::use_program_settings(nullptr);
    return status;
}
