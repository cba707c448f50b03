/*
 * Draws three charts for each entry of a report's plot data: a box plot of final costs, the mean
 * best-so-far curves with a quartile band, and the run-length steps. draw_report_plots() builds
 * each chart from its JSON object and passes it to save_chart(), which writes it as PNG, SVG and
 * PDF and then frees it. The settings keep their number and colour, both from their place in the
 * array, across the three charts. A file or folder that cannot be written ends the drawing with a
 * std::runtime_error.
 */
#include "ui/report_plot/report_plot.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QJsonObject>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPageSize>
#include <QPdfWriter>
#include <QPainter>
#include <QSvgGenerator>
#include <QValueAxis>

#include <cmath>
#include <stdexcept>

namespace rcplan {

namespace {

// One size for the three formats: pixels of the view, units of the SVG and points of the PDF page.
constexpr int plot_width = 1000;
constexpr int plot_height = 640;

// Colours of the settings, one after the other, readable on the silver plot area.
QColor setting_colour(int k)
{
    static const QColor colours[] = {QColor(200, 0, 0),   QColor(0, 0, 200),   QColor(0, 128, 0),
                                     QColor(160, 0, 160), QColor(200, 110, 0), QColor(0, 130, 140),
                                     QColor(90, 90, 90),  QColor(120, 60, 0)};
    // The ninth setting starts again with the first colour; k must not be negative.
    return colours[k % 8];
}

// Plots for a paper: a plain white panel and plot area, a black title, a legend
// with a thin frame.
QChart* new_chart(const QString& title)
{
    // The chart has no parent here; it gets an owner when save_chart() puts it into a view.
    auto* chart = new QChart();
    chart->setMargins(QMargins(8, 8, 8, 8));
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setPlotAreaBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(true);
    chart->setTitleFont(QFont(QStringLiteral("DejaVu Sans"), 11, QFont::Bold));
    chart->setTitleBrush(Qt::black);
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    chart->legend()->setBackgroundVisible(true);
    chart->legend()->setBrush(Qt::white);
    chart->legend()->setPen(QPen(QColor(160, 160, 160)));
    // A label cut to the legend's room is whole in its tooltip.
    chart->legend()->setShowToolTips(true);
    return chart;
}

// An axis over the values from low to high with a little room around them. With from_low the axis
// starts exactly at low, for quantities that begin at zero. The chart it is added to becomes its
// owner.
QValueAxis* value_axis(const QString& title, double low, double high, const char* format, bool from_low = false)
{
    auto* axis = new QValueAxis();
    axis->setTitleText(title);
    // Equal values leave no width to draw in, and the logarithm below needs a positive one. If all
    // costs are 200, the pad is 1% of that, and the range becomes 198 to 202. The least pad of 0.5
    // serves values at or near zero.
    if (!(high > low)) {
        const double pad = std::max(std::abs(low) * 0.01, 0.5);
        low -= pad;
        high += pad;
    }
    const double pad = (high - low) * 0.04;
    // Room of 4% of the span keeps the outermost values off the frame: 120 to 360 is shown as
    // 110.4 to 369.6.
    axis->setRange(from_low ? low : low - pad, high + pad);
    // Ticks at round values: 1, 2 or 5 times a power of ten, about six of them.
    const double raw = (high - low) / 6;
    // The power of ten at or below the wanted step: for 120 to 360, raw is 40 and power is 10.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Stays in force when raw lies above 5 * power: a raw step of 70 gives 100.
    double step = 10 * power;
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= raw) {
            // The first factor that reaches raw wins. For raw 40 and power 10, 10 and 20 fall
            // short and 50 is taken.
            step = factor * power;
            break;
        }
    axis->setTickType(QValueAxis::TicksDynamic);
    // Ticks are counted from a multiple of the step, which makes their labels round. For low 120
    // and step 50 the anchor is 100, and the ticks seen are 150, 200 and so on to 350.
    axis->setTickAnchor(std::floor(low / step) * step);
    axis->setTickInterval(step);
    axis->setLabelFormat(QString::fromLatin1(format));
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    axis->setLabelsFont(font);
    font.setBold(true);
    axis->setTitleFont(font);
    axis->setGridLineColor(QColor(220, 220, 220));
    return axis;
}

// The plots' own words, English and Polish.
enum class Word {
    final_cost_title,
    final_cost_series,
    setting_axis,
    final_cost_axis,
    run_length_title,
    best_so_far_title,
    run_length_axis,
    best_so_far_axis,
    evaluations,
    evaluations_logarithmic,
};

QString word(Word which, PlotLanguage language)
{
    struct Texts {
        const char* english;
        const char* polish;
    };
    // Indexed by the value of Word, so the rows must stand in the order of the enumerators; a new
    // word needs its row at the same place in both. Those starting with a colon are appended to
    // the network's name.
    static const Texts texts[] = {
        {": final cost per setting", ": koszt końcowy według ustawień"},
        {"final cost of each run", "koszt końcowy każdego przebiegu"},
        {"setting (numbers as in the legend of the other plots)",
         "ustawienie (numery jak w legendzie pozostałych wykresów)"},
        {"final cost", "koszt końcowy"},
        {": runs that reached the target", ": przebiegi, które osiągnęły cel"},
        {": mean best-so-far cost, quartile band", ": średni najlepszy dotąd koszt, pas kwartyli"},
        {"fraction of runs at the target", "odsetek przebiegów, które osiągnęły cel"},
        {"best cost so far", "najlepszy dotąd koszt"},
        {"evaluations", "wywołania funkcji celu"},
        {"evaluations (logarithmic)", "wywołania funkcji celu (skala logarytmiczna)"},
    };
    const Texts& text = texts[static_cast<int>(which)];
    // The Polish texts hold letters outside ASCII, hence fromUtf8().
    return QString::fromUtf8(language == PlotLanguage::polish ? text.polish : text.english);
}

// The evaluations on a logarithmic axis when the grid spans decades (the report
// makes it geometric then), else from zero.
QAbstractAxis* evaluation_axis(const QJsonArray& grid, PlotLanguage language)
{
    // An empty grid falls back to an axis from 0 to 1. The last point is taken as the largest, so
    // the grid must be in rising order.
    const double first = grid.isEmpty() ? 0 : grid.first().toDouble();
    const double most = grid.isEmpty() ? 1 : grid.last().toDouble();
    // A geometric grid: the same ratio from each point to the next.
    const bool geometric = grid.size() >= 3 && first > 0 && most >= 100 * first && [&grid] {
        // Reached only with three points or more and a positive first one, so the indexes exist
        // and this division is not by zero.
        const double ratio = grid[1].toDouble() / grid[0].toDouble();
        // The first three points decide, with 5% of play for rounded values. 100, 1000, 10000 has
        // the ratio 10 twice and counts as geometric; 100, 200, 300 has 2 and then 1.5, which
        // differ by more than 0.1, and does not.
        return std::abs(grid[2].toDouble() / grid[1].toDouble() - ratio) < 0.05 * ratio;
    }();
    if (!geometric)
        return value_axis(word(Word::evaluations, language), 0, most, "%.0f", true);
    auto* axis = new QLogValueAxis();
    axis->setTitleText(word(Word::evaluations_logarithmic, language));
    axis->setBase(10);
    // The range starts at the first point, without a pad; a logarithmic axis cannot start at zero.
    axis->setRange(first, most);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    // Eight minor ticks divide a decade at 2, 3 and so on to 9 times its start.
    axis->setMinorTickCount(8);
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    axis->setLabelsFont(font);
    font.setBold(true);
    axis->setTitleFont(font);
    axis->setGridLineColor(QColor(220, 220, 220));
    axis->setMinorGridLineColor(QColor(240, 240, 240));
    return axis;
}

// Writes one chart to base.png, base.svg and base.pdf, and adds each name to `written` only after
// its file has passed its check. A failure throws, which leaves the files before it on disk.
void save_chart(QChart* chart, const QString& base, QStringList& written)
{
    // The view takes ownership of the chart, so the chart is gone when this function ends and the
    // caller must not use it again.
    QChartView view(chart);
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(plot_width, plot_height);
    // With this attribute show() makes Qt lay the chart out at its full size without a window
    // appearing on a screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    const QString png = base + QStringLiteral(".png");
    if (!view.grab().save(png, "PNG"))
        throw std::runtime_error("cannot write file '" + png.toStdString() + "'");
    written << png;

    const QString svg = base + QStringLiteral(".svg");
    QSvgGenerator generator;
    generator.setFileName(svg);
    generator.setSize(QSize(plot_width, plot_height));
    generator.setViewBox(QRect(0, 0, plot_width, plot_height));
    generator.setTitle(chart->title());
    {
        // The block ends the painter, which completes the SVG, before the file is looked for
        // below.
        QPainter painter;
        if (!painter.begin(&generator))
            throw std::runtime_error("cannot write file '" + svg.toStdString() + "'");
        view.render(&painter);
    }
    // Painting itself reports no write error here, so the file's presence is checked on disk.
    if (!QFileInfo(svg).exists())
        throw std::runtime_error("cannot write file '" + svg.toStdString() + "'");
    written << svg;

    // The same drawing as PDF, a page of the picture's size in points.
    const QString pdf = base + QStringLiteral(".pdf");
    {
        // Declared before the painter, so the painter is destroyed first and the writer then
        // closes a finished document. Only after this block can the file's size be judged.
        QPdfWriter writer(pdf);
        writer.setTitle(chart->title());
        writer.setCreator(QStringLiteral("rcplan"));
        // At 72 dots per inch one unit is one point, so the view's 1000 by 640 fills the page of
        // 1000 by 640 points without scaling.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(QSizeF(plot_width, plot_height), QPageSize::Point));
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("cannot write file '" + pdf.toStdString() + "'");
        view.render(&painter, QRectF(0, 0, plot_width, plot_height), QRect(0, 0, plot_width, plot_height));
    }
    if (!QFileInfo(pdf).exists() || QFileInfo(pdf).size() == 0)
        throw std::runtime_error("cannot write file '" + pdf.toStdString() + "'");
    written << pdf;
}

QString file_stem(QString network)
{
    // Spaces, slashes, dots and the like become underscores, so a name cannot lead into another
    // folder: "a/b 5x5" gives "a_b_5x5". Letters beyond ASCII are kept.
    for (QChar& c : network)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return network;
}

} // namespace

QChart* final_costs_chart(const QJsonObject& plot, PlotLanguage language)
{
    const QJsonArray settings = plot[QStringLiteral("settings")].toArray();
    QChart* chart = new_chart(plot[QStringLiteral("network")].toString() + word(Word::final_cost_title, language));
    auto* series = new QBoxPlotSeries();
    series->setName(word(Word::final_cost_series, language));
    // Starting from opposite infinities, the first box sets both ends.
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    QStringList categories;
    for (int k = 0; k < settings.size(); ++k) {
        const QJsonObject setting = settings[k].toObject();
        const QJsonArray box = setting[QStringLiteral("box")].toArray();
        // Settings count from 1 on the axis and from 0 in the array, as in the labels of the other
        // charts.
        const QString label = QString::number(k + 1);
        categories << label;
        if (box.size() != 5)
            continue;
        // The five numbers go in as the box set takes them: lower extreme, lower quartile, median,
        // upper quartile, upper extreme. The first and the last therefore also give the range of
        // the axis.
        auto* set = new QBoxSet(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble(),
                                box[4].toDouble(), label);
        set->setBrush(setting_colour(k).lighter(160));
        set->setPen(QPen(setting_colour(k), 1.5));
        series->append(set);
        low = std::min(low, box[0].toDouble());
        high = std::max(high, box[4].toDouble());
    }
    // A series can be attached only to an axis of the same chart, so the series and each axis are
    // added before attachAxis().
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis();
    x->setCategories(categories);
    x->setTitleText(word(Word::setting_axis, language));
    x->setTitleFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    QValueAxis* y = value_axis(word(Word::final_cost_axis, language), low, high, "%.6g");
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->legend()->setVisible(false);
    // The legend of a box plot names boxes, not settings: the settings are listed
    // under the title instead, each whole, as many to a line as fit.
    QStringList lines{QString()};
    for (int k = 0; k < settings.size(); ++k) {
        const QString name =
            QStringLiteral("%1: %2").arg(k + 1).arg(settings[k].toObject()[QStringLiteral("label")].toString());
        // The 3 is the gap between two names. A line of 60 characters takes a name of 47, as 60 +
        // 3 + 47 is 110, but not one of 48. A name longer than 110 is not split and gets a line to
        // itself.
        if (!lines.back().isEmpty() && lines.back().size() + 3 + name.size() > 110)
            lines << QString();
        lines.back() += (lines.back().isEmpty() ? QString() : QStringLiteral("   ")) + name;
    }
    // The names go into markup, where < or & in a label would be read as part of it. Escaping
    // waits until the lines are filled, because it lengthens the text: & becomes five characters,
    // which the count of 110 should not see.
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    chart->setTitle(chart->title() + QStringLiteral("<br><span style=\"font-size:9pt; font-weight:normal; "
                                                    "color:black\">") +
                    lines.join(QStringLiteral("<br>")) + QStringLiteral("</span>"));
    return chart;
}

namespace {

// Builds both charts over the evaluations, since they share the grid, the horizontal axis, the
// colours and the legend. With run_length each setting is one stepped line; otherwise it is a mean
// line over a shaded band.
QChart* curve_chart(const QJsonObject& plot, bool run_length, PlotLanguage language)
{
    const QJsonArray settings = plot[QStringLiteral("settings")].toArray();
    const QJsonArray grid = plot[QStringLiteral("evaluations")].toArray();
    const QString network = plot[QStringLiteral("network")].toString();
    QChart* chart = new_chart(run_length ? network + word(Word::run_length_title, language)
                                         : network + word(Word::best_so_far_title, language));
    // One setting a line beside the plot, so that each name is read whole.
    chart->legend()->setAlignment(Qt::AlignRight);
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    // The axes are made after the loop, when low and high are known, so the series are kept here
    // to be attached at the end.
    std::vector<QAbstractSeries*> all;
    for (int k = 0; k < settings.size(); ++k) {
        const QJsonObject setting = settings[k].toObject();
        const QString label = QStringLiteral("%1: %2").arg(k + 1).arg(setting[QStringLiteral("label")].toString());
        const QColor colour = setting_colour(k);
        if (run_length) {
            auto* line = new QLineSeries();
            line->setName(label);
            line->setPen(QPen(colour, 2));
            const QJsonArray reached = setting[QStringLiteral("reached_target")].toArray();
            // The fraction counts as zero ahead of the grid, so each curve rises from the bottom
            // at its first point.
            double previous = 0;
            // Two points at each place of the grid draw the upright of the step. Fractions 0.2 and
            // 0.5 at 100 and 200 give (100, 0), (100, 0.2), (200, 0.2), (200, 0.5). The shorter of
            // the two arrays ends the line.
            for (int i = 0; i < grid.size() && i < reached.size(); ++i) {
                // Steps: the fraction holds until the next point of the grid.
                line->append(grid[i].toDouble(), previous);
                previous = reached[i].toDouble();
                line->append(grid[i].toDouble(), previous);
            }
            chart->addSeries(line);
            all.push_back(line);
            continue;
        }
        const QJsonArray mean = setting[QStringLiteral("mean_best")].toArray();
        const QJsonArray lower = setting[QStringLiteral("lower_quartile")].toArray();
        const QJsonArray upper = setting[QStringLiteral("upper_quartile")].toArray();
        auto* lower_line = new QLineSeries();
        auto* upper_line = new QLineSeries();
        auto* mean_line = new QLineSeries();
        for (int i = 0; i < grid.size(); ++i) {
            // A null mean marks a place without a value; leaving it out of all three lines keeps
            // the band and the mean on the same places.
            if (mean[i].isNull())
                continue;
            const double x = grid[i].toDouble();
            lower_line->append(x, lower[i].toDouble());
            upper_line->append(x, upper[i].toDouble());
            mean_line->append(x, mean[i].toDouble());
            low = std::min(low, lower[i].toDouble());
            high = std::max(high, upper[i].toDouble());
        }
        // The band is drawn between the two quartile lines, which are not added to the chart as
        // series of their own.
        auto* band = new QAreaSeries(upper_line, lower_line);
        QColor fill = colour;
        // An alpha of 50 out of 255 lets bands that overlap show through one another.
        fill.setAlpha(50);
        band->setBrush(fill);
        band->setPen(Qt::NoPen);
        // Added before the mean line, so that the line is drawn over its own band.
        chart->addSeries(band);
        all.push_back(band);
        mean_line->setName(label);
        mean_line->setPen(QPen(colour, 2));
        chart->addSeries(mean_line);
        all.push_back(mean_line);
        // The legend has markers for a series only once it is in the chart. The band's marker is
        // hidden, which leaves one entry a setting, that of the mean line.
        for (QLegendMarker* marker : chart->legend()->markers(band))
            marker->setVisible(false);
    }
    QAbstractAxis* x = evaluation_axis(grid, language);
    // Fractions have a fixed axis from 0 with a little room above 1, so the plots of different
    // networks compare directly; costs take the range gathered in the loop.
    QValueAxis* y = run_length ? value_axis(word(Word::run_length_axis, language), 0, 1, "%.1f", true)
                               : value_axis(word(Word::best_so_far_axis, language), low, high, "%.6g");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Each series needs both axes, or it would not be drawn to their scale.
    for (QAbstractSeries* series : all) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    return chart;
}

} // namespace

QChart* best_so_far_chart(const QJsonObject& plot, PlotLanguage language)
{
    return curve_chart(plot, false, language);
}

QChart* run_length_chart(const QJsonObject& plot, PlotLanguage language) { return curve_chart(plot, true, language); }

QStringList draw_report_plots(const QJsonArray& plots, const QString& folder, PlotLanguage language)
{
    QStringList written;
    // mkpath() also creates missing parent folders and succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create folder '" + folder.toStdString() + "'");
    for (const QJsonValue& value : plots) {
        const QJsonObject plot = value.toObject();
        // The three charts of a network share this stem and differ in the ending: "net5" gives
        // net5-final-costs, net5-best-so-far and net5-run-length, each in three formats, so nine
        // names a network.
        const QString base = QDir(folder).filePath(file_stem(plot[QStringLiteral("network")].toString()));
        save_chart(final_costs_chart(plot, language), base + QStringLiteral("-final-costs"), written);
        save_chart(best_so_far_chart(plot, language), base + QStringLiteral("-best-so-far"), written);
        save_chart(run_length_chart(plot, language), base + QStringLiteral("-run-length"), written);
    }
    return written;
}

} // namespace rcplan
