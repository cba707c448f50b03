#include <algorithm>
#include <array>

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsTextItem>
#include <QTest>
#include <QValueAxis>

#include "ui/cost_chart_window.h"

using namespace rcplan;

class CostChartWindowTest : public QObject {
    Q_OBJECT
private slots:
    void starts_as_designed();
    void label_cycle_per_series_data();
    void label_cycle_per_series();
    void labels_across_close_and_reopen();
    void title_after_tabu_search_then_genetic_algorithm();
    void five_hundred_points_per_series();
    void clearing_empties_every_series();
    void axis_numbers_in_the_programs_form_data();
    void axis_numbers_in_the_programs_form();
    void value_labels_stay_readable_data();
    void value_labels_stay_readable();
};

namespace {

// The texts the chart has laid out: titles, axis numbers, legend.
QStringList scene_texts(CostChart& chart)
{
    QStringList texts;
    for (QGraphicsItem* item : chart.scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText();
    return texts;
}

} // namespace

void CostChartWindowTest::axis_numbers_in_the_programs_form_data()
{
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("half_step");
    QTest::newRow("point") << '.' << QStringLiteral("2500.5");
    QTest::newRow("comma") << ',' << QStringLiteral("2500,5");
}

void CostChartWindowTest::axis_numbers_in_the_programs_form()
{
    QFETCH(char, separator);
    QFETCH(QString, half_step);
    for (CostChart::Look look : {CostChart::Look::cost_chart, CostChart::Look::history_chart}) {
        CostChart chart(look);
        chart.resize(521, 305);
        chart.set_decimal_separator(separator);
        for (int x = 1; x <= 2500; x += 100)
            chart.add_point(ChartSeries::min, x, 2500 + x / 1000.0);
        chart.flush();
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QCoreApplication::processEvents();
        const QStringList texts = scene_texts(chart);
        QVERIFY2(texts.contains(half_step), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.contains(QStringLiteral("1500")), qPrintable(texts.join(QLatin1Char('|'))));
        for (const QString& text : texts) {
            QVERIFY2(!text.contains(QChar(0xa0)) && !text.contains(QChar(0x202f)), qPrintable(text));
            if (separator == '.')
                QVERIFY2(!text.contains(QLatin1Char(',')), qPrintable(text));
        }
    }
}

void CostChartWindowTest::value_labels_stay_readable_data()
{
    QTest::addColumn<char>("separator");
    QTest::addColumn<int>("points");
    QTest::newRow("few, point") << '.' << 5;
    QTest::newRow("many, comma") << ',' << 40;
    QTest::newRow("thousands") << '.' << 3000;
}

void CostChartWindowTest::value_labels_stay_readable()
{
    QFETCH(char, separator);
    QFETCH(int, points);
    TForm3 form;
    form.Chart1->set_decimal_separator(separator);
    for (int x = 1; x <= points; ++x) {
        form.add_point(ChartSeries::min, x, 34.9042 + (x % 3) * 0.01);
        form.add_point(ChartSeries::max, x, 40 + (x % 2));
        form.add_point(ChartSeries::average, x, 37.5);
    }
    form.open_from_main_window();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (QPushButton* button : {form.Button2, form.Button3, form.Button4})
        QTest::mouseClick(button, Qt::LeftButton);
    const std::vector<CostChart::ValueLabel> labels = form.Chart1->value_labels();
    QVERIFY(!labels.empty());
    const QRectF plot = form.Chart1->chart()->mapRectToScene(form.Chart1->chart()->plotArea());
    std::array<int, 3> per_series{};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        ++per_series[static_cast<std::size_t>(labels[i].series)];
        QVERIFY2(plot.contains(labels[i].rect), qPrintable(labels[i].text));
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

void CostChartWindowTest::starts_as_designed()
{
    TForm3 form;
    QVERIFY(!form.isVisible());
    QCOMPARE(form.windowTitle(), QStringLiteral("Wykres"));
    QCOMPARE(form.Button1->text(), QStringLiteral("Zamknij"));
    QCOMPARE(form.Button2->text(), QStringLiteral("Wartosci min"));
    QCOMPARE(form.Button3->text(), QStringLiteral("Wartosci max"));
    QCOMPARE(form.Button4->text(), QStringLiteral("Wartosci srednie"));
    QCOMPARE(form.Chart1->title_lines(), QStringList{QStringLiteral(" ")});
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
        QVERIFY(!form.marks_toggle(look.series));
    }
    const auto axes_x = form.Chart1->chart()->axes(Qt::Horizontal);
    const auto axes_y = form.Chart1->chart()->axes(Qt::Vertical);
    QCOMPARE(axes_x.size(), 1);
    QCOMPARE(axes_y.size(), 1);
    QCOMPARE(axes_x[0]->titleText(), QStringLiteral("Generowanie"));
    QCOMPARE(axes_y[0]->titleText(), QStringLiteral("Koszt wyszukania abonenta"));
}

void CostChartWindowTest::label_cycle_per_series_data()
{
    QTest::addColumn<int>("series_index");
    QTest::newRow("Wartosci min") << static_cast<int>(ChartSeries::min);
    QTest::newRow("Wartosci max") << static_cast<int>(ChartSeries::max);
    QTest::newRow("Wartosci srednie") << static_cast<int>(ChartSeries::average);
}

namespace {

QPushButton* button_of(TForm3& form, ChartSeries series)
{
    switch (series) {
    case ChartSeries::min: return form.Button2;
    case ChartSeries::max: return form.Button3;
    case ChartSeries::average: return form.Button4;
    }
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
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QVERIFY(form.Chart1->labels_visible(ChartSeries::min));
    QTest::mouseClick(form.Button1, Qt::LeftButton);  // "Zamknij"
    QVERIFY(!form.isVisible());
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
    form.replace_title_line(QStringLiteral("Wykres kosztów dla populacji"));
    QCOMPARE(form.Chart1->title_lines(), QStringList{QStringLiteral("Wykres kosztów dla populacji")});
    QCOMPARE(form.Chart1->chart()->title(), QStringLiteral("Wykres kosztów dla populacji"));
}

void CostChartWindowTest::five_hundred_points_per_series()
{
    TForm3 form;
    for (int g = 1; g <= 500; ++g) {
        form.add_point(ChartSeries::min, g, 100.0 - g * 0.1);
        form.add_point(ChartSeries::max, g, 200.0 - g * 0.1);
        form.add_point(ChartSeries::average, g, 150.0 - g * 0.1);
    }
    for (ChartSeries s : {ChartSeries::min, ChartSeries::max, ChartSeries::average}) {
        const QList<QPointF> points = form.Chart1->series(s)->points();
        QCOMPARE(points.size(), 500);
        QCOMPARE(points.first().x(), 1.0);
        QCOMPARE(points.last().x(), 500.0);
    }
    QCOMPARE(form.Chart1->series(ChartSeries::max)->points()[9], QPointF(10, 199));
    auto* x_axis = qobject_cast<QValueAxis*>(form.Chart1->chart()->axes(Qt::Horizontal)[0]);
    QCOMPARE(x_axis->min(), 1.0);
    QCOMPARE(x_axis->max(), 500.0);
}

void CostChartWindowTest::clearing_empties_every_series()
{
    TForm3 form;
    form.add_point(ChartSeries::min, 1, 5);
    form.add_point(ChartSeries::average, 1, 6);
    QCOMPARE(form.Chart1->series(ChartSeries::min)->count(), 1);
    form.add_point(ChartSeries::max, 1, 7);  // still waiting for its batch
    form.clear_series();
    for (ChartSeries s : {ChartSeries::min, ChartSeries::max, ChartSeries::average})
        QCOMPARE(form.Chart1->series(s)->count(), 0);
    QTest::qWait(40);  // a batch scheduled before the clearing adds nothing
    QCOMPARE(form.Chart1->series(ChartSeries::max)->count(), 0);
}

QTEST_MAIN(CostChartWindowTest)
#include "cost_chart_window_test.moc"
