// The layout views' drawing and sizing: the hexagon layout drawn into a picture,
// the picture painted at the view's zoom, the windows fitted to the layout geometry
// with their frame, and the network view's drawing at most once per screen frame.
// Exploring the picture is in network_view_explore.cpp.

#include "ui/network_view.h"

#include <QEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace rcplan {

namespace {

// Milliseconds between two drawings: one screen frame.
int frame_interval_ms(const QWidget& widget)
{
    // The interval is cut down to whole milliseconds: 60 Hz gives 16, 144 Hz gives 6. The lower
    // bound of 1 keeps a rate above 1000 Hz from giving 0, and a reported rate below 1 falls back
    // to 16 instead of being divided by.
    const QScreen* screen = widget.screen();
    const double rate = screen ? screen->refreshRate() : 60.0;
    return rate >= 1 ? std::max(1, static_cast<int>(1000.0 / rate)) : 16;
}

// A position past the end of `states` counts as ordinary, so a span that is empty or too short
// still draws a full N x N layout without reading outside it.
bool is_reporting(std::span<const std::int32_t> states, std::size_t p) { return p < states.size() && states[p] == 1; }

// The point array and the drawPolygon call are both fixed at seven points, so HexPolygon must hold
// exactly seven corners.
void draw_polygon(QPainter& painter, const HexPolygon& polygon, QPoint offset)
{
    QPoint points[7];
    for (std::size_t k = 0; k < polygon.size(); ++k)
        points[k] = QPoint(polygon[k].x, polygon[k].y) + offset;
    painter.drawPolygon(points, 7);
}

void set_default_pen(QPainter& painter)
{
    // Without antialiasing each pixel is wholly pen, wholly brush or untouched; make_stamp relies
    // on this when it sorts pixels by colour.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Width 0 makes the pen cosmetic: it stays one pixel wide under the zoom transform in
    // paint_view too.
    painter.setPen(QPen(Qt::black, 0));  // black, one pixel
}

// The pixels one hexagon covers, as horizontal runs relative to the polygon's origin
// (the left end of its row, the top of its row), each either outline or fill.
struct HexStamp {
    // `dy` and `dx` can be negative where the pen goes outside the polygon's origin, so users of a
    // run must clip it.
    struct Run {
        std::int32_t dy;
        std::int32_t dx;
        std::int32_t length;
        bool outline;
    };
    // 0 marks a stamp not made yet; draw_layout turns away sizes of 0 or less, so its first real
    // call on a thread always builds one.
    std::int32_t network_size = 0;
    std::vector<Run> runs;
};

// Draws a single hexagon on a transparent image, then scans the image row by row and records each
// stretch of pixels of the same kind as a run.
HexStamp make_stamp(std::int32_t network_size)
{
    const HexSteps steps = hex_steps(network_size);
    // A margin of two pixels on every side catches whatever the pen puts outside.
    constexpr int margin = 2;
    // The extra pixel is there because a polygon's outline includes both end coordinates. With a
    // column step of 20 and a height of 24 the image is 25 x 29.
    QImage image(steps.column_step + 2 * margin + 1, steps.height + 2 * margin + 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        set_default_pen(painter);
        // Red is only a marker: fill pixels have red 255, the black outline has red 0, and
        // untouched pixels have alpha 0. The real cell colour is put in when the stamp is copied.
        painter.setBrush(QColor(255, 0, 0));
        draw_polygon(painter, hex_polygon(steps, 0, 0), QPoint(margin, margin));
    }
    HexStamp stamp;
    stamp.network_size = network_size;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            if (qAlpha(line[x]) == 0) {
                ++x;
                continue;
            }
            const bool outline = qRed(line[x]) == 0;
            int end = x + 1;
            // A run ends at a transparent pixel, at a change between outline and fill, or at the
            // image edge. A row of one outline pixel, three fill pixels and one outline pixel
            // gives runs of length 1, 3 and 1.
            while (end < image.width() && qAlpha(line[end]) != 0 && (qRed(line[end]) == 0) == outline)
                ++end;
            stamp.runs.push_back({y - margin, x - margin, end - x, outline});
            x = end;
        }
    }
    return stamp;
}

// The frame the window system puts around a top-level window, none before it is
// known. Asked of the platform window each time: a widget's own frame geometry is
// kept from an earlier event and can be out of date.
QMargins frame_margins(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The client size that gives `window` with its frame the outer size `outer`.
QSize client_size_for_outer(const QWidget& window, PixelSize outer)
{
    // With an outer size of 300 x 200 and a frame of 4 left, 4 right, 30 top and 4 bottom, the
    // client area is 292 x 166. It never goes below 1 x 1, however thick the frame.
    const QMargins frame = frame_margins(window);
    return QSize(std::max(1, outer.width - frame.left() - frame.right()),
                 std::max(1, outer.height - frame.top() - frame.bottom()));
}

} // namespace

QColor layout_background_colour() { return QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase); }

void draw_layout(QImage& surface, std::span<const std::int32_t> states, std::int32_t network_size)
{
    if (network_size <= 0 || surface.isNull())
        return;
    // The fast path writes QRgb values straight into memory, which fits only these 32-bit formats;
    // both cell colours and the outline are opaque, so premultiplied and plain alpha store them
    // alike.
    if (surface.format() != QImage::Format_RGB32 && surface.format() != QImage::Format_ARGB32 &&
        surface.format() != QImage::Format_ARGB32_Premultiplied) {
        draw_layout_polygons(surface, states, network_size);
        return;
    }
    // Drawing happens on the window thread; the benchmark and the tests draw on theirs.
    thread_local HexStamp stamp;
    // The stamp depends on the network size alone, so successive layouts of one size share it.
    // Being thread_local, it needs no lock.
    if (stamp.network_size != network_size)
        stamp = make_stamp(network_size);

    const HexSteps steps = hex_steps(network_size);
    const std::int32_t width = surface.width();
    const std::int32_t height = surface.height();
    // Counted in pixels, not bytes, and taken from the image because a scan line may be longer
    // than its visible width.
    const qsizetype stride = surface.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    QRgb* const bits = reinterpret_cast<QRgb*>(surface.bits());
    const QRgb outline_colour = qRgb(0, 0, 0);
    // The order of cells matters: neighbouring hexagons overlap on their borders and the later
    // cell overwrites the earlier, so both drawing functions and the zoomed painting go row by
    // row, left to right.
    for (std::int32_t row = 0; row < network_size; ++row) {
        const std::int32_t y0 = row * steps.row_step;
        const std::int32_t shift = row_shift(steps, row);
        for (std::int32_t column = 0; column < network_size; ++column) {
            const std::size_t p = static_cast<std::size_t>(row) * network_size + column;
            const QRgb fill = is_reporting(states, p) ? reporting_cell_colour : ordinary_cell_colour;
            const std::int32_t x0 = shift + column * steps.column_step;
            for (const HexStamp::Run& run : stamp.runs) {
                const std::int32_t y = y0 + run.dy;
                if (y < 0 || y >= height)
                    continue;
                // The run is clipped to the surface: one starting at -3 with length 5 fills pixels
                // 0 and 1. A run wholly outside gives begin >= end and must be skipped, since
                // std::fill needs an ordered range.
                const std::int32_t begin = std::max(0, x0 + run.dx);
                const std::int32_t end = std::min(width, x0 + run.dx + run.length);
                if (begin >= end)
                    continue;
                std::fill(bits + y * stride + begin, bits + y * stride + end, run.outline ? outline_colour : fill);
            }
        }
    }
}

void draw_layout_polygons(QImage& surface, std::span<const std::int32_t> states, std::int32_t network_size)
{
    if (network_size <= 0 || surface.isNull())
        return;
    const HexSteps steps = hex_steps(network_size);
    QPainter painter(&surface);
    set_default_pen(painter);
    const QBrush reporting{QColor(reporting_cell_colour)};
    const QBrush ordinary{QColor(ordinary_cell_colour)};
    for (std::int32_t row = 0; row < network_size; ++row)
        for (std::int32_t column = 0; column < network_size; ++column) {
            const std::size_t p = static_cast<std::size_t>(row) * network_size + column;
            painter.setBrush(is_reporting(states, p) ? reporting : ordinary);
            draw_polygon(painter, hex_polygon(steps, row, column), QPoint());
        }
}

// `check` can run up to three times and must bear repetition. The timers belong to `context`, so
// none fires after that object is destroyed.
void when_frame_may_be_known(QObject* context, const std::function<void()>& check)
{
    // The window system tells the frame some time after the window is mapped, without
    // an event to the window when the client area stays where it is.
    for (int delay : {50, 250, 1000})
        QTimer::singleShot(delay, context, check);
}

// The window becomes the parent and so deletes this object; the filter lets it see the window's
// show and move events.
FramePlacement::FramePlacement(QWidget& window) : QObject(&window), window_(window)
{
    window.installEventFilter(this);
}

// The position is stored and the flag cleared before the move, because the move event can reach
// eventFilter while move() is still running.
void FramePlacement::place(QPoint position)
{
    position_ = position;
    placed_ = false;
    window_.move(position);
}

// Acts only until the position has been settled once, so later moves by the user are left alone.
// Returning false lets the window handle every event as usual.
bool FramePlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && !placed_) {
        if (event->type() == QEvent::Show)
            when_frame_may_be_known(this, [this] { check(); });
        if (event->type() == QEvent::Show || event->type() == QEvent::Move)
            check();
    }
    return false;
}

void FramePlacement::check()
{
    const QMargins frame = frame_margins(window_);
    // A frame of zero on all sides is taken as not known yet, and the check waits for a later
    // event or timer.
    if (placed_ || !window_.isVisible() || frame.isNull())
        return;
    // Set before the move below, whose own move event would otherwise lead back into this check.
    placed_ = true;
    // geometry() is the client area, so the frame is taken off to get the outer corner: a client
    // area at (104, 130) with 4 left and 30 top stands at (100, 100). move() takes the outer
    // corner.
    if (window_.geometry().topLeft() - QPoint(frame.left(), frame.top()) != position_)
        window_.move(position_);
}

LayoutSurface::LayoutSurface(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the widget before painting, so paint_view must cover every pixel; its
    // first fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // The network view is shown without taking the keyboard; its cells tell what
    // they are even while the main window stays active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

void LayoutSurface::reset_image(QSize size)
{
    // At least 1 x 1, because a QImage of empty size is null and both drawing and fit_image ignore
    // a null picture.
    image_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image_.fill(layout_background_colour());
    states_.clear();
    network_size_ = 0;
    vicinity_known_ = false;
    reset_view();
    update();
}

// Leaves a null image: painting then shows only the window colour, until reset_image makes a
// picture again.
void LayoutSurface::clear_picture()
{
    image_ = QImage();
    states_.clear();
    network_size_ = 0;
    vicinity_known_ = false;
    reset_view();
}

void LayoutSurface::fit_image(QSize size)
{
    if (image_.isNull() || image_.size() == size)
        return;
    QImage fitted(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    fitted.fill(layout_background_colour());
    QPainter painter(&fitted);
    painter.drawImage(0, 0, image_);
    // The painter has to let go of the image before it is moved away.
    painter.end();
    image_ = std::move(fitted);
    clamp_origin();
    update();
}

// Draws over what is there without clearing, which suits a new layout of the same size; another
// network size needs reset_image first. The states are copied, so the caller may reuse its buffer.
void LayoutSurface::draw(std::span<const std::int32_t> states, std::int32_t network_size)
{
    draw_layout(image_, states, network_size);
    states_.assign(states.begin(), states.end());
    network_size_ = network_size;
    vicinity_known_ = false;
    update();
}

void LayoutSurface::set_network(const Network& network, CostModel model)
{
    // Only the weights are read: a running tabu search writes the reporting flags.
    weights_.resize(network.cells().size());
    for (std::size_t p = 0; p < weights_.size(); ++p)
        weights_[p] = Cell{0, network.cells()[p].update_weight, network.cells()[p].call_weight};
    weights_size_ = network.size();
    model_ = model;
    vicinity_known_ = false;
}

// The vicinities are priced with the model, so they are dropped only when it really changes.
void LayoutSurface::set_cost_model(CostModel model)
{
    if (model_ != model)
        vicinity_known_ = false;
    model_ = model;
}

bool LayoutSurface::has_weights_for(std::int32_t network_size) const
{
    return weights_size_ == network_size && !weights_.empty();
}


void LayoutSurface::paint_view(QPainter& painter, QSize area, bool vector) const
{
    painter.fillRect(QRect(QPoint(0, 0), area), QColor(layout_window_colour));
    if (image_.isNull())
        return;
    const QTransform transform = view_transform_for(area);
    if (transform.isIdentity() && !vector) {
        painter.drawImage(0, 0, image_);
        return;
    }
    painter.save();
    painter.setTransform(transform, true);
    const bool have_layout = network_size_ > 0 && states_.size() == static_cast<std::size_t>(network_size_) * network_size_;
    if (!have_layout) {
        painter.drawImage(0, 0, image_);
        painter.restore();
        return;
    }
    // The hexagons drawn afresh at the zoomed scale, in drawing order, only those in sight.
    painter.fillRect(QRect(QPoint(0, 0), image_.size()), layout_background_colour());
    painter.setClipRect(QRect(QPoint(0, 0), image_.size()));
    set_default_pen(painter);
    const QRectF seen = transform.inverted().mapRect(QRectF(QPointF(0, 0), QSizeF(area)));
    const HexSteps steps = hex_steps(network_size_);
    const std::int32_t n = network_size_;
    const auto first_row = std::max(0, static_cast<std::int32_t>(std::floor((seen.top() - steps.height) / steps.row_step)));
    const auto last_row = std::min(n - 1, static_cast<std::int32_t>(std::floor(seen.bottom() / steps.row_step)));
    const QBrush reporting{QColor(reporting_cell_colour)};
    const QBrush ordinary{QColor(ordinary_cell_colour)};
    for (std::int32_t row = first_row; row <= last_row; ++row) {
        const double shift = row_shift(steps, row);
        const auto first = std::max(0, static_cast<std::int32_t>(std::floor((seen.left() - shift) / steps.column_step)) - 1);
        const auto last = std::min(n - 1, static_cast<std::int32_t>(std::floor((seen.right() - shift) / steps.column_step)));
        for (std::int32_t column = first; column <= last; ++column) {
            const std::size_t p = static_cast<std::size_t>(row) * n + column;
            painter.setBrush(states_[p] == 1 ? reporting : ordinary);
            draw_polygon(painter, hex_polygon(steps, row, column), QPoint());
        }
    }
    painter.restore();
}

void LayoutSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_view(painter);
}

LayoutWindow::LayoutWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAutoFillBackground(true);
    // Tips are asked of the window: see LayoutSurface.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    Image1 = new LayoutSurface(this);
    Image1->setObjectName(QStringLiteral("Image1"));
}

void LayoutWindow::set_outer_size(PixelSize outer)
{
    outer_ = outer;
    fit();
}

void LayoutWindow::set_auto_size(bool on)
{
    auto_size_ = on;
    fit();
    // A window manager may frame a window of fixed size differently.
    if (isVisible())
        when_frame_may_be_known(this, [this] { fit_if_frame_changed(); });
}

void LayoutWindow::fit()
{
    fitted_frame_ = frame_margins(*this);
    const QSize client = client_size_for_outer(*this, outer_);
    // Its picture's size, at least; the size the user gave it where that is larger.
    asked_size_ = user_size_ ? client.expandedTo(*user_size_) : client;
    setMinimumSize(auto_size_ ? client : QSize(0, 0));
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(asked_size_);
    Image1->setGeometry(0, 0, width(), height());
    Image1->fit_image(client);
}

QSize LayoutWindow::picture_size() const { return client_size_for_outer(*this, outer_); }

void LayoutWindow::fit_if_frame_changed()
{
    if (frame_margins(*this) != fitted_frame_)
        fit();
}

void LayoutWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fit_if_frame_changed();
    when_frame_may_be_known(this, [this] { fit_if_frame_changed(); });
}

void LayoutWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    fit_if_frame_changed();
}

void LayoutWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A size the window system gives on its own, other than the one asked for, is the user's.
    if (event->spontaneous() && event->size() != asked_size_)
        user_size_ = event->size();
    Image1->setGeometry(0, 0, width(), height());
}

TForm4::TForm4(QWidget* parent) : LayoutWindow(parent)
{
    setObjectName(QStringLiteral("Form4"));
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(layout_window_colour));
    setPalette(silver);
    frame_timer_.setSingleShot(true);
    connect(&frame_timer_, &QTimer::timeout, this, &TForm4::draw_latest);
    // Must exist before reset_to_design, which places the window through it. The window owns it as
    // its child.
    placement_ = new FramePlacement(*this);
    reset_to_design();
}

void TForm4::reset_to_design()
{
    {
        std::lock_guard lock(mutex_);
        pending_ = false;
        pending_layout_.clear();
        pending_size_ = 0;
        drawing_scheduled_ = false;  // a call still queued finds nothing to draw
    }
    frame_timer_.stop();
    setWindowTitle(tr("Network"));
    Image1->clear_picture();
    // A window the user moved is shown where it was put.
    const QPoint designed(network_view_designed_position.x, network_view_designed_position.y);
    if (isVisible() && placement_->placed() && frameGeometry().topLeft() != designed &&
        frameGeometry().topLeft() != kept_place_.value_or(designed))
        kept_place_ = frameGeometry().topLeft();
    hide();
    set_auto_size(false);
    set_outer_size(network_view_designed_size);
    placement_->place(kept_place_.value_or(designed));
}

void TForm4::size_view_window(std::int32_t network_size)
{
    show();
    set_outer_size(view_window_outer_size(network_size));
    Image1->reset_image(picture_size());
}

void TForm4::show_layout(std::vector<std::int32_t> layout, std::int32_t network_size)
{
    {
        std::lock_guard lock(mutex_);
        pending_layout_ = std::move(layout);
        pending_size_ = network_size;
        pending_ = true;
        // A drawing already on its way will pick up the layout just stored. Three layouts stored
        // before the window thread gets there cause one call, which draws the third.
        if (drawing_scheduled_)
            return;
        drawing_scheduled_ = true;
    }
    // Queued, so the drawing runs on the window's thread whichever thread calls, and the caller
    // returns at once.
    QMetaObject::invokeMethod(this, &TForm4::schedule_drawing, Qt::QueuedConnection);
}

// With an interval of 16 ms and the last drawing 5 ms ago, the timer is set to 11 ms. The first
// drawing has nothing to wait for. While the timer runs drawing_scheduled_ stays true, so
// show_layout queues no further calls.
void TForm4::schedule_drawing()
{
    const int interval = frame_interval_ms(*this);
    if (!since_last_drawing_.isValid() || since_last_drawing_.elapsed() >= interval)
        draw_latest();
    else if (!frame_timer_.isActive())
        frame_timer_.start(interval - static_cast<int>(since_last_drawing_.elapsed()));
}

void TForm4::draw_latest()
{
    std::int32_t size = 0;
    {
        std::lock_guard lock(mutex_);
        // Cleared even when nothing is pending; left set, it would keep show_layout from ever
        // scheduling again.
        drawing_scheduled_ = false;
        if (!pending_)
            return;
        pending_ = false;
        // Swapping keeps the time under the lock short whatever the layout's size. The old layout
        // left in pending_layout_ is not drawn again, since pending_ is false.
        std::swap(drawn_layout_, pending_layout_);
        size = pending_size_;
    }
    // Done outside the lock, so a run storing its next layout does not wait for the drawing.
    Image1->draw(drawn_layout_, size);
    since_last_drawing_.restart();
    ++drawings_;
}

// Call on the window thread, which owns the timer and the picture. A call still queued by
// show_layout does no harm: it finds nothing pending.
void TForm4::draw_pending_now()
{
    frame_timer_.stop();
    draw_latest();
}

bool TForm4::has_pending_layout() const
{
    std::lock_guard lock(mutex_);
    return pending_;
}

void TForm4::set_caption(const QString& caption) { setWindowTitle(caption); }

} // namespace rcplan
