#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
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
// value an ordinary one) as outlined hexagons on `surface`, from the top left. The
// surface must already hold the background; it is not cleared here.
void draw_layout(QImage& surface, std::span<const std::int32_t> states, std::int32_t network_size);

// The client size that gives `window`, with the frame the window system adds
// (known once it has been shown, none before), the outer size `outer`.
QSize client_size_for_outer(const QWidget& window, PixelSize outer);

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

// The network view Form4 (caption "Network"). A run draws the layout of every
// generation or step into it. show_layout only stores the latest layout; the
// drawing happens on the window's thread, at most once per screen frame, from the
// latest layout stored, so a fast run is never held up by drawing and intermediate
// layouts are skipped.
class TForm4 : public QWidget {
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
    void enable_auto_size();
    bool auto_size() const { return auto_size_; }

    // Draws the pending layout now, if any (for tests and the end of a run).
    void draw_pending_now();
    bool has_pending_layout() const;

    const QImage& surface() const { return Image1->image(); }
    std::int64_t drawings() const { return drawings_; }

    LayoutSurface* Image1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void schedule_drawing();
    void draw_latest();
    void fit_to_picture();
    // Resizes the client area so that the window with its frame has `outer` size.
    void resize_outer(PixelSize outer);

    mutable std::mutex mutex_;
    std::vector<std::int32_t> pending_layout_;  // guarded by mutex_
    std::int32_t pending_size_ = 0;              // guarded by mutex_
    bool pending_ = false;                       // guarded by mutex_
    bool drawing_scheduled_ = false;             // guarded by mutex_

    std::vector<std::int32_t> drawn_layout_;  // window thread only
    QTimer frame_timer_;
    QElapsedTimer since_last_drawing_;
    std::int64_t drawings_ = 0;
    bool auto_size_ = false;
};

} // namespace rcplan
