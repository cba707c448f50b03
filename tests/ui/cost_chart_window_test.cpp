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
};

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
