#include <QImage>
#include <QTest>

#include "ui/hex_geometry.h"
#include "ui/network_view.h"

using namespace rcplan;

class HexGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void polygon_of_a_cell();
    void row_shifts();
    void grid_of_the_largest_network();
    void drawing_colours_and_outline();
    void uniform_layouts();
    void fast_drawing_matches_polygons_data();
    void fast_drawing_matches_polygons();
};

void HexGeometryTest::steps_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("s");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // 6.5 x 5 = 32.5 gives 32 and 82.5 gives 82: halves go to the even neighbour.
    QTest::newRow("N 4") << 4 << 100 << 50 << 32 << 82 << 115 << 460 << 389;
    QTest::newRow("N 10") << 10 << 40 << 20 << 13 << 33 << 46 << 430 << 372;
    // 10 x 0.25 = 2.5 gives 2.
    QTest::newRow("N 80") << 80 << 5 << 2 << 2 << 4 << 6 << 412 << 351;
    QTest::newRow("N 100") << 100 << 4 << 2 << 1 << 3 << 5 << 412 << 330;
}

void HexGeometryTest::steps()
{
    QFETCH(int, n);
    const HexSteps steps = hex_steps(n);
    QTEST(steps.column_step, "w");
    QTEST(steps.half_step, "h");
    QTEST(steps.shoulder, "s");
    QTEST(steps.row_step, "r");
    QTEST(steps.height, "t");
    const PixelSize outer = view_window_outer_size(n);
    QTEST(outer.width, "width");
    QTEST(outer.height, "height");
}

void HexGeometryTest::polygon_of_a_cell()
{
    const HexSteps steps = hex_steps(4);
    // Row 1 is odd: shifted right by H = 50; column 2 adds 2 x 100; y = 82.
    const HexPolygon polygon = hex_polygon(steps, 1, 2);
    const HexPolygon expected{{{250, 114}, {300, 82}, {350, 114}, {350, 164}, {300, 197}, {250, 164}, {250, 114}}};
    QVERIFY(polygon == expected);
    const HexPolygon first = hex_polygon(steps, 0, 0);
    const HexPolygon expected_first{{{0, 32}, {50, 0}, {100, 32}, {100, 82}, {50, 115}, {0, 82}, {0, 32}}};
    QVERIFY(first == expected_first);
}

void HexGeometryTest::row_shifts()
{
    const HexSteps steps = hex_steps(80);
    QCOMPARE(row_shift(steps, 0), 0);
    QCOMPARE(row_shift(steps, 1), 2);
    QCOMPARE(row_shift(steps, 2), 0);
    QCOMPARE(row_shift(steps, 79), 2);
    QCOMPARE(hex_polygon(steps, 79, 0)[0], (HexPoint{2, 79 * 4 + 2}));
}

void HexGeometryTest::grid_of_the_largest_network()
{
    QCOMPARE(hex_grid_extent(100), (PixelSize{402, 302}));
    QCOMPARE(hex_polygon(hex_steps(100), 99, 99)[4].y, 302);
}

namespace {

QImage background(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(layout_background_colour());
    return image;
}

} // namespace

void HexGeometryTest::drawing_colours_and_outline()
{
    // N 4: cell (0,0) reporting, (0,1) ordinary, (0,2) state 2, (1,0) state 9.
    std::vector<std::int32_t> states(16, 0);
    states[0] = 1;
    states[2] = 2;
    states[4] = 9;
    QImage image = background(QSize(460, 389));
    draw_layout(image, states, 4);
    const QRgb blue = qRgb(0, 0, 255), aqua = qRgb(0, 255, 255), black = qRgb(0, 0, 0);
    QCOMPARE(image.pixel(50, 57), blue);    // centre of (0,0)
    QCOMPARE(image.pixel(150, 57), aqua);   // centre of (0,1)
    QCOMPARE(image.pixel(250, 57), aqua);   // state 2 draws like 0
    QCOMPARE(image.pixel(100, 139), aqua);  // centre of (1,0), state 9, odd row shifted by 50
    QCOMPARE(image.pixel(50, 0), black);    // top vertex of (0,0)
    QCOMPARE(image.pixel(0, 57), black);    // left side of (0,0)
    QCOMPARE(image.pixel(0, 0), layout_background_colour().rgb());
    QCOMPARE(image.pixel(455, 380), layout_background_colour().rgb());
}

void HexGeometryTest::uniform_layouts()
{
    for (std::int32_t state : {0, 1}) {
        const std::vector<std::int32_t> states(100, state);
        QImage image = background(QSize(430, 372));
        draw_layout(image, states, 10);
        const QRgb fill = state == 1 ? qRgb(0, 0, 255) : qRgb(0, 255, 255);
        int fills = 0, others = 0, outline = 0;
        for (int y = 0; y < 343; ++y)
            for (int x = 0; x < 420; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel == fill)
                    ++fills;
                else if (pixel == qRgb(0, 0, 0))
                    ++outline;
                else if (pixel != layout_background_colour().rgb() && pixel != qRgb(0, 0, 0))
                    ++others;
            }
        QCOMPARE(others, 0);
        QVERIFY(fills > 0);
        QVERIFY(outline > 0);  // outlines are always drawn
    }
}

void HexGeometryTest::fast_drawing_matches_polygons_data()
{
    QTest::addColumn<int>("n");
    for (int n : {4, 5, 7, 10, 13, 33, 80, 99, 100})
        QTest::newRow(qPrintable(QStringLiteral("N %1").arg(n))) << n;
}

void HexGeometryTest::fast_drawing_matches_polygons()
{
    QFETCH(int, n);
    std::vector<std::int32_t> states(static_cast<std::size_t>(n) * n);
    std::uint32_t seed = 12345u + static_cast<std::uint32_t>(n);
    for (std::int32_t& state : states) {
        seed = seed * 134775813u + 1u;
        state = static_cast<std::int32_t>(seed >> 29);  // 0 to 7: mostly ordinary, some reporting, some other digits
    }
    const PixelSize outer = view_window_outer_size(n);
    QImage fast = background(QSize(outer.width, outer.height));
    QImage reference = fast;
    draw_layout(fast, states, n);
    draw_layout_polygons(reference, states, n);
    QCOMPARE(fast, reference);
    // On a surface smaller than the grid the picture is the same, cut off.
    const QSize small(outer.width / 2, outer.height / 3);
    QImage clipped = background(small);
    draw_layout(clipped, states, n);
    QCOMPARE(clipped, fast.copy(QRect(QPoint(0, 0), small)));
}

QTEST_MAIN(HexGeometryTest)
#include "hex_geometry_test.moc"
