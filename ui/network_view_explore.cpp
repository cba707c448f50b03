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
#include <QSvgGenerator>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <optional>

#include "ui/network_view.h"
#include "ui/dialogs.h"

namespace rcplan {

// Gives the largest uniform scale at which the whole picture still fits in `area`, but not less
// than 1, so a small window crops the picture instead of shrinking it. A 400 x 300 picture in an
// 800 x 450 area has ratios 2 and 1.5 and gets 1.5; in a 200 x 200 area it gets 1.
double LayoutSurface::fit_scale_for(QSize area) const
{
    if (image_.isNull() || image_.width() <= 0 || image_.height() <= 0)
        return 1;
    return std::max(1.0, std::min(double(area.width()) / image_.width(), double(area.height()) / image_.height()));
}

QTransform LayoutSurface::view_transform_for(QSize area) const
{
    const double scale = navigation_.zoom() * fit_scale_for(area);
    const QPointF origin = navigation_.origin();
    // QTransform applies the translation first and the scale after it, so the origin is in picture
    // pixels, not widget pixels. With scale 2 and origin (10, 0), picture pixel (15, 0) appears at
    // widget x = 10.
    return QTransform::fromScale(scale, scale).translate(-origin.x(), -origin.y());
}

QTransform LayoutSurface::view_transform() const { return view_transform_for(size()); }

double LayoutSurface::largest_zoom() const
{
    // Up to hexagons about a hundred pixels wide, and at least four times.
    const std::int32_t width = network_size_ > 0 ? hex_steps(network_size_).column_step : 0;
    // A column step of 5 allows a zoom of 20, while a step of 40 would give 2.5 and is raised to
    // 4. The limit is for the zoom alone; the fit scale multiplies it further.
    return width > 0 ? std::max(4.0, 100.0 / width) : 4.0;
}

void LayoutSurface::zoom_at(QPointF at, double factor)
{
    // Written as a negated comparison so that a NaN factor is rejected along with zero and
    // negative ones.
    if (image_.isNull() || !(factor > 0))
        return;
    navigation_.zoom_at(at, factor, largest_zoom(), fit_scale(), QSizeF(image_.size()));
    update();
}

void LayoutSurface::pan_by(QPointF delta)
{
    navigation_.pan_by(delta, fit_scale(), QSizeF(image_.size()));
    update();
}

void LayoutSurface::reset_view()
{
    navigation_.reset();
    update();
}

// Unlike zoom_at, pan_by and reset_view, this does not request a repaint, so the caller has to.
void LayoutSurface::clamp_origin() { navigation_.clamp(fit_scale(), QSizeF(image_.size())); }

std::optional<HexCell> LayoutSurface::cell_at(QPoint at) const
{
    // The cast comes first so that N x N is computed as std::size_t and cannot overflow 32 bits.
    if (network_size_ <= 0 || states_.size() != static_cast<std::size_t>(network_size_) * network_size_)
        return std::nullopt;
    // The pixel's centre, in picture pixels.
    const QPointF point = navigation_.origin() + (QPointF(at) + QPointF(0.5, 0.5)) / (navigation_.zoom() * fit_scale());
    if (point.x() >= image_.width() || point.y() >= image_.height())
        return std::nullopt;  // cut off by the window
    return hex_cell_at(hex_steps(network_size_), network_size_, point.x(), point.y());
}

// Computed on first use and kept while `vicinity_known_` stays set. The result is empty when the
// weights are missing or the cost cannot be computed, so callers must check an index against its
// size.
const std::vector<std::int32_t>& LayoutSurface::vicinities()
{
    if (vicinity_known_)
        return vicinity_;
    // Set before the work, so an empty result is remembered too and a failing computation is not
    // repeated for every tooltip.
    vicinity_known_ = true;
    vicinity_.clear();
    if (!has_weights_for(network_size_))
        return vicinity_;
    Network network(network_size_);
    // Weights and states share one index, the position order. The reporting flag comes from the
    // layout drawn, and any state other than 1 counts as not reporting.
    for (std::size_t p = 0; p < weights_.size(); ++p)
        network[static_cast<std::int32_t>(p)] = Cell{states_[p] == 1 ? 1 : 0, weights_[p].update_weight, weights_[p].call_weight};
    network.compute_total_call_weight();
    // A local counter, so pricing done for a tooltip is not added to anyone else's evaluation
    // count.
    std::atomic<std::int64_t> evaluations{0};
    CostFunction cost(evaluations, model_);
    try {
        cost.layout_cost(network);
        const std::span<const std::int32_t> grid = cost.vicinity_grid();
        // Copied into the member because `cost` ends with this function while the returned
        // reference outlives it.
        vicinity_.assign(grid.begin(), grid.end());
    } catch (const std::exception&) {
        // A network without call weights has no cost; its vicinities are not shown.
        vicinity_.clear();
    }
    return vicinity_;
}

QString LayoutSurface::cell_text(HexCell cell)
{
    // Row by row, counted from zero: with N = 10, row 2, column 3 is position 23. The tooltip
    // shows the same zero-based numbers.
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

QImage LayoutSurface::shown_picture() const { return shown_picture(size()); }

QImage LayoutSurface::shown_picture(QSize area) const
{
    // At least 1 x 1, because a QPainter cannot paint on an empty image. The view is then laid out
    // for the picture's own size, so the fit scale follows the size asked for while zoom and
    // origin stay as on screen.
    QImage picture(area.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter painter(&picture);
    paint_view(painter, picture.size());
    return picture;
}

bool LayoutSurface::save_svg(const QString& file) const
{
    QSvgGenerator generator;
    generator.setFileName(file);
    generator.setSize(size());
    // The view box equals the size, so one SVG unit is one widget pixel and paint_view needs no
    // other coordinates.
    generator.setViewBox(QRect(QPoint(0, 0), size()));
    generator.setResolution(96);
    generator.setTitle(window()->windowTitle());
    QPainter painter;
    // Fails when the file cannot be opened for writing, for instance.
    if (!painter.begin(&generator))
        return false;
    paint_view(painter, size(), true);
    return painter.end();
}

QString LayoutSurface::save_picture_as_png()
{
    return save_picture_file(dialogs_, this, tr("Obraz PNG (*.png)"), QStringLiteral("png"),
                             [this](const QString& file) { return shown_picture().save(file, "PNG"); });
}

QString LayoutSurface::save_picture_as_svg()
{
    return save_picture_file(dialogs_, this, tr("Rysunek SVG (*.svg)"), QStringLiteral("svg"),
                             [this](const QString& file) { return save_svg(file); });
}

QString LayoutSurface::save_picture_at_size()
{
    // The local `size` hides the member function, hence `this->size()` for the widget's current
    // size. Without an answer the function returns an empty name before any file is asked for.
    const std::optional<QSize> size = ask_picture_size(dialogs_, this, this->size());
    if (!size)
        return {};
    return save_picture_file(dialogs_, this, tr("Obraz PNG (*.png)"), QStringLiteral("png"),
                             [this, size](const QString& file) { return shown_picture(*size).save(file, "PNG"); });
}

bool LayoutSurface::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<HexCell> cell = cell_at(help->pos());
        if (!cell) {
            // Any tip still showing belongs to a cell the pointer has left. Returning true keeps
            // the base class from handling the event as well.
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The tip stays while the pointer is over the same cell's box.
        const HexSteps steps = hex_steps(network_size_);
        const HexPolygon polygon = hex_polygon(steps, cell->row, cell->column);
        // The box is mapped from picture to widget pixels, the coordinates showText expects with
        // `this`, and rounded outwards to cover partly touched pixels.
        const QRect box = view_transform()
                              .mapRect(QRectF(polygon[0].x, polygon[1].y, steps.column_step, steps.height))
                              .toAlignedRect();
        QToolTip::showText(help->globalPos(), cell_text(*cell), this, box);
        return true;
    }
    return QWidget::event(event);
}

void LayoutSurface::wheelEvent(QWheelEvent* event) { navigation_.wheel(event); }

void LayoutSurface::mousePressEvent(QMouseEvent* event)
{
    // As in the handlers below, an event the navigation does not use goes to the base class, so
    // Qt's default handling still applies.
    if (!navigation_.press(event))
        QWidget::mousePressEvent(event);
}

void LayoutSurface::mouseMoveEvent(QMouseEvent* event)
{
    if (!navigation_.move(event))
        QWidget::mouseMoveEvent(event);
}

void LayoutSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (!navigation_.release(event))
        QWidget::mouseReleaseEvent(event);
}

void LayoutSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!navigation_.double_click(event))
        QWidget::mouseDoubleClickEvent(event);
}

void LayoutSurface::keyPressEvent(QKeyEvent* event)
{
    if (!navigation_.key(event))
        QWidget::keyPressEvent(event);
}

void LayoutSurface::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("LayoutMenu"));
    QAction* save = menu.addAction(tr("Zapisz obraz jako PNG..."));
    QAction* svg = menu.addAction(tr("Zapisz obraz jako SVG..."));
    QAction* sized = menu.addAction(tr("Zapisz obraz w wybranym rozmiarze..."));
    QAction* whole = menu.addAction(tr("Cała sieć (Home)"));
    whole->setEnabled(navigation_.zoomed());
    // Blocks until the menu closes and returns null when it is dismissed; null equals none of the
    // actions, so nothing happens then.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == save)
        save_picture_as_png();
    else if (chosen == svg)
        save_picture_as_svg();
    else if (chosen == sized)
        save_picture_at_size();
    else if (chosen == whole)
        reset_view();
}

} // namespace rcplan
