#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMargins>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "ui/hex_geometry.h"

namespace rcplan {

// Colours of the layout views.
inline constexpr QRgb reporting_cell_colour = qRgb(0, 0, 255);      // blue
inline constexpr QRgb ordinary_cell_colour = qRgb(0, 255, 255);     // aqua
inline constexpr QRgb layout_window_colour = qRgb(192, 192, 192);   // silver, around the surface
QColor layout_background_colour();  // the tooltip background of the system palette

// Draws `states` (position order, N x N values; 1 draws a reporting cell, any other
// value an ordinary one) as outlined hexagons on `surface`, from the top left, row
// by row. The surface must already hold the background; it is not cleared here.
// Every hexagon is the same shape moved by whole pixels, so the pixels one filled
// and outlined polygon covers are worked out once per network size and then copied
// into the picture cell by cell, in drawing order; the picture is the same as that
// of draw_layout_polygons.
void draw_layout(QImage& surface, std::span<const std::int32_t> states, std::int32_t network_size);

// The same drawing done polygon by polygon with QPainter (black one-pixel pen, the
// cell colour as brush); the reference the fast drawing is checked against.
void draw_layout_polygons(QImage& surface, std::span<const std::int32_t> states, std::int32_t network_size);

// Calls `check` a few times over the second after a window is shown, while the
// window system may still be telling the frame it adds.
void when_frame_may_be_known(QObject* context, const std::function<void()>& check);

// Places a top-level window with its frame at `position`. Before a window is first
// shown the frame is not known and the window system may put the client area there
// instead, so the position is applied again once the frame is known.
class FramePlacement : public QObject {
    Q_OBJECT
public:
    explicit FramePlacement(QWidget& window);
    void place(QPoint position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    QWidget& window_;
    QPoint position_;
    bool placed_ = true;
};

// A retained picture filling its window's client area (Image1). It paints nothing
// but its image, silver outside it.
class LayoutSurface : public QWidget {
    Q_OBJECT
public:
    explicit LayoutSurface(QWidget* parent = nullptr);
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    // A new picture of `size`, filled with the background colour.
    void reset_image(QSize size);
    // Crops or extends (with the background colour) the picture to `size`; an empty
    // picture stays empty.
    void fit_image(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

// A window whose client area is one LayoutSurface and whose outer size, frame
// included, is set by the layout geometry. The frame the window system adds is
// known only once the window is shown, so the client area is fitted again when it
// becomes known or changes.
class LayoutWindow : public QWidget {
    Q_OBJECT
public:
    explicit LayoutWindow(QWidget* parent = nullptr);

    const QImage& surface() const { return Image1->image(); }
    bool auto_size() const { return auto_size_; }

    LayoutSurface* Image1 = nullptr;

protected:
    // The outer size to keep; the client area and the picture follow it.
    void set_outer_size(PixelSize outer);
    // Automatic sizing to the content: the window keeps the size of its picture.
    void set_auto_size(bool on);

    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    void fit_if_frame_changed();

    PixelSize outer_{};
    QMargins fitted_frame_{-1, -1, -1, -1};
    bool auto_size_ = false;
};

// The network view Form4 (caption "Network"). A run draws the layout of every
// generation or step into it. show_layout only stores the latest layout; the
// drawing happens on the window's thread, at most once per screen frame, from the
// latest layout stored, so a fast run is never held up by drawing and intermediate
// layouts are skipped.
class TForm4 : public LayoutWindow {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    // The state the window is created in: hidden, caption "Network", its designed
    // size and position, automatic sizing off, an empty surface, no pending layout.
    // Stands for discarding and re-creating the window at the start of a run.
    void reset_to_design();

    // Sizes the window for N (outer size W x N + H + 10 by S x (N + 1) + H x N + 29),
    // shows it and paints the whole surface with the background colour.
    void size_view_window(std::int32_t network_size);

    // Stores the layout to draw (position order, N x N values) and schedules a
    // drawing. Safe to call from any thread; never waits for drawing.
    void show_layout(std::vector<std::int32_t> layout, std::int32_t network_size);

    void set_caption(const QString& caption);

    // Automatic sizing to the content, switched on at the end of every run: the
    // window shrinks or grows to its picture and keeps that size.
    void enable_auto_size() { set_auto_size(true); }

    // Draws the pending layout now, if any (for tests and the end of a run).
    void draw_pending_now();
    bool has_pending_layout() const;

    std::int64_t drawings() const { return drawings_; }

private:
    void schedule_drawing();
    void draw_latest();

    mutable std::mutex mutex_;
    std::vector<std::int32_t> pending_layout_;  // guarded by mutex_
    std::int32_t pending_size_ = 0;              // guarded by mutex_
    bool pending_ = false;                       // guarded by mutex_
    bool drawing_scheduled_ = false;             // guarded by mutex_

    std::vector<std::int32_t> drawn_layout_;  // window thread only
    QTimer frame_timer_;
    QElapsedTimer since_last_drawing_;
    std::int64_t drawings_ = 0;
    FramePlacement* placement_ = nullptr;
};

} // namespace rcplan
