#pragma once

#include <QAbstractScrollArea>
#include <QTimer>

#include <cstdint>

#include "experiment/trace_store.h"

namespace rcplan {

// The trace pane Memo1: shows a TraceStore, laying out and painting only the lines
// in sight, so its cost does not grow with the trace. It polls the store about 30
// times a second; while the view stands at the last line it follows new lines.
// Its context menu offers saving the trace (the signal save_requested) and copying
// the lines in sight.
class TraceView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TraceView(TraceStore& store, QWidget* parent = nullptr);

    TraceStore& store() { return store_; }
    // Brings the view up to date with the store now (the timer does it otherwise).
    void refresh();
    std::uint64_t first_visible_line() const;
    int visible_line_count() const;
    bool following() const { return follow_; }
    int line_height() const;
    // The text of the lines in sight, joined by line feeds.
    QString visible_text() const;
    void set_save_enabled(bool enabled) { save_enabled_ = enabled; }

signals:
    void save_requested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void update_scroll_bars();
    void user_scrolled(int value);

    TraceStore& store_;
    QTimer poll_timer_;
    std::uint64_t shown_lines_ = 0;
    std::uint64_t shown_generation_ = 0;
    bool follow_ = true;
    bool adjusting_ = false;
    bool save_enabled_ = true;
};

} // namespace rcplan
