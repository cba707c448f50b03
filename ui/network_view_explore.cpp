// Exploring a layout view: what it shows (zoom and origin), zooming about a point,
// panning and returning to the whole picture; the cell under the pointer, its
// tooltip and vicinity; saving what is shown as PNG; and the wheel, mouse, key and
// context menu handling that drives them.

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

#include "ui/network_view.h"
#include "ui/dialogs.h"

namespace rcplan {

QTransform LayoutSurface::view_transform() const
{
    // Qt applies the later call first, so a picture point p lands at (p - origin_) * zoom_ in the
    // window. With zoom 2 and origin x 10, picture x 30 is drawn at x 40.
    return QTransform::fromScale(zoom_, zoom_).translate(-origin_.x(), -origin_.y());
}

double LayoutSurface::largest_zoom() const
{
    // Up to hexagons about a hundred pixels wide, and at least four times.
    const std::int32_t width = network_size_ > 0 ? hex_steps(network_size_).column_step : 0;
    // A column step of 5 allows a zoom of 20; a step of 40 would give 2.5, so the floor of 4
    // holds. The result is at least 4, which keeps the clamp range in zoom_at valid.
    return width > 0 ? std::max(4.0, 100.0 / width) : 4.0;
}

void LayoutSurface::zoom_at(QPointF at, double factor)
{
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (image_.isNull() || !(factor > 0))
        return;
    // The picture point under the pointer, worked out with the old zoom, so it must come before
    // zoom_ changes. From zoom 1 and origin 0, doubling at x 100 keeps point 100 and moves the
    // origin to 50, and (100 - 50) * 2 is 100 again.
    const QPointF fixed = origin_ + at / zoom_;
    zoom_ = std::clamp(zoom_ * factor, 1.0, largest_zoom());
    origin_ = fixed - at / zoom_;
    clamp_origin();
    update();
}

void LayoutSurface::pan_by(QPointF delta)
{
    // The origin moves against the drag, in picture pixels: a 20 pixel drag to the right at zoom 4
    // lowers it by 5.
    origin_ -= delta / zoom_;
    clamp_origin();
    update();
}

void LayoutSurface::reset_view()
{
    zoom_ = 1;
    origin_ = QPointF();
    drag_from_.reset();
    unsetCursor();
    update();
}

void LayoutSurface::clamp_origin()
{
    if (zoom_ <= 1) {
        zoom_ = 1;
        origin_ = QPointF();
        return;
    }
    // The largest origin that still fills the window: a 600 pixel picture in a 600 pixel window at
    // zoom 2 shows 300, so the origin may reach 300. A picture smaller than the window would give
    // a negative limit, which std::clamp does not allow, hence the floor of 0.
    const double right = std::max(0.0, image_.width() - width() / zoom_);
    const double bottom = std::max(0.0, image_.height() - height() / zoom_);
    origin_.setX(std::clamp(origin_.x(), 0.0, right));
    origin_.setY(std::clamp(origin_.y(), 0.0, bottom));
}

std::optional<HexCell> LayoutSurface::cell_at(QPoint at) const
{
    if (network_size_ <= 0 || states_.size() != static_cast<std::size_t>(network_size_) * network_size_)
        return std::nullopt;
    // The pixel's centre, in picture pixels.
    const QPointF point = origin_ + (QPointF(at) + QPointF(0.5, 0.5)) / zoom_;
    if (point.x() >= image_.width() || point.y() >= image_.height())
        return std::nullopt;  // cut off by the window
    return hex_cell_at(hex_steps(network_size_), network_size_, point.x(), point.y());
}

const std::vector<std::int32_t>& LayoutSurface::vicinities()
{
    if (vicinity_known_)
        return vicinity_;
    // Set before the work, so an empty result is remembered too and a failure is not retried at
    // the next tooltip.
    vicinity_known_ = true;
    vicinity_.clear();
    if (!has_weights_for(network_size_))
        return vicinity_;
    Network network(network_size_);
    for (std::size_t p = 0; p < weights_.size(); ++p)
        network[static_cast<std::int32_t>(p)] = Cell{states_[p] == 1 ? 1 : 0, weights_[p].update_weight, weights_[p].call_weight};
    network.compute_total_call_weight();
    // A local counter, so this calculation adds nothing to a run's count of evaluations.
    std::atomic<std::int64_t> evaluations{0};
    CostFunction cost(evaluations, model_);
    try {
        // Called for the vicinities it leaves in `cost`; the cost itself is dropped. They are
        // copied below because `cost` ends with this function.
        cost.layout_cost(network);
        const std::span<const std::int32_t> grid = cost.vicinity_grid();
        vicinity_.assign(grid.begin(), grid.end());
    } catch (const std::exception&) {
        // A network without call weights has no cost; its vicinities are not shown.
        vicinity_.clear();
    }
    return vicinity_;
}

QString LayoutSurface::cell_text(HexCell cell)
{
    // Row by row: in a network of size 4, row 2 and column 1 give 9.
    const std::size_t p = static_cast<std::size_t>(cell.row) * network_size_ + cell.column;
    QStringList lines;
    lines << tr("Wiersz %1, kolumna %2").arg(cell.row).arg(cell.column);
    if (p < states_.size())
        lines << tr("Komórka raportująca: %1").arg(states_[p] == 1 ? tr("tak") : tr("nie"));
    if (has_weights_for(network_size_) && p < weights_.size()) {
        lines << tr("Waga połączeń: %1").arg(weights_[p].call_weight);
        lines << tr("Waga aktualizacji: %1").arg(weights_[p].update_weight);
        const std::vector<std::int32_t>& vicinity = vicinities();
        if (p < vicinity.size())
            lines << tr("Wielkość otoczenia: %1").arg(vicinity[p]);
    }
    return lines.join(QLatin1Char('\n'));
}

QImage LayoutSurface::shown_picture() const
{
    // A window of size 0 would give a null image that cannot be painted on. The new image holds
    // undefined pixels, so paint_view has to cover it all.
    QImage picture(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter painter(&picture);
    paint_view(painter);
    return picture;
}

QString LayoutSurface::save_picture_as_png()
{
    // The picture is drawn when the lambda is called, so it holds the view as it is then, at the
    // window's size.
    return save_picture_file(dialogs_, this, tr("Obraz PNG (*.png)"), QStringLiteral("png"),
                             [this](const QString& file) { return shown_picture().save(file, "PNG"); });
}

bool LayoutSurface::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<HexCell> cell = cell_at(help->pos());
        if (!cell) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The tip stays while the pointer is over the same cell's box.
        const HexSteps steps = hex_steps(network_size_);
        const HexPolygon polygon = hex_polygon(steps, cell->row, cell->column);
        const QRect box = view_transform()
                              .mapRect(QRectF(polygon[0].x, polygon[1].y, steps.column_step, steps.height))
                              .toAlignedRect();
        QToolTip::showText(help->globalPos(), cell_text(*cell), this, box);
        return true;
    }
    return QWidget::event(event);
}

void LayoutSurface::wheelEvent(QWheelEvent* event)
{
    // One wheel notch reports 120: 240 is two notches and zooms by 1.5625, and fractions from
    // finer devices zoom by less.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        event->ignore();
        return;
    }
    QToolTip::hideText();
    zoom_at(event->position(), std::pow(1.25, notches));
    event->accept();
}

void LayoutSurface::mousePressEvent(QMouseEvent* event)
{
    // At zoom 1 the origin is fixed at 0, so a drag would do nothing and the press goes to the
    // base class.
    if (event->button() == Qt::LeftButton && zoom_ > 1) {
        drag_from_ = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void LayoutSurface::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_from_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint at = event->position().toPoint();
        pan_by(QPointF(at - *drag_from_));
        // Moved along so that the next event pans by the new distance alone, not by the whole drag
        // again.
        drag_from_ = at;
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void LayoutSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && drag_from_) {
        drag_from_.reset();
        unsetCursor();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void LayoutSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        reset_view();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void LayoutSurface::keyPressEvent(QKeyEvent* event)
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_0: reset_view(); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoom_at(centre, 1.25); break;
    case Qt::Key_Minus: zoom_at(centre, 1 / 1.25); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void LayoutSurface::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("LayoutMenu"));
    QAction* save = menu.addAction(tr("Zapisz obraz jako PNG..."));
    QAction* whole = menu.addAction(tr("Cała sieć (Home)"));
    whole->setEnabled(zoom_ > 1);
    // Null when the menu is dismissed, which matches neither action.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == save)
        save_picture_as_png();
    else if (chosen == whole)
        reset_view();
}

} // namespace rcplan
