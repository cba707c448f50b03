/*
 * Runs the plot drawing as a command: reads the arguments, loads a JSON array from the first file
 * named and has draw_report_plots() write into the folder named second. The arguments are read
 * before QApplication exists, so a usage error ends without starting Qt's platform. Standard
 * output gets the names of the files written, standard error the messages. The exit code is 0 for
 * success, help and version, and 2 for a failure reported here.
 */
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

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

// rcplan-plot [--lang en|pl] DATA.json FOLDER: draws the plots of a study report
// without a display.
int main(int argc, char** argv)
{
    // This and --version are answered only as the sole argument.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("Usage: rcplan-plot [--lang en|pl] PLOT-DATA.json FOLDER\n"
                    "Draws the plots of a study report into FOLDER, without a display: for each network\n"
                    "a box plot of the final costs, the best-so-far curves and the run-length\n"
                    "distributions, each as SVG, PNG and PDF, and prints the names of the files written.\n"
                    "PLOT-DATA.json is the plot data `rcplan study report --plots` writes; that\n"
                    "command runs this program itself.\n"
                    "\n"
                    "Options:\n"
                    "  --lang en|pl  the language of the plots' titles and axes (default en)\n"
                    "  --help        print this help and exit\n"
                    "  --version     print the version and exit\n");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("rcplan-plot %s\n", RCPLAN_VERSION);
        return 0;
    }
    rcplan::PlotLanguage language = rcplan::PlotLanguage::english;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        const char* value = nullptr;
        if (std::strcmp(argv[i], "--lang") == 0) {
            // As the last word --lang has no value, and argv[i + 1] would be the null pointer that
            // ends argv.
            if (i + 1 == argc) {
                std::fprintf(stderr, "--lang takes en or pl\n");
                return 2;
            }
            // The increment also carries the loop past the value, so it is not taken for a file.
            value = argv[++i];
        } else if (std::strncmp(argv[i], "--lang=", 7) == 0) {
            value = argv[i] + 7;
        } else {
            files.push_back(argv[i]);
            continue;
        }
        if (std::strcmp(value, "en") == 0) {
            language = rcplan::PlotLanguage::english;
        } else if (std::strcmp(value, "pl") == 0) {
            language = rcplan::PlotLanguage::polish;
        } else {
            std::fprintf(stderr, "--lang takes en or pl (not '%s')\n", value);
            return 2;
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: rcplan-plot [--lang en|pl] PLOT-DATA.json FOLDER\n");
        return 2;
    }
    // QApplication picks its platform while it is constructed, so the variable must be set before.
    // A platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed ahead of QApplication, so that what Qt reports while starting up goes through it
    // too.
    qInstallMessageHandler(quiet_messages);
    QApplication application(argc, argv);
    QFile file(QString::fromLocal8Bit(files[0]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open file '%s': %s\n", files[0], file.errorString().toLocal8Bit().constData());
        return 2;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Well-formed JSON is not enough: the top level must be an array, whose entries are drawn one
    // after the other.
    if (document.isNull() || !document.isArray()) {
        std::fprintf(stderr, "'%s' holds no plot data: %s\n", files[0], error.errorString().toLocal8Bit().constData());
        return 2;
    }
    try {
        // The names come back only when every file has been written, so a failure part way prints
        // none of them, though the files finished before it remain.
        for (const QString& name : rcplan::draw_report_plots(document.array(), QString::fromLocal8Bit(files[1]), language))
            std::printf("%s\n", name.toLocal8Bit().constData());
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "%s\n", exception.what());
        return 2;
    }
    return 0;
}
