#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdio>
#include <cstring>
#include <exception>

#include "ui/report_plot/report_plot.h"

namespace {

// Only what goes wrong reaches standard error; the platform's notes on a display
// that is not there do not.
void quiet_messages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

// rcplan-plot DATA.json FOLDER: draws the plots of a study report without a display.
int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("Usage: rcplan-plot PLOT-DATA.json FOLDER\n"
                    "Draws the plots of a study report into FOLDER, without a display: for each network\n"
                    "a box plot of the final costs, the best-so-far curves and the run-length\n"
                    "distributions, each as SVG and PNG, and prints the names of the files written.\n"
                    "PLOT-DATA.json is the plot data `rcplan study report --plots` writes; that\n"
                    "command runs this program itself.\n"
                    "\n"
                    "Options:\n"
                    "  --help     print this help and exit\n"
                    "  --version  print the version and exit\n");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("rcplan-plot %s\n", RCPLAN_VERSION);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: rcplan-plot PLOT-DATA.json FOLDER\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet_messages);
    QApplication application(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open file '%s': %s\n", argv[1], file.errorString().toLocal8Bit().constData());
        return 2;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (document.isNull() || !document.isArray()) {
        std::fprintf(stderr, "'%s' holds no plot data: %s\n", argv[1], error.errorString().toLocal8Bit().constData());
        return 2;
    }
    try {
        for (const QString& name : rcplan::draw_report_plots(document.array(), QString::fromLocal8Bit(argv[2])))
            std::printf("%s\n", name.toLocal8Bit().constData());
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "%s\n", exception.what());
        return 2;
    }
    return 0;
}
