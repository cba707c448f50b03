#include "ui/cost_chart_window.h"

#include <QChart>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSvgGenerator>
#include <QHBoxLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ui/dialogs.h"
#include "ui/network_view.h"

namespace rcplan {

namespace {

std::size_t index_of(ChartSeries series) { return static_cast<std::size_t>(series); }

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

struct SeriesLook {
    const char* title;
    QColor line;
    QColor label_text;
    const char* label_font;  // empty: the chart's font
};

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

// The locale the chart formats its axis numbers with: no grouping of thousands and
// the program's decimal separator.
QLocale number_locale(char separator)
{
    QLocale locale = separator == ',' ? QLocale(QLocale::Polish, QLocale::Poland) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::OmitLeadingZeroInExponent);
    return locale;
}

} // namespace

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

void CostChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
        const QPoint at = event->position().toPoint();
        if (plot.contains(mapToScene(at))) {
            band_from_ = at;
            band_->setGeometry(QRect(at, QSize()));
            band_->show();
            event->accept();
            return;
        }
    }
    if (event->button() == Qt::RightButton) {
        event->accept();  // the click is taken by the context menu
        return;
    }
    QChartView::mousePressEvent(event);
}

void CostChart::mouseMoveEvent(QMouseEvent* event)
{
    if (band_from_) {
        band_->setGeometry(QRect(*band_from_, event->position().toPoint()).normalized());
        event->accept();
        return;
    }
    QChartView::mouseMoveEvent(event);
}

void CostChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && band_from_) {
        const QRect rect = QRect(*band_from_, event->position().toPoint()).normalized();
        band_from_.reset();
        band_->hide();
        if (rect.width() >= 4 && rect.height() >= 4)
            zoom_to(rect);
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void CostChart::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse && zoomed_ && !(event->modifiers() & Qt::ControlModifier)) {
        show_whole_chart();
        return;
    }
    show_menu(event->globalPos());
}

void CostChart::show_menu(QPoint global)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ChartMenu"));
    QAction* png = menu.addAction(tr("Zapisz wykres jako PNG..."));
    QAction* svg = menu.addAction(tr("Zapisz wykres jako SVG..."));
    QAction* sized = menu.addAction(tr("Zapisz wykres w wybranym rozmiarze..."));
    menu.addSeparator();
    QAction* whole = menu.addAction(tr("Cały wykres"));
    whole->setEnabled(zoomed_);
    QAction* chosen = menu.exec(global);
    if (chosen == png)
        save_png_as();
    else if (chosen == svg)
        save_svg_as();
    else if (chosen == sized)
        save_png_at_size_as();
    else if (chosen == whole)
        show_whole_chart();
}

QImage CostChart::picture()
{
    flush();
    return grab().toImage();
}

QImage CostChart::picture(QSize size)
{
    flush();
    // The view laid out at the size asked for, drawn, and given its own size back.
    const QSize shown = this->size();
    const QSize least = minimumSize();
    setMinimumSize(0, 0);
    resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRect(QPoint(0, 0), size));
    painter.end();
    resize(shown);
    setMinimumSize(least);
    return image;
}

bool CostChart::save_png(const QString& file) { return picture().save(file, "PNG"); }

bool CostChart::save_svg(const QString& file)
{
    flush();
    QSvgGenerator generator;
    generator.setFileName(file);
    generator.setSize(viewport()->size());
    generator.setViewBox(QRect(QPoint(0, 0), viewport()->size()));
    // The size is written in millimetres: at 96 dots per inch a viewer shows one
    // pixel of the drawing as one CSS pixel.
    generator.setResolution(96);
    generator.setTitle(window()->windowTitle());
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    render(&painter, QRectF(QPointF(0, 0), QSizeF(viewport()->size())), viewport()->rect());
    return painter.end();
}

QString CostChart::save_png_as()
{
    return save_picture_file(dialogs_, this, tr("Obraz PNG (*.png)"), QStringLiteral("png"),
                             [this](const QString& file) { return save_png(file); });
}

QString CostChart::save_png_at_size_as()
{
    const std::optional<QSize> size = ask_picture_size(dialogs_, this, viewport()->size());
    if (!size)
        return {};
    return save_picture_file(dialogs_, this, tr("Obraz PNG (*.png)"), QStringLiteral("png"),
                             [this, size](const QString& file) { return picture(*size).save(file, "PNG"); });
}

QString CostChart::save_svg_as()
{
    return save_picture_file(dialogs_, this, tr("Rysunek SVG (*.svg)"), QStringLiteral("svg"),
                             [this](const QString& file) { return save_svg(file); });
}

namespace {

// The methods' names as the chart's caption gives them; lupdate finds them here.
[[maybe_unused]] constexpr const char* captioned_methods[] = {
    QT_TRANSLATE_NOOP("rcplan::TForm3", "Algorytm genetyczny"),
    QT_TRANSLATE_NOOP("rcplan::TForm3", "Metoda Tabu Search"),
    QT_TRANSLATE_NOOP("rcplan::TForm3", "Rozwiązanie najlepsze w zadanym czasie"),
};

} // namespace

void TForm3::show_method(RunMethod method)
{
    setWindowTitle(tr("Wykres - %1").arg(tr(method_names(method).menu_text.data())));
}

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("Wykres"));
    Chart1 = new CostChart(CostChart::Look::cost_chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    // 521 x 305 at start; the chart takes whatever room the window gains.
    Chart1->setMinimumSize(521, 305);
    Chart1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Button1 = new QPushButton(tr("Zamknij"), this);
    Button2 = new QPushButton(tr("Wartosci min"), this);
    Button3 = new QPushButton(tr("Wartosci max"), this);
    Button4 = new QPushButton(tr("Wartosci srednie"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4->setObjectName(QStringLiteral("Button4"));
    Button1->setToolTip(tr("Zamyka okno wykresu"));
    Button2->setToolTip(tr("Pokazuje lub ukrywa wartości serii „min” przy jej punktach"));
    Button3->setToolTip(tr("Pokazuje lub ukrywa wartości serii „max” przy jej punktach"));
    Button4->setToolTip(tr("Pokazuje lub ukrywa wartości serii „średnia” przy jej punktach"));

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(4);
    layout->addWidget(Chart1);
    layout->addLayout(buttons);
    // Sizes itself to its content at start, and may grow.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    resize(minimumSizeHint());

    // A chart of one line (the solver's bests) has no maximum or mean to label.
    connect(Chart1, &CostChart::x_axis_changed, this, [this](bool one_line) {
        Button3->setVisible(!one_line);
        Button4->setVisible(!one_line);
    });
    connect(Button1, &QPushButton::clicked, this, &QWidget::hide);
    connect(Button2, &QPushButton::clicked, this, [this] { toggle_marks(ChartSeries::min); });
    connect(Button3, &QPushButton::clicked, this, [this] { toggle_marks(ChartSeries::max); });
    connect(Button4, &QPushButton::clicked, this, [this] { toggle_marks(ChartSeries::average); });
    (new FramePlacement(*this))->place(QPoint(175, 132));
}

void TForm3::open_from_main_window()
{
    min_marks_toggle = true;
    max_marks_toggle = true;
    avg_marks_toggle = true;
    Chart1->flush();
    show();
    raise();
}

bool TForm3::marks_toggle(ChartSeries series) const
{
    switch (series) {
    case ChartSeries::min: return min_marks_toggle;
    case ChartSeries::max: return max_marks_toggle;
    case ChartSeries::average: return avg_marks_toggle;
    }
    return false;
}

void TForm3::toggle_marks(ChartSeries series)
{
    bool& toggle = series == ChartSeries::min ? min_marks_toggle
                   : series == ChartSeries::max ? max_marks_toggle
                                                : avg_marks_toggle;
    // True: this press shows the labels; false: it hides them.
    Chart1->set_labels_visible(series, toggle);
    toggle = !toggle;
}

} // namespace rcplan
