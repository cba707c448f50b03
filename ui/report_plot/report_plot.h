#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QChart;

namespace rcplan {

// The language of the plots' titles and axes; the settings' labels stay as the
// plot data gives them.
enum class PlotLanguage { english, polish };

// The three plots of one network of a report's plot data, each a new chart on a
// plain white ground that the caller owns (or hands to a view): box plots of the
// final costs per setting, the mean best-so-far cost against evaluations with its
// quartile band, and the fraction of runs at the target against evaluations (on a
// logarithmic axis when the grid spans decades).
QChart* final_costs_chart(const QJsonObject& plot, PlotLanguage language = PlotLanguage::english);
QChart* best_so_far_chart(const QJsonObject& plot, PlotLanguage language = PlotLanguage::english);
QChart* run_length_chart(const QJsonObject& plot, PlotLanguage language = PlotLanguage::english);

// Draws the three plots of every network of a report's plot data (see
// study/report.h, plot_data) into `folder`: NETWORK-final-costs, NETWORK-best-so-far
// and NETWORK-run-length, each as .svg, .png and .pdf. Returns the files written; throws
// std::runtime_error when a file cannot be written.
QStringList draw_report_plots(const QJsonArray& plots, const QString& folder,
                              PlotLanguage language = PlotLanguage::english);

} // namespace rcplan
