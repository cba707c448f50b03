#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMargins>
#include <QPointF>
#include <QTimer>
#include <QTransform>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "core/cost/cost_model.h"
#include "core/network.h"
#include "ui/hex_geometry.h"
#include "ui/view_navigation.h"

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
    // The window was put somewhere else (where it was last): the position is not applied again.
    void cancel() { placed_ = true; }
    bool placed() const { return placed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    QWidget& window_;
    QPoint position_;
    bool placed_ = true;
};

class Dialogs;

// A retained picture filling its window's client area (Image1). It paints nothing
// but its image, silver outside it. The layout drawn last is kept, so the picture
// can be explored: pointing at a cell shows its row, column, reporting flag,
// weights and vicinity; the wheel zooms about the pointer (the hexagons are then
// drawn afresh at the larger scale), dragging pans, a double click, Home or 0
// return to the whole picture; the context menu saves what is shown as PNG.
class LayoutSurface : public QWidget {
    Q_OBJECT
public:
    explicit LayoutSurface(QWidget* parent = nullptr);
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    // A new picture of `size`, filled with the background colour; the kept layout
    // is forgotten and the whole picture shown.
    void reset_image(QSize size);
    // No picture, no kept layout, the whole view.
    void clear_picture();
    // Crops or extends (with the background colour) the picture to `size`; an empty
    // picture stays empty.
    void fit_image(QSize size);

    // Draws `states` (position order, N x N) into the picture with draw_layout and
    // keeps them for pointing and zooming.
    void draw(std::span<const std::int32_t> states, std::int32_t network_size);
    std::int32_t network_size() const { return network_size_; }

    // The weights shown for each cell and the model its vicinity is priced with;
    // taken from a network of the drawn size (reporting flags are not used).
    void set_network(const Network& network, CostModel model);
    void set_cost_model(CostModel model);
    CostModel cost_model() const { return model_; }
    bool has_weights_for(std::int32_t network_size) const;

    // What the view shows: picture pixel p appears at view_transform().map(p). A
    // window grown past its picture shows it enlarged to fit (fit_scale), zoomed on top.
    double zoom() const { return navigation_.zoom(); }
    double fit_scale() const { return fit_scale_for(size()); }
    QPointF origin() const { return navigation_.origin(); }
    QTransform view_transform() const;
    // Zooms by `factor` keeping the picture point under `at` (widget pixels) in place.
    void zoom_at(QPointF at, double factor);
    // Moves the picture by `delta` widget pixels.
    void pan_by(QPointF delta);
    // The whole picture, unzoomed.
    void reset_view();
    double largest_zoom() const;

    // The cell under widget pixel `at`, found with the hexagon geometry.
    std::optional<HexCell> cell_at(QPoint at) const;
    // The text pointing at `cell` shows.
    QString cell_text(HexCell cell);

    // What is shown, as a picture of the widget's size, or of `size` (the view
    // scaled to it).
    QImage shown_picture() const;
    QImage shown_picture(QSize size) const;
    bool save_svg(const QString& file) const;
    // Asks for a file and saves shown_picture() there as PNG, as SVG, or at a size
    // asked first; a failure is reported through the dialogs. Returns the file
    // written, or empty.
    QString save_picture_as_png();
    QString save_picture_as_svg();
    QString save_picture_at_size();

    // The dialogs a save asks through; without any, real ones are shown.
    void set_dialogs(Dialogs* dialogs) { dialogs_ = dialogs; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void paint_view(QPainter& painter) const { paint_view(painter, size()); }
    // `vector`: the hexagons drawn as shapes even where the picture would do (SVG).
    void paint_view(QPainter& painter, QSize area, bool vector = false) const;
    double fit_scale_for(QSize area) const;
    QTransform view_transform_for(QSize area) const;
    void clamp_origin();
    const std::vector<std::int32_t>& vicinities();

    QImage image_;
    std::vector<std::int32_t> states_;
    std::int32_t network_size_ = 0;
    std::vector<Cell> weights_;  // position order; empty when unknown
    std::int32_t weights_size_ = 0;
    CostModel model_ = CostModel::rcplan;
    std::vector<std::int32_t> vicinity_;
    bool vicinity_known_ = false;
    // Zoom and origin, and the wheel, drag and key handling, through this view's own
    // zoom_at, pan_by and reset_view.
    ViewNavigation navigation_{*this,
                               {[this](QPointF at, double factor) { zoom_at(at, factor); },
                                [this](QPointF delta) { pan_by(delta); }, [this] { reset_view(); }}};
    Dialogs* dialogs_ = nullptr;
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
    // The picture's size for the outer size set: the client area the window has
    // unless the user made it larger.
    QSize picture_size() const;
    // The size the user gave the window, which a new picture keeps where it is larger.
    std::optional<QSize> user_size_;
    QSize asked_size_;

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

    // Where the user last put the window (its frame's top left); the next runs show
    // it there instead of at its designed place.
    std::optional<QPoint> kept_place() const { return kept_place_; }
    void keep_place(QPoint place) { kept_place_ = place; }
    void forget_place() { kept_place_.reset(); }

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
    std::optional<QPoint> kept_place_;
};

} // namespace rcplan
