/*
 * Builds and styles the Qt controls of a window laid out at fixed pixel positions. The make
 * functions create a control under a parent, which then owns it, and give it an object name by
 * which it can be found later. Colours go through the palette, so the look of an input and its
 * enabled state are set together in set_applies. ElidedLabel keeps its full text and works out the
 * cut form from its present width whenever it paints or is asked for a tooltip.
 */
#include "ui/widget_factories.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolTip>

namespace rcplan {

QString to_qstring(std::string_view text)
{
    // The length is passed because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string to_std(const QString& text)
{
    return text.toStdString();
}

QColor control_colour(const QWidget* control)
{
    // Reads the Active group whatever state the control is in; set_colour writes one colour to all
    // three groups, so this returns it for a disabled control too.
    return control->palette().color(QPalette::Active, QPalette::Base);
}

void set_colour(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, colour);
        palette.setColor(group, QPalette::Button, colour);
    }
    control->setPalette(palette);
}

void set_applies(QWidget* control, bool applies)
{
    control->setEnabled(applies);
    set_colour(control, applies ? colours::white : colours::menu);
}

void set_text_look(QLabel* label, const QColor& text, const QColor& background, bool bold)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text);
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        // Without auto-fill a label does not paint its Window colour.
        label->setAutoFillBackground(true);
    }
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

QLabel* make_label(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLabel* make_field_label(QWidget* parent, const char* name, const QString& text, const QWidget* control)
{
    auto* label = make_label(parent, name, text, 8, 0);
    // The control must already have its geometry, in the same parent. With the control at x 120
    // the room is 112, so a label 150 wide is wrapped to 112 and takes the height that needs.
    // Centring may put it above the control's top: a label 32 high beside a control at y 40 and 24
    // high lands at 40 - 4 = 36.
    const int room = control->x() - 8;
    if (label->width() > room) {
        label->setWordWrap(true);
        label->setFixedWidth(room);
        label->setFixedHeight(label->heightForWidth(room));
    }
    label->move(8, control->y() + (control->height() - label->height()) / 2);
    return label;
}

QComboBox* make_list(QWidget* parent, const char* name, const QStringList& items, int x, int y, int w, int h)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    for (const QString& item : items)
        list->addItem(item, item);
    // Adding the first item to an empty combo box selects it, so the choice is cleared after the
    // loop.
    list->setCurrentIndex(-1);
    list->setGeometry(x, y, w, h);
    list->setMaxVisibleItems(12);
    return list;
}

namespace {

// The application's style with a drop-down button of `arrow` pixels and the text
// starting right at the frame.
class CompactListStyle : public QProxyStyle {
public:
    static constexpr int arrow = 14;
    static constexpr int frame = 2;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        if (control != CC_ComboBox)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const QRect r = option->rect;
        switch (part) {
        case SC_ComboBoxArrow:
            // QRect::right() is the last pixel inside, hence the + 1. For a list 100 wide at x 0
            // the arrow covers 86 to 99 and the text 2 to 83. visualRect mirrors both for
            // right-to-left layouts.
            return visualRect(option->direction, r, QRect(r.right() - arrow + 1, r.top(), arrow, r.height()));
        case SC_ComboBoxEditField:
            return visualRect(option->direction, r,
                              QRect(r.left() + frame, r.top() + frame, r.width() - arrow - 2 * frame,
                                    r.height() - 2 * frame));
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }
};

} // namespace

void make_compact(QComboBox* list)
{
    auto* style = new CompactListStyle;
    // setStyle does not take ownership, so the list is made the parent and deletes the style with
    // itself.
    style->setParent(list);
    list->setStyle(style);
}

QString item_value(const QComboBox* list)
{
    return list->currentIndex() < 0 ? QString() : list->currentData().toString();
}

QLineEdit* make_edit(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x, y, w, h);
    return edit;
}

QPushButton* make_button(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, w, h);
    // In a dialog, an auto-default button could be pressed by Enter from another field.
    button->setAutoDefault(false);
    return button;
}

QGroupBox* make_frame(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(x, y, w, h);
    return frame;
}

QRect ElidedLabel::text_room() const
{
    // Shared by shown_text and paintEvent, so the text is cut to the same width it is drawn in.
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

QString ElidedLabel::shown_text() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, text_room().width());
}

QSize ElidedLabel::sizeHint() const
{
    // As tall as the label, as narrow as its cut form: the room decides the width.
    return QSize(minimumSizeHint().width(), QLabel::sizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins frame = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(QChar(0x2026)) + frame.left() + frame.right() + 2 * margin(),
                 QLabel::minimumSizeHint().height());
}

bool ElidedLabel::event(QEvent* event)
{
    // A tooltip set on the label takes precedence and goes to QLabel. Otherwise the full text
    // appears only if it was cut, and the event ends here either way.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (shown_text() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, text_room(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown_text(), foregroundRole());
}

QStringList numbers(int from, int to, int step)
{
    QStringList items;
    // The end is included only when a step lands on it: 1 to 10 by 4 gives 1, 5, 9, and 3 to 1 by
    // -1 gives 3, 2, 1. A start already past the end gives an empty list. The step must not be 0,
    // which would never move n.
    for (int n = from; step > 0 ? n <= to : n >= to; n += step)
        items << QString::number(n);
    return items;
}

} // namespace rcplan
