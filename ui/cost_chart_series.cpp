// The cost chart's data: the points of the three series as they arrive, the bests'
// staircase against time, the axes that follow them or a zoomed range, and the
// numbers of its tooltips. The chart's look is made in cost_chart_look.cpp, its
// value labels in cost_chart_labels.cpp, its mouse and saving in cost_chart_view.cpp.
#include "ui/cost_chart_window.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "ui/cost_chart_scale.h"

namespace rcplan {

namespace cost_chart {


// The smallest of 1, 2 or 5 times a power of ten that splits `span` into at most
// `parts` steps.
double nice_step(double span, int parts)
{
    if (!(span > 0))
        return 1;
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw)
            return factor * power;
    return 10 * power;
}

void set_axis_range(QValueAxis* axis, double low, double high, int parts, double smallest_step)
{
    if (!(high > low)) {
        low -= 1;
        high += 1;
    }
    // Range and interval change one after the other; neither may meet the other's
    // old value, or the axis lays out thousands of ticks in between (seconds for a
    // first point at cost 2000 after the start range 0 to 1).
    const double step = std::max(smallest_step, nice_step(high - low, parts));
    axis->setTickAnchor(0);
    if (step >= axis->tickInterval()) {
        axis->setTickInterval(step);
        axis->setRange(low, high);
    } else {
        axis->setRange(low, high);
        axis->setTickInterval(step);
    }
}

QLocale number_locale(char separator)
{
    QLocale locale = separator == ',' ? QLocale(QLocale::Polish, QLocale::Poland) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::OmitLeadingZeroInExponent);
    return locale;
}

} // namespace cost_chart

namespace {

std::size_t index_of(ChartSeries series) { return static_cast<std::size_t>(series); }

} // namespace

using cost_chart::set_axis_range;
using cost_chart::number_locale;

// Six significant digits, the program's decimal separator, no grouping.
QString CostChart::value_text(double value) const
{
    QString text = QString::number(value, 'g', 6);
    if (separator_ != '.')
        text.replace(QLatin1Char('.'), QLatin1Char(separator_));
    return text;
}

QString CostChart::point_tip(const QString& series_name, QPointF point) const
{
    const QString x = x_axis_ == XAxis::seconds ? tr("Czas [s]") + QLatin1Char(' ') + value_text(point.x())
                                                : tr("Generowanie") + QLatin1Char(' ') +
                                                      QString::number(std::llround(point.x()));
    return QStringLiteral("%1: %2 (%3)").arg(series_name, value_text(point.y()), x);
}

void CostChart::clear_series()
{
    for (std::size_t k = 0; k < 3; ++k) {
        pending_[k].clear();
        series_[k]->clear();
    }
    steps_->clear();
    end_x_.reset();
    have_range_ = false;
    zoomed_ = false;
    chart()->zoomReset();
    set_axis_range(axis_x_, 0, 1, 10, 1);
    set_axis_range(axis_y_, 0, 1, 8, 0);
}

void CostChart::add_point(ChartSeries series, double x, double y)
{
    pending_[index_of(series)].append(QPointF(x, y));
    if (!have_range_) {
        min_x_ = max_x_ = x;
        min_y_ = max_y_ = y;
        have_range_ = true;
    } else {
        min_x_ = std::min(min_x_, x);
        max_x_ = std::max(max_x_, x);
        min_y_ = std::min(min_y_, y);
        max_y_ = std::max(max_y_, y);
    }
    schedule_flush();
}

void CostChart::schedule_flush()
{
    if (flush_scheduled_)
        return;
    flush_scheduled_ = true;
    // One redraw per screen frame, however many points arrive meanwhile.
    QTimer::singleShot(16, this, &CostChart::flush);
}

void CostChart::flush()
{
    flush_scheduled_ = false;
    bool changed = false;
    for (std::size_t k = 0; k < 3; ++k) {
        if (pending_[k].isEmpty())
            continue;
        // One replace instead of many appends: the chart lays its points out once.
        QList<QPointF> points = series_[k]->points();
        points.append(pending_[k]);
        pending_[k].clear();
        series_[k]->replace(points);
        changed = true;
    }
    if (changed && x_axis_ == XAxis::seconds)
        update_staircase();
    if (changed) {
        update_axes();
        if (labels_shown_[0] || labels_shown_[1] || labels_shown_[2])
            viewport()->update();
    }
}

void CostChart::set_x_axis(XAxis axis)
{
    x_axis_ = axis;
    const bool seconds = axis == XAxis::seconds;
    // Against time the chart shows one line, the best cost so far: the other two
    // series and their legend entries are hidden, and the line says what it is.
    QLineSeries* bests = series_[index_of(ChartSeries::min)];
    bests->setName(seconds ? tr("najlepszy") : tr("min"));
    series_[index_of(ChartSeries::max)]->setVisible(!seconds);
    series_[index_of(ChartSeries::average)]->setVisible(!seconds);
    // Against time the bests are points on the staircase, which stands for them in the legend.
    QPen pen = bests->pen();
    pen.setColor(seconds ? QColor(Qt::transparent) : QColor(255, 0, 0));
    bests->setPen(pen);
    bests->setBrush(QColor(255, 0, 0));
    bests->setMarkerSize(5);
    bests->setPointsVisible(seconds);
    steps_->setVisible(seconds);
    for (QLegendMarker* marker : chart()->legend()->markers(bests))
        marker->setVisible(!seconds);
    if (seconds)
        update_staircase();
    emit x_axis_changed(seconds);
    axis_x_->setTitleText(seconds ? tr("Czas [s]") : tr("Generowanie"));
    axis_x_->setLabelFormat(seconds ? QStringLiteral("%.6g") : QStringLiteral("%.0f"));
    if (have_range_)
        update_axes();
}

void CostChart::extend_to(double seconds)
{
    flush();
    end_x_ = seconds;
    if (have_range_)
        max_x_ = std::max(max_x_, seconds);
    if (x_axis_ == XAxis::seconds) {
        update_staircase();
        update_axes();
    }
}

void CostChart::update_staircase()
{
    const QList<QPointF> bests = series_[index_of(ChartSeries::min)]->points();
    QList<QPointF> stairs;
    for (qsizetype k = 0; k < bests.size(); ++k) {
        if (k > 0)
            stairs.append(QPointF(bests[k].x(), bests[k - 1].y()));
        stairs.append(bests[k]);
    }
    if (!bests.isEmpty() && end_x_ && *end_x_ > bests.last().x())
        stairs.append(QPointF(*end_x_, bests.last().y()));
    steps_->replace(stairs);
}

void CostChart::update_axes()
{
    // A zoomed chart keeps its ranges; the whole chart follows the points.
    if (!have_range_ || zoomed_)
        return;
    // Generations and steps are whole numbers. Seconds are split into fewer parts and
    // no finer than the milliseconds the bests are kept in, so that their longer
    // numbers ("0,0035") still fit between two ticks instead of being cut to "0,0...".
    if (x_axis_ == XAxis::seconds)
        set_axis_range(axis_x_, min_x_, max_x_, 5, 0.001);
    else
        set_axis_range(axis_x_, min_x_, max_x_, 10, 1);
    // A little room below and above, so that no line runs along an axis wall.
    const double room = (max_y_ - min_y_) * 0.03;
    set_axis_range(axis_y_, min_y_ - room, max_y_ + room, 8, 0);
}

void CostChart::replace_title_line(const QString& line)
{
    if (!title_lines_.isEmpty())
        title_lines_.removeFirst();
    title_lines_.append(line);
    QStringList escaped;
    for (const QString& title : title_lines_)
        escaped.append(title.toHtmlEscaped());
    chart()->setTitle(escaped.join(QStringLiteral("<br>")));
}

void CostChart::set_decimal_separator(char separator)
{
    separator_ = separator;
    chart()->setLocale(number_locale(separator));
    viewport()->update();
}

void CostChart::set_labels_visible(ChartSeries series, bool visible)
{
    labels_shown_[index_of(series)] = visible;
    viewport()->update();
}

bool CostChart::labels_visible(ChartSeries series) const { return labels_shown_[index_of(series)]; }

QLineSeries* CostChart::series(ChartSeries series)
{
    flush();
    return series_[index_of(series)];
}

CostChart::AxisRanges CostChart::axis_ranges() const
{
    return {axis_x_->min(), axis_x_->max(), axis_y_->min(), axis_y_->max()};
}

void CostChart::zoom_to(const QRectF& rect)
{
    flush();
    QChart* chart = this->chart();
    const QRectF plot = chart->plotArea();
    const QRectF wanted = QRectF(chart->mapFromScene(mapToScene(rect.topLeft().toPoint())),
                                 chart->mapFromScene(mapToScene(rect.bottomRight().toPoint())))
                              .normalized()
                              .intersected(plot);
    if (wanted.width() < 2 || wanted.height() < 2)
        return;
    const QPointF low = chart->mapToValue(wanted.bottomLeft(), series_[0]);
    const QPointF high = chart->mapToValue(wanted.topRight(), series_[0]);
    double x_low = low.x(), x_high = high.x();
    // Generations are whole numbers: at least one of them across.
    if (x_high - x_low < 1) {
        const double middle = (x_low + x_high) / 2;
        x_low = middle - 0.5;
        x_high = middle + 0.5;
    }
    zoomed_ = true;
    set_axis_range(axis_x_, x_low, x_high, 10, x_axis_ == XAxis::seconds ? 0 : 1);
    set_axis_range(axis_y_, low.y(), high.y(), 8, 0);
    viewport()->update();
}

void CostChart::show_whole_chart()
{
    if (!zoomed_)
        return;
    zoomed_ = false;
    flush();
    if (have_range_) {
        update_axes();
    } else {
        set_axis_range(axis_x_, 0, 1, 10, 1);
        set_axis_range(axis_y_, 0, 1, 8, 0);
    }
    viewport()->update();
}

} // namespace rcplan
