/*
 * Checks the window that shows the best layout by writing an "optimum" file to a temporary folder,
 * calling show_optimum with a network size and looking at the result. The file's first line holds
 * one digit per cell and its second the caption. The caption is set before the digits are
 * converted, so a bad layout still changes the title. Errors come back as the return value and
 * also go to report_error, which the tests replace before the first call. Pixels, window size,
 * caption and visibility show how far a call got.
 */
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "core/network_file.h"
#include "experiment/result_files.h"
#include "ui/best_layout_window.h"

using namespace rcplan;

namespace {

const QRgb blue = qRgb(0, 0, 255);
const QRgb aqua = qRgb(0, 255, 255);

// Owns a temporary folder that is deleted with the fixture, so it must outlive the calls that read
// from it. The "Files" subfolder is created up front, before anything is written there.
struct Fixture {
    QTemporaryDir dir;
    std::filesystem::path folder() const { return std::filesystem::path(dir.path().toStdString()) / "Files"; }
    Fixture() { std::filesystem::create_directories(folder()); }
    // Writes the text as given, which allows malformed files that write_best_layout is not used
    // for here.
    void write(std::string_view text) const { write_text_file(folder() / "optimum", text); }
};

// A window whose failures are collected instead of shown in a message box.
struct Window {
    TForm2 form;
    QStringList reported;
    Window()
    {
        // The callback holds a pointer to this Window, so the object must stay where it was built
        // for as long as the form can report.
        form.report_error = [this](const QString& message) { reported.append(message); };
    }
};

} // namespace

class BestLayoutWindowTest : public QObject {
    Q_OBJECT
private slots:
    void starts_hidden_as_designed();
    void shows_the_file_of_the_last_run();
    // Qt Test does not run a slot ending in _data as a test; it calls it for the rows of the slot
    // with the same name, which then runs once per row.
    void failures_show_their_message_and_no_window_data();
    void failures_show_their_message_and_no_window();
    void missing_file();
    void failure_after_an_earlier_click_leaves_an_empty_picture();
    void network_size_changed_by_a_load();
    void pointing_at_a_cell_of_the_best_layout();
};

void BestLayoutWindowTest::starts_hidden_as_designed()
{
    TForm2 form;
    QVERIFY(!form.isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("Form2"));
    QCOMPARE(form.frameGeometry().size(), QSize(256, 251));
}

void BestLayoutWindowTest::shows_the_file_of_the_last_run()
{
    Fixture files;
    // Cost 12.5 under a locale with a decimal comma; digits 2 to 9 draw aqua.
    write_best_layout(files.folder(), "1020000000000009", 12.5, ',');
    Window window;
    // An empty string means success. The 4 says how the 16 digits are cut into rows; the file
    // itself does not store it.
    QCOMPARE(window.form.show_optimum(files.folder(), 4), QString());
    QVERIFY(window.reported.isEmpty());
    QVERIFY(window.form.isVisible());
    QVERIFY(window.form.auto_size());
    QCOMPARE(window.form.windowTitle(), QStringLiteral("Koszt optymalnego ukladu: 12,5"));
    QCOMPARE(window.form.frameGeometry().size(), QSize(460, 389));
    // For N 4 a cell is 100 wide and rows are 82 apart, so cell (r, c) is sampled at x = 100 x c +
    // 50, plus 50 in odd rows, and y = 82 x r + 57.
    const QImage& picture = window.form.surface();
    QCOMPARE(picture.pixel(50, 57), blue);
    QCOMPARE(picture.pixel(150, 57), aqua);
    QCOMPARE(picture.pixel(250, 57), aqua);                  // '2'
    QCOMPARE(picture.pixel(50 + 300 + 50, 3 * 82 + 57), aqua);  // '9', last cell of odd row 3
}

void BestLayoutWindowTest::failures_show_their_message_and_no_window_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    // A tabu search that never beat its start layout writes an empty first line.
    QTest::newRow("empty layout") << QByteArray("\r\nKoszt optymalnego ukladu: 0\r\n")
                                  << QStringLiteral("'' is not a valid integer value")
                                  << QStringLiteral("Koszt optymalnego ukladu: 0");
    // There are 15 digits for 16 cells, so the last cell reads an empty string, which gives the
    // same message as an empty line.
    QTest::newRow("line shorter than N x N") << QByteArray("010101010101010\r\nKoszt optymalnego ukladu: 3\r\n")
                                             << QStringLiteral("'' is not a valid integer value")
                                             << QStringLiteral("Koszt optymalnego ukladu: 3");
    QTest::newRow("not a digit") << QByteArray("0101x10101010101\r\nKoszt optymalnego ukladu: 3\r\n")
                                 << QStringLiteral("'x' is not a valid integer value")
                                 << QStringLiteral("Koszt optymalnego ukladu: 3");
    // Without a second line the caption becomes empty instead of keeping "Form2".
    QTest::newRow("no second line") << QByteArray("01010 0101010101")
                                    << QStringLiteral("' ' is not a valid integer value") << QString();
}

void BestLayoutWindowTest::failures_show_their_message_and_no_window()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    Fixture files;
    files.write(file.toStdString());
    Window window;
    QCOMPARE(window.form.show_optimum(files.folder(), 4), message);
    // Comparing the whole list also shows that the message was reported exactly once.
    QCOMPARE(window.reported, QStringList{message});
    QVERIFY(!window.form.isVisible());
    // The caption already holds the title text.
    QCOMPARE(window.form.windowTitle(), caption);
}

void BestLayoutWindowTest::missing_file()
{
    Fixture files;
    Window window;
    const QString message = window.form.show_optimum(files.folder(), 4);
    QCOMPARE(message, QString::fromStdString("cannot open file '" + (files.folder() / "optimum").string() +
                                             "': No such file or directory"));
    QCOMPARE(window.reported, QStringList{message});
    QVERIFY(!window.form.isVisible());
    // The title is untouched because opening the file fails before a caption has been read.
    QCOMPARE(window.form.windowTitle(), QStringLiteral("Form2"));
}

void BestLayoutWindowTest::failure_after_an_earlier_click_leaves_an_empty_picture()
{
    Fixture files;
    write_best_layout(files.folder(), "1111111111111111", 5, '.');
    Window window;
    QCOMPARE(window.form.show_optimum(files.folder(), 4), QString());
    QCOMPARE(window.form.surface().pixel(50, 57), blue);
    // Two digits for 16 cells: the conversion fails at the third.
    files.write("11\r\nKoszt optymalnego ukladu: 1\r\n");
    QCOMPARE(window.form.show_optimum(files.folder(), 4), QStringLiteral("'' is not a valid integer value"));
    QVERIFY(window.form.isVisible());
    // The first digit is a valid 1, yet its cell shows the background and not blue: the old
    // picture is gone and no part of the new one was drawn. The window stays visible from the
    // first call.
    QCOMPARE(window.form.surface().pixel(50, 57), layout_background_colour().rgb());
}

void BestLayoutWindowTest::network_size_changed_by_a_load()
{
    // A tabu search on a 10 x 10 network left its best layout; then a network file of
    // another size was loaded, and "Optimum" reads the file with the new size.
    Fixture files;
    std::string layout(100, '0');
    layout[0] = '1';
    layout[9] = '1';  // cell (0, 9) of the 10 x 10 layout; cell (1, 1) when read as 8 x 8
    write_best_layout(files.folder(), layout, 41.25, '.');

    Window larger;
    // Size 12 needs 144 digits and the file has 100, so the read fails at the 101st.
    QCOMPARE(larger.form.show_optimum(files.folder(), 12), QStringLiteral("'' is not a valid integer value"));
    QVERIFY(!larger.form.isVisible());

    Window smaller;
    // Size 8 uses the first 64 digits and ignores the other 36, so the call succeeds with a
    // wrongly folded layout. Index 9 is 1 x 8 + 1, hence cell (1, 1).
    QCOMPARE(smaller.form.show_optimum(files.folder(), 8), QString());
    QVERIFY(smaller.form.isVisible());
    QCOMPARE(smaller.form.windowTitle(), QStringLiteral("Koszt optymalnego ukladu: 41.25"));
    // N 8: W 50, H 25, S 16, R 41, T 58; window W x N + H + 10 = 435 by S x 9 + H x 8 + 29 = 373.
    QCOMPARE(smaller.form.frameGeometry().size(), QSize(435, 373));
    const QImage& picture = smaller.form.surface();
    QCOMPARE(picture.pixel(25, 29), blue);   // cell (0, 0)
    QCOMPARE(picture.pixel(75, 29), aqua);   // cell (0, 1)
    QCOMPARE(picture.pixel(50, 70), aqua);   // cell (1, 0), odd row shifted by 25
    QCOMPARE(picture.pixel(100, 70), blue);  // cell (1, 1)
}

// The cells of the file's layout tell their state and the weights of the network
// given; a zoom is undone by the next "Optimum".
void BestLayoutWindowTest::pointing_at_a_cell_of_the_best_layout()
{
    Fixture files;
    write_best_layout(files.folder(), "1000000000000001", 3.5, '.');
    Window window;
    Network network(4);
    // The weights differ by position so that a mix-up shows: cell 0 has update weight 0 and
    // connection weight 1, while cell 1 has 2 for both.
    for (std::int32_t p = 0; p < 16; ++p)
        network[p] = Cell{0, 2 * p, p + 1};
    // The network is given before the file is shown and must survive show_optimum, since the cell
    // texts below take their weights from it.
    window.form.Image1->set_network(network, CostModel::rcplan);
    QVERIFY(window.form.show_optimum(files.folder(), 4).isEmpty());
    LayoutSurface& surface = *window.form.Image1;
    const std::optional<HexCell> first = surface.cell_at(QPoint(50, 57));
    QVERIFY(first);
    QVERIFY(surface.cell_text(*first).startsWith(
        QStringLiteral("Wiersz 0, kolumna 0\nKomórka raportująca: tak\nWaga połączeń: 1\nWaga aktualizacji: 0\n")));
    const std::optional<HexCell> second = surface.cell_at(QPoint(150, 57));
    QVERIFY(second);
    QVERIFY(surface.cell_text(*second).startsWith(
        QStringLiteral("Wiersz 0, kolumna 1\nKomórka raportująca: nie\nWaga połączeń: 2\nWaga aktualizacji: 2\n")));
    surface.zoom_at(QPointF(10, 10), 3);
    QCOMPARE(surface.zoom(), 3.0);
    QVERIFY(window.form.show_optimum(files.folder(), 4).isEmpty());
    // An identity transform means that both the zoom and the shift it caused are gone.
    QCOMPARE(surface.view_transform(), QTransform());
}

// Supplies main with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(BestLayoutWindowTest)
#include "best_layout_window_test.moc"
