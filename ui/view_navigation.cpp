// Zoom about a point, panning and the return to the whole picture of a layout view,
// and the wheel, drag, double click and key handling that drives them.

#include "ui/view_navigation.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace rcplan {

namespace {

// One wheel notch or one + or - zooms by this much.
constexpr double zoom_step = 1.25;

} // namespace

ViewNavigation::ViewNavigation(QWidget& widget, Actions actions) : widget_(widget), actions_(std::move(actions)) {}

// Keeps the picture point under `at` in place: a picture point p is drawn at (p - origin_) * zoom_
// * fit. With zoom_ 1, fit 2, origin 0 and at.x 100, the fixed point is 50; a factor of 1.25 moves
// the origin to 50 - 100 / 2.5 = 10.
void ViewNavigation::zoom_at(QPointF at, double factor, double largest, double fit, QSizeF picture)
{
    const QPointF fixed = origin_ + at / (zoom_ * fit);
    // Limited before the origin is worked out, so a zoom already at its limit doesn't shift the
    // picture. `largest` must be at least 1.
    zoom_ = std::clamp(zoom_ * factor, 1.0, largest);
    origin_ = fixed - at / (zoom_ * fit);
    clamp(fit, picture);
}

void ViewNavigation::pan_by(QPointF delta, double fit, QSizeF picture)
{
    // The delta is in widget pixels; subtracting it makes the picture follow the pointer.
    origin_ -= delta / (zoom_ * fit);
    clamp(fit, picture);
}

void ViewNavigation::clamp(double fit, QSizeF picture)
{
    if (zoom_ <= 1) {
        zoom_ = 1;
        origin_ = QPointF();
        return;
    }
    const double scale = zoom_ * fit;
    // A picture 400 wide at scale 2.5 in a 600 pixel widget shows 240, so the origin may reach
    // 160. Where everything fits, the limit is 0.
    const double right = std::max(0.0, picture.width() - widget_.width() / scale);
    const double bottom = std::max(0.0, picture.height() - widget_.height() / scale);
    origin_.setX(std::clamp(origin_.x(), 0.0, right));
    origin_.setY(std::clamp(origin_.y(), 0.0, bottom));
}

void ViewNavigation::reset()
{
    zoom_ = 1;
    origin_ = QPointF();
    // Ends a drag in progress, so later moves don't pan.
    drag_from_.reset();
    widget_.unsetCursor();
}

void ViewNavigation::wheel(QWheelEvent* event)
{
    // Qt reports 120 per notch; finer wheels give fractions, and pow makes two half notches equal
    // one whole.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        event->ignore();
        return;
    }
    QToolTip::hideText();
    actions_.zoom_at(event->position(), std::pow(zoom_step, notches));
    event->accept();
}

bool ViewNavigation::press(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || zoom_ <= 1)
        return false;
    drag_from_ = event->position().toPoint();
    widget_.setCursor(Qt::ClosedHandCursor);
    event->accept();
    return true;
}

bool ViewNavigation::move(QMouseEvent* event)
{
    // A move event carries the held buttons in buttons(), not button().
    if (!drag_from_ || !(event->buttons() & Qt::LeftButton))
        return false;
    const QPoint at = event->position().toPoint();
    actions_.pan_by(QPointF(at - *drag_from_));
    // The next delta counts from here, otherwise earlier movement would be added again.
    drag_from_ = at;
    event->accept();
    return true;
}

bool ViewNavigation::release(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !drag_from_)
        return false;
    drag_from_.reset();
    widget_.unsetCursor();
    event->accept();
    return true;
}

bool ViewNavigation::double_click(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    actions_.reset_view();
    event->accept();
    return true;
}

bool ViewNavigation::key(QKeyEvent* event)
{
    const QPointF centre(widget_.width() / 2.0, widget_.height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_0: actions_.reset_view(); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: actions_.zoom_at(centre, zoom_step); break;
    // 1 / 1.25 = 0.8 undoes one plus step, unless a limit cut it short.
    case Qt::Key_Minus: actions_.zoom_at(centre, 1 / zoom_step); break;
    default: return false;
    }
    event->accept();
    return true;
}

} // namespace rcplan
