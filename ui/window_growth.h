#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

namespace rcplan {

// Lets a window whose controls stand at fixed places grow: the size it is laid out
// at stays its smallest, and the room it gains goes to the parts added here, each
// growing or moving with the edges it follows. Parts not added keep their places.
class WindowGrowth : public QObject {
    Q_OBJECT
public:
    enum Follow : unsigned {
        width = 1,   // grows with the window's width
        height = 2,  // grows with its height
        right = 4,   // moves with its right edge
        bottom = 8,  // moves with its bottom edge
    };

    // `area` is laid out at `designed`, which becomes its minimum size.
    WindowGrowth(QWidget& area, QSize designed);
    // Adds `part` (a child of the area) as it stands now.
    void add(QWidget* part, unsigned follow);
    // Places the parts for the area's present size.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Part {
        QPointer<QWidget> widget;
        QRect designed;
        unsigned follow;
    };
    QWidget& area_;
    QSize designed_;
    std::vector<Part> parts_;
};

} // namespace rcplan
