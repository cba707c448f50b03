/*
 * Checks the window that draws a hexagonal network: its sizes, when it paints, which cell a pixel
 * belongs to, zooming, panning and saved pictures. A layout given to show_layout stays pending
 * until the event loop or draw_pending_now paints it, so the tests count drawings and read pixels
 * at cell centres to learn which layout was painted. The same geometry is then checked from the
 * other side by asking cell_at which cell lies under a pixel. Tests that need cell data go through
 * show_network, which sizes the window, hands over the network and draws at once. No view is
 * carried from one test to the next.
 */
#include <QApplication>
#include <QHelpEvent>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <optional>
#include <thread>

#include "core/cost/layout_cost.h"
#include "tests/ui/recording_dialogs.h"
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
    // QTest pairs this slot with pointing_at_a_cell by the _data suffix and runs that test once
    // for each row, so both names have to change together.
    void pointing_at_a_cell_data();
    void pointing_at_a_cell();
    void zoom_pan_and_return_to_the_whole_view();
    void zoomed_cells_are_drawn_where_they_are_picked();
    void saves_what_is_shown_as_png();
};

namespace {

// A 4 x 4 network with weights of their own per cell: call 10 + p, update 100 + p.
// Cells (0,0) and (2,3) report.
Network small_network()
{
    // Update and call weights differ by 90 in each cell, so a text that swaps the two cannot pass.
    // Cell (2,3) is p = 2 * 4 + 3 = 11, with call weight 21 and update weight 111.
    Network network(4);
    for (std::int32_t p = 0; p < 16; ++p)
        network[p] = Cell{0, 100 + p, 10 + p};
    network.at(0, 0).reporting = 1;
    network.at(2, 3).reporting = 1;
    // The total is taken from the cells' call weights, so it comes after the loop has filled them;
    // a weight changed later would need it computed again.
    network.compute_total_call_weight();
    return network;
}

// Brings the view to a painted state without the event loop. The network goes to the surface as
// well as its layout, because the cell texts need the weights while the drawing is given the
// reporting flags alone.
void show_network(TForm4& view, const Network& network)
{
    view.size_view_window(network.size());
    view.Image1->set_network(network, CostModel::rcplan);
    view.show_layout(network.layout(), network.size());
    // Paints the waiting layout now, so a caller can read pixels on its next line instead of
    // waiting with QTRY_COMPARE.
    view.draw_pending_now();
}

} // namespace

void NetworkViewTest::pointing_at_a_cell_data()
{
    QTest::addColumn<QPoint>("at");  // a pixel of the surface
    QTest::addColumn<int>("row");    // -1: no cell
    QTest::addColumn<int>("column");
    // N 4: W 100, H 50, S 32, R 82, T 115.
    QTest::newRow("centre of a reporting cell") << QPoint(50, 57) << 0 << 0;
    // Cells are 100 pixels wide, so column 0 of an even row covers x 0 to 99 at half height and x
    // = 100 already belongs to column 1.
    QTest::newRow("last pixel before the side") << QPoint(99, 57) << 0 << 0;
    QTest::newRow("first pixel of the next cell") << QPoint(100, 57) << 0 << 1;
    // Odd rows start 50 pixels further right and each row 82 pixels lower. The centre of (1,0) is
    // therefore at x = 50 + 50 = 100, y = 82 + 57 = 139.
    QTest::newRow("shifted odd row") << QPoint(101, 139) << 1 << 0;
    // A cell is 115 pixels high but the next row starts after 82, so two rows share 33 pixels of
    // height. There the slanted edge decides: at x = 75, y = 99 is row 1 and y = 96 in the next
    // table row is still row 0.
    QTest::newRow("row 1 drawn over row 0") << QPoint(75, 99) << 1 << 0;
    QTest::newRow("row 0 above it") << QPoint(75, 96) << 0 << 0;
    // Row 1 begins at x = 50, and at x = 10 the lower slant of cell (0,0) has already ended above
    // y = 100, so no cell covers this pixel.
    QTest::newRow("gap left of row 1") << QPoint(10, 100) << -1 << -1;
    QTest::newRow("top left corner") << QPoint(2, 2) << -1 << -1;
    // Column 3 of an even row has its centre at x = 3 * 100 + 50 = 350, and row 2 at y = 2 * 82 +
    // 57 = 221.
    QTest::newRow("second reporting cell") << QPoint(350, 221) << 2 << 3;
}

void NetworkViewTest::pointing_at_a_cell()
{
    QFETCH(QPoint, at);
    QFETCH(int, row);
    QFETCH(int, column);
    TForm4 view;
    const Network network = small_network();
    show_network(view, network);
    std::vector<std::int32_t> vicinity;
    // The expected vicinity sizes come from the reference cost computation, one per cell in index
    // order, not from the view under test.
    reference_layout_cost(network, &vicinity);

    const std::optional<HexCell> cell = view.Image1->cell_at(at);
    // A row of -1 stands for a pixel outside the cells; there is no text to compare, so the test
    // ends before the tooltip part.
    if (row < 0) {
        QVERIFY(!cell);
        return;
    }
    QVERIFY(cell);
    QCOMPARE(cell->row, row);
    QCOMPARE(cell->column, column);
    const int p = row * 4 + column;
    const QString expected = QStringLiteral("Wiersz %1, kolumna %2\nKomórka raportująca: %3\nWaga połączeń: %4\n"
                                            "Waga aktualizacji: %5\nWielkość otoczenia: %6")
                                 .arg(row)
                                 .arg(column)
                                 .arg(network[p].reporting == 1 ? QStringLiteral("tak") : QStringLiteral("nie"))
                                 .arg(10 + p)
                                 .arg(100 + p)
                                 .arg(vicinity[static_cast<std::size_t>(p)]);
    QCOMPARE(view.Image1->cell_text(*cell), expected);

    // The tooltip the pointer raises says the same.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The help event is sent straight to the surface, so the test does not depend on the real
    // pointer or on the delay before a tooltip. It carries the position twice, in the surface's
    // own coordinates and in global ones.
    QHelpEvent help(QEvent::ToolTip, at, view.Image1->mapToGlobal(at));
    QApplication::sendEvent(view.Image1, &help);
    QTRY_COMPARE(QToolTip::text(), expected);
    QToolTip::hideText();
}

void NetworkViewTest::zoom_pan_and_return_to_the_whole_view()
{
    TForm4 view;
    Network network(100);
    show_network(view, network);
    LayoutSurface& surface = *view.Image1;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(surface.view_transform(), QTransform());

    // The wheel zooms about the pointer: the picture point under it stays there.
    const QPointF at(120, 90);
    // An angle delta of 240 is two wheel notches of 120, and each notch multiplies the zoom by
    // 1.25, which gives 1.5625.
    QWheelEvent wheel(at, surface.mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&surface, &wheel);
    QCOMPARE(surface.zoom(), 1.25 * 1.25);
    QCOMPARE(surface.view_transform().m11(), 1.5625);
    QCOMPARE(surface.view_transform().m22(), 1.5625);
    QVERIFY(std::abs(surface.view_transform().map(at).x() - at.x()) < 1e-9);
    QVERIFY(std::abs(surface.view_transform().map(at).y() - at.y()) < 1e-9);

    // Dragging pans by the pointer's way in picture pixels.
    const QPointF before = surface.origin();
    QTest::mousePress(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseMove(&surface, QPoint(190, 140));
    QTest::mouseRelease(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(190, 140));
    // The pointer moves 10 pixels left and up, so the picture follows it and the origin moves
    // right and down by 10 / 1.5625 = 6.4 picture pixels.
    QCOMPARE(surface.origin(), before + QPointF(10, 10) / 1.5625);

    // The picture's edge stops the panning; zoom is bounded both ways.
    surface.pan_by(QPointF(5000, 5000));
    QCOMPARE(surface.origin(), QPointF(0, 0));
    surface.zoom_at(QPointF(0, 0), 1000);
    QCOMPARE(surface.zoom(), surface.largest_zoom());
    // The bound depends on the network: 100 cells a row are 4 pixels wide in the picture, and 100
    // / 4 = 25.
    QCOMPARE(surface.largest_zoom(), 25.0);  // hexagons of 4 pixels become 100 pixels wide
    surface.pan_by(QPointF(-1e6, -1e6));
    // Far beyond the other edge, the picture's bottom right corner stops exactly at the surface's
    // corner, so no empty strip shows.
    QCOMPARE(surface.view_transform().map(QPointF(surface.image().width(), surface.image().height())),
             QPointF(surface.width(), surface.height()));

    // A double click, Home and 0 each return to the whole view.
    QTest::mouseDClick(&surface, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QCOMPARE(surface.view_transform(), QTransform());
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_0}) {
        surface.zoom_at(QPointF(30, 30), 3);
        QVERIFY(surface.zoom() > 1);
        QTest::keyClick(&surface, key);
        QCOMPARE(surface.view_transform(), QTransform());
    }
    // Starting from the whole view, a factor below 1 changes nothing: the whole view is the
    // smallest zoom.
    surface.zoom_at(QPointF(30, 30), 0.1);
    QCOMPARE(surface.view_transform(), QTransform());

    // A new run shows the whole view again.
    surface.zoom_at(QPointF(30, 30), 3);
    view.size_view_window(100);
    QCOMPARE(surface.view_transform(), QTransform());
}

// Zoomed in, each cell is drawn large at the place where pointing finds it.
void NetworkViewTest::zoomed_cells_are_drawn_where_they_are_picked()
{
    TForm4 view;
    Network network(100);
    // Gives runs of three ordinary and three reporting cells. A row of 100 is not a multiple of
    // six, so the pattern shifts from row to row and a cell picked in the wrong row or column
    // tends to show the wrong colour.
    for (std::int32_t p = 0; p < network.cell_count(); ++p)
        network[p].reporting = (p * 7 / 3) % 2;
    show_network(view, network);
    LayoutSurface& surface = *view.Image1;
    surface.zoom_at(QPointF(150, 120), 12);
    const QImage shown = surface.shown_picture();
    int cells_seen = 0;
    // Samples a grid 7 pixels apart rather than each pixel; with cells 48 pixels wide, one cell is
    // still hit several times.
    for (int y = 3; y < shown.height(); y += 7)
        for (int x = 3; x < shown.width(); x += 7) {
            const QRgb pixel = shown.pixel(x, y);
            if (pixel == qRgb(0, 0, 0))
                continue;  // an outline
            const std::optional<HexCell> cell = surface.cell_at(QPoint(x, y));
            QVERIFY2(cell, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            const bool reporting = network.at(cell->row, cell->column).reporting == 1;
            QCOMPARE(pixel, reporting ? reporting_cell_colour : ordinary_cell_colour);
            ++cells_seen;
        }
    // Guards against a picture that is nearly all outline, where the loop would skip its way to
    // success.
    QVERIFY(cells_seen > 100);
    // A cell is 4 x 12 = 48 pixels wide: a line through the part of a row that no
    // other row covers (picture y 3j + 2 to 3j + 3) crosses one cell per 48 pixels.
    const std::optional<HexCell> middle = surface.cell_at(QPoint(150, 120));
    QVERIFY(middle);
    const int y = static_cast<int>(surface.view_transform().map(QPointF(0, 3 * middle->row + 2.5)).y());
    // Holds the length of each stretch of pixels that fall in one cell; the first stretch starts
    // at 1 because pixel x = 0 is counted before the loop.
    std::vector<int> runs{1};
    for (int x = 1; x < shown.width(); ++x) {
        const std::optional<HexCell> cell = surface.cell_at(QPoint(x, y));
        QVERIFY(cell && cell->row == middle->row);
        if (cell == surface.cell_at(QPoint(x - 1, y)))
            ++runs.back();
        else
            runs.push_back(1);
    }
    QVERIFY(runs.size() >= 8);
    // The first and last stretches are left out because the surface's sides may cut those cells
    // short.
    for (std::size_t k = 1; k + 1 < runs.size(); ++k)
        QCOMPARE(runs[k], 48);
}

void NetworkViewTest::saves_what_is_shown_as_png()
{
    QTemporaryDir folder;
    testing::RecordingDialogs dialogs;
    TForm4 view;
    view.Image1->set_dialogs(&dialogs);
    show_network(view, small_network());
    // A name without an extension gets ".png".
    dialogs.picture_to_save = folder.filePath(QStringLiteral("siec"));
    const QString saved = view.Image1->save_picture_as_png();
    QCOMPARE(saved, folder.filePath(QStringLiteral("siec.png")));
    QCOMPARE(dialogs.shown, QStringList{QStringLiteral("picture|Obraz PNG (*.png)|")});
    QImageReader reader(saved);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), view.Image1->size());
    QCOMPARE(image.pixel(50, 57), reporting_cell_colour);
    // QImage comparison also looks at the pixel format, so the loaded file is converted before it
    // is compared with the painted surface.
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), view.surface().copy(QRect(QPoint(), image.size())));

    // Zoomed, the file holds the zoomed view.
    view.Image1->zoom_at(QPointF(0, 0), 4);
    dialogs.picture_to_save = folder.filePath(QStringLiteral("blisko.png"));
    // Zooming by 4 about the corner takes the cell centre (50, 57) to (200, 228).
    QCOMPARE(QImage(view.Image1->save_picture_as_png()).pixel(200, 228), reporting_cell_colour);

    // Cancelled: nothing written; unwritable: said so.
    dialogs.picture_to_save.clear();
    QVERIFY(view.Image1->save_picture_as_png().isEmpty());
    // Nothing has created the folder "brak", so the file cannot be opened for writing.
    dialogs.picture_to_save = folder.filePath(QStringLiteral("brak/siec.png"));
    QVERIFY(view.Image1->save_picture_as_png().isEmpty());
    const QStringList messages = testing::messages_of(dialogs);
    // The cancelled save must add no message, so the single one left comes from the failed write.
    // messages_of has already dropped the entries of the save dialogs themselves.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.front().contains(QStringLiteral("brak/siec.png")), qPrintable(messages.front()));
}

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
    // A larger network does not mean a larger window: 100 cells a row take 412 x 330 where 10 took
    // 430 x 372.
    QCOMPARE(view.frameGeometry().size(), QSize(412, 330));
}

void NetworkViewTest::draws_the_latest_of_many_layouts_once()
{
    TForm4 view;
    view.size_view_window(4);
    // No events are processed in this loop, so nothing is painted and each layout replaces the one
    // waiting. The last has k = 999, and (999 + 1) % 2 = 0 makes all its cells ordinary.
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
            // Only the last of the 2000 layouts has a reporting cell, so a blue pixel at the end
            // proves that the last one was painted.
            layout[0] = k == 1999 ? 1 : 0;
            view.show_layout(std::move(layout), 10);
        }
    });
    // The thread holds a reference to the view, so it has to end before the view does. While join
    // waits, the window's thread handles no events, and the layouts pile up to be merged.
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
    // Gives the event loop time to deliver a drawing that was queued before the reset; the count
    // has to stay at 0 even then.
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
    // The picture's size is the window's least; made larger, it shows the picture
    // enlarged to fit, and pointing finds the same cells.
    QCOMPARE(view.minimumSize(), view.size());
    // Qt holds a resize within the maximum size, so the doubling below needs this room.
    QVERIFY(view.maximumSize().width() > view.width());
    const QPoint inside(view.width() / 3, view.height() / 4);
    const std::optional<HexCell> before = view.Image1->cell_at(inside);
    QVERIFY(before);
    view.resize(view.size() * 2);
    QCOMPARE(view.Image1->fit_scale(), 2.0);
    // The window is twice as large and the scale is 2, so the same cell lies at twice the
    // coordinates.
    const std::optional<HexCell> after = view.Image1->cell_at(inside * 2);
    QVERIFY(after);
    QCOMPARE(after->row, before->row);
    QCOMPARE(after->column, before->column);
    QCOMPARE(view.Image1->shown_picture().size(), view.size());
    QCOMPARE(view.Image1->shown_picture(QSize(300, 200)).size(), QSize(300, 200));
    view.reset_to_design();
    QVERIFY(!view.auto_size());
    QCOMPARE(view.frameGeometry().size(), QSize(190, 210));
}

// Supplies a QApplication, which the widgets need, and runs the slots in the order they are
// declared.
QTEST_MAIN(NetworkViewTest)
#include "network_view_test.moc"
