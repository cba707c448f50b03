// The map of a graph network: its Voronoi regions drawn into a kept picture, the
// cell under the pointer found through a grid of squares over the map, and the
// zoom, pan and picture saving of the hexagon view.

#include "ui/graph_map_view.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <utility>

#include "core/cost/graph_literature_cost.h"
#include "ui/dialogs.h"
#include "ui/network_view.h"

namespace rcplan {

namespace {

// Pixels kept free around the whole map.
constexpr double map_margin = 8;
// Regions at least this wide on screen, on average, are outlined.
constexpr double outlined_width = 6;
// Regions at least this wide on screen show their site as a dot.
constexpr double site_dots_width = 14;

} // namespace

// Turns the Voronoi corners of the graph into polygons in plane coordinates, keeping their order.
// A graph without sites, without cells or without one plane_x per cell gives an empty list, which
// the view answers with a text instead of a map. It touches no widget, so the result can be
// prepared before set_graph is called.
std::vector<QPolygonF> graph_map_regions(const CellGraph& graph)
{
    std::vector<QPolygonF> regions;
    if (graph.sites == CellGraph::Sites::none || graph.plane_x.size() != graph.cells.size() || graph.cells.empty())
        return regions;
    const std::vector<std::vector<std::pair<double, double>>> corners = voronoi_regions(graph);
    regions.reserve(corners.size());
    for (const auto& polygon : corners) {
        QPolygonF region;
        region.reserve(static_cast<qsizetype>(polygon.size()));
        for (const auto& [x, y] : polygon)
            region << QPointF(x, y);
        regions.push_back(std::move(region));
    }
    return regions;
}

GraphMapView::GraphMapView(QWidget* parent) : QWidget(parent)
{
    // Qt then leaves the background unerased, which holds only as long as paintEvent covers the
    // whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, moves arrive only while a button is held, and the pointed cell would not
    // follow a free pointer.
    setMouseTracking(true);
    setMinimumSize(200, 150);
}

// Replaces everything that depends on the network: regions, layout, cached vicinities, pointed
// cell, search index and zoom. Cell numbers of the old graph mean nothing in the new one, so none
// of these may survive the change.
void GraphMapView::set_graph(std::shared_ptr<const CellGraph> graph, std::vector<QPolygonF> regions)
{
    graph_ = std::move(graph);
    regions_ = std::move(regions);
    // Region i must belong to cell i, since regions, layout and site coordinates share one index.
    // A list of another length is dropped whole, which also ensures that regions are never held
    // without a graph.
    if (!graph_ || regions_.size() != graph_->cells.size())
        regions_.clear();
    layout_.clear();
    if (graph_)
        layout_ = graph_->layout();
    vicinity_known_ = false;
    pointed_cell_.reset();
    build_index();
    reset_view();
    invalidate();
}

void GraphMapView::clear() { set_graph(nullptr, {}); }

void GraphMapView::set_layout(std::vector<std::int32_t> layout)
{
    // A layout of the wrong length is ignored and the old one stays. An accepted one changes
    // colours and vicinities only, so the zoom and the index are kept.
    if (!graph_ || layout.size() != graph_->cells.size())
        return;
    layout_ = std::move(layout);
    vicinity_known_ = false;
    invalidate();
}

// Builds the grid that cell_at searches. The cells of all squares lie in one array, index_cells_,
// and square s owns the entries from index_start_[s] up to, but not including, index_start_[s +
// 1]. The first pass counts the entries of each square, the second writes them.
void GraphMapView::build_index()
{
    bounds_.clear();
    index_start_.clear();
    index_cells_.clear();
    index_columns_ = index_rows_ = 0;
    box_ = QRectF();
    if (regions_.empty())
        return;
    bounds_.reserve(regions_.size());
    for (const QPolygonF& region : regions_) {
        bounds_.push_back(region.boundingRect());
        box_ = box_.isNull() ? bounds_.back() : box_.united(bounds_.back());
    }
    // About one region a square.
    const double area = std::max(box_.width() * box_.height(), 1e-300);
    // A map of 100 by 50 with 200 regions gives the square root of 5000 / 200, a step of 5, and so
    // 20 columns by 10 rows. The step also serves as the average region width when drawing and
    // limiting the zoom.
    index_step_ = std::sqrt(area / static_cast<double>(regions_.size()));
    if (!(index_step_ > 0))
        index_step_ = std::max({box_.width(), box_.height(), 1.0});
    index_columns_ = std::clamp(static_cast<std::int32_t>(std::ceil(box_.width() / index_step_)), 1, 4096);
    index_rows_ = std::clamp(static_cast<std::int32_t>(std::ceil(box_.height() / index_step_)), 1, 4096);
    const auto squares = static_cast<std::size_t>(index_columns_) * static_cast<std::size_t>(index_rows_);
    // Scales by the box and the column count, not by index_step_, so it stays right when the count
    // was limited to 4096. With width 100 and 20 columns, an offset of 37 falls in column 7; the
    // right edge gives 20 and is clamped to 19. cell_at repeats this formula and must change with
    // it.
    const auto column_of = [&](double x) {
        return std::clamp(static_cast<std::int32_t>((x - box_.left()) / box_.width() * index_columns_), 0,
                          index_columns_ - 1);
    };
    const auto row_of = [&](double y) {
        return std::clamp(static_cast<std::int32_t>((y - box_.top()) / box_.height() * index_rows_), 0, index_rows_ - 1);
    };
    index_start_.assign(squares + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::int32_t> next;
        if (pass == 1) {
            // Running sums turn counts into starts: counts of 2, 0 and 1, stored as 0 2 0 1,
            // become 0 2 2 3.
            for (std::size_t s = 0; s < squares; ++s)
                index_start_[s + 1] += index_start_[s];
            index_cells_.resize(static_cast<std::size_t>(index_start_[squares]));
            // The write positions are a copy, because they advance while filling and index_start_
            // must keep the starts.
            next.assign(index_start_.begin(), index_start_.end() - 1);
        }
        for (std::size_t cell = 0; cell < bounds_.size(); ++cell) {
            const QRectF& b = bounds_[cell];
            // A cell is entered in every square its bounding box touches, so a lookup has to read
            // just one square.
            for (std::int32_t row = row_of(b.top()); row <= row_of(b.bottom()); ++row)
                for (std::int32_t column = column_of(b.left()); column <= column_of(b.right()); ++column) {
                    const std::size_t square = static_cast<std::size_t>(row) * index_columns_ + column;
                    if (pass == 0)
                        ++index_start_[square + 1];
                    else
                        index_cells_[static_cast<std::size_t>(next[square]++)] = static_cast<std::int32_t>(cell);
                }
        }
    }
}

QTransform GraphMapView::view_transform() const
{
    const double zoom = navigation_.zoom();
    const QPointF origin = navigation_.origin();
    // QTransform applies the later translate first: the origin is subtracted, then the result
    // scaled. At zoom 2 with origin (100, 50), the point (150, 80) lands on (100, 60).
    return QTransform::fromScale(zoom, zoom).translate(-origin.x(), -origin.y());
}

// Maps the plane to the widget at zoom 1, the whole box centred inside the margins. For a widget
// of 416 by 316 and a box of 100 by 50 from (0, 0), the scale is min(400 / 100, 300 / 50) = 4,
// left is 8 and top 58; plane y 50 then lands on pixel 58 and y 0 on 258.
QTransform GraphMapView::fitted_transform() const
{
    if (box_.isNull())
        return {};
    // At least one pixel, so a widget smaller than its margins cannot turn the scale negative and
    // flip the map.
    const double w = std::max(1.0, width() - 2 * map_margin);
    const double h = std::max(1.0, height() - 2 * map_margin);
    const double scale = std::min(w / std::max(box_.width(), 1e-300), h / std::max(box_.height(), 1e-300));
    const double left = (width() - box_.width() * scale) / 2;
    const double top = (height() - box_.height() * scale) / 2;
    // North up: the plane's y grows upwards, the picture's downwards.
    return QTransform(scale, 0, 0, -scale, left - box_.left() * scale, top + box_.bottom() * scale);
}

// In Qt the left factor acts first: plane to fitted widget, then zoom and pan, whose origin is in
// fitted pixels.
QTransform GraphMapView::plane_transform() const { return fitted_transform() * view_transform(); }

double GraphMapView::largest_zoom() const
{
    // Up to regions about a hundred pixels wide, and at least four times.
    if (regions_.empty())
        return 4;
    // Average region width in pixels at zoom 1. At 5 pixels the limit is 100 / 5 = 20; at 50 it
    // would be 2 and is raised to 4.
    const double width = index_step_ * std::abs(fitted_transform().m11());
    return width > 0 ? std::max(4.0, 100.0 / width) : 4.0;
}

void GraphMapView::zoom_at(QPointF at, double factor)
{
    // Written this way round, the test turns away NaN as well as zero and negative factors.
    if (regions_.empty() || !(factor > 0))
        return;
    // The picture at zoom 1 is the widget itself.
    navigation_.zoom_at(at, factor, largest_zoom(), 1, QSizeF(size()));
    invalidate();
}

void GraphMapView::pan_by(QPointF delta)
{
    navigation_.pan_by(delta, 1, QSizeF(size()));
    invalidate();
}

void GraphMapView::reset_view()
{
    navigation_.reset();
    invalidate();
}

void GraphMapView::clamp_origin() { navigation_.clamp(1, QSizeF(size())); }

// Only marks the picture as stale; picture() redraws it when next asked. Several calls in a row,
// as in set_graph, therefore cost one drawing.
void GraphMapView::invalidate()
{
    picture_valid_ = false;
    update();
}

// Takes widget pixels, maps them back to the plane and tests only the cells listed in the square
// found there. Outside the map, or between regions, there is no cell.
std::optional<std::int32_t> GraphMapView::cell_at(QPointF at) const
{
    if (regions_.empty() || index_columns_ == 0)
        return std::nullopt;
    bool invertible = false;
    const QPointF point = plane_transform().inverted(&invertible).map(at);
    // When the transform has no inverse, inverted() hands back an identity matrix, so the mapped
    // point must be discarded.
    if (!invertible || !box_.contains(point))
        return std::nullopt;
    const auto column = std::clamp(static_cast<std::int32_t>((point.x() - box_.left()) / box_.width() * index_columns_),
                                   0, index_columns_ - 1);
    const auto row = std::clamp(static_cast<std::int32_t>((point.y() - box_.top()) / box_.height() * index_rows_), 0,
                                index_rows_ - 1);
    const std::size_t square = static_cast<std::size_t>(row) * index_columns_ + column;
    // Cells were entered in ascending order, so if several regions claim a point, the lowest
    // number wins.
    for (std::int32_t k = index_start_[square]; k < index_start_[square + 1]; ++k) {
        const std::int32_t cell = index_cells_[static_cast<std::size_t>(k)];
        const auto c = static_cast<std::size_t>(cell);
        if (bounds_[c].contains(point) && regions_[c].containsPoint(point, Qt::OddEvenFill))
            return cell;
    }
    return std::nullopt;
}

std::optional<QPointF> GraphMapView::site_point(std::int32_t cell) const
{
    // The test for regions also covers a missing graph, because set_graph keeps none without one.
    if (regions_.empty() || cell < 0 || cell >= graph_->cell_count())
        return std::nullopt;
    const auto c = static_cast<std::size_t>(cell);
    return plane_transform().map(QPointF(graph_->plane_x[c], graph_->plane_y[c]));
}

// Computed on first use and kept until the graph or the layout changes, so moving over the map
// does not repeat the cost calculation.
const std::vector<std::int32_t>& GraphMapView::vicinities()
{
    if (vicinity_known_)
        return vicinity_;
    // Set before the attempt, so a network whose cost throws is not tried again for each cell
    // pointed at.
    vicinity_known_ = true;
    vicinity_.clear();
    if (!graph_)
        return vicinity_;
    std::atomic<std::int64_t> evaluations{0};
    GraphLiteratureCost cost(evaluations);
    try {
        cost.layout_cost(*graph_, layout_);
        // Copied, since the cost object ends with this function. layout_cost must run first, as it
        // works on the layout whose vicinities are read here.
        vicinity_.assign(cost.vicinities().begin(), cost.vicinities().end());
    } catch (const std::exception&) {
        // A network without call weights has no cost; its vicinities are not shown.
        vicinity_.clear();
    }
    return vicinity_;
}

QString GraphMapView::cell_text(std::int32_t cell)
{
    if (!graph_ || cell < 0 || cell >= graph_->cell_count())
        return {};
    const auto c = static_cast<std::size_t>(cell);
    QStringList lines;
    lines << tr("Komórka %1").arg(QString::fromStdString(graph_->ids[c]));
    lines << tr("Komórka raportująca: %1").arg(c < layout_.size() && layout_[c] == 1 ? tr("tak") : tr("nie"));
    lines << tr("Waga połączeń: %1").arg(graph_->cells[c].call_weight);
    lines << tr("Waga aktualizacji: %1").arg(graph_->cells[c].update_weight);
    lines << tr("Sąsiedzi: %1").arg(graph_->neighbours(cell).size());
    const std::vector<std::int32_t>& vicinity = vicinities();
    // The list is empty when no cost could be computed; the line is then left out.
    if (c < vicinity.size())
        lines << tr("Wielkość otoczenia: %1").arg(vicinity[c]);
    return lines.join(QLatin1Char('\n'));
}

QString GraphMapView::cell_line(std::int32_t cell)
{
    return cell_text(cell).replace(QLatin1Char('\n'), QStringLiteral(" · "));
}

void GraphMapView::draw_picture(QImage& image) const
{
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(layout_window_colour));
    if (regions_.empty()) {
        const QString text =
            graph_ ? tr("Mapa wymaga współrzędnych komórek (kolumn x i y albo lon i lat), a ta sieć ich nie ma.\n"
                        "Rozwiązanie można uruchomić i bez mapy.")
                   : tr("Brak sieci: otwórz plik sieci komórek (CSV).");
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(image.rect().adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, text);
        return;
    }
    const QTransform transform = plane_transform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setTransform(transform);
    painter.fillRect(box_, layout_background_colour());
    // The visible part of the map in plane units, used to skip regions outside the picture.
    const QRectF seen = transform.inverted().mapRect(QRectF(image.rect()));
    const double shown_width = index_step_ * std::abs(transform.m11());
    // A pen of width 0 is cosmetic and stays one pixel at any zoom; width 1 would mean one plane
    // unit. With a step of 5, outlines appear from a scale of 1.2 and site dots from 2.8.
    if (shown_width >= outlined_width)
        painter.setPen(QPen(Qt::black, 0));  // black, one pixel
    else
        painter.setPen(Qt::NoPen);
    const QBrush reporting{QColor(reporting_cell_colour)};
    const QBrush ordinary{QColor(ordinary_cell_colour)};
    // Matches neither kind, so the first region drawn sets the brush; afterwards it is set only
    // when the kind changes.
    int brush = -1;
    for (std::size_t cell = 0; cell < regions_.size(); ++cell) {
        if (!bounds_[cell].intersects(seen))
            continue;
        const int wanted = cell < layout_.size() && layout_[cell] == 1 ? 1 : 0;
        if (wanted != brush) {
            painter.setBrush(wanted == 1 ? reporting : ordinary);
            brush = wanted;
        }
        painter.drawPolygon(regions_[cell]);
    }
    // The sites themselves, once there is room for them.
    if (shown_width >= site_dots_width) {
        // Back to pixels, so that dots stay 3 by 3 at every zoom. The sites are mapped by hand
        // through the saved transform.
        painter.resetTransform();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(Qt::black));
        for (std::size_t cell = 0; cell < regions_.size(); ++cell) {
            const QPointF site = transform.map(QPointF(graph_->plane_x[cell], graph_->plane_y[cell]));
            if (QRectF(image.rect()).contains(site))
                painter.drawRect(QRectF(site - QPointF(1, 1), QSizeF(3, 3)));
        }
    }
}

const QImage& GraphMapView::picture()
{
    // A picture with no width or height could not be painted on, so at least one pixel is kept.
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (!picture_valid_ || picture_.size() != wanted) {
        if (picture_.size() != wanted)
            picture_ = QImage(wanted, QImage::Format_RGB32);
        draw_picture(picture_);
        picture_valid_ = true;
        ++drawings_;
    }
    return picture_;
}

void GraphMapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture());
}

void GraphMapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The limits depend on the widget's size, which is already the new one here, so the origin is
    // clamped before the redraw.
    clamp_origin();
    invalidate();
}

QImage GraphMapView::shown_picture() { return picture().copy(); }

QString GraphMapView::save_picture_as_png()
{
    // The picture is taken when the file is written, after the dialog has closed, at the size the
    // widget has then.
    return save_picture_file(dialogs_, this, tr("Obraz PNG (*.png)"), QStringLiteral("png"),
                             [this](const QString& file) { return shown_picture().save(file, "PNG"); });
}

void GraphMapView::point_at(QPointF at)
{
    const std::optional<std::int32_t> cell = cell_at(at);
    // The signal goes out only when the cell changes, not for each move. Leaving the regions sends
    // an empty text once.
    if (cell == pointed_cell_)
        return;
    pointed_cell_ = cell;
    emit pointed(cell ? cell_line(*cell) : QString());
}

bool GraphMapView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The position names a whole pixel; half a pixel more tests its centre, as mouseMoveEvent
        // does.
        const std::optional<std::int32_t> cell = cell_at(QPointF(help->pos()) + QPointF(0.5, 0.5));
        if (!cell) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The tip stays while the pointer is over the same region's box.
        const QRect box = plane_transform().mapRect(bounds_[static_cast<std::size_t>(*cell)]).toAlignedRect();
        QToolTip::showText(help->globalPos(), cell_text(*cell), this, box);
        return true;
    }
    return QWidget::event(event);
}

void GraphMapView::wheelEvent(QWheelEvent* event) { navigation_.wheel(event); }

void GraphMapView::mousePressEvent(QMouseEvent* event)
{
    if (!navigation_.press(event))
        QWidget::mousePressEvent(event);
}

void GraphMapView::mouseMoveEvent(QMouseEvent* event)
{
    // While the navigation takes the move, the pointed cell is left as it was.
    if (navigation_.move(event))
        return;
    point_at(event->position() + QPointF(0.5, 0.5));
    QWidget::mouseMoveEvent(event);
}

void GraphMapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!navigation_.release(event))
        QWidget::mouseReleaseEvent(event);
}

void GraphMapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!navigation_.double_click(event))
        QWidget::mouseDoubleClickEvent(event);
}

void GraphMapView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (pointed_cell_) {
        pointed_cell_.reset();
        emit pointed(QString());
    }
}

void GraphMapView::keyPressEvent(QKeyEvent* event)
{
    if (!navigation_.key(event))
        QWidget::keyPressEvent(event);
}

void GraphMapView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("GraphMapMenu"));
    QAction* save = menu.addAction(tr("Zapisz obraz jako PNG..."));
    QAction* whole = menu.addAction(tr("Cała sieć (Home)"));
    whole->setEnabled(navigation_.zoomed());
    QAction* chosen = menu.exec(event->globalPos());
    // Closing the menu without a choice gives null, which matches neither action.
    if (chosen == save)
        save_picture_as_png();
    else if (chosen == whole)
        reset_view();
}

} // namespace rcplan
