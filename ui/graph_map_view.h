#pragma once

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/cell_graph.h"
#include "ui/view_navigation.h"

namespace rcplan {

class Dialogs;

// The Voronoi regions of a graph network's sites as polygons in the plane of its
// sites (y pointing north), clipped to the box around the sites; empty for a
// graph without sites.
std::vector<QPolygonF> graph_map_regions(const CellGraph& graph);

// A graph network drawn as a map: each cell its Voronoi region, filled with the
// colour of the layout views (reporting or ordinary), outlined in black once the
// regions are large enough on screen to show an outline. The picture is drawn
// once into a kept image and only drawn again when the layout, the view or the
// widget's size changes; only the regions in sight are drawn, so a graph of a
// hundred thousand cells zooms and pans without holding up the window.
//
// Exploring it works as in the hexagon view: pointing at a cell shows its id,
// weights, reporting flag, neighbours and vicinity under the literature's model;
// the wheel zooms about the pointer, dragging pans, a double click, Home or 0
// return to the whole map, + and - zoom about the centre; the context menu saves
// what is shown as PNG. A graph without sites has no map: the widget says so.
class GraphMapView : public QWidget {
    Q_OBJECT
public:
    explicit GraphMapView(QWidget* parent = nullptr);

    // The graph shown and its regions (graph_map_regions of it); its own flags are
    // the layout shown. The whole map is shown.
    void set_graph(std::shared_ptr<const CellGraph> graph, std::vector<QPolygonF> regions);
    void clear();
    const CellGraph* graph() const { return graph_.get(); }
    // Whether there is a map to draw: a graph with sites.
    bool has_map() const { return !regions_.empty(); }
    // The regions drawn: one a cell of a graph with sites, none otherwise.
    std::int32_t region_count() const { return static_cast<std::int32_t>(regions_.size()); }

    // The layout shown (cell order; 1 draws a reporting cell, anything else an
    // ordinary one). A layout of another length is ignored.
    void set_layout(std::vector<std::int32_t> layout);
    const std::vector<std::int32_t>& layout() const { return layout_; }

    // The cell whose region holds widget pixel `at`, if any.
    std::optional<std::int32_t> cell_at(QPointF at) const;
    // Where a cell's site appears, in widget pixels; nothing without a map.
    std::optional<QPointF> site_point(std::int32_t cell) const;
    // What pointing at `cell` shows, one fact a line.
    QString cell_text(std::int32_t cell);
    // The same facts on one line, for a status bar.
    QString cell_line(std::int32_t cell);

    // The view, as in the hexagon view: picture point p (the map fitted into the
    // widget) appears at view_transform().map(p).
    double zoom() const { return navigation_.zoom(); }
    QPointF origin() const { return navigation_.origin(); }
    QTransform view_transform() const;
    // From the sites' plane to widget pixels.
    QTransform plane_transform() const;
    void zoom_at(QPointF at, double factor);
    void pan_by(QPointF delta);
    void reset_view();
    double largest_zoom() const;

    // What is shown, as a picture of the widget's size.
    QImage shown_picture();
    // Asks for a file and saves shown_picture() there as PNG; a failure is reported
    // through the dialogs. Returns the file written, or empty.
    QString save_picture_as_png();
    void set_dialogs(Dialogs* dialogs) { dialogs_ = dialogs; }

    // Times the picture was drawn afresh (a repaint of an unchanged view draws none).
    std::int64_t drawings() const { return drawings_; }

signals:
    // The cell under the pointer changed: its one-line text, or empty for none.
    void pointed(const QString& line);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // From the sites' plane to the picture at zoom 1: the map fitted into the widget.
    QTransform fitted_transform() const;
    void build_index();
    void clamp_origin();
    void invalidate();
    const QImage& picture();
    void draw_picture(QImage& image) const;
    const std::vector<std::int32_t>& vicinities();
    void point_at(QPointF at);

    std::shared_ptr<const CellGraph> graph_;
    std::vector<QPolygonF> regions_;
    std::vector<QRectF> bounds_;
    QRectF box_;  // the union of the regions, in the plane
    // Cells whose region's bounds meet each square of a grid over the box.
    std::int32_t index_columns_ = 0, index_rows_ = 0;
    double index_step_ = 1;
    std::vector<std::int32_t> index_start_, index_cells_;
    std::vector<std::int32_t> layout_;
    std::vector<std::int32_t> vicinity_;
    bool vicinity_known_ = false;
    // Zoom and origin, and the wheel, drag and key handling, through this view's own
    // zoom_at, pan_by and reset_view.
    ViewNavigation navigation_{*this,
                               {[this](QPointF at, double factor) { zoom_at(at, factor); },
                                [this](QPointF delta) { pan_by(delta); }, [this] { reset_view(); }}};
    std::optional<std::int32_t> pointed_cell_;
    QImage picture_;
    bool picture_valid_ = false;
    std::int64_t drawings_ = 0;
    Dialogs* dialogs_ = nullptr;
};

} // namespace rcplan
