// The cost chart's look as it is made: the panel and its gradient, the three
// series and the bests' staircase, the axes and the legend.
#include "ui/cost_chart_window.h"

#include <QChart>
#include <QCursor>
#include <QLegend>
#include <QLinearGradient>
#include <QPainter>
#include <QToolTip>

#include "ui/cost_chart_scale.h"

namespace rcplan {

namespace {


struct SeriesLook {
    const char* title;
    QColor line;
    QColor label_text;
    const char* label_font;  // empty: the chart's font
};

} // namespace

using cost_chart::number_locale;
using cost_chart::set_axis_range;

CostChart::CostChart(Look look, QWidget* parent) : QChartView(parent)
{
    const bool history = look == Look::history_chart;
    auto* chart = new QChart();
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);

    // Panel: silver under a left-to-right gradient.
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, history ? QColor(40, 126, 151) : QColor(0, 128, 255));
    gradient.setColorAt(1, history ? QColor(254, 226, 226) : QColor(255, 255, 255));
    chart->setBackgroundBrush(gradient);
    chart->setBackgroundPen(Qt::NoPen);
    // The back wall.
    chart->setPlotAreaBackgroundBrush(QColor(192, 192, 192));
    chart->setPlotAreaBackgroundVisible(true);

    QFont title_font(QStringLiteral("Verdana"), 10, QFont::Bold);
    chart->setTitleFont(title_font);
    chart->setTitleBrush(QColor(0, 0, 255));
    chart->setTitle(QStringLiteral(" "));
    chart->setLocalizeNumbers(true);  // axis numbers in the chart's locale
    chart->setLocale(number_locale(separator_));

    const SeriesLook looks[3] = {
        {QT_TR_NOOP("min"), QColor(255, 0, 0), QColor(0, 0, 0), ""},
        {QT_TR_NOOP("max"), QColor(0, 128, 0), QColor(255, 0, 0), "Arial"},
        {QT_TR_NOOP("średnia"), QColor(0, 0, 255), QColor(0, 255, 0), ""},
    };
    for (std::size_t k = 0; k < 3; ++k) {
        auto* series = new QLineSeries(chart);
        series->setName(tr(looks[k].title));
        QPen pen(looks[k].line);
        pen.setWidth(1);
        series->setPen(pen);
        series->setPointsVisible(false);
        series->setPointLabelsVisible(false);
        series->setPointLabelsFormat(QStringLiteral("@yPoint"));
        series->setPointLabelsColor(looks[k].label_text);
        series->setPointLabelsClipping(true);
        if (*looks[k].label_font) {
            QFont font(QString::fromLatin1(looks[k].label_font), 8);
            series->setPointLabelsFont(font);
        }
        // The chart draws the value labels itself (see value_labels()), the series never.
        label_colours_[k] = looks[k].label_text;
        label_fonts_[k] = series->pointLabelsFont();
        chart->addSeries(series);
        series_[k] = series;
        // Any change of the points, however made, places the labels anew.
        const auto changed = [this] { ++points_version_; };
        connect(series, &QXYSeries::pointAdded, this, changed);
        connect(series, &QXYSeries::pointReplaced, this, changed);
        connect(series, &QXYSeries::pointRemoved, this, changed);
        connect(series, &QXYSeries::pointsRemoved, this, changed);
        connect(series, &QXYSeries::pointsReplaced, this, changed);
        connect(series, &QXYSeries::hovered, this, [this, series](const QPointF& point, bool over) {
            if (over)
                QToolTip::showText(QCursor::pos(), point_tip(series->name(), point), this);
            else
                QToolTip::hideText();
        });
    }

    // The bests' staircase, in the minimum's colour, shown against time only.
    steps_ = new QLineSeries(chart);
    steps_->setObjectName(QStringLiteral("staircase"));
    steps_->setName(tr("najlepszy"));
    steps_->setPen(QPen(looks[0].line, 1));
    chart->addSeries(steps_);
    steps_->setVisible(false);

    axis_x_ = new QValueAxis(chart);
    axis_y_ = new QValueAxis(chart);
    axis_x_->setTitleText(tr("Generowanie"));
    axis_y_->setTitleText(tr("Koszt wyszukania abonenta"));
    axis_x_->setLabelFormat(QStringLiteral("%.0f"));
    // The numbers keep a blank's width from the thick left wall.
    axis_y_->setLabelFormat(QStringLiteral("%.6g "));
    for (QValueAxis* axis : {axis_x_, axis_y_}) {
        axis->setTickType(QValueAxis::TicksDynamic);
        QFont font = axis->titleFont();
        font.setPointSize(8);
        axis->setTitleFont(font);
        axis->setLabelsFont(font);
        // Black reads on both ends of either panel's gradient.
        axis->setLabelsBrush(QColor(0, 0, 0));
        axis->setTitleBrush(QColor(0, 0, 0));
    }
    // The bottom and left walls of the shallow three-dimensional view, as thick axis lines.
    axis_x_->setLinePen(QPen(QColor(255, 128, 255), 4));
    axis_y_->setLinePen(QPen(QColor(0, 128, 192), 4));
    chart->addAxis(axis_x_, Qt::AlignBottom);
    chart->addAxis(axis_y_, Qt::AlignLeft);
    for (QLineSeries* series : series_) {
        series->attachAxis(axis_x_);
        series->attachAxis(axis_y_);
    }
    steps_->attachAxis(axis_x_);
    steps_->attachAxis(axis_y_);
    set_axis_range(axis_x_, 0, 1, 10, 1);
    set_axis_range(axis_y_, 0, 1, 8, 0);

    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setBackgroundVisible(true);
    chart->legend()->setBrush(QColor(255, 255, 255));
    chart->legend()->setPen(QPen(Qt::black));
    QFont legend_font = chart->legend()->font();
    legend_font.setPointSize(8);
    chart->legend()->setFont(legend_font);
    chart->legend()->setMaximumHeight(80);

    setChart(chart);
    setRenderHint(QPainter::Antialiasing, false);
    // Zoom with the mouse: drag a rectangle; the right button shows the whole chart.
    // The chart's own rubber band would zoom out step by step and lose the live
    // range, so the view keeps its own.
    setRubberBand(QChartView::NoRubberBand);
    band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
    band_->hide();
}

} // namespace rcplan
