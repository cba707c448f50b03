/*
 * Shows a trace store as a scrolling text pane. A 33 ms timer calls refresh, which compares the
 * store's generation and line count with those last shown and, on a change, resets the scroll
 * ranges and asks for a repaint. Painting then fetches just the rows in sight, counted from the
 * vertical scroll value, which is a line index. In follow mode the bar is moved to its end as
 * lines arrive, and adjusting_ keeps such moves from being taken for the user's own.
 */
#include "ui/trace_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace rcplan {

namespace {

QFont trace_font(const QFont& base)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF());
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

constexpr int text_margin = 3;

} // namespace

TraceView::TraceView(TraceStore& store, QWidget* parent) : QAbstractScrollArea(parent), store_(store)
{
    setFont(trace_font(font()));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // Qt does not erase an opaque viewport before painting, so paintEvent must fill all of it or
    // old pixels would stay.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TraceView::user_scrolled);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    poll_timer_.setInterval(33);
    connect(&poll_timer_, &QTimer::timeout, this, &TraceView::refresh);
    poll_timer_.start();
}

int TraceView::line_height() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

int TraceView::visible_line_count() const
{
    // Counts whole lines: a height of 100 with lines of 15 gives 6.
    return std::max(1, viewport()->height() / line_height());
}

std::uint64_t TraceView::first_visible_line() const
{
    return static_cast<std::uint64_t>(std::max(0, verticalScrollBar()->value()));
}

void TraceView::refresh()
{
    const std::uint64_t generation = store_.generation();
    const std::uint64_t count = store_.line_count();
    if (generation == shown_generation_ && count == shown_lines_)
        return;
    if (generation != shown_generation_) {
        shown_generation_ = generation;
        // A new generation resumes following even if the user had scrolled up before it.
        follow_ = true;
    }
    shown_lines_ = count;
    update_scroll_bars();
    viewport()->update();
}

void TraceView::update_scroll_bars()
{
    // setRange and setValue can emit valueChanged, which runs user_scrolled at once; the flag
    // keeps follow_ unchanged meanwhile.
    adjusting_ = true;
    const std::uint64_t count = store_.line_count();
    const std::uint64_t page = static_cast<std::uint64_t>(visible_line_count());
    // With 100 lines and 30 in sight the maximum is 70, so the last page ends on the last line.
    // The comparison comes first because the unsigned subtraction would wrap for a trace shorter
    // than a page.
    const std::uint64_t maximum = count > page ? count - page : 0;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::min<std::uint64_t>(maximum, INT_MAX)));
    vertical->setPageStep(static_cast<int>(page));
    if (follow_)
        vertical->setValue(vertical->maximum());

    const int char_width = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    // The cap leaves room to add the margins below without overflowing an int.
    const std::uint64_t text_width =
        std::min<std::uint64_t>(store_.longest_line() * static_cast<std::uint64_t>(char_width), INT_MAX / 2);
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = static_cast<int>(text_width) + 2 * text_margin;
    horizontal->setRange(0, std::max(0, width - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(char_width * 4);
    adjusting_ = false;
}

void TraceView::user_scrolled(int value)
{
    if (!adjusting_)
        follow_ = value >= verticalScrollBar()->maximum();
    viewport()->update();
}

void TraceView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.setFont(font());
    const QFontMetrics metrics = fontMetrics();
    const int height = line_height();
    const int rows = viewport()->height() / height + 1;
    const std::vector<std::string> lines = store_.lines(first_visible_line(), static_cast<std::uint64_t>(rows));
    const int char_width = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    const int shift = horizontalScrollBar()->value();
    // Only the characters in sight are laid out: a layout text of 10,000 digits
    // costs no more than a short line.
    const int first_char = std::max(0, (shift - text_margin) / char_width);
    // With a shift of 87 and characters 8 wide, first_char is 84 / 8 = 10 and the text starts at 3
    // - 87 + 80 = -4, half a character off the left edge. The two extra characters cover those cut
    // at either side.
    const int chars_in_sight = viewport()->width() / char_width + 2;
    int y = metrics.ascent();
    for (const std::string& line : lines) {
        QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        if (first_char < text.size()) {
            text = text.mid(first_char, chars_in_sight);
            painter.drawText(text_margin - shift + first_char * char_width, y, text);
        }
        y += height;
    }
}

void TraceView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The page size depends on the height, and refresh would miss a resize because it looks only
    // at the store's counters.
    update_scroll_bars();
}

QString TraceView::visible_text() const
{
    // Leaves out a line cut by the bottom edge, but takes each line at full length, whatever the
    // horizontal scroll.
    const std::vector<std::string> lines =
        store_.lines(first_visible_line(), static_cast<std::uint64_t>(visible_line_count()));
    QStringList texts;
    for (const std::string& line : lines)
        texts << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    return texts.join(QLatin1Char('\n'));
}

void TraceView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* save = menu.addAction(tr("Zapisz ślad do pliku tekstowego..."));
    save->setEnabled(save_enabled_ && store_.line_count() > 0);
    QAction* copy = menu.addAction(tr("Kopiuj widoczne wiersze"));
    copy->setEnabled(store_.line_count() > 0);
    // The timer keeps running while the menu is open, so the copy takes the lines in sight once
    // the choice is made. A dismissed menu returns null and matches neither action.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == save)
        emit save_requested();
    else if (chosen == copy)
        QApplication::clipboard()->setText(visible_text());
}

void TraceView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* vertical = verticalScrollBar();
    if (event->key() == Qt::Key_Home) {
        // The change reaches user_scrolled, so Home stops following unless all lines fit, and End
        // resumes it.
        vertical->setValue(0);
        return;
    }
    if (event->key() == Qt::Key_End) {
        vertical->setValue(vertical->maximum());
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(visible_text());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace rcplan
