/*
 * Checks when the run display stops wanting trace lines and which lines the view shows as its
 * store grows or is cleared. Each test makes its own store over one temporary folder. The view
 * tests append to the store directly, so they call refresh() before they check the view's
 * position.
 */
#include <QtTest>

#include <QScrollBar>
#include <QTemporaryDir>

#include <string>

#include "ui/qt_run_display.h"
#include "ui/trace_view.h"

using rcplan::TraceStore;
using rcplan::TraceView;

namespace {

std::string numbered(int i)
{
    return "Chromosom " + std::to_string(i) + ":";
}

} // namespace

class TraceViewTest : public QObject {
    Q_OBJECT

private slots:
    void displayWantsNoTraceOnceTheStoreIsFull();
    void viewFollowsTheLastLineUntilScrolledUp();
    void viewShowsTheLinesInSight();
    void viewNewTraceFollowsAgain();

private:
    QTemporaryDir dir_;
    std::filesystem::path folder() const { return dir_.path().toStdString(); }
};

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
    // Twenty lines against a limit of ten take the store well past the point where it stops.
    for (int i = 0; i < 20; ++i)
        display.trace(numbered(i));
    QVERIFY(store.stopped());
    QVERIFY(!display.wants_trace());
    display.clear_trace();
    QVERIFY(display.wants_trace());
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
    // The scroll value is the zero-based top line; numbering starts at 1 here, so value 3 shows
    // "Chromosom 4:".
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
    // No refresh comes between clearing and refilling, and the line count is 100 both times, so
    // the view must notice the new trace by something other than its length.
    store.clear();
    for (int i = 0; i < 100; ++i)
        store.append(numbered(i));
    view.refresh();
    QVERIFY(view.following());
    QCOMPARE(view.first_visible_line(), 100u - static_cast<std::uint64_t>(view.visible_line_count()));
}

QTEST_MAIN(TraceViewTest)
#include "trace_view_test.moc"
