// The numbers and labels the cost chart draws: axis numbers in the program's form,
// value labels that stay readable and apart, texts clear of the panel's wall.

#include <algorithm>
#include <array>

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTest>
#include <QValueAxis>

#include "tests/ui/chart_checks.h"
#include "ui/cost_chart_window.h"

using namespace rcplan;

// Feeds known costs to a chart, lets it lay itself out in a shown window and checks the numbers
// and labels that come out. The usual path is to set the separator and axis, add points, call
// flush(), show, wait for exposure, let queued events run, and only then read. Laid-out texts come
// from the chart's scene through scene_texts(), while value labels come from value_labels() with
// rectangles in scene coordinates. A method ending in _data fills the table over which QTest runs
// the method of the same name, one pass for each row.
class CostChartTextsTest : public QObject {
    Q_OBJECT
private slots:
    void axis_numbers_in_the_programs_form_data();
    void axis_numbers_in_the_programs_form();
    void seconds_axis_numbers_are_whole_data();
    void seconds_axis_numbers_are_whole();
    void value_labels_stay_readable_data();
    void value_labels_stay_readable();
    void value_labels_keep_apart_across_series_data();
    void value_labels_keep_apart_across_series();
    void labels_drawn_again_follow_every_change();
    void axis_texts_read_clear_of_the_wall_data();
    void axis_texts_read_clear_of_the_wall();
};

namespace {

// The texts the chart has laid out: titles, axis numbers, legend.
QStringList scene_texts(CostChart& chart)
{
    // Texts are picked by item type, so anything else in the scene is passed over. Hidden items
    // stay in the scene and have to be skipped by hand. Trimming lets callers compare whole texts
    // by equality.
    QStringList texts;
    for (QGraphicsItem* item : chart.scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText().trimmed();
    return texts;
}

} // namespace

void CostChartTextsTest::axis_numbers_in_the_programs_form_data()
{
    // QFETCH must ask for a column by the name and type given here, so the separator is a char in
    // both places.
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("half_step");
    QTest::newRow("point") << '.' << QStringLiteral("2500.5");
    QTest::newRow("comma") << ',' << QStringLiteral("2500,5");
}

void CostChartTextsTest::axis_numbers_in_the_programs_form()
{
    QFETCH(char, separator);
    QFETCH(QString, half_step);
    for (CostChart::Look look : {CostChart::Look::cost_chart, CostChart::Look::history_chart}) {
        CostChart chart(look);
        chart.resize(521, 305);
        chart.set_decimal_separator(separator);
        // 25 points with x from 1 to 2401 and costs from 2500 + 0.001 = 2500.001 to 2500 + 2.401 =
        // 2502.401. The narrow cost span calls for ticks at fractions, and both axes carry
        // four-digit numbers, where a thousands separator would show.
        for (int x = 1; x <= 2500; x += 100)
            chart.add_point(ChartSeries::min, x, 2500 + x / 1000.0);
        chart.flush();
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QCoreApplication::processEvents();
        const QStringList texts = scene_texts(chart);
        // contains() on a string list matches whole entries, so 2500.5 must stand as a text of its
        // own and not as part of a longer one. The message lists all texts found.
        QVERIFY2(texts.contains(half_step), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.contains(QStringLiteral("1500")), qPrintable(texts.join(QLatin1Char('|'))));
        for (const QString& text : texts) {
            // Some locales group thousands with a no-break or narrow no-break space, so neither
            // may appear. A comma is refused only while the point is the separator; otherwise it
            // is the decimal sign itself, as in 2500,5.
            QVERIFY2(!text.contains(QChar(0xa0)) && !text.contains(QChar(0x202f)), qPrintable(text));
            if (separator == '.')
                QVERIFY2(!text.contains(QLatin1Char(',')), qPrintable(text));
        }
    }
}

// The solver's charts run against seconds: a run of a few milliseconds and one of
// minutes both show every axis number whole.
void CostChartTextsTest::seconds_axis_numbers_are_whole_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    // The whole span is 0.001 s, exactly one step of the smallest interval the test accepts.
    QTest::newRow("milliseconds") << 0.003 << 0.004;
    QTest::newRow("a fraction of a second") << 0.001 << 0.287;
    QTest::newRow("minutes") << 0.5 << 600.0;
}

void CostChartTextsTest::seconds_axis_numbers_are_whole()
{
    QFETCH(double, first);
    QFETCH(double, last);
    for (CostChart::Look look : {CostChart::Look::cost_chart, CostChart::Look::history_chart}) {
        CostChart chart(look);
        chart.resize(580, 300);
        chart.set_decimal_separator(',');
        chart.set_x_axis(CostChart::XAxis::seconds);
        chart.add_point(ChartSeries::min, first, 14.8);
        chart.add_point(ChartSeries::min, last, 14.2);
        chart.flush();
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QCoreApplication::processEvents();
        auto* x_axis = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Horizontal)[0]);
        // Ticks closer than 0.001 would need a fourth decimal to differ from their neighbours.
        QVERIFY2(x_axis->tickInterval() >= 0.001, qPrintable(QString::number(x_axis->tickInterval())));
        const QStringList texts = scene_texts(chart);
        // A text too long for its room is cut and ends in an ellipsis, as one character (U+2026)
        // or as three dots. Titles and legend entries are checked along with the axis numbers.
        for (const QString& text : texts)
            QVERIFY2(!text.contains(QChar(0x2026)) && !text.contains(QStringLiteral("...")),
                     qPrintable(texts.join(QLatin1Char('|'))));
    }
}

// The labels a repaint draws are kept from the last placement only while nothing
// they depend on changed: after new points, a zoom, a resize, another separator,
// labels shown or hidden and the axis against time they are those placed afresh.
void CostChartTextsTest::labels_drawn_again_follow_every_change()
{
    CostChart chart(CostChart::Look::cost_chart);
    chart.resize(580, 300);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // The three series stay apart: over steps 1 to 20 min falls from 50 to 31, average from 55.25
    // to 45.75, and max cycles between 60.5 and 66.5. Flushing and then running events lets the
    // chart take in the points and repaint before anything is compared.
    const auto fill = [&](int from, int to) {
        for (int g = from; g <= to; ++g) {
            chart.add_point(ChartSeries::min, g, 30.0 + 20.0 / g);
            chart.add_point(ChartSeries::max, g, 60.5 + (g % 7));
            chart.add_point(ChartSeries::average, g, 45.25 + 10.0 / g);
        }
        chart.flush();
        QCoreApplication::processEvents();
    };
    // Compares the labels kept by the last repaint with a placement made now. Events run first so
    // that a repaint still queued counts. A failing QVERIFY2 returns from the lambda only, so the
    // test is marked failed but goes on to the next change.
    const auto drawn_are_fresh = [&](const char* after) {
        QCoreApplication::processEvents();
        QVERIFY2(chart.drawn_labels() == chart.value_labels(), after);
    };
    fill(1, 12);
    chart.set_labels_visible(ChartSeries::max, true);
    drawn_are_fresh("max labels shown");
    // Two empty lists would also compare equal, so there must be labels before the comparisons
    // mean anything.
    QVERIFY(!chart.drawn_labels().empty());
    // A copy, to show below that eight more points really change the labels and that the
    // comparison is not between two unchanged lists.
    const std::vector<CostChart::ValueLabel> first = chart.drawn_labels();
    fill(13, 20);
    drawn_are_fresh("new points");
    QVERIFY(chart.drawn_labels() != first);
    chart.set_labels_visible(ChartSeries::min, true);
    drawn_are_fresh("min labels shown");
    // The middle of the plot, in the view's pixels, as a dragged rectangle gives it.
    const QRectF plot = chart.chart()->plotArea();
    // Kept to prove that the zoom took effect; without that the next comparison would say nothing
    // about zooming.
    const auto before_zoom = chart.axis_ranges();
    // Trimming a quarter of the width and an eighth of the height from each side leaves the middle
    // half across and the middle three quarters up and down.
    chart.zoom_to(plot.adjusted(plot.width() / 4, plot.height() / 8, -plot.width() / 4, -plot.height() / 8));
    QVERIFY(chart.axis_ranges().x_low != before_zoom.x_low || chart.axis_ranges().x_high != before_zoom.x_high);
    drawn_are_fresh("zoomed");
    // A zoomed chart keeps its ranges: hiding two series alone changes the labels.
    chart.set_labels_visible(ChartSeries::average, true);
    chart.set_x_axis(CostChart::XAxis::seconds);
    drawn_are_fresh("max and mean hidden against time");
    chart.set_x_axis(CostChart::XAxis::steps);
    drawn_are_fresh("steps again");
    // Still zoomed here, so the resize moves the labels through the plot's size and not through
    // new axis ranges.
    chart.resize(640, 340);
    drawn_are_fresh("resized");
    chart.set_decimal_separator(',');
    drawn_are_fresh("decimal comma");
    chart.show_whole_chart();
    drawn_are_fresh("whole chart again");
    chart.set_labels_visible(ChartSeries::max, false);
    drawn_are_fresh("max labels hidden");
    chart.set_x_axis(CostChart::XAxis::seconds);
    drawn_are_fresh("against time");
    chart.clear_series();
    drawn_are_fresh("cleared");
    // Equality alone would also hold if both lists still carried the same old labels.
    QVERIFY(chart.drawn_labels().empty());
}


void CostChartTextsTest::value_labels_stay_readable_data()
{
    QTest::addColumn<char>("separator");
    QTest::addColumn<int>("points");
    // Five points are few enough that the test expects a label on each min point; the larger rows
    // only ask for some labels in each series.
    QTest::newRow("few, point") << '.' << 5;
    QTest::newRow("many, comma") << ',' << 40;
    QTest::newRow("thousands") << '.' << 3000;
}

void CostChartTextsTest::value_labels_stay_readable()
{
    QFETCH(char, separator);
    QFETCH(int, points);
    TForm3 form;
    form.Chart1->set_decimal_separator(separator);
    for (int x = 1; x <= points; ++x) {
        // Min cycles through three values: x = 1 gives 34.9042 + 0.01 = 34.9142, the text looked
        // for below. Max alternates between 41 and 40, and average is flat.
        form.add_point(ChartSeries::min, x, 34.9042 + (x % 3) * 0.01);
        form.add_point(ChartSeries::max, x, 40 + (x % 2));
        form.add_point(ChartSeries::average, x, 37.5);
    }
    form.open_from_main_window();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // These first presses after opening turn the labels on; the same loop near the end turns them
    // off again.
    for (QPushButton* button : {form.Button2, form.Button3, form.Button4})
        QTest::mouseClick(button, Qt::LeftButton);
    const std::vector<CostChart::ValueLabel> labels = form.Chart1->value_labels();
    QVERIFY(!labels.empty());
    // plotArea() is in the chart's own coordinates and the label rectangles are in the scene's, so
    // the plot is mapped before comparing.
    const QRectF plot = form.Chart1->chart()->mapRectToScene(form.Chart1->chart()->plotArea());
    // Indexed by the enum's value, so the three series must keep the values 0 to 2.
    std::array<int, 3> per_series{};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        ++per_series[static_cast<std::size_t>(labels[i].series)];
        QVERIFY2(plot.contains(labels[i].rect), qPrintable(labels[i].text));
        // Comparing with earlier labels only takes each pair once: for three labels (1,0), (2,0)
        // and (2,1).
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY2(!labels[i].rect.intersects(labels[j].rect), qPrintable(labels[i].text + " " + labels[j].text));
    }
    // The first point's label, at the plot's left edge, whole and in the program's form.
    const QString first = separator == ',' ? QStringLiteral("34,9142") : QStringLiteral("34.9142");
    QVERIFY(std::any_of(labels.begin(), labels.end(), [&](const auto& label) { return label.text == first; }));
    if (points <= 5)
        QCOMPARE(per_series[0], points);
    QVERIFY(per_series[1] > 0 && per_series[2] > 0);
    // The series never draw labels of their own, so none stays behind once all are hidden.
    for (QPushButton* button : {form.Button2, form.Button3, form.Button4})
        QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(form.Chart1->value_labels().empty());
    for (ChartSeries series : {ChartSeries::min, ChartSeries::max, ChartSeries::average})
        QVERIFY(!form.Chart1->series(series)->pointLabelsVisible());
}

// Three series close together or crossing, as a search's costs run: with every
// series' labels shown, no two labels touch, whatever their series (two numbers
// side by side must not read as one), and none lies over another series' line.
void CostChartTextsTest::value_labels_keep_apart_across_series_data()
{
    // The look travels through the table as an int and is cast back to the enum in the test.
    QTest::addColumn<int>("look");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("min_base");
    QTest::addColumn<double>("average_base");
    QTest::addColumn<double>("max_base");
    const int cost = static_cast<int>(CostChart::Look::cost_chart);
    const int history = static_cast<int>(CostChart::Look::history_chart);
    QTest::newRow("close, few points") << cost << 12 << 168.981 << 170.2 << 188.421;
    QTest::newRow("close, many points") << cost << 80 << 168.981 << 169.5 << 171.0;
    QTest::newRow("crossing") << cost << 60 << 168.0 << 172.0 << 170.0;
    QTest::newRow("thousands") << cost << 3000 << 34.9 << 35.2 << 36.0;
    QTest::newRow("history chart") << history << 80 << 168.981 << 169.5 << 171.0;
}

void CostChartTextsTest::value_labels_keep_apart_across_series()
{
    QFETCH(int, look);
    QFETCH(int, points);
    QFETCH(double, min_base);
    QFETCH(double, average_base);
    QFETCH(double, max_base);
    CostChart chart(static_cast<CostChart::Look>(look));
    chart.resize(521, 305);
    for (int x = 1; x <= points; ++x) {
        // The different cycles make the lines cross where the bases are close. With bases 168.981
        // and 169.5, x = 8 gives min 168.981 + 2 * 0.3 = 169.581, above average at 169.5 + 0 =
        // 169.5.
        chart.add_point(ChartSeries::min, x, min_base + (x % 3) * 0.3);
        chart.add_point(ChartSeries::average, x, average_base + (x % 4) * 0.4);
        chart.add_point(ChartSeries::max, x, max_base + (x % 5) * 0.5);
    }
    chart.flush();
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    for (ChartSeries series : {ChartSeries::min, ChartSeries::max, ChartSeries::average})
        chart.set_labels_visible(series, true);
    QCoreApplication::processEvents();

    const std::vector<CostChart::ValueLabel> labels = chart.value_labels();
    QVERIFY(!labels.empty());
    const QRectF plot = chart.chart()->mapRectToScene(chart.chart()->plotArea());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QVERIFY2(plot.contains(labels[i].rect), qPrintable(labels[i].text));
        // The rectangle is widened by 2 on each side and by 1 above and below before the test. If
        // one label ends at 100 and its neighbour starts at 101, 102 reaches past 101 and the test
        // fails; a start at 102 only meets the edge and passes.
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY2(!labels[i].rect.adjusted(-2, -1, 2, 1).intersects(labels[j].rect),
                     qPrintable(labels[j].text + QLatin1Char('|') + labels[i].text));
    }
    // The lines as drawn, walked in quarter pixels.
    for (ChartSeries line : {ChartSeries::min, ChartSeries::max, ChartSeries::average}) {
        // mapToPosition() gives places in the chart's coordinates and mapToScene() carries them
        // into those of the label rectangles.
        QList<QPointF> drawn;
        for (const QPointF& point : chart.series(line)->points())
            drawn << chart.chart()->mapToScene(chart.chart()->mapToPosition(point, chart.series(line)));
        for (const CostChart::ValueLabel& label : labels) {
            // A label belongs beside its own line, so only the lines of the other series count.
            if (label.series == line)
                continue;
            // Shrunk by a hundredth so that a line running exactly along the edge is not taken for
            // one crossing the label.
            const QRectF inside = label.rect.adjusted(0.01, 0.01, -0.01, -0.01);
            for (qsizetype k = 0; k + 1 < drawn.size(); ++k) {
                const QLineF segment(drawn[k], drawn[k + 1]);
                // Points were added with rising x, so p1 is the left end and p2 the right.
                // Segments wholly to one side of the label are skipped, which keeps the 3000-point
                // row affordable.
                if (segment.p2().x() < inside.left() || segment.p1().x() > inside.right())
                    continue;
                // A segment 2.6 long gets 10 steps, so 11 samples 0.26 apart, both ends included.
                // At least one step is taken, or a segment shorter than a quarter would divide by
                // zero.
                const int steps = std::max(1, static_cast<int>(segment.length() * 4));
                for (int step = 0; step <= steps; ++step)
                    QVERIFY2(!inside.contains(segment.pointAt(static_cast<double>(step) / steps)),
                             qPrintable(label.text + QStringLiteral(" over line ") +
                                        QString::number(static_cast<int>(line))));
            }
        }
    }
    // The lowest and the highest series find room below and above the others.
    for (ChartSeries series : {ChartSeries::min, ChartSeries::max})
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](const auto& label) { return label.series == series; }));
}

void CostChartTextsTest::axis_texts_read_clear_of_the_wall_data()
{
    QTest::addColumn<int>("points");
    // With no points the axes still have numbers and titles, and those must read just as well.
    QTest::newRow("empty") << 0;
    QTest::newRow("a run") << 200;
}

void CostChartTextsTest::axis_texts_read_clear_of_the_wall()
{
    QFETCH(int, points);
    TForm3 form;
    for (int x = 1; x <= points; ++x) {
        // Costs run from 3000 - 300 = 2700 up to 3400 - 1 = 3399, so the left axis carries
        // four-digit numbers that reach close to the wall.
        form.add_point(ChartSeries::min, x, 3000 - x * 1.5);
        form.add_point(ChartSeries::max, x, 3400 - x);
        form.add_point(ChartSeries::average, x, 3200 - x);
    }
    form.open_from_main_window();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Added points may still wait for their batch; they must be in before the window is grabbed as
    // a picture.
    form.Chart1->flush();
    QCoreApplication::processEvents();
    const QString problem = testing::axis_texts_problem(*form.Chart1);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Supplies main() with an application object and runs the private slots. The moc include after it
// is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(CostChartTextsTest)
#include "cost_chart_texts_test.moc"
