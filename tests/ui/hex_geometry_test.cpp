/*
 * Pins the hexagon arithmetic of the network picture to worked numbers, then plays its users
 * against each other. The steps from hex_steps are compared with a table, and hex_polygon with
 * points worked out from those steps. Drawing is tested by reading pixels back: draw_layout must
 * give the same image as draw_layout_polygons, and hex_cell_at must find the cell whose colour a
 * pixel carries. The tests share no state. Slots ending in _data fill a table, and Qt Test runs
 * the slot of the same name once for each row.
 */
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QTest>

#include "ui/hex_geometry.h"
#include "ui/network_view.h"

using namespace rcplan;

namespace {

// A polygon's points as a list QCOMPARE prints point by point.
QList<QPoint> points_of(const HexPolygon& polygon)
{
    QList<QPoint> points;
    // The closing point is kept, so a polygon gives seven points, the last equal to the first.
    for (const HexPoint& point : polygon)
        points << QPoint(point.x, point.y);
    return points;
}

} // namespace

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
    void cell_at_borders_and_corners_data();
    void cell_at_borders_and_corners();
    void cell_at_matches_every_drawn_pixel_data();
    void cell_at_matches_every_drawn_pixel();
};

// The height t cannot be had by adding r and s: at N 4 it is 115 against 82 + 32 = 114, and at N
// 100 it is 5 against 3 + 1 = 4.
void HexGeometryTest::steps_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("s");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("t");
    // In these rows the outer width is N x w + h + 10, as in 4 x 100 + 50 + 10 = 460. The height
    // has no such constant: over (N - 1) x r + t it adds 28 at N 4 (361 to 389) but 29 at N 10
    // (343 to 372).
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
    // QTEST takes the expected value from the column named in its second argument, so these names
    // must match those in steps_data.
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
    // Offsets from the cell's origin (250, 82), clockwise from the upper left: (0, s), (h, 0), (w,
    // s), (w, r), (h, t), (0, r), then the first point again. With s = 32, the first y is 82 + 32
    // = 114.
    const QList<QPoint> expected{{250, 114}, {300, 82}, {350, 114}, {350, 164}, {300, 197}, {250, 164}, {250, 114}};
    QCOMPARE(points_of(polygon), expected);
    const HexPolygon first = hex_polygon(steps, 0, 0);
    const QList<QPoint> expected_first{{0, 32}, {50, 0}, {100, 32}, {100, 82}, {50, 115}, {0, 82}, {0, 32}};
    QCOMPARE(points_of(first), expected_first);
}

void HexGeometryTest::row_shifts()
{
    const HexSteps steps = hex_steps(80);
    // Only the parity of the row counts: the shift is h = 2 on odd rows and 0 on even ones, and it
    // does not add up down the grid, as row 79 shows.
    QCOMPARE(row_shift(steps, 0), 0);
    QCOMPARE(row_shift(steps, 1), 2);
    QCOMPARE(row_shift(steps, 2), 0);
    QCOMPARE(row_shift(steps, 79), 2);
    QCOMPARE(hex_polygon(steps, 79, 0)[0], (HexPoint{2, 79 * 4 + 2}));
}

void HexGeometryTest::grid_of_the_largest_network()
{
    // 402 is 100 x 4 + 2, the columns plus the odd-row shift; 302 is 99 x 3 + 5, the top of the
    // last row plus a full hexagon. Point 4 is the bottom vertex, so the last cell must end
    // exactly at that extent.
    QCOMPARE(hex_grid_extent(100), (PixelSize{402, 302}));
    QCOMPARE(hex_polygon(hex_steps(100), 99, 99)[4].y, 302);
}

namespace {

QImage background(QSize size)
{
    // RGB32 pixels read back with full alpha, so they compare directly with qRgb values and with a
    // colour's rgb().
    QImage image(size, QImage::Format_RGB32);
    image.fill(layout_background_colour());
    return image;
}

} // namespace

void HexGeometryTest::drawing_colours_and_outline()
{
    // N 4: cell (0,0) reporting, (0,1) ordinary, (0,2) state 2, (1,0) state 9.
    std::vector<std::int32_t> states(16, 0);
    // States run row by row, so index 4 is column 0 of row 1.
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
    // Inside the box around (0,0) but beyond its upper left side, which runs from (0, 32) to (50,
    // 0).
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
        // The bounds are the N 10 grid: 10 x 40 + 20 = 420 wide and 9 x 33 + 46 = 343 high.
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
        // A blended edge pixel would be counted here, so the drawing must not be antialiased.
        QCOMPARE(others, 0);
        QVERIFY(fills > 0);
        QVERIFY(outline > 0);  // outlines are always drawn
    }
}

void HexGeometryTest::fast_drawing_matches_polygons_data()
{
    QTest::addColumn<int>("n");
    // Odd sizes end on an unshifted row and even ones on a shifted row, so both shapes of the
    // lower edge are drawn.
    for (int n : {4, 5, 7, 10, 13, 33, 80, 99, 100})
        QTest::newRow(qPrintable(QStringLiteral("N %1").arg(n))) << n;
}

void HexGeometryTest::fast_drawing_matches_polygons()
{
    QFETCH(int, n);
    std::vector<std::int32_t> states(static_cast<std::size_t>(n) * n);
    // A fixed seed for each N gives the same layout on every run, so a failure can be repeated.
    // The unsigned arithmetic wraps modulo 2^32; the top three bits are used because the low bits
    // of such a generator repeat after short cycles.
    std::uint32_t seed = 12345u + static_cast<std::uint32_t>(n);
    for (std::int32_t& state : states) {
        seed = seed * 134775813u + 1u;
        state = static_cast<std::int32_t>(seed >> 29);  // 0 to 7: mostly ordinary, some reporting, some other digits
    }
    const PixelSize outer = view_window_outer_size(n);
    QImage fast = background(QSize(outer.width, outer.height));
    // Both images start from the same background, so pixels that neither routine touches compare
    // equal too.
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

void HexGeometryTest::cell_at_borders_and_corners_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("row");  // -1: no cell
    QTest::addColumn<int>("column");
    // N 4: W 100, H 50, S 32, R 82, T 115; row 1 starts at x 50. A point on a side
    // belongs to the hexagon whose right, upper right or lower right side it is.
    QTest::newRow("centre of (0,0)") << 4 << 50.0 << 57.0 << 0 << 0;
    QTest::newRow("just below the top vertex") << 4 << 50.0 << 0.5 << 0 << 0;
    // The side from (0, 32) to (50, 0) passes through this point. It is an upper left side, and no
    // hexagon lies beyond it at the edge of the grid.
    QTest::newRow("on the upper left side") << 4 << 25.0 << 16.0 << -1 << -1;
    QTest::newRow("on the upper right side") << 4 << 75.0 << 16.0 << 0 << 0;
    QTest::newRow("left of the top vertex") << 4 << 40.0 << 0.0 << -1 << -1;
    QTest::newRow("top left corner") << 4 << 0.0 << 0.0 << -1 << -1;
    QTest::newRow("left side of (0,0)") << 4 << 0.0 << 57.0 << -1 << -1;
    QTest::newRow("just inside the left side") << 4 << 0.1 << 57.0 << 0 << 0;
    QTest::newRow("side between (0,0) and (0,1)") << 4 << 100.0 << 57.0 << 0 << 0;
    QTest::newRow("just right of that side") << 4 << 100.1 << 57.0 << 0 << 1;
    QTest::newRow("right side of the last column") << 4 << 400.0 << 57.0 << 0 << 3;
    QTest::newRow("right of the last column") << 4 << 400.1 << 57.0 << -1 << -1;
    // Row 1 is drawn over the lower edges of row 0.
    QTest::newRow("upper left side of (1,0)") << 4 << 75.0 << 98.0 << 0 << 0;
    // The lower right side of (0,0), from (100, 82) to (50, 115), also passes through (75, 98.5):
    // it spans 33 in height, the upper left side of (1,0) only 32. The later row takes the point.
    QTest::newRow("just below it") << 4 << 75.0 << 98.5 << 1 << 0;
    QTest::newRow("above the lower right side of (0,0)") << 4 << 75.0 << 97.0 << 0 << 0;
    // At x 151 the upper left side of (1,1) is at y 113.36 and the lower right side of (0,1) at
    // 114.34, so 114.5 lies below both.
    QTest::newRow("next to where (0,1), (1,0) and (1,1) meet") << 4 << 151.0 << 114.5 << 1 << 1;
    QTest::newRow("gap left of row 1") << 4 << 10.0 << 100.0 << -1 << -1;
    QTest::newRow("odd row, shifted") << 4 << 300.0 << 140.0 << 1 << 2;
    // The bottom vertex is at y 3 x 82 + 115 = 361, between this point and the next one.
    QTest::newRow("above the bottom vertex of the last row") << 4 << 100.0 << 360.0 << 3 << 0;
    QTest::newRow("below the grid") << 4 << 100.0 << 362.0 << -1 << -1;
    QTest::newRow("left of the grid") << 4 << -0.5 << 57.0 << -1 << -1;
    // N 100: W 4, H 2, S 1, R 3, T 5; pixel centres.
    QTest::newRow("N 100 first pixel inside") << 100 << 2.5 << 2.5 << 0 << 0;
    QTest::newRow("N 100 last cell") << 100 << 400.5 << 300.5 << 99 << 99;
    QTest::newRow("N 100 row 50 column 50") << 100 << 202.5 << 152.5 << 50 << 50;
}

void HexGeometryTest::cell_at_borders_and_corners()
{
    QFETCH(int, n);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, row);
    QFETCH(int, column);
    const std::optional<HexCell> cell = hex_cell_at(hex_steps(n), n, x, y);
    // A negative row stands for no cell. The conditionals in the message keep an empty result, the
    // expected one here, from being dereferenced.
    if (row < 0) {
        QVERIFY2(!cell, qPrintable(QStringLiteral("got (%1,%2)").arg(cell ? cell->row : 0).arg(cell ? cell->column : 0)));
    } else {
        QVERIFY(cell.has_value());
        QCOMPARE(cell->row, row);
        QCOMPARE(cell->column, column);
    }
}

void HexGeometryTest::cell_at_matches_every_drawn_pixel_data()
{
    QTest::addColumn<int>("n");
    for (int n : {4, 5, 7, 10, 13, 33, 50, 80, 99, 100})
        QTest::newRow(qPrintable(QStringLiteral("N %1").arg(n))) << n;
}

// Every cell drawn in a colour of its own, with the view's pen: each pixel filled
// by a cell's colour is found in that cell at its centre; outline pixels (black)
// and the background are skipped.
void HexGeometryTest::cell_at_matches_every_drawn_pixel()
{
    QFETCH(int, n);
    const HexSteps steps = hex_steps(n);
    const PixelSize outer = view_window_outer_size(n);
    QImage image = background(QSize(outer.width, outer.height));
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        // Blended edge pixels would decode to the numbers of other cells.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::black, 0));
        // Rows are drawn from the top, so each covers the lower edge of the one above, which is
        // the order hex_cell_at has to agree with.
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column) {
                // The cell number is spread over the channels, with 128 added to blue so that no
                // fill is black like the outline. Cell (50,50) at N 100 gives p = 5051: red 187,
                // green 19, blue 128.
                const int p = row * n + column + 1;
                painter.setBrush(QColor(p & 0xff, (p >> 8) & 0xff, 128 + (p >> 16)));
                QPoint points[7];
                const HexPolygon polygon = hex_polygon(steps, row, column);
                for (int k = 0; k < 7; ++k)
                    points[k] = QPoint(polygon[k].x, polygon[k].y);
                painter.drawPolygon(points, 7);
            }
    }
    const QRgb outside = layout_background_colour().rgb();
    int checked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == outside || pixel == qRgb(0, 0, 0))
                continue;
            // Undoes the packing: 187 + (19 << 8) = 5051, less 1 is 5050 = 50 x 100 + 50.
            const int p = qRed(pixel) + (qGreen(pixel) << 8) + ((qBlue(pixel) - 128) << 16) - 1;
            const std::optional<HexCell> cell = hex_cell_at(steps, n, x + 0.5, y + 0.5);
            QVERIFY2(cell.has_value(), qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            QCOMPARE(cell->row * n + cell->column, p);
            ++checked;
        }
    // Keeps the test from passing with next to nothing compared: on average more than one pixel
    // for each cell must have been checked.
    QVERIFY(checked > n * n);
}

// The .moc include below is needed because a class with Q_OBJECT is declared in a source file
// instead of a header.
QTEST_MAIN(HexGeometryTest)
#include "hex_geometry_test.moc"
