#include <QSignalSpy>
#include <QTest>

#include <thread>

#include "ui/network_view.h"

using namespace rcplan;

// Sizes are outer sizes, frame included.
class NetworkViewTest : public QObject {
    Q_OBJECT
private slots:
    void starts_as_designed();
    void sizing_for_the_network();
    void draws_the_latest_of_many_layouts_once();
    void layouts_from_another_thread();
    void reset_drops_a_pending_layout();
    void automatic_sizing_keeps_the_picture();
};

void NetworkViewTest::starts_as_designed()
{
    TForm4 view;
    QVERIFY(!view.isVisible());
    QCOMPARE(view.windowTitle(), QStringLiteral("Network"));
    QCOMPARE(view.frameGeometry().size(), QSize(190, 210));
    QCOMPARE(view.pos(), QPoint(2, 5));
    QCOMPARE(view.palette().color(QPalette::Window), QColor(192, 192, 192));
    QVERIFY(!view.auto_size());
}

void NetworkViewTest::sizing_for_the_network()
{
    TForm4 view;
    view.size_view_window(10);
    QVERIFY(view.isVisible());
    QCOMPARE(view.frameGeometry().size(), QSize(430, 372));
    // The picture covers the whole client area, painted with the background colour.
    QCOMPARE(view.surface().size(), view.size());
    QCOMPARE(view.surface().pixel(view.width() - 1, view.height() - 1), layout_background_colour().rgb());
    view.size_view_window(100);
    QCOMPARE(view.frameGeometry().size(), QSize(412, 330));
}

void NetworkViewTest::draws_the_latest_of_many_layouts_once()
{
    TForm4 view;
    view.size_view_window(4);
    for (int k = 0; k < 1000; ++k)
        view.show_layout(std::vector<std::int32_t>(16, (k + 1) % 2), 4);
    QVERIFY(view.has_pending_layout());
    QCOMPARE(view.drawings(), 0);
    QTRY_COMPARE(view.drawings(), 1);
    QVERIFY(!view.has_pending_layout());
    // The last layout, all ordinary cells, is the one drawn.
    QCOMPARE(view.surface().pixel(50, 57), qRgb(0, 255, 255));

    std::vector<std::int32_t> one(16, 0);
    one[0] = 1;
    view.show_layout(one, 4);
    QTRY_COMPARE(view.drawings(), 2);
    QCOMPARE(view.surface().pixel(50, 57), qRgb(0, 0, 255));
    QCOMPARE(view.surface().pixel(150, 57), qRgb(0, 255, 255));
}

void NetworkViewTest::layouts_from_another_thread()
{
    TForm4 view;
    view.size_view_window(10);
    std::thread run([&view] {
        for (int k = 0; k < 2000; ++k) {
            std::vector<std::int32_t> layout(100, 0);
            layout[0] = k == 1999 ? 1 : 0;
            view.show_layout(std::move(layout), 10);
        }
    });
    run.join();
    QTRY_VERIFY(!view.has_pending_layout() && view.drawings() >= 1);
    QVERIFY(view.drawings() < 2000);
    QCOMPARE(view.surface().pixel(20, 23), qRgb(0, 0, 255));
}

void NetworkViewTest::reset_drops_a_pending_layout()
{
    TForm4 view;
    view.size_view_window(4);
    view.set_caption(QStringLiteral("Network4x4 Krok algorytmu: 7"));
    QCOMPARE(view.windowTitle(), QStringLiteral("Network4x4 Krok algorytmu: 7"));
    view.show_layout(std::vector<std::int32_t>(16, 1), 4);
    view.reset_to_design();
    QVERIFY(!view.has_pending_layout());
    QVERIFY(!view.isVisible());
    QCOMPARE(view.windowTitle(), QStringLiteral("Network"));
    QCOMPARE(view.frameGeometry().size(), QSize(190, 210));
    QTest::qWait(50);
    QCOMPARE(view.drawings(), 0);
    // Drawing goes on after the reset.
    view.size_view_window(4);
    view.show_layout(std::vector<std::int32_t>(16, 1), 4);
    QTRY_COMPARE(view.drawings(), 1);
}

void NetworkViewTest::automatic_sizing_keeps_the_picture()
{
    TForm4 view;
    view.size_view_window(80);
    view.show_layout(std::vector<std::int32_t>(6400, 1), 80);
    view.draw_pending_now();
    view.enable_auto_size();
    QVERIFY(view.auto_size());
    QCOMPARE(view.frameGeometry().size(), QSize(412, 351));
    QCOMPARE(view.minimumSize(), view.maximumSize());
    view.reset_to_design();
    QVERIFY(!view.auto_size());
    QCOMPARE(view.frameGeometry().size(), QSize(190, 210));
}

QTEST_MAIN(NetworkViewTest)
#include "network_view_test.moc"
