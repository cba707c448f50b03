// The main window's files: the result folder, the saved trace and network files
// loaded, refused and forgotten.

#include <QtTest>

#include <QMenuBar>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextLayout>
#include <QTemporaryDir>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/check_messages.h"
#include "experiment/run_context.h"
#include "experiment/result_files.h"
#include "tests/ui/main_widgets.h"
#include "tests/ui/test_program.h"
#include "ui/author_window.h"
#include "ui/best_layout_window.h"
#include "ui/cost_chart_window.h"
#include "ui/help_viewer.h"
#include "ui/history_window.h"
#include "ui/main_window.h"
#include "ui/network_view.h"
#include "ui/program_windows.h"
#include "ui/trace_view.h"
#include "ui/widget_factories.h"

using namespace rcplan;
using namespace rcplan::testing::check_messages;
using rcplan::testing::Program;

namespace {

// A network file of 3 x N x N lines: cell p has flag p % 2, call weight p + 1, update weight 10.
std::string network_file(int n)
{
    std::string text;
    for (int p = 0; p < n * n; ++p)
        text += std::to_string(p % 2) + "\r\n" + std::to_string(p + 1) + "\r\n10\r\n";
    return text;
}

} // namespace

// Each test drives a Program of its own. The answer of a file dialog is put in
// dialogs->file_to_open or file_to_save before the click that asks for it; dialogs->shown then
// lists what appeared, one string per dialog with its parts divided by '|', the kind first. Tests
// that look at a later step clear that list in between.
class MainWindowFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. Fusion comes with Qt, so the style does not depend on the
    // desktop the tests run on.
    void initTestCase() { QApplication::setStyle(QStringLiteral("Fusion")); }

    void resultFolderInTheWayIsReported();
    void resultFolderInUseByAnotherRunIsRefused();
    void traceIsSavedToATextFile();
    void loadNetworkFillsTheTraceAndLocksTheSize();
    void failedLoadChangesNothing();
    void cancelledLoadChangesNothing();
    void clearNetworkGoesBackToRandom();
};

void MainWindowFilesTest::resultFolderInTheWayIsReported()
{
    Program program;
    program.show();
    // A file named Files where the result folder belongs.
    program.write_file(program.session.start_directory / "Files", "");
    program.fill_genetic_algorithm();
    // Ctrl+R is the window's run shortcut. The refusal has to be complete when the call returns,
    // since running() is read straight after it.
    QTest::keyClick(program.form(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!program.form()->running());
    QCOMPARE(program.dialogs->shown.size(), 1);
    const QString files = QString::fromStdString((program.session.start_directory / "Files").string());
    // "Not a directory" is the system's own text for a path that is taken by a plain file.
    QCOMPARE(program.dialogs->shown[0],
             QStringLiteral("warning|Exit|cannot create folder '") + files + QStringLiteral("': Not a directory"));
    // A refused run must not leave an entry in the history.
    QVERIFY(program.session.history.empty());
}

void MainWindowFilesTest::resultFolderInUseByAnotherRunIsRefused()
{
    Program program;
    program.show();
    const testing::MainWidgets ui(*program.form());
    program.fill_genetic_algorithm(QStringLiteral("1"));
    const std::filesystem::path files = program.session.result_folder();
    {
        // Stands for the other run: it holds the folder until the closing brace of this block
        // destroys it.
        ResultFolderLock other(files);
        // If the lock had not been obtained, the refusal below would prove nothing.
        QVERIFY(other.held());
        QTest::keyClick(program.form(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!program.form()->running());
        // The expected text is taken from the exception itself, so its wording is kept in one
        // place.
        const QString busy = QString::fromStdString(ResultFolderBusy(files).what());
        QCOMPARE(program.dialogs->shown, QStringList{QStringLiteral("warning|Exit|") + busy});
        QCOMPARE(ui.StatusText->text(), QStringLiteral("Nie uruchomiono: ") + busy);
        QVERIFY(program.session.history.empty());
        // The refusal has to come before any result is written.
        QVERIFY(!std::filesystem::exists(files / "optimum"));
        QVERIFY(ui.Uruchom1->isEnabled());
    }
    // Once the other run lets go, the run goes ahead and lets go at its end.
    program.dialogs->shown.clear();
    // The same shortcut in the same window, now with the folder free: the earlier refusal must not
    // have left anything that blocks it.
    QVERIFY(program.run_with_shortcut());
    QCOMPARE(program.dialogs->shown, QStringList());
    QCOMPARE(program.session.history.size(), 1u);
    // Taking the lock again is the proof that the finished run released it.
    ResultFolderLock after(files);
    QVERIFY(after.held());
}

void MainWindowFilesTest::traceIsSavedToATextFile()
{
    Program program;
    program.show();
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    program.fill_genetic_algorithm(QStringLiteral("1"));
    QVERIFY(program.run_with_shortcut());
    const QString file = program.folder.filePath(QStringLiteral("slad.txt"));
    program.dialogs->file_to_save = file;
    // The signal is emitted directly, which tests the window's handling without going through the
    // pane's own way of asking.
    emit ui.Memo1->save_requested();
    // Only looks for the save dialog among those shown, since the run came before it and the list
    // was not cleared.
    QVERIFY(program.dialogs->shown.contains(QStringLiteral("save||")));
    QFile saved(file);
    // Opened without QIODevice::Text, which would turn CR LF into LF on reading and make the check
    // for '\r' below meaningless.
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    // One LF per trace line, so the last line has to be ended as well.
    QCOMPARE(static_cast<std::uint64_t>(text.count('\n')), program.trace->line_count());
    // LF alone, as `rcplan run --trace` writes the same lines.
    QCOMPARE(text.count('\r'), 0);
    QVERIFY(text.startsWith(QByteArray::fromStdString(program.trace->line(0) + "\n")));
    QCOMPARE(ui.StatusText->text(), QStringLiteral("Ślad zapisano do pliku ") + file);

    // A file that cannot be created (its folder is a file, whoever runs the test):
    // one report naming the file and the system's reason once; the window stays usable.
    const QString blocked = file + QStringLiteral("/slad.txt");
    program.dialogs->file_to_save = blocked;
    program.dialogs->shown.clear();
    emit ui.Memo1->save_requested();
    QCOMPARE(program.dialogs->shown,
             (QStringList{QStringLiteral("save||"),
                          QStringLiteral("error||Nie można zapisać pliku ") + blocked + QStringLiteral(": ") +
                              QString::fromStdString(std::generic_category().message(ENOTDIR))}));
    // The failed save leaves the message of the earlier, successful one in place; the failure is
    // told by the dialog alone.
    QCOMPARE(ui.StatusText->text(), QStringLiteral("Ślad zapisano do pliku ") + file);
    QVERIFY(f.centralWidget()->isEnabled() && f.menuBar()->isEnabled());
}

void MainWindowFilesTest::loadNetworkFillsTheTraceAndLocksTheSize()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    const std::filesystem::path file = program.session.result_folder() / "siec4.txt";
    // The file lies in the result folder, which is also where the open dialog is expected to
    // start.
    program.write_file(file, network_file(4));
    program.dialogs->file_to_open = QString::fromStdString(file.string());
    // A size other than the file's, so the 4 found afterwards can only come from the load.
    ui.Edit3->setText(QStringLiteral("10"));
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    QCOMPARE(program.dialogs->shown, QStringList{QStringLiteral("open|*.txt|")});
    QCOMPARE(program.dialogs->opened_in, QString::fromStdString(program.session.result_folder().string()));
    // 3 lines for each of 4 x 4 cells. The trace holds the file's values one per line, without the
    // line ends.
    QCOMPARE(program.trace->line_count(), 48u);
    QCOMPARE(program.trace->line(0), std::string("0"));
    QCOMPARE(program.trace->line(4), std::string("2"));
    QCOMPARE(ui.Edit3->text(), QStringLiteral("4"));
    QVERIFY(!ui.Edit3->isEnabled());
    QCOMPARE(ui.Label10->text(), QStringLiteral("Wczytane z pliku"));
    QCOMPARE(program.session.network_size, 4);
    // Row 0, column 1 is cell 1, whose call weight is 1 + 1.
    QCOMPARE(program.session.network.at(0, 1).call_weight, 2);
    QCOMPARE(std::filesystem::current_path(), program.session.start_directory);

    // A run on the loaded network keeps its weights; Edit3 stays locked afterwards.
    program.show();
    program.fill_tabu_search(QStringLiteral("2"));
    // Set after the fill so that the field agrees with the loaded network whatever the fill wrote
    // there.
    program.set(QStringLiteral("Edit3"), QStringLiteral("4"));
    QVERIFY(program.run_with_shortcut());
    QVERIFY(!ui.Edit3->isEnabled());
    // Row 3, column 3 is cell 15, call weight 16. A network generated anew for the run would not
    // be expected to keep it.
    QCOMPARE(program.session.network.at(3, 3).call_weight, 16);
}

void MainWindowFilesTest::failedLoadChangesNothing()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    // 10 lines give a size of 2, which needs 12 values: the load stops at an empty text.
    const std::filesystem::path file = program.session.result_folder() / "krotki.txt";
    program.write_file(file, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
    program.dialogs->file_to_open = QString::fromStdString(file.string());
    ui.Edit3->setText(QStringLiteral("10"));
    // A line present before the load: a count of 1 afterwards shows that the trace was neither
    // cleared nor filled with the part that could be read.
    program.trace->append("przed");
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    // The ten values present are valid; the eleventh is read as empty text, hence the two quotes
    // with nothing between them.
    QCOMPARE(program.dialogs->shown,
             (QStringList{QStringLiteral("open|*.txt|"), QStringLiteral("error||'' is not a valid integer value")}));
    QCOMPARE(program.trace->line_count(), 1u);
    QCOMPARE(ui.Edit3->text(), QStringLiteral("10"));
    QVERIFY(ui.Edit3->isEnabled());
    // Starts with a small letter, as at program start. Clearing a network writes it with a
    // capital, so this also shows that the label was not touched.
    QCOMPARE(ui.Label10->text(), QStringLiteral("generowane losowo"));
    QCOMPARE(program.session.network_size, 0);
    QCOMPARE(std::filesystem::current_path(), program.session.start_directory);
}

void MainWindowFilesTest::cancelledLoadChangesNothing()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    // An empty file name stands for a dialog that was cancelled.
    program.dialogs->file_to_open.clear();
    // Moved away from the start directory first; otherwise the check at the end would hold even if
    // nothing set it back. The working directory belongs to the whole process.
    std::filesystem::current_path("/");
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    QCOMPARE(program.dialogs->shown, QStringList{QStringLiteral("open|*.txt|")});
    QCOMPARE(program.trace->line_count(), 0u);
    QVERIFY(ui.Edit3->isEnabled());
    // The working directory is set back even when the dialog was cancelled.
    QCOMPARE(std::filesystem::current_path(), program.session.start_directory);
}

void MainWindowFilesTest::clearNetworkGoesBackToRandom()
{
    Program program;
    TForm1& f = *program.form();
    const testing::MainWidgets ui(f);
    const std::filesystem::path file = program.session.result_folder() / "siec4.txt";
    program.write_file(file, network_file(4));
    program.dialogs->file_to_open = QString::fromStdString(file.string());
    QTest::mouseClick(ui.Button2, Qt::LeftButton);
    // Put in by hand, as no run has filled the pane and there would be nothing to clear.
    ui.Memo2->setPlainText(QStringLiteral("Populacja nr:1:5"));
    QTest::mouseClick(ui.Button3, Qt::LeftButton);
    QCOMPARE(program.trace->line_count(), 0u);
    QCOMPARE(ui.Memo2->toPlainText(), QString());
    QVERIFY(ui.Edit3->isEnabled());
    // A single space, not an empty text. The message checked at the end quotes it.
    QCOMPARE(ui.Edit3->text(), QStringLiteral(" "));
    QCOMPARE(ui.Label10->text(), QStringLiteral("Generowane losowo"));
    QVERIFY(program.session.random_network);

    // The blank size left behind is refused by the next run; the size kept from the
    // load is in range, so the conversion dialog is the only message.
    program.show();
    program.fill_genetic_algorithm();
    // Set after the fill, which may write a size of its own. The clear below then drops the open
    // dialog recorded by the load.
    program.set(QStringLiteral("Edit3"), QStringLiteral(" "));
    program.dialogs->shown.clear();
    QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!f.running());
    QCOMPARE(program.dialogs->shown,
             QStringList{QStringLiteral("information||") + QString::fromStdString(not_integer(network_size_conversion, " "))});
}

// The .moc has to follow, because the test class is declared in this .cpp and not in a header.
QTEST_MAIN(MainWindowFilesTest)
#include "main_window_files_test.moc"
