// The cost chart's value labels: where each shown label goes, apart from every
// other label and off the other series' lines, and their drawing over the plot.
// The rest of the chart is in cost_chart_look.cpp, cost_chart_series.cpp and
// cost_chart_view.cpp.
#include "ui/cost_chart_window.h"

#include <QChart>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace rcplan {

namespace {

std::size_t index_of(ChartSeries series) { return static_cast<std::size_t>(series); }

// Whether the segment from `a` to `b` runs through `rect` (Liang and Barsky's clipping).
bool segment_crosses(const QRectF& rect, QPointF a, QPointF b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    double enter = 0, leave = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return false;
    }
    return true;
}

} // namespace

std::vector<CostChart::ValueLabel> CostChart::value_labels() const
{
    std::vector<ValueLabel> labels;
    QChart* chart = this->chart();
    const QRectF plot = chart->mapRectToScene(chart->plotArea());
    if (plot.width() < 1 || plot.height() < 1)
        return labels;
    // Every series' points where the view draws them: a label keeps off the lines
    // of the other series as well as off the labels already placed.
    std::array<std::vector<QPointF>, 3> drawn;
    std::array<bool, 3> left_to_right{};
    for (std::size_t k = 0; k < 3; ++k) {
        if (!series_[k]->isVisible())
            continue;  // a hidden line is no obstacle
        const QList<QPointF> points = series_[k]->points();
        drawn[k].reserve(static_cast<std::size_t>(points.size()));
        for (const QPointF& point : points)
            drawn[k].push_back(chart->mapToScene(chart->mapToPosition(point, series_[k])));
        left_to_right[k] = std::is_sorted(drawn[k].begin(), drawn[k].end(),
                                          [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    }
    const auto crosses_other_line = [&](std::size_t own, const QRectF& rect) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::vector<QPointF>& line = drawn[k];
            if (k == own || line.size() < 2)
                continue;
            std::size_t first = 0;
            std::size_t end = line.size() - 1;  // segments first..end-1
            if (left_to_right[k]) {
                // Only the segments that reach into the label's columns.
                const auto from = std::lower_bound(line.begin(), line.end(), rect.left(),
                                                   [](const QPointF& p, double x) { return p.x() < x; });
                first = from == line.begin() ? 0 : static_cast<std::size_t>(from - line.begin()) - 1;
                const auto to = std::upper_bound(line.begin(), line.end(), rect.right(),
                                                 [](double x, const QPointF& p) { return x < p.x(); });
                end = std::min(end, static_cast<std::size_t>(to - line.begin()));
            }
            for (std::size_t i = first; i < end; ++i)
                if (segment_crosses(rect, line[i], line[i + 1]))
                    return true;
        }
        return false;
    };
    for (std::size_t k = 0; k < 3; ++k) {
        if (!labels_shown_[k] || !series_[k]->isVisible())
            continue;
        const QFontMetricsF metrics(label_fonts_[k]);
        // Labels side by side keep a blank's width apart, so that two numbers never
        // read as one.
        const double gap = metrics.horizontalAdvance(QLatin1Char(' '));
        const auto series = static_cast<ChartSeries>(k);
        const QList<QPointF> points = series_[k]->points();
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPointF at = drawn[k][static_cast<std::size_t>(i)];
            if (!plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(at))
                continue;  // zoomed out of view
            const QString text = value_text(points[i].y());
            const QSizeF size(metrics.horizontalAdvance(text) + 2, metrics.height());
            if (size.width() > plot.width() || size.height() > plot.height())
                continue;
            const auto free = [&](const QRectF& rect) {
                const QRectF apart = rect.adjusted(-gap, -1, gap, 1);
                return std::none_of(labels.begin(), labels.end(),
                                    [&](const ValueLabel& other) { return other.rect.intersects(apart); }) &&
                       !crosses_other_line(k, rect);
            };
            // Centred above its point, else below it; moved inside the plot where it
            // would stick out.
            for (const double top : {at.y() - size.height() - 2, at.y() + 2}) {
                QPointF corner(at.x() - size.width() / 2, top);
                corner.setX(std::clamp(corner.x(), plot.left(), plot.right() - size.width()));
                corner.setY(std::clamp(corner.y(), plot.top(), plot.bottom() - size.height()));
                const QRectF rect(corner, size);
                if (free(rect)) {
                    labels.push_back({series, text, rect});
                    break;
                }
            }
        }
    }
    return labels;
}

const std::vector<CostChart::ValueLabel>& CostChart::drawn_labels()
{
    LabelsPlaced now;
    now.points_version = points_version_;
    now.plot = chart()->plotArea();
    now.ranges = {axis_x_->min(), axis_x_->max(), axis_y_->min(), axis_y_->max()};
    now.shown = labels_shown_;
    for (std::size_t k = 0; k < 3; ++k)
        now.visible[k] = series_[k]->isVisible();
    now.separator = separator_;
    if (labels_placed_for_ != now) {
        labels_placed_ = value_labels();
        labels_placed_for_ = now;
    }
    return labels_placed_;
}

void CostChart::drawForeground(QPainter* painter, const QRectF& rect)
{
    QChartView::drawForeground(painter, rect);
    if (!labels_shown_[0] && !labels_shown_[1] && !labels_shown_[2])
        return;
    painter->save();
    for (const ValueLabel& label : drawn_labels()) {
        const std::size_t k = index_of(label.series);
        painter->setFont(label_fonts_[k]);
        painter->setPen(label_colours_[k]);
        painter->drawText(label.rect, Qt::AlignCenter, label.text);
    }
    painter->restore();
}

} // namespace rcplan
