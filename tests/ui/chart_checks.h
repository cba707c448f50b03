#pragma once

#include <QChart>
#include <QChartView>
#include <QGradient>
#include <QImage>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace rcplan::testing {

inline double luminance(const QColor& colour)
{
    const auto channel = [](double value) {
        value /= 255;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
inline double contrast(const QColor& a, const QColor& b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Empty when the chart's axis texts read on both ends of the panel's gradient and
// no number of the left axis touches its thick wall; otherwise what is wrong.
inline QString axis_texts_problem(QChartView& view)
{
    QChart* chart = view.chart();
    const QGradient* panel = chart->backgroundBrush().gradient();
    if (!panel)
        return QStringLiteral("no gradient");
    for (const QAbstractAxis* axis : chart->axes()) {
        for (const QGradientStop& stop : panel->stops()) {
            if (contrast(axis->labelsBrush().color(), stop.second) < 4.5)
                return QStringLiteral("numbers on ") + stop.second.name();
            if (contrast(axis->titleBrush().color(), stop.second) < 4.5)
                return QStringLiteral("title on ") + stop.second.name();
        }
    }
    // For a few pixels left of the thick left wall the panel shows through.
    const QImage picture = view.grab().toImage();
    const QRect plot = chart->plotArea().toRect();
    const QColor wall = static_cast<QValueAxis*>(chart->axes(Qt::Vertical).front())->linePen().color();
    const int middle = plot.center().y();
    int wall_left = plot.left() + 1;
    while (wall_left > 0 && picture.pixelColor(wall_left - 1, middle) == wall)
        --wall_left;
    if (wall_left >= plot.left())
        return QStringLiteral("no wall");
    const QColor text = chart->axes(Qt::Vertical).front()->labelsBrush().color();
    for (int x = wall_left - 5; x < wall_left; ++x) {
        for (int y = plot.top() - 6; y <= plot.bottom() + 6; ++y) {
            const QColor seen = picture.pixelColor(x, y);
            if (contrast(seen, text) <= 2)
                return QStringLiteral("text at %1,%2 %3").arg(x).arg(y).arg(seen.name());
        }
    }
    return {};
}

} // namespace rcplan::testing
