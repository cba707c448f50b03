#pragma once

#include <QChartView>
#include <QLineSeries>
#include <QList>
#include <QPointF>
#include <QPushButton>
#include <QStringList>
#include <QValueAxis>
#include <QWidget>

#include <QColor>
#include <QFont>
#include <QRectF>

#include <QRubberBand>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "experiment/run_display.h"
#include "experiment/run_method.h"

namespace rcplan {

class Dialogs;

// The chart of minimum, maximum and average cost per generation or step, with the
// series "min", "max" and "średnia", the axis titles "Generowanie" and "Koszt
// wyszukania abonenta" and value labels hidden at start. Used by the cost chart
// window and, with its own colours, by the history window.
class CostChart : public QChartView {
    Q_OBJECT
signals:
    // What the X values count changed: against time the chart has one line.
    void x_axis_changed(bool one_line);

public:
    enum class Look { cost_chart, history_chart };

    explicit CostChart(Look look, QWidget* parent = nullptr);

    // Empties the three series.
    void clear_series();
    // Appends one point; points are handed to the chart in batches, once per event
    // loop pass, so thousands of appends cost one redraw.
    void add_point(ChartSeries series, double x, double y);
    // Hands the points added so far to the chart now.
    void flush();

    // What the X values count: generations or steps (whole numbers, "Generowanie"),
    // or seconds (the solver's bests against time, "Czas [s]").
    enum class XAxis { steps, seconds };
    void set_x_axis(XAxis axis);
    XAxis x_axis() const { return x_axis_; }
    // What the tip over a point of a series says, its cost rounded as the labels are:
    // "min: 17,9056 (Generowanie 28)", or the seconds against time.
    QString point_tip(const QString& series_name, QPointF point) const;
    // Against time the bests are drawn as a staircase: each best holds until the
    // next is found, and the last until `seconds`, the end of the search, once known.
    void extend_to(double seconds);
    QLineSeries* staircase() const { return steps_; }

    // Deletes the first title line and appends `line`.
    void replace_title_line(const QString& line);
    QStringList title_lines() const { return title_lines_; }

    // The separator of the axis numbers and value labels; '.' until set.
    void set_decimal_separator(char separator);
    char decimal_separator() const { return separator_; }

    void set_labels_visible(ChartSeries series, bool visible);
    bool labels_visible(ChartSeries series) const;

    // A value label as drawn: its text and its place in the view's scene.
    struct ValueLabel {
        ChartSeries series;
        QString text;
        QRectF rect;
        bool operator==(const ValueLabel&) const = default;
    };
    // The value labels of the series whose labels are shown, each inside the plot,
    // above its point or else below it. A label keeps a blank's width (one pixel
    // up or down) away from every label placed before it, of its own series or
    // another, and off the other series' lines; a point whose label finds no such
    // place gets none.
    std::vector<ValueLabel> value_labels() const;
    // The labels a repaint draws: those last placed, placed anew (value_labels) when
    // the points, the plot, the ranges, the shown labels or the separator changed.
    const std::vector<ValueLabel>& drawn_labels();

    // The series with every point added so far.
    QLineSeries* series(ChartSeries series);

    // Zoom: a rectangle dragged with the left button shows only the values inside
    // it; the right button returns to the whole chart, which keeps following the
    // points a run adds. A right click on the whole chart, Ctrl with the right
    // button or the menu key opens the menu that saves the chart.
    // Shows the values inside `rect`, given in view pixels.
    void zoom_to(const QRectF& rect);
    void show_whole_chart();
    bool zoomed() const { return zoomed_; }
    struct AxisRanges {
        double x_low, x_high, y_low, y_high;
    };
    AxisRanges axis_ranges() const;

    // What is shown, as a picture of the view's size; as an SVG drawing. Each
    // returns false when the file cannot be written.
    QImage picture();
    // The chart drawn again at `size` pixels, as a window of that size shows it.
    QImage picture(QSize size);
    bool save_png(const QString& file);
    bool save_svg(const QString& file);
    // Asks for a file through the dialogs and saves there; a failure is reported
    // through them. Returns the file written, or empty.
    QString save_png_as();
    QString save_svg_as();
    // Asks for the size first, then for the file of the PNG picture.
    QString save_png_at_size_as();

    // The dialogs a save asks through; without any, real ones are shown.
    void set_dialogs(Dialogs* dialogs) { dialogs_ = dialogs; }

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void show_menu(QPoint global);
    void schedule_flush();
    void update_axes();
    QString value_text(double value) const;

    void update_staircase();

    std::array<QLineSeries*, 3> series_{};
    QLineSeries* steps_ = nullptr;  // the bests' staircase, shown against time only
    std::optional<double> end_x_;
    std::array<QList<QPointF>, 3> pending_{};
    QValueAxis* axis_x_ = nullptr;
    QValueAxis* axis_y_ = nullptr;
    QStringList title_lines_{QStringLiteral(" ")};
    std::array<bool, 3> labels_shown_{};
    // What the labels last placed were placed for: a repaint that changes none of it
    // (a window moved over the chart, the zoom band dragged) draws them again as
    // they are instead of placing every label anew.
    struct LabelsPlaced {
        std::uint64_t points_version = 0;
        QRectF plot;
        std::array<double, 4> ranges{};
        std::array<bool, 3> shown{};
        std::array<bool, 3> visible{};
        char separator = 0;
        bool operator==(const LabelsPlaced&) const = default;
    };
    std::uint64_t points_version_ = 0;  // counts every change of the series' points
    std::optional<LabelsPlaced> labels_placed_for_;
    std::vector<ValueLabel> labels_placed_;
    std::array<QColor, 3> label_colours_{};
    std::array<QFont, 3> label_fonts_{};
    char separator_ = '.';
    bool flush_scheduled_ = false;
    bool zoomed_ = false;
    std::optional<QPoint> band_from_;
    QRubberBand* band_ = nullptr;
    Dialogs* dialogs_ = nullptr;
    bool have_range_ = false;
    XAxis x_axis_ = XAxis::steps;
    double min_x_ = 0, max_x_ = 0, min_y_ = 0, max_y_ = 0;
};

// The cost chart window Form3 (caption "Wykres") of the last run, with the buttons
// "Zamknij", "Wartosci min", "Wartosci max" and "Wartosci srednie". Window thread only.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    void clear_series() { Chart1->clear_series(); }
    void add_point(ChartSeries series, double x, double y) { Chart1->add_point(series, x, y); }
    void replace_title_line(const QString& line) { Chart1->replace_title_line(line); }
    // A run names its method in the caption, so charts of two methods side by side
    // (or in the task bar) are told apart: "Wykres - Algorytm genetyczny".
    void show_method(RunMethod method);

    // The main window's "Wykres": every toggle flag true, then show. The labels'
    // visibility is left as it is.
    void open_from_main_window();

    // True when the next press of the series' button shows its value labels.
    bool marks_toggle(ChartSeries series) const;

    CostChart* Chart1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Zamknij"
    QPushButton* Button2 = nullptr;  // "Wartosci min"
    QPushButton* Button3 = nullptr;  // "Wartosci max"
    QPushButton* Button4 = nullptr;  // "Wartosci srednie"

private:
    void toggle_marks(ChartSeries series);

    bool min_marks_toggle = false;
    bool max_marks_toggle = false;
    bool avg_marks_toggle = false;
};

} // namespace rcplan
