#pragma once

#include <QPoint>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace rcplan {

// The zoom and pan of a picture shown in a widget, and the wheel, mouse and key
// handling that drives them, as the layout views share it: picture point p appears
// at (p - origin) x zoom x fit, where fit is the widget's own scale of the whole
// picture; the wheel zooms about the pointer, dragging pans a zoomed picture, a
// double click, Home or 0 return to the whole picture, + and - zoom about the
// centre. The widget keeps what differs: what it shows, how far it may zoom and
// what it redraws; the handlers call back into the widget's own zoom_at, pan_by
// and reset_view so that those stay the one way the view changes.
class ViewNavigation {
public:
    struct Actions {
        std::function<void(QPointF at, double factor)> zoom_at;
        std::function<void(QPointF delta)> pan_by;
        std::function<void()> reset_view;
    };

    ViewNavigation(QWidget& widget, Actions actions);

    double zoom() const { return zoom_; }
    QPointF origin() const { return origin_; }
    bool zoomed() const { return zoom_ > 1; }

    // Zooms by `factor` (bounded to 1 .. largest) keeping the picture point under
    // `at` (widget pixels) in place, then keeps the picture in sight.
    void zoom_at(QPointF at, double factor, double largest, double fit, QSizeF picture);
    // Moves the picture by `delta` widget pixels, keeping it in sight.
    void pan_by(QPointF delta, double fit, QSizeF picture);
    // Keeps the widget within the picture of size `picture`; unzoomed is the whole picture.
    void clamp(double fit, QSizeF picture);
    // The whole picture, unzoomed, with any drag dropped.
    void reset();

    // The event handlers; each but the wheel's says whether the event was the view's.
    void wheel(QWheelEvent* event);
    bool press(QMouseEvent* event);
    bool move(QMouseEvent* event);
    bool release(QMouseEvent* event);
    bool double_click(QMouseEvent* event);
    bool key(QKeyEvent* event);

private:
    QWidget& widget_;
    Actions actions_;
    double zoom_ = 1;
    QPointF origin_;  // picture point at the widget's top left
    std::optional<QPoint> drag_from_;
};

} // namespace rcplan
