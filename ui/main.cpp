#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QStyleFactory>

#include <cstdio>
#include <filesystem>

#include "control/session.h"
#include "ui/main_window.h"
#include "ui/trace_view.h"

namespace {

// The decimal separator of the user's locale: a comma or a point.
char locale_decimal_separator()
{
    return QLocale::system().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rcplan-gui"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("rcplan: rozmieszczanie komórek raportujących"));
    parser.addHelpOption();
    const QCommandLineOption separator_option(
        QStringLiteral("decimal-separator"),
        QStringLiteral("Separator dziesiętny liczb: . lub , (domyślnie według ustawień regionalnych)."),
        QStringLiteral("znak"));
    const QCommandLineOption limit_option(
        QStringLiteral("trace-limit"),
        QStringLiteral("Największy rozmiar śladu w MB; po nim zapis śladu ustaje (domyślnie 4096)."),
        QStringLiteral("MB"));
    parser.addOption(separator_option);
    parser.addOption(limit_option);
    parser.process(application);

    rcplan::Session session;
    session.start_directory = std::filesystem::current_path();
    session.decimal_separator = locale_decimal_separator();
    if (parser.isSet(separator_option)) {
        const QString value = parser.value(separator_option);
        if (value != QStringLiteral(".") && value != QStringLiteral(",")) {
            std::fprintf(stderr, "rcplan-gui: --decimal-separator takes . or ,\n");
            return 2;
        }
        session.decimal_separator = value.front().toLatin1();
    }

    rcplan::TraceStore::Limits limits;
    if (parser.isSet(limit_option)) {
        bool ok = false;
        const qulonglong megabytes = parser.value(limit_option).toULongLong(&ok);
        if (!ok || megabytes == 0) {
            std::fprintf(stderr, "rcplan-gui: --trace-limit takes a positive number of megabytes\n");
            return 2;
        }
        limits.max_bytes = static_cast<std::uint64_t>(megabytes) << 20;
    }
    rcplan::TraceStore trace(limits);

    QApplication::setQuitOnLastWindowClosed(false);
    rcplan::ProgramWindows windows(session, trace);
    QObject::connect(windows.Form1, &rcplan::TForm1::closed, &application, &QApplication::quit);
    windows.Form1->show();
    windows.Form1->activateWindow();
    return QApplication::exec();
}
