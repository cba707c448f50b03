#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace rcplan {

// Draws the three plots of every network of a report's plot data (see
// study/report.h, plot_data) into `folder`: NETWORK-final-costs, NETWORK-best-so-far
// and NETWORK-run-length, each as .svg and .png. Returns the files written; throws
// std::runtime_error when a file cannot be written.
QStringList draw_report_plots(const QJsonArray& plots, const QString& folder);

} // namespace rcplan
