// The cost chart window: its series and buttons, the axis against time,
// zooming, and saving the chart as PNG and SVG.

#include <cmath>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QImageReader>
#include <QLegend>
#include <QLegendMarker>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include "tests/ui/recording_dialogs.h"
#include "ui/cost_chart_window.h"
#include "ui/qt_run_display.h"

using namespace rcplan;

// Drives the cost chart window as a user and a running search would, by button presses, mouse
// drags and added points, and checks the state that follows. Some tests go through TForm3, whose
// Chart1 is the chart and whose buttons switch value labels; others use a bare CostChart in both
// looks. Points are batched, so flush() or a read of the series comes before their effect is
// checked. The axis choice reaches far: against seconds one line of bests replaces the three
// series, and names, legend, buttons and tips follow. Saving goes through recorded dialogs and a
// temporary folder.
class CostChartWindowTest : public QObject {
    Q_OBJECT
private slots:
    void starts_as_designed();
    void label_cycle_per_series_data();
    void label_cycle_per_series();
    void labels_across_close_and_reopen();
    void title_after_tabu_search_then_genetic_algorithm();
    void run_display_titles_and_axis_per_method();
    void five_hundred_points_per_series();
    void point_tips_round_the_cost_data();
    void point_tips_round_the_cost();
    void clearing_empties_every_series();
    void against_time_one_line_of_bests();
    void bests_drawn_as_a_staircase_to_the_end_of_the_search();
    void zoom_keeps_live_points_and_returns_to_the_whole_chart();
    void saves_png_and_svg_data();
    void saves_png_and_svg();
};

// Against time (the solver's bests) the chart shows one line, named for what it is,
// and no legend entry or value label of the other two; back on steps all three are
// there again as designed. The history chart gets all three series of a solver record.
void CostChartWindowTest::against_time_one_line_of_bests()
{
    for (CostChart::Look look : {CostChart::Look::cost_chart, CostChart::Look::history_chart}) {
        CostChart chart(look);
        chart.resize(580, 300);
        chart.set_x_axis(CostChart::XAxis::seconds);
        // All three series get points and labels although only one is to be seen, so the checks
        // below show that the other two are hidden and not merely empty.
        for (const ChartSeries series : {ChartSeries::min, ChartSeries::max, ChartSeries::average}) {
            chart.add_point(series, 0.5, 15.2);
            chart.add_point(series, 1.5, 14.9);
            chart.set_labels_visible(series, true);
        }
        chart.flush();
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QCoreApplication::processEvents();
        // Reads the legend anew at each call, since it is needed before and after the axis
        // changes. Markers of hidden series remain in the list, so visibility is asked of each
        // marker.
        const auto visible_names = [&] {
            QStringList names;
            for (QLegendMarker* marker : chart.chart()->legend()->markers())
                if (marker->isVisible())
                    names.append(marker->label());
            return names;
        };
        QCOMPARE(visible_names(), QStringList{QStringLiteral("najlepszy")});
        for (const CostChart::ValueLabel& label : chart.value_labels())
            QCOMPARE(label.series, ChartSeries::min);
        // The loop above would also pass with no labels at all.
        QVERIFY(!chart.value_labels().empty());
        // No point is added again: the series must come back with their names in the designed
        // order from the axis change alone.
        chart.set_x_axis(CostChart::XAxis::steps);
        QCoreApplication::processEvents();
        QCOMPARE(visible_names(), (QStringList{QStringLiteral("min"), QStringLiteral("max"), QStringLiteral("średnia")}));
    }
}

// Against time each best holds until the next one and the last to the end of the
// search; the series keeps the bests themselves. The window shows no maximum or
// mean toggle for that one line.
void CostChartWindowTest::bests_drawn_as_a_staircase_to_the_end_of_the_search()
{
    TForm3 form;
    // isVisible() is true for a button only while its window is shown too, so the form must be up
    // before the buttons are checked.
    form.show();
    CostChart& chart = *form.Chart1;
    chart.set_x_axis(CostChart::XAxis::seconds);
    QVERIFY(!form.Button3->isVisible() && !form.Button4->isVisible());
    QVERIFY(form.Button2->isVisible());
    // Each later best adds two corners, first the old cost at the new time and then the new cost.
    // For 0.5 these are (0.5, 15) and (0.5, 12), so three bests make 1 + 2 * 2 = 5 corners, while
    // the series itself still holds 3 points.
    chart.add_point(ChartSeries::min, 0.25, 15.0);
    chart.add_point(ChartSeries::min, 0.5, 12.0);
    chart.add_point(ChartSeries::min, 1.5, 11.0);
    chart.flush();
    QCOMPARE(chart.series(ChartSeries::min)->count(), 3);
    QCOMPARE(chart.staircase()->points(), (QList<QPointF>{{0.25, 15.0}, {0.5, 15.0}, {0.5, 12.0}, {1.5, 12.0}, {1.5, 11.0}}));
    // The last best, 11.0, is carried level to 2.0, and the axis must stretch to show it. No new
    // best is added to the series.
    chart.extend_to(2.0);
    QCOMPARE(chart.staircase()->points().last(), QPointF(2.0, 11.0));
    QVERIFY(chart.axis_ranges().x_high >= 2.0);
    QVERIFY(chart.staircase()->isVisible());
    // On steps the plain series are drawn again, so the staircase hides and the max and mean
    // buttons return.
    chart.set_x_axis(CostChart::XAxis::steps);
    QVERIFY(!chart.staircase()->isVisible());
    QVERIFY(form.Button3->isVisible() && form.Button4->isVisible());
    chart.clear_series();
    QCOMPARE(chart.staircase()->count(), 0);
}

void CostChartWindowTest::point_tips_round_the_cost_data()
{
    // Each row gives a raw point and the exact text expected for it.
    QTest::addColumn<char>("separator");
    QTest::addColumn<bool>("seconds");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("tip");
    // 17.9056294779939 becomes 17,9056, while 120.5 in the next row gets no padding zeros. The
    // time 0.00654812666 in the last row becomes 0,00654813: six significant digits and not a
    // fixed number of decimals, so short times keep their meaning.
    QTest::newRow("generation, comma") << ',' << false << QPointF(28, 17.9056294779939)
                                       << QStringLiteral("min: 17,9056 (Generowanie 28)");
    QTest::newRow("generation, point") << '.' << false << QPointF(3, 120.5) << QStringLiteral("min: 120.5 (Generowanie 3)");
    QTest::newRow("seconds") << ',' << true << QPointF(0.00654812666, 41.123456789)
                             << QStringLiteral("najlepszy: 41,1235 (Czas [s] 0,00654813)");
}

// A point's tip names its series and gives the cost as the value labels do.
void CostChartWindowTest::point_tips_round_the_cost()
{
    QFETCH(char, separator);
    QFETCH(bool, seconds);
    QFETCH(QPointF, point);
    QFETCH(QString, tip);
    CostChart chart(CostChart::Look::cost_chart);
    chart.set_decimal_separator(separator);
    // The axis must be chosen before the series' name is read, because the name follows the axis:
    // min on steps, najlepszy on seconds.
    if (seconds)
        chart.set_x_axis(CostChart::XAxis::seconds);
    // The chart is never shown here; the tip is built from the name and the point alone.
    QCOMPARE(chart.point_tip(chart.series(ChartSeries::min)->name(), point), tip);
}

void CostChartWindowTest::starts_as_designed()
{
    TForm3 form;
    // Building the form must not show it; open_from_main_window() does that when it is asked for.
    QVERIFY(!form.isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("Wykres"));
    QCOMPARE(form.Button1->text(), QStringLiteral("Zamknij"));
    QCOMPARE(form.Button2->text(), QStringLiteral("Wartosci min"));
    QCOMPARE(form.Button3->text(), QStringLiteral("Wartosci max"));
    QCOMPARE(form.Button4->text(), QStringLiteral("Wartosci srednie"));
    // The untouched title is one line holding a single space, not an empty list.
    QCOMPARE(form.Chart1->title_lines(), QStringList{QStringLiteral(" ")});
    // The names are plain char literals holding UTF-8, so the loop turns them into strings with
    // fromUtf8(); otherwise the ś of the third name could be misread.
    const struct {
        ChartSeries series;
        const char* name;
        QColor line;
    } looks[] = {{ChartSeries::min, "min", QColor(255, 0, 0)},
                 {ChartSeries::max, "max", QColor(0, 128, 0)},
                 {ChartSeries::average, "średnia", QColor(0, 0, 255)}};
    for (const auto& look : looks) {
        QLineSeries* series = form.Chart1->series(look.series);
        QCOMPARE(series->name(), QString::fromUtf8(look.name));
        QCOMPARE(series->pen().color(), look.line);
        QVERIFY(!series->pointLabelsVisible());
        // The flag starts false while the labels are hidden; the state it has after a press is
        // checked in label_cycle_per_series().
        QVERIFY(!form.marks_toggle(look.series));
    }
    const auto axes_x = form.Chart1->chart()->axes(Qt::Horizontal);
    const auto axes_y = form.Chart1->chart()->axes(Qt::Vertical);
    // Exactly one axis each way, which is what makes the reads of element 0 below meaningful.
    QCOMPARE(axes_x.size(), 1);
    QCOMPARE(axes_y.size(), 1);
    QCOMPARE(axes_x[0]->titleText(), QStringLiteral("Generowanie"));
    QCOMPARE(axes_y[0]->titleText(), QStringLiteral("Koszt wyszukania abonenta"));
}

void CostChartWindowTest::label_cycle_per_series_data()
{
    // The series travels as an int and is cast back in the test; the row names are the captions of
    // the buttons pressed.
    QTest::addColumn<int>("series_index");
    QTest::newRow("Wartosci min") << static_cast<int>(ChartSeries::min);
    QTest::newRow("Wartosci max") << static_cast<int>(ChartSeries::max);
    QTest::newRow("Wartosci srednie") << static_cast<int>(ChartSeries::average);
}

namespace {

// Maps a series to the button that switches its labels.
QPushButton* button_of(TForm3& form, ChartSeries series)
{
    switch (series) {
    case ChartSeries::min: return form.Button2;
    case ChartSeries::max: return form.Button3;
    case ChartSeries::average: return form.Button4;
    }
    // Reached only by a value outside the enum, since each of its three cases returns. Having no
    // default lets a compiler warn when a series is added without a button.
    return nullptr;
}

} // namespace

void CostChartWindowTest::label_cycle_per_series()
{
    QFETCH(int, series_index);
    const auto series = static_cast<ChartSeries>(series_index);
    TForm3 form;
    form.open_from_main_window();
    QVERIFY(form.isVisible());
    QPushButton* button = button_of(form, series);
    // After a press the flag reads the reverse of the labels: false once the first press has shown
    // them, true once the second has hidden them. The third press shows them again, so the cycle
    // has two states.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(form.Chart1->labels_visible(series));
    QVERIFY(!form.marks_toggle(series));
    // The other two series are left alone.
    for (ChartSeries other : {ChartSeries::min, ChartSeries::max, ChartSeries::average})
        if (other != series)
            QVERIFY(!form.Chart1->labels_visible(other));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!form.Chart1->labels_visible(series));
    QVERIFY(form.marks_toggle(series));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(form.Chart1->labels_visible(series));
}

void CostChartWindowTest::labels_across_close_and_reopen()
{
    TForm3 form;
    form.open_from_main_window();
    // One press, so the labels are shown and the next press would hide them if the window stayed
    // open.
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QVERIFY(form.Chart1->labels_visible(ChartSeries::min));
    QTest::mouseClick(form.Button1, Qt::LeftButton);  // "Zamknij"
    QVERIFY(!form.isVisible());
    // The same form object is shown again, so the chart still has its labels; only the buttons'
    // flags start over.
    form.open_from_main_window();
    QVERIFY(form.isVisible());
    // Still visible, but the flag was reset: the first press leaves them visible...
    QVERIFY(form.Chart1->labels_visible(ChartSeries::min));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QVERIFY(form.Chart1->labels_visible(ChartSeries::min));
    // ...and only the second hides them.
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QVERIFY(!form.Chart1->labels_visible(ChartSeries::min));
}

void CostChartWindowTest::title_after_tabu_search_then_genetic_algorithm()
{
    TForm3 form;
    form.replace_title_line(QStringLiteral("Wykres kosztów dla generowan"));
    QCOMPARE(form.Chart1->title_lines(), QStringList{QStringLiteral("Wykres kosztów dla generowan")});
    // The second title must take the place of the first; adding it as another line would give a
    // list of two. The chart's own title has to follow as well.
    form.replace_title_line(QStringLiteral("Wykres kosztów dla populacji"));
    QCOMPARE(form.Chart1->title_lines(), QStringList{QStringLiteral("Wykres kosztów dla populacji")});
    QCOMPARE(form.Chart1->chart()->title(), QStringLiteral("Wykres kosztów dla populacji"));
}

// A run's display names the chart for its method and draws the solver's bests
// against time, the other methods' costs per step, whichever method ran before.
void CostChartWindowTest::run_display_titles_and_axis_per_method()
{
    TForm3 form;
    RunDisplayTargets targets;
    // Only the chart is given as a target; the other members keep their defaults.
    targets.chart = &form;
    QtRunDisplay display(targets);
    // The solver comes twice, once on a fresh chart and once after tabu, so the axis is taken from
    // seconds to steps, back, and to steps again.
    const struct {
        RunMethod method;
        QString title;
        CostChart::XAxis axis;
    } runs[] = {
        {RunMethod::solve, QStringLiteral("Najlepszy koszt w czasie [s]"), CostChart::XAxis::seconds},
        {RunMethod::tabu, QStringLiteral("Wykres kosztów dla generowan"), CostChart::XAxis::steps},
        {RunMethod::solve, QStringLiteral("Najlepszy koszt w czasie [s]"), CostChart::XAxis::seconds},
        {RunMethod::ga, QStringLiteral("Wykres kosztów dla populacji"), CostChart::XAxis::steps},
    };
    for (const auto& run : runs) {
        display.replace_chart_title(run.method);
        // The title and axis are read only after the display's pending changes have been applied.
        display.apply_pending();
        QCOMPARE(form.Chart1->title_lines(), QStringList{run.title});
        QCOMPARE(form.Chart1->x_axis(), run.axis);
    }
}

void CostChartWindowTest::five_hundred_points_per_series()
{
    TForm3 form;
    // Each series falls by 0.1 a step from its own start, so a point put into the wrong series
    // would show in its cost.
    for (int g = 1; g <= 500; ++g) {
        form.add_point(ChartSeries::min, g, 100.0 - g * 0.1);
        form.add_point(ChartSeries::max, g, 200.0 - g * 0.1);
        form.add_point(ChartSeries::average, g, 150.0 - g * 0.1);
    }
    // No flush() comes first: reading a series must already give all its points, including the
    // latest ones.
    for (ChartSeries s : {ChartSeries::min, ChartSeries::max, ChartSeries::average}) {
        const QList<QPointF> points = form.Chart1->series(s)->points();
        QCOMPARE(points.size(), 500);
        QCOMPARE(points.first().x(), 1.0);
        QCOMPARE(points.last().x(), 500.0);
    }
    // Index 9 holds step 10, because steps start at 1: 200 - 10 * 0.1 = 199.
    QCOMPARE(form.Chart1->series(ChartSeries::max)->points()[9], QPointF(10, 199));
    auto* x_axis = qobject_cast<QValueAxis*>(form.Chart1->chart()->axes(Qt::Horizontal)[0]);
    // The axis ends exactly at the first and last step and is not widened to round numbers.
    QCOMPARE(x_axis->min(), 1.0);
    QCOMPARE(x_axis->max(), 500.0);
}

void CostChartWindowTest::clearing_empties_every_series()
{
    TForm3 form;
    form.add_point(ChartSeries::min, 1, 5);
    form.add_point(ChartSeries::average, 1, 6);
    // Shows that the points had arrived, so the zero counts below come from clearing. The max
    // point is added after this read so that it is still pending when the series are cleared.
    QCOMPARE(form.Chart1->series(ChartSeries::min)->count(), 1);
    form.add_point(ChartSeries::max, 1, 7);  // still waiting for its batch
    form.clear_series();
    for (ChartSeries s : {ChartSeries::min, ChartSeries::max, ChartSeries::average})
        QCOMPARE(form.Chart1->series(s)->count(), 0);
    // Long enough for a batch timer already running to fire. Clearing has to drop the waiting
    // points as well as the drawn ones, or the max point would turn up in the new run.
    QTest::qWait(40);  // a batch scheduled before the clearing adds nothing
    QCOMPARE(form.Chart1->series(ChartSeries::max)->count(), 0);
}

namespace {

void right_click(CostChart& chart, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The context menu event is sent directly, in place of a press and release of the right
    // button. It carries the position both in the viewport and on the screen. sendEvent() delivers
    // before returning and does not take ownership, so the event can live on the stack.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, chart.viewport()->mapToGlobal(at), modifiers);
    QApplication::sendEvent(chart.viewport(), &event);
}

} // namespace

void CostChartWindowTest::zoom_keeps_live_points_and_returns_to_the_whole_chart()
{
    TForm3 form;
    for (int x = 1; x <= 100; ++x)
        form.add_point(ChartSeries::min, x, 20 + x * 0.1);
    form.open_from_main_window();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    CostChart& chart = *form.Chart1;
    // The ranges before zooming are the measure for the checks that follow.
    const CostChart::AxisRanges whole = chart.axis_ranges();
    QCOMPARE(whole.x_low, 1.0);
    QCOMPARE(whole.x_high, 100.0);

    // A rectangle dragged over the middle of the plot.
    const QRect plot = chart.mapFromScene(chart.chart()->mapRectToScene(chart.chart()->plotArea())).boundingRect();
    // The drag runs from a quarter to three quarters of the plot each way, in viewport pixels,
    // since the mouse events go to the viewport.
    const QPoint from = plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4);
    const QPoint to = plot.topLeft() + QPoint(plot.width() * 3 / 4, plot.height() * 3 / 4);
    QTest::mousePress(chart.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(chart.viewport(), to);
    QTest::mouseRelease(chart.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(chart.zoomed());
    const CostChart::AxisRanges zoomed = chart.axis_ranges();
    const double x_span = whole.x_high - whole.x_low;
    const double y_span = whole.y_high - whole.y_low;
    // x spans 100 - 1 = 99, so the zoom should start near 1 + 99 / 4 = 25.75 and end near 1 +
    // 74.25 = 75.25. A twentieth of the span, 4.95, allows for whole pixels and the plot's rounded
    // edges.
    QVERIFY(std::abs(zoomed.x_low - (whole.x_low + x_span / 4)) < x_span / 20);
    QVERIFY(std::abs(zoomed.x_high - (whole.x_low + x_span * 3 / 4)) < x_span / 20);
    // Pixels count down and costs count up, but the rectangle is centred, so its lower edge still
    // lies a quarter of the way up the cost axis.
    QVERIFY(std::abs(zoomed.y_low - (whole.y_low + y_span / 4)) < y_span / 20);
    QVERIFY(std::abs(zoomed.y_high - (whole.y_low + y_span * 3 / 4)) < y_span / 20);

    // A running chart keeps its points while zoomed; the view stays where it is.
    for (int x = 101; x <= 150; ++x)
        form.add_point(ChartSeries::min, x, 20 + x * 0.1);
    // The new points must be taken in before the count, and x_high must not move although they lie
    // beyond it.
    chart.flush();
    QCOMPARE(chart.series(ChartSeries::min)->count(), 150);
    QCOMPARE(chart.axis_ranges().x_high, zoomed.x_high);
    // Value labels are drawn only for the points in sight, inside the plot.
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    const std::vector<CostChart::ValueLabel> labels = chart.value_labels();
    QVERIFY(!labels.empty());
    // The labels are compared in scene coordinates, unlike the drag above, which needed viewport
    // pixels.
    const QRectF scene_plot = chart.chart()->mapRectToScene(chart.chart()->plotArea());
    for (const CostChart::ValueLabel& label : labels)
        QVERIFY(scene_plot.contains(label.rect));

    // The right button returns to the whole chart, now with the points added meanwhile.
    right_click(chart, from);
    QVERIFY(!chart.zoomed());
    const CostChart::AxisRanges after = chart.axis_ranges();
    QCOMPARE(after.x_low, 1.0);
    QCOMPARE(after.x_high, 150.0);
    // The costs now reach 20 + 150 * 0.1 = 35 where they ended at 30 before, so the cost axis has
    // to grow too.
    QVERIFY(after.y_high > whole.y_high);

    // Zoom, then return, without new points: the ranges are those from before.
    QTest::mousePress(chart.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(chart.viewport(), to);
    QTest::mouseRelease(chart.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(chart.zoomed());
    // The same return as by the right button, this time called directly. With no points added the
    // ranges must match those read after the first return.
    chart.show_whole_chart();
    const CostChart::AxisRanges again = chart.axis_ranges();
    QCOMPARE(again.x_low, after.x_low);
    QCOMPARE(again.x_high, after.x_high);
    QCOMPARE(again.y_low, after.y_low);
    QCOMPARE(again.y_high, after.y_high);

    // A click without a drag zooms nothing; a new run shows the whole chart.
    QTest::mouseClick(chart.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QVERIFY(!chart.zoomed());
    // Zooms by call and not by mouse, so that clear_series() below has a zoom to undo.
    chart.zoom_to(QRectF(from, to));
    QVERIFY(chart.zoomed());
    form.clear_series();
    QVERIFY(!chart.zoomed());
}

void CostChartWindowTest::saves_png_and_svg_data()
{
    QTest::addColumn<bool>("history");
    QTest::newRow("cost chart") << false;
    QTest::newRow("history chart") << true;
}

void CostChartWindowTest::saves_png_and_svg()
{
    QFETCH(bool, history);
    // The folder and what was saved in it are removed when the test ends.
    QTemporaryDir folder;
    // Declared before the chart, which is handed a pointer to it, so it is destroyed after the
    // chart.
    testing::RecordingDialogs dialogs;
    CostChart chart(history ? CostChart::Look::history_chart : CostChart::Look::cost_chart);
    chart.set_dialogs(&dialogs);
    chart.resize(500, 300);
    for (int x = 1; x <= 30; ++x) {
        // The flat max cost of 40 gives value labels that read just 40, a text that can be
        // searched for in the SVG.
        chart.add_point(ChartSeries::min, x, 30 - x * 0.2);
        chart.add_point(ChartSeries::max, x, 40);
        chart.add_point(ChartSeries::average, x, 35);
    }
    chart.replace_title_line(QStringLiteral("Wykres kosztów dla populacji"));
    chart.set_labels_visible(ChartSeries::max, true);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));

    // Names without an extension get the format's.
    dialogs.picture_to_save = folder.filePath(QStringLiteral("wykres"));
    const QString png = chart.save_png_as();
    QCOMPARE(png, folder.filePath(QStringLiteral("wykres.png")));
    QImageReader reader(png);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    // The picture is as large as the whole widget, while the SVG below is measured by the
    // viewport.
    QCOMPARE(image.size(), chart.size());
    // A pixel near the top edge must differ from the one in the middle, so a picture of one flat
    // colour fails.
    QVERIFY(image.pixel(image.width() / 2, 2) != image.pixel(image.width() / 2, image.height() / 2));

    const QString svg = chart.save_svg_as();
    QCOMPARE(svg, folder.filePath(QStringLiteral("wykres.svg")));
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBox(), QRect(QPoint(0, 0), chart.viewport()->size()));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The axis titles, the title and the value labels drawn over the chart are in it.
    QVERIFY(text.contains(QStringLiteral("Generowanie")));
    QVERIFY(text.contains(QStringLiteral("Wykres kosztów dla populacji")));
    // The angle brackets pin the text to the whole content of an element, so 140 or 40.5 would not
    // match. It can only come from the max labels turned on above.
    QVERIFY(text.contains(QStringLiteral(">40<")));
    // Each save asks once, with the filter of its own format, and a successful one shows no
    // message.
    QCOMPARE(dialogs.shown, (QStringList{QStringLiteral("picture|Obraz PNG (*.png)|"),
                                         QStringLiteral("picture|Rysunek SVG (*.svg)|")}));

    // A file that cannot be written is reported, not passed off as saved.
    dialogs.picture_to_save = folder.filePath(QStringLiteral("brak/wykres.svg"));
    // The subfolder brak does not exist, so the file cannot be created. An empty path is how the
    // caller learns of the failure.
    QVERIFY(chart.save_svg_as().isEmpty());
    dialogs.picture_to_save = folder.filePath(QStringLiteral("brak/wykres.png"));
    QVERIFY(chart.save_png_as().isEmpty());
    // Two dialogs from the successful saves and two from each failed one, the question for a name
    // and the message: 2 + 2 * 2 = 6.
    QCOMPARE(dialogs.shown.size(), 6);
    QCOMPARE(testing::messages_of(dialogs).size(), 2);
}

// Gives the test a main() of its own, so it is built as a program apart from the other chart
// tests.
QTEST_MAIN(CostChartWindowTest)
#include "cost_chart_window_test.moc"
