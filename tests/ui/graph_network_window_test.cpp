// The graph network window: a graph file opened from the main window's menu and
// drawn as its map, the colours and the pointing of its cells, files refused with
// their line and reason, a graph without sites, and the solver run in the window
// giving what `rcplan solve` gives on the same file, seed and budget.

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <fstream>
#include <string>

#include "core/cell_graph.h"
#include "tests/ui/test_program.h"
#include "ui/cost_chart_window.h"
#include "ui/graph_map_view.h"
#include "ui/graph_network_window.h"
#include "ui/network_view.h"

namespace rcplan {

namespace {

// Climbs three levels from the test data folder and appends `path`, so `path` is given from there,
// as in "examples/graph_towers.csv". The "/../../../" is joined at compile time, which needs
// RCPLAN_TEST_DATA_DIR to be a string literal.
QString source_file(const char* path) { return QStringLiteral(RCPLAN_TEST_DATA_DIR "/../../../") + QLatin1String(path); }
QString towers_file() { return source_file("examples/graph_towers.csv"); }
QString sites_file() { return QStringLiteral(RCPLAN_TEST_DATA_DIR "/graph_sites60.csv"); }

// Opens "Wczytaj sieć komórek (CSV)…" with `file` as the open dialog's answer and
// waits for the read; the window, or null.
GraphNetworkWindow* open_from_menu(testing::Program& program, const QString& file, bool expect_opened = true)
{
    // The answer has to be in place before trigger(), which runs the menu action, dialog included,
    // before it returns.
    program.dialogs->file_to_open = file;
    auto* item = program.form()->findChild<QAction*>(QStringLiteral("Wczytaj_siec_komorek"));
    if (!item)
        return nullptr;
    item->trigger();
    // A second call in the same program finds the window by its type again; the refusal test
    // counts on it still holding the network opened first.
    auto* window = program.form()->findChild<GraphNetworkWindow*>();
    if (!window)
        return nullptr;
    // The file is read on a thread of its own; meanwhile nothing can start on it.
    if (!window->loading() || window->open_button->isEnabled() || window->solve_button->isEnabled())
        return nullptr;
    // The spy is attached after the read has begun. That loses nothing: loading() was true just
    // above, and a signal sent earlier would leave the count below at 0 and fail the call.
    QSignalSpy opened(window, &GraphNetworkWindow::network_opened);
    if (window->loading() && !opened.wait(60000))
        return nullptr;
    // One opening must send one signal, whose first argument tells whether the file was taken. A
    // refused file therefore gives the window only to a caller that passed expect_opened = false.
    if (opened.count() != 1 || opened.first().first().toBool() != expect_opened)
        return nullptr;
    return window;
}

void write_file(const QString& file, const std::string& text)
{
    // Binary mode keeps each "\n" as one byte on every platform, so the program reads the very
    // text the test wrote. The stream closes on return, before the file is opened from the menu.
    std::ofstream out(file.toStdString(), std::ios::binary);
    out << text;
}

bool wait_for_solve(GraphNetworkWindow& window)
{
    // The spy stands before solving() is asked, so a finish cannot slip between the two. Without a
    // run in progress the answer is true at once, which is why callers go on to check
    // last_result().
    QSignalSpy finished(&window, &GraphNetworkWindow::solve_finished);
    return !window.solving() || finished.wait(120000);
}

// A point of a cell's region beside the dot of its site and off its outline, in
// widget pixels: a few pixels from the site in the first direction that stays in the
// region.
QPoint beside_site(GraphMapView& map, std::int32_t cell)
{
    const QImage picture = map.shown_picture();
    // The optional is dereferenced unchecked: call this only for a map that has sites.
    const QPoint site = map.site_point(cell)->toPoint();
    // Four steps of 4 pixels along the axes, then four diagonal ones of 3 and 3, about 4.2 pixels
    // long. The first that fits wins, so the same view gives the same point again.
    for (const QPoint step : {QPoint(4, 0), QPoint(-4, 0), QPoint(0, 4), QPoint(0, -4), QPoint(3, 3), QPoint(-3, -3),
                              QPoint(3, -3), QPoint(-3, 3)}) {
        const QPoint at = site + step;
        // Black is the colour of both dots and outlines, so a black pixel says nothing about the
        // cell's fill. valid() comes before pixel(), which must not be asked for a point outside
        // the picture.
        if (map.cell_at(at) == cell && picture.valid(at) && picture.pixel(at) != qRgb(0, 0, 0))
            return at;
    }
    // With no step fitting, as in a very small region, the site itself is returned. Its pixel is
    // the black dot, so a colour comparison fails there and does not pass by chance.
    return site;
}

// The colour of the map's picture beside each cell's site; black for a point not in
// the cell's region.
QList<QRgb> site_colours(GraphMapView& map)
{
    const QImage picture = map.shown_picture();
    QList<QRgb> colours;
    for (std::int32_t cell = 0; cell < map.region_count(); ++cell) {
        const QPoint at = beside_site(map, cell);
        // A miss still adds an entry, so the index in the list stays the cell's number and the
        // list can be compared whole with layout_colours().
        colours << (map.cell_at(at) == cell ? picture.pixel(at) : qRgb(0, 0, 0));
    }
    return colours;
}

// The colours a layout should have on the map, one for each cell in cell order; any flag but 1
// counts as ordinary.
QList<QRgb> layout_colours(const std::vector<std::int32_t>& layout)
{
    QList<QRgb> colours;
    for (const std::int32_t flag : layout)
        colours << (flag == 1 ? reporting_cell_colour : ordinary_cell_colour);
    return colours;
}

} // namespace

// Each test builds its own testing::Program, with its own window and recorded dialogs, so the
// tests share no state and can run alone. Qt Test calls the private slots in turn, and the one
// ending in _data supplies the rows for its namesake.
class GraphNetworkWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensTheMapFromTheMenu();
    void pointingNamesTheCellAfterZoomAndPan();
    void savesWhatIsShown();
    void refusesABadFileWithItsLineAndReason_data();
    void refusesABadFileWithItsLineAndReason();
    void graphWithoutSitesHasNoMapButSolves();
    void solveGivesWhatTheCommandLineGives();
    void savesTheNetworkWithTheLayoutShown();
    void stopAndCloseEndTheSolverWithItsBest();
};

// Checks the opened network at three levels: the graph read, the layout the map holds, and the
// pixels it draws.
void GraphNetworkWindowTest::opensTheMapFromTheMenu()
{
    testing::Program program;
    GraphNetworkWindow* window = open_from_menu(program, towers_file());
    QVERIFY2(window, program.dialogs->listing());
    QVERIFY(window->isVisible());
    // The record holds every dialog shown, as kind, filter and text; a single "open" entry also
    // proves that no error came up.
    QCOMPARE(program.dialogs->shown, QStringList{QStringLiteral("open|Sieć komórek (*.csv);;Wszystkie pliki (*)|")});
    GraphMapView& map = *window->map;
    QCOMPARE(window->graph()->cell_count(), 12);
    QVERIFY(map.has_map());
    QCOMPARE(map.region_count(), 12);
    // The file's flags: KRK-001, KRK-004, KRK-009 and WIE-002 report.
    const std::vector<std::int32_t> flags{1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1};
    QCOMPARE(map.layout(), flags);
    // Reads the drawn pixels, so a map that holds the right flags but paints them wrongly fails
    // here.
    QCOMPARE(site_colours(map), layout_colours(flags));
    // Each site is a black dot in its region.
    const QImage picture = map.shown_picture();
    for (std::int32_t cell = 0; cell < 12; ++cell)
        QCOMPARE(picture.pixel(map.site_point(cell)->toPoint()), qRgb(0, 0, 0));
    // North up: WIE (further south and east) stands right of and below KRK.
    QVERIFY(map.site_point(10)->x() > map.site_point(0)->x());
    // Widget y grows downwards, so the more southern site must have the larger y.
    QVERIFY(map.site_point(10)->y() > map.site_point(0)->y());
    QVERIFY(window->network_label->text().contains(QStringLiteral(" · komórki: 12 · ")));
    // A repaint of an unchanged view draws nothing afresh.
    const std::int64_t drawings = map.drawings();
    // repaint() paints before it returns, where update() would only schedule it, so the count can
    // be compared straight away.
    map.repaint();
    map.repaint();
    QCOMPARE(map.drawings(), drawings);
}

// Checks that the way from cell to pixel and the way back agree, first in the opening view and
// then after a zoom and a pan.
void GraphNetworkWindowTest::pointingNamesTheCellAfterZoomAndPan()
{
    testing::Program program;
    GraphNetworkWindow* window = open_from_menu(program, towers_file());
    QVERIFY2(window, program.dialogs->listing());
    GraphMapView& map = *window->map;
    for (std::int32_t cell = 0; cell < 12; ++cell)
        QCOMPARE(map.cell_at(*map.site_point(cell)), std::optional<std::int32_t>(cell));
    QCOMPARE(map.cell_at(QPointF(1, 1)), std::nullopt);  // outside the sites' region
    QCOMPARE(map.cell_text(0), QStringLiteral("Komórka KRK-001\nKomórka raportująca: tak\nWaga połączeń: 95\n"
                                              "Waga aktualizacji: 180\nSąsiedzi: 5\nWielkość otoczenia: 9"));
    // The eight ordinary cells make one area, which every reporting cell touches:
    // each reporting cell's vicinity is 1 + 8, and so is every ordinary cell's.
    // WIE-001 lists WIE-002 alone; its Voronoi neighbours list it too.
    QCOMPARE(map.cell_text(10), QStringLiteral("Komórka WIE-001\nKomórka raportująca: nie\nWaga połączeń: 18\n"
                                               "Waga aktualizacji: 40\nSąsiedzi: 5\nWielkość otoczenia: 9"));

    // Zoomed in about KRK-001's site, then panned: each site in sight still names its cell.
    map.zoom_at(*map.site_point(0), 3);
    QCOMPARE(map.zoom(), 3.0);
    map.pan_by(QPointF(-20, 10));
    // Taken after both the zoom and the pan: the pixels must come from the same view that
    // cell_at() and site_point() answer for.
    const QImage zoomed = map.shown_picture();
    const QList<QRgb> colours = layout_colours(map.layout());
    int in_sight = 0;
    for (std::int32_t cell = 0; cell < 12; ++cell) {
        const QPointF at = *map.site_point(cell);
        // site_point() has a value for sites beyond the widget's edge too; those have no pixel to
        // read and are passed over.
        if (!QRectF(map.rect()).contains(at))
            continue;
        ++in_sight;
        QCOMPARE(map.cell_at(at), std::optional<std::int32_t>(cell));
        QCOMPARE(map.cell_at(beside_site(map, cell)), std::optional<std::int32_t>(cell));
        QCOMPARE(zoomed.pixel(beside_site(map, cell)), colours[cell]);
    }
    // At least two sites in sight means the loop did check something; fewer than 12 means the zoom
    // really pushed some out.
    QVERIFY(in_sight >= 2 && in_sight < 12);

    // The pointer's cell in the window's status line.
    QMouseEvent move(QEvent::MouseMove, *map.site_point(0), map.mapToGlobal(*map.site_point(0)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent() delivers at once, so the label can be read on the next line. The event carries
    // no button, which makes it plain pointing and not a drag.
    QCoreApplication::sendEvent(&map, &move);
    // The same text as cell_text(), with " · " where that has line breaks.
    QVERIFY(window->pointed_label->text().startsWith(QStringLiteral("Komórka KRK-001 · Komórka raportująca: tak")));

    // Home undoes both changes at once: the zoom returns to 1 and the origin to (0, 0).
    QTest::keyClick(&map, Qt::Key_Home);
    QCOMPARE(map.zoom(), 1.0);
    QCOMPARE(map.origin(), QPointF());
}

void GraphNetworkWindowTest::savesWhatIsShown()
{
    testing::Program program;
    GraphNetworkWindow* window = open_from_menu(program, towers_file());
    QVERIFY2(window, program.dialogs->listing());
    // The name is given without a suffix; the map adds ".png" and returns the full name it wrote.
    program.dialogs->picture_to_save = program.folder.filePath(QStringLiteral("mapa"));
    const QString written = window->map->save_picture_as_png();
    QCOMPARE(written, program.folder.filePath(QStringLiteral("mapa.png")));
    QImage saved(written);
    QCOMPARE(saved.size(), window->map->size());
    // The loaded picture may come in another pixel format, and QImage counts pictures of different
    // formats as unequal, hence the conversion. PNG loses no colour, so the pixels can be compared
    // exactly.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), window->map->shown_picture());
}

void GraphNetworkWindowTest::refusesABadFileWithItsLineAndReason_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    const QString header = QStringLiteral("id,call,update,x,y\n");
    // The second "a" is blamed, not the first: header 1, a 2, b 3, a again 4.
    QTest::newRow("duplicate id") << header + "a,1,2,0,0\nb,1,2,1,0\na,1,2,0,1\n" << 4;
    QTest::newRow("missing weight") << header + "a,1,2,0,0\nb,,2,1,0\n" << 3;
    QTest::newRow("coincident sites") << header + "a,1,2,0,0\nb,1,2,1,0\nc,1,2,1,0\n" << 4;
    // Cell b names c, which has no row of its own, so the line of b is blamed.
    QTest::newRow("unknown neighbour") << QStringLiteral("id,call,update,neighbours\na,1,2,b\nb,1,2,c\n") << 3;
    QTest::newRow("no coordinates for computed neighbours") << QStringLiteral("id,call,update\na,1,2\n") << 1;
    QTest::newRow("empty file") << QString() << 0;
}

// Asks the reader directly for the line and reason first, then expects the window to show exactly
// these, so the wording of the reasons is not repeated here.
void GraphNetworkWindowTest::refusesABadFileWithItsLineAndReason()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    std::size_t expected_line = 0;
    std::string reason;
    try {
        read_cell_graph_text(text.toStdString());
        QFAIL("the reader takes the file");
    } catch (const CellGraphError& error) {
        expected_line = error.line();
        reason = error.reason();
    }
    QCOMPARE(expected_line, static_cast<std::size_t>(line));

    testing::Program program;
    // A good network is opened first, so that there is one to keep when the bad file is refused.
    QVERIFY2(open_from_menu(program, towers_file()), program.dialogs->listing());
    const QString bad = program.folder.filePath(QStringLiteral("zla.csv"));
    write_file(bad, text.toStdString());
    // Forgets the first opening's dialog; the comparison below is of the whole list.
    program.dialogs->shown.clear();
    GraphNetworkWindow* window = open_from_menu(program, bad, false);
    QVERIFY2(window, program.dialogs->listing());
    const QString where = line > 0 ? QStringLiteral("Wiersz %1: ").arg(line) : QString();
    QCOMPARE(program.dialogs->shown,
             (QStringList{QStringLiteral("open|Sieć komórek (*.csv);;Wszystkie pliki (*)|"),
                          QStringLiteral("error||Nie można wczytać sieci komórek z pliku %1.\n").arg(bad) + where +
                              QString::fromStdString(reason)}));
    // The network shown before stays, and can still be solved.
    QCOMPARE(window->graph()->cell_count(), 12);
    QCOMPARE(window->map->region_count(), 12);
    QVERIFY(window->solve_button->isEnabled());
}

void GraphNetworkWindowTest::graphWithoutSitesHasNoMapButSolves()
{
    testing::Program program;
    const QString file = program.folder.filePath(QStringLiteral("bez_wspolrzednych.csv"));
    // The neighbours are listed by name and in both directions (A–B, A–C, C–D), so the reader
    // needs no coordinates to work them out.
    write_file(file, "id,call,update,reporting,neighbours\nA,50,10,0,B;C\nB,40,20,1,A\nC,30,30,0,A;D\nD,20,40,0,C\n");
    GraphNetworkWindow* window = open_from_menu(program, file);
    QVERIFY2(window, program.dialogs->listing());
    QCOMPARE(window->graph()->cell_count(), 4);
    QVERIFY(!window->map->has_map());
    QCOMPARE(window->map->region_count(), 0);
    QCOMPARE(window->map->cell_at(window->map->rect().center()), std::nullopt);
    QVERIFY(window->network_label->text().contains(QStringLiteral("Bez współrzędnych komórek nie ma mapy")));
    // With the time cleared, the 500 evaluations are the only budget, and the run's length in
    // evaluations does not hang on the machine's speed.
    window->seconds_edit->clear();
    window->evaluations_edit->setText(QStringLiteral("500"));
    window->threads_box->setValue(1);
    QVERIFY(window->solve_button->isEnabled());
    QTest::mouseClick(window->solve_button, Qt::LeftButton);
    QVERIFY(wait_for_solve(*window));
    QVERIFY2(window->last_result().has_value(), program.dialogs->listing());
    QCOMPARE(window->last_result()->layout.size(), std::size_t{4});
    // The map takes the solver's layout even though it has no regions to colour.
    QCOMPARE(window->map->layout(), window->last_result()->layout);
    QVERIFY(window->result_label->text().startsWith(QStringLiteral("Najlepszy koszt: ")));
}

// Runs the command and the window on the same input and compares cost and layout. Both use one
// thread and a budget in evaluations, since a time limit or several threads could make two runs
// differ.
void GraphNetworkWindowTest::solveGivesWhatTheCommandLineGives()
{
    testing::Program program;
    // Without any budget the window says so and starts nothing.
    GraphNetworkWindow* window = open_from_menu(program, sites_file());
    QVERIFY2(window, program.dialogs->listing());
    window->seconds_edit->clear();
    window->evaluations_edit->clear();
    QVERIFY(!window->start_solve());
    QCOMPARE(program.dialogs->shown.last(),
             QStringLiteral("error||Podaj czas albo liczbę ocen: rozwiązanie musi mieć limit."));
    QVERIFY(!window->solving());

    QProcess command;
    command.setWorkingDirectory(program.folder.path());
    command.start(QStringLiteral(RCPLAN_PROGRAM),
                  {QStringLiteral("solve"), QStringLiteral("--network"), sites_file(), QStringLiteral("--seed-value"),
                   QStringLiteral("7"), QStringLiteral("--evaluations"), QStringLiteral("20000"),
                   QStringLiteral("--threads"), QStringLiteral("1"), QStringLiteral("--cost-model"),
                   QStringLiteral("literature"), QStringLiteral("--json")});
    QVERIFY(command.waitForFinished(120000));
    QCOMPARE(command.exitCode(), 0);
    // Only "cost" and "layout" are read from the answer; were the output not JSON, the object
    // would be empty and the comparisons below would fail.
    const QJsonObject expected = QJsonDocument::fromJson(command.readAllStandardOutput()).object();

    // The same evaluations, threads and seed as the command's arguments. The time field was
    // cleared above and stays empty, so no second limit applies.
    window->evaluations_edit->setText(QStringLiteral("20000"));
    window->threads_box->setValue(1);
    window->seed_edit->setText(QStringLiteral("7"));
    QVERIFY(window->start_solve());
    QVERIFY(window->solving());
    QVERIFY(!window->solve_button->isEnabled() && !window->open_button->isEnabled());
    QVERIFY(wait_for_solve(*window));
    QVERIFY2(window->last_result().has_value(), program.dialogs->listing());
    const solver::GraphSolveResult& result = *window->last_result();
    QCOMPARE(result.cost, expected.value(QStringLiteral("cost")).toDouble());
    // Writes the flags as the command does, one character a cell in cell order: flags 1, 0, 0
    // become "100".
    QString layout;
    for (const std::int32_t flag : result.layout)
        layout += QLatin1Char(flag == 1 ? '1' : '0');
    QCOMPARE(layout, expected.value(QStringLiteral("layout")).toString());
    // Both kinds of cell must occur, or the colour check below would see one colour only.
    QVERIFY(layout.contains(QLatin1Char('1')) && layout.contains(QLatin1Char('0')));
    // The map shows the best layout; the chart's line falls to the best cost.
    QCOMPARE(window->map->layout(), result.layout);
    QCOMPARE(site_colours(*window->map), layout_colours(result.layout));
    const QList<QPointF> points = window->chart->series(ChartSeries::min)->points();
    // Two points at least, so that the loop below has a pair to compare: the cost may stay level
    // or fall but not rise, and x may not go back.
    QVERIFY(points.size() >= 2);
    QCOMPARE(points.last().y(), result.cost);
    for (qsizetype k = 1; k < points.size(); ++k)
        QVERIFY(points[k].y() <= points[k - 1].y() && points[k].x() >= points[k - 1].x());
    QVERIFY(window->solve_button->isEnabled() && !window->stop_button->isEnabled());
}

// Saves the solver's layout into a new file and reads it back, then tries to save over the opened
// file, which must be refused.
void GraphNetworkWindowTest::savesTheNetworkWithTheLayoutShown()
{
    testing::Program program;
    // A copy of the network, so that a write over it would do no harm.
    const QString opened = program.folder.filePath(QStringLiteral("siec.csv"));
    QVERIFY(QFile::copy(sites_file(), opened));
    GraphNetworkWindow* window = open_from_menu(program, opened);
    QVERIFY2(window, program.dialogs->listing());
    window->seconds_edit->clear();
    window->evaluations_edit->setText(QStringLiteral("3000"));
    // Two threads will do here: the saved file is compared with this run's own result, not with
    // another run.
    window->threads_box->setValue(2);
    QVERIFY(window->start_solve());
    // Saving is locked while the solver runs.
    QVERIFY(!window->save_button->isEnabled());
    QVERIFY(wait_for_solve(*window));
    QVERIFY2(window->last_result().has_value(), program.dialogs->listing());

    program.dialogs->file_to_save = program.folder.filePath(QStringLiteral("z_ukladem"));
    const QString written = window->save_network_with_layout();
    QCOMPARE(written, program.folder.filePath(QStringLiteral("z_ukladem.csv")));
    const CellGraph saved = read_cell_graph_file(written.toStdString()).graph;
    const CellGraph& shown = *window->graph();
    // The flags must be the solver's; everything compared after this must be as it was in the
    // opened network.
    QCOMPARE(saved.layout(), window->last_result()->layout);
    QCOMPARE(saved.ids, shown.ids);
    // The two are compared together: they hold the neighbour lists, so equal values mean the same
    // neighbours in the same order.
    QCOMPARE(saved.neighbour_start, shown.neighbour_start);
    QCOMPARE(saved.neighbour_list, shown.neighbour_list);
    QCOMPARE(saved.site_x, shown.site_x);
    QCOMPARE(saved.site_y, shown.site_y);
    for (std::size_t cell = 0; cell < saved.cells.size(); ++cell) {
        QCOMPARE(saved.cells[cell].call_weight, shown.cells[cell].call_weight);
        QCOMPARE(saved.cells[cell].update_weight, shown.cells[cell].update_weight);
    }

    // The network's own file is not written over.
    QFile before(opened);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray contents = before.readAll();
    // Closed so that the same QFile can be opened again below and read from its start.
    before.close();
    program.dialogs->shown.clear();
    program.dialogs->file_to_save = opened;
    // An empty name means nothing was written. The two dialogs recorded are the question for a
    // file and the refusal.
    QCOMPARE(window->save_network_with_layout(), QString());
    QCOMPARE(program.dialogs->shown.size(), 2);
    QCOMPARE(program.dialogs->shown.last(),
             QStringLiteral("error||Plik %1 to plik otwartej sieci; zapis nie nadpisuje go (jego pozostałe kolumny "
                            "by przepadły). Wybierz inny plik.")
                 .arg(opened));
    QVERIFY(before.open(QIODevice::ReadOnly));
    QCOMPARE(before.readAll(), contents);
}

// Ends a run early in two ways, by the button and by closing the window; both must leave a best
// layout, marked as stopped.
void GraphNetworkWindowTest::stopAndCloseEndTheSolverWithItsBest()
{
    testing::Program program;
    GraphNetworkWindow* window = open_from_menu(program, sites_file());
    QVERIFY2(window, program.dialogs->listing());
    // An hour is far beyond the two minutes wait_for_solve() allows, so the test passes only if
    // the stop really ends the run.
    window->seconds_edit->setText(QStringLiteral("3600"));
    window->evaluations_edit->clear();
    window->threads_box->setValue(2);
    // The button comes first, since closing hides the window. The closed window is still read
    // below: closing ends the run but does not delete the window.
    for (const bool close : {false, true}) {
        QVERIFY(window->start_solve());
        QVERIFY(window->stop_button->isEnabled());
        if (close)
            window->close();
        else
            QTest::mouseClick(window->stop_button, Qt::LeftButton);
        QVERIFY(wait_for_solve(*window));
        QVERIFY2(window->last_result().has_value(), program.dialogs->listing());
        QVERIFY(window->last_result()->stopped);
        QCOMPARE(window->map->layout(), window->last_result()->layout);
        QVERIFY(window->result_label->text().endsWith(QStringLiteral("(zatrzymano)")));
        QVERIFY(window->solve_button->isEnabled() && !window->stop_button->isEnabled());
    }
}

} // namespace rcplan

// Supplies main() with the Qt application that widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(rcplan::GraphNetworkWindowTest)
#include "graph_network_window_test.moc"
