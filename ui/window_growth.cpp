/*
 * Records each part's geometry when it is added and, whenever the area resizes, places it again
 * from that record plus the room gained, so repeated resizes do not accumulate.
 */
#include "ui/window_growth.h"

#include <QEvent>

namespace rcplan {

WindowGrowth::WindowGrowth(QWidget& area, QSize designed) : QObject(&area), area_(area), designed_(designed)
{
    area_.setMinimumSize(designed_);
    area_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    area_.installEventFilter(this);
}

// Call this while the area has its designed size; in a larger one, a following part would gain the
// extra room twice.
void WindowGrowth::add(QWidget* part, unsigned follow)
{
    parts_.push_back({part, part->geometry(), follow});
    apply();
}

void WindowGrowth::apply()
{
    const int dx = std::max(0, area_.width() - designed_.width());
    const int dy = std::max(0, area_.height() - designed_.height());
    for (const Part& part : parts_) {
        // The QPointer turns null once its widget is deleted.
        if (!part.widget)
            continue;
        QRect r = part.designed;
        if (part.follow & right)
            r.moveLeft(r.left() + dx);
        if (part.follow & bottom)
            r.moveTop(r.top() + dy);
        // With an area designed 800 wide and now 900, a part 200 wide becomes 300.
        if (part.follow & width)
            r.setWidth(r.width() + dx);
        if (part.follow & height)
            r.setHeight(r.height() + dy);
        // A part that sized itself since (a label's new text) keeps its own size.
        if (!(part.follow & (width | height)))
            r.setSize(part.widget->size());
        part.widget->setGeometry(r);
    }
}

bool WindowGrowth::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &area_ && event->type() == QEvent::Resize)
        apply();
    // The resize is only observed here, so the area still receives it.
    return QObject::eventFilter(watched, event);
}

} // namespace rcplan
