#include <QtTest>

#include <QScrollBar>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ui/qt_run_display.h"
#include "ui/trace_view.h"

using rcplan::TraceStore;
using rcplan::TraceView;

namespace {

std::string file_text(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string numbered(int i)
{
    return "Chromosom " + std::to_string(i) + ":";
}

} // namespace

class TraceViewTest : public QObject {
    Q_OBJECT

private slots:
    void storeReadsBackEveryLine();
    void storeSplitsTextWithLineEnds_data();
    void storeSplitsTextWithLineEnds();
    void storeSpillsToFileAndReadsAcrossTheBoundary();
    void storeClearStartsAnewAndChangesGeneration();
    void storeStopsAtByteLimitWithLastLine();
    void storeStopsAtLineLimitWithLastLine();
    void displayWantsNoTraceOnceTheStoreIsFull();
    void storeWithoutFolderKeepsLinesInMemory();
    void storeSavesWithCrLf();
    void storeSaveCancelledRemovesFile();
    void storeSaveToUnwritablePathThrows();
    void storeAppendsFromSeveralThreads();
    void viewFollowsTheLastLineUntilScrolledUp();
    void viewShowsTheLinesInSight();
    void viewNewTraceFollowsAgain();

private:
    QTemporaryDir dir_;
    std::filesystem::path folder() const { return dir_.path().toStdString(); }
};

void TraceViewTest::storeReadsBackEveryLine()
{
    TraceStore store(TraceStore::Limits{}, folder());
    QVERIFY(store.spills_to_file());
    store.append("-----------Kolo ruletki:");
    store.append("");
    store.append("0110");
    QCOMPARE(store.line_count(), 3u);
    QCOMPARE(store.line(0), std::string("-----------Kolo ruletki:"));
    QCOMPARE(store.line(1), std::string());
    QCOMPARE(store.line(2), std::string("0110"));
    QCOMPARE(store.line(3), std::string());  // past the end
    QCOMPARE(store.lines(1, 5), (std::vector<std::string>{"", "0110"}));
    QCOMPARE(store.longest_line(), 24u);
    QCOMPARE(store.byte_count(), 24u + 1 + 1 + 5);
}

void TraceViewTest::storeSplitsTextWithLineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << "1\r\n7\r\n150" << QStringList{"1", "7", "150"};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("last line end starts no line") << "a\r\n" << QStringList{"a"};
    QTest::newRow("empty line inside") << "a\n\nb" << QStringList{"a", "", "b"};
    QTest::newRow("empty text is one empty line") << "" << QStringList{""};
}

void TraceViewTest::storeSplitsTextWithLineEnds()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    TraceStore store(TraceStore::Limits{}, folder());
    store.append(text.toStdString());
    QCOMPARE(store.line_count(), static_cast<std::uint64_t>(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(QString::fromStdString(store.line(static_cast<std::uint64_t>(i))), lines[i]);
}

void TraceViewTest::storeSpillsToFileAndReadsAcrossTheBoundary()
{
    // 3 MB of 10,000-character layout lines: most of it lies in the spill file,
    // the tail in the memory buffer.
    TraceStore store(TraceStore::Limits{}, folder());
    std::string layout(10000, '0');
    for (int i = 0; i < 300; ++i) {
        layout[static_cast<std::size_t>(i)] = '1';
        store.append(numbered(i + 1));
        store.append(layout);
    }
    QCOMPARE(store.line_count(), 600u);
    for (const int i : {0, 1, 199, 200, 299}) {
        QCOMPARE(store.line(static_cast<std::uint64_t>(2 * i)), numbered(i + 1));
        const std::string line = store.line(static_cast<std::uint64_t>(2 * i + 1));
        QCOMPARE(line.size(), 10000u);
        QCOMPARE(line.substr(0, static_cast<std::size_t>(i + 2)),
                 std::string(static_cast<std::size_t>(i + 1), '1') + "0");
    }
    const std::vector<std::string> run = store.lines(397, 6);
    QCOMPARE(run.size(), 6u);
    QCOMPARE(run[1], numbered(200));
    QCOMPARE(run[3], numbered(201));
}

void TraceViewTest::storeClearStartsAnewAndChangesGeneration()
{
    TraceStore store(TraceStore::Limits{}, folder());
    for (int i = 0; i < 200000; ++i)
        store.append(numbered(i));
    const std::uint64_t generation = store.generation();
    store.clear();
    QCOMPARE(store.line_count(), 0u);
    QCOMPARE(store.byte_count(), 0u);
    QVERIFY(store.generation() != generation);
    store.append("nowy");
    QCOMPARE(store.lines(0, 10), std::vector<std::string>{"nowy"});
}

void TraceViewTest::storeStopsAtByteLimitWithLastLine()
{
    TraceStore::Limits limits;
    limits.max_bytes = 4096;
    TraceStore store(limits, folder());
    const std::string line(99, 'x');  // 100 bytes with its line end
    for (int i = 0; i < 100; ++i)
        store.append(line);
    QVERIFY(store.stopped());
    // 38 lines leave room for the 256 bytes kept for the last line.
    QCOMPARE(store.line_count(), 39u);
    QCOMPARE(store.line(37), line);
    QCOMPARE(store.line(38), TraceStore::limit_line(limits));
    QVERIFY(store.byte_count() <= limits.max_bytes);
    store.append("more");
    QCOMPARE(store.line_count(), 39u);
    store.clear();
    QVERIFY(!store.stopped());
    store.append("again");
    QCOMPARE(store.line_count(), 1u);
}

// The run stops building trace lines once Memo1 would drop them, and a new run's
// clearing makes it build them again.
void TraceViewTest::displayWantsNoTraceOnceTheStoreIsFull()
{
    TraceStore::Limits limits;
    limits.max_lines = 10;
    TraceStore store(limits, folder());
    rcplan::RunDisplayTargets targets;
    targets.trace = &store;
    rcplan::QtRunDisplay display(targets);
    QVERIFY(display.wants_trace());
    for (int i = 0; i < 20; ++i)
        display.trace(numbered(i));
    QVERIFY(store.stopped());
    QVERIFY(!display.wants_trace());
    display.clear_trace();
    QVERIFY(display.wants_trace());
}

void TraceViewTest::storeStopsAtLineLimitWithLastLine()
{
    TraceStore::Limits limits;
    limits.max_lines = 10;
    TraceStore store(limits, folder());
    for (int i = 0; i < 20; ++i)
        store.append(numbered(i));
    QCOMPARE(store.line_count(), 10u);
    QCOMPARE(store.line(8), numbered(8));
    QCOMPARE(store.line(9),
             std::string("-----------Zapis sladu zatrzymany: osiagnieto limit 4096 MB lub 10 wierszy; dalsze wiersze "
                         "pominieto"));
}

void TraceViewTest::storeWithoutFolderKeepsLinesInMemory()
{
    TraceStore store(TraceStore::Limits{}, folder() / "no such folder");
    QVERIFY(!store.spills_to_file());
    QCOMPARE(store.limits().max_bytes, std::uint64_t{256} << 20);
    std::string layout(5000, '1');
    for (int i = 0; i < 500; ++i)
        store.append(layout);
    QCOMPARE(store.line_count(), 500u);
    QCOMPARE(store.line(499), layout);
}

void TraceViewTest::storeSavesWithCrLf()
{
    TraceStore store(TraceStore::Limits{}, folder());
    store.append("Populacja nr:1:12,5");
    store.append("");
    store.append("0101");
    const QString path = dir_.filePath("slad.txt");
    std::vector<double> fractions;
    QVERIFY(store.save(path.toStdString(), [&](double f) {
        fractions.push_back(f);
        return true;
    }));
    QCOMPARE(file_text(path), std::string("Populacja nr:1:12,5\r\n\r\n0101\r\n"));
    QCOMPARE(fractions.back(), 1.0);
}

void TraceViewTest::storeSaveCancelledRemovesFile()
{
    TraceStore store(TraceStore::Limits{}, folder());
    const std::string layout(1 << 20, '0');
    for (int i = 0; i < 10; ++i)
        store.append(layout);
    const QString path = dir_.filePath("anulowany.txt");
    QVERIFY(!store.save(path.toStdString(), [](double) { return false; }));
    QVERIFY(!QFile::exists(path));
}

void TraceViewTest::storeSaveToUnwritablePathThrows()
{
    TraceStore store(TraceStore::Limits{}, folder());
    store.append("a");
    const std::filesystem::path path = folder() / "missing" / "slad.txt";
    try {
        store.save(path);
        QFAIL("no error");
    } catch (const std::system_error& error) {
        QCOMPARE(std::string(error.what()).find(path.string()), 0u);
        QCOMPARE(error.code().value(), ENOENT);
    }
}

void TraceViewTest::storeAppendsFromSeveralThreads()
{
    TraceStore store(TraceStore::Limits{}, folder());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&store, t] {
            for (int i = 0; i < 20000; ++i)
                store.append("watek " + std::to_string(t) + " wiersz " + std::to_string(i));
        });
    for (std::thread& writer : writers)
        writer.join();
    QCOMPARE(store.line_count(), 80000u);
    int last[4] = {-1, -1, -1, -1};
    for (const std::string& line : store.lines(0, 80000)) {
        const int t = line[6] - '0';
        const int i = std::stoi(line.substr(line.rfind(' ') + 1));
        QCOMPARE(i, last[t] + 1);  // each writer's lines in its order, none torn
        last[t] = i;
    }
}

void TraceViewTest::viewFollowsTheLastLineUntilScrolledUp()
{
    TraceStore store(TraceStore::Limits{}, folder());
    TraceView view(store);
    view.resize(401, 185);
    view.show();
    for (int i = 0; i < 1000; ++i)
        store.append(numbered(i + 1));
    view.refresh();
    QVERIFY(view.following());
    const auto page = static_cast<std::uint64_t>(view.visible_line_count());
    QCOMPARE(view.first_visible_line(), 1000 - page);

    view.verticalScrollBar()->setValue(10);
    QVERIFY(!view.following());
    store.append("nowy wiersz");
    view.refresh();
    QCOMPARE(view.first_visible_line(), 10u);

    QTest::keyClick(&view, Qt::Key_End);
    QVERIFY(view.following());
    QCOMPARE(view.first_visible_line(), 1001 - page);
    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(view.first_visible_line(), 0u);
}

void TraceViewTest::viewShowsTheLinesInSight()
{
    TraceStore store(TraceStore::Limits{}, folder());
    TraceView view(store);
    view.resize(401, 185);
    view.show();
    for (int i = 0; i < 50; ++i)
        store.append(numbered(i + 1));
    view.refresh();
    view.verticalScrollBar()->setValue(3);
    const QStringList lines = view.visible_text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), view.visible_line_count());
    QCOMPARE(lines.front(), QStringLiteral("Chromosom 4:"));
    QVERIFY(view.visible_line_count() >= 5);
}

void TraceViewTest::viewNewTraceFollowsAgain()
{
    TraceStore store(TraceStore::Limits{}, folder());
    TraceView view(store);
    view.resize(401, 185);
    view.show();
    for (int i = 0; i < 100; ++i)
        store.append(numbered(i));
    view.refresh();
    view.verticalScrollBar()->setValue(0);
    QVERIFY(!view.following());
    store.clear();
    for (int i = 0; i < 100; ++i)
        store.append(numbered(i));
    view.refresh();
    QVERIFY(view.following());
    QCOMPARE(view.first_visible_line(), 100u - static_cast<std::uint64_t>(view.visible_line_count()));
}

QTEST_MAIN(TraceViewTest)
#include "trace_view_test.moc"
