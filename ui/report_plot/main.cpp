#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdio>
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
