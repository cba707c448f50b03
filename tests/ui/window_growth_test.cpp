// The windows grow from their designed sizes: the panes, the charts and the view
// take the room; pictures are saved at a size asked for and as SVG.

#include <QtTest>

#include <QFile>
#include <QImage>
#include <QPlainTextEdit>

#include "tests/ui/test_program.h"
#include "ui/cost_chart_window.h"
#include "ui/history_window.h"
#include "ui/main_window.h"
#include "ui/network_view.h"
#include "ui/program_windows.h"

using namespace rcplan;
using testing::Program;

// Starts the window program, changes window sizes and compares widget geometry with what was read
// beforehand, then saves pictures and reads the files back. Each test makes its own Program, so
// window sizes, the working folder and the dialog answers do not carry over between them. Saving
// needs the answers set first, because the save calls take the size and file name from the
// recording dialogs.
class WindowGrowthTest : public QObject {
    Q_OBJECT

private slots:
    void everyWindowStartsAtItsDesignAndGrows();
    void picturesAtAChosenSizeAndAsSvg();
};

void WindowGrowthTest::everyWindowStartsAtItsDesignAndGrows()
{
    Program program;
    program.show();
    TForm1* form = program.form();
    QCOMPARE(form->centralWidget()->size(), QSize(609, 417));
    auto* trace = program.find<QWidget>("Memo1");
    auto* costs = program.find<QPlainTextEdit>("Memo2");
    auto* open = program.find<QWidget>("GroupBox2");
    const QRect trace_at = trace->geometry();
    const QRect costs_at = costs->geometry();
    const QRect open_at = open->geometry();
    form->resize(form->size() + QSize(300, 200));
    QCOMPARE(form->centralWidget()->size(), QSize(909, 617));
    // adjusted moves only the right and bottom edges here, so this also checks that the top left
    // corner stays put. The costs pane below may gain height but no width.
    QCOMPARE(trace->geometry(), trace_at.adjusted(0, 0, 300, 200));
    QCOMPARE(costs->geometry(), costs_at.adjusted(0, 0, 0, 200));
    QCOMPARE(open->geometry(), open_at);  // the inputs keep their places
    // Never smaller than designed.
    form->resize(300, 200);
    // The request for 300 x 200 is held at the minimum size, so the central widget returns to 609
    // x 417 instead of shrinking further.
    QCOMPARE(form->centralWidget()->size(), QSize(609, 417));

    TForm3* chart = program.windows->Form3;
    chart->show();
    QCOMPARE(chart->Chart1->size(), QSize(521, 305));
    chart->resize(chart->size() + QSize(400, 300));
    QCOMPARE(chart->Chart1->size(), QSize(921, 605));
    // 605 is the chart's new height, 305 + 300.
    QVERIFY(chart->Button4->geometry().bottom() > 605);

    TForm5* history = program.windows->Form5;
    history->show();
    QCOMPARE(history->size(), QSize(579, 536));
    const QRect chart_at = history->Chart1->geometry();
    const QRect field_at = history->Edit9->geometry();
    history->resize(879, 736);
    QCOMPARE(history->Chart1->geometry(), chart_at.adjusted(0, 0, 300, 200));
    // translated shifts the whole rectangle: the field moves down by the 200 added to the height
    // (536 to 736) and keeps its own size.
    QCOMPARE(history->Edit9->geometry(), field_at.translated(0, 200));
}

void WindowGrowthTest::picturesAtAChosenSizeAndAsSvg()
{
    Program program;
    TForm3* chart = program.windows->Form3;
    chart->show();
    for (int x = 1; x <= 5; ++x)
        chart->add_point(ChartSeries::min, x, 10.0 - x);
    const QSize shown = chart->Chart1->size();
    const QImage big = chart->Chart1->picture(QSize(1600, 1000));
    QCOMPARE(big.size(), QSize(1600, 1000));
    QCOMPARE(chart->Chart1->size(), shown);  // the window is left as it was

    const QString png = QString::fromStdString((program.path() / "chart.png").string());
    program.dialogs->picture_size_answer = QSize(1200, 800);
    program.dialogs->picture_to_save = png;
    // Program gives its dialogs to the main window alone, so the chart is handed the same object,
    // which the main window still owns.
    chart->Chart1->set_dialogs(program.dialogs);
    QCOMPARE(chart->Chart1->save_png_at_size_as(), png);
    QCOMPARE(QImage(png).size(), QSize(1200, 800));
    // Clears the 1200 x 800 answer so that it is not left over for the SVG save.
    program.dialogs->picture_size_answer.reset();

    TForm4* view = program.windows->Form4;
    view->size_view_window(6);
    // 36 cells make a 6 x 6 layout, matching the size given to the view.
    view->show_layout(std::vector<std::int32_t>(36, 1), 6);
    // No event loop runs before the save, so the drawing is forced here.
    view->draw_pending_now();
    const QString svg = QString::fromStdString((program.path() / "view.svg").string());
    program.dialogs->picture_to_save = svg;
    view->Image1->set_dialogs(program.dialogs);
    QCOMPARE(view->Image1->save_picture_as_svg(), svg);
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("<svg"));
    QVERIFY(text.contains("<polygon") || text.contains("<path"));
    const QString sized = QString::fromStdString((program.path() / "view.png").string());
    program.dialogs->picture_size_answer = QSize(900, 700);
    program.dialogs->picture_to_save = sized;
    QCOMPARE(view->Image1->save_picture_at_size(), sized);
    QCOMPARE(QImage(sized).size(), QSize(900, 700));
}

QTEST_MAIN(WindowGrowthTest)
#include "window_growth_test.moc"
