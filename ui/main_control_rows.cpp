// The main window's controls made from their rows: each made as its kind, dressed
// in its look, given its tooltip, and a label placed against the control before it.
#include "ui/main_control_rows.h"

#include <type_traits>

#include "ui/main_window.h"
#include "ui/widget_factories.h"

namespace rcplan::control_rows {

namespace {

// Turns one table row into a live widget. make_control picks the widget class from the pointer
// type held in the row, writes the new widget through that pointer, then lets dress colour or
// disable it and place_label position it if it is a label. The caller carries `before` from row to
// row, so a label's row has to follow the control it describes. The two silver looks work on the
// QLabel cast and are meant for label rows only.
void dress(QWidget* control, Look look)
{
    auto* label = qobject_cast<QLabel*>(control);
    switch (look) {
    case Look::plain:
        break;
    case Look::white:
        set_colour(control, colours::white);
        break;
    case Look::white_disabled:
        set_colour(control, colours::white);
        control->setEnabled(false);
        break;
    case Look::highlight_text:
        set_colour(control, colours::highlight_text);
        break;
    case Look::not_applying:
        set_applies(control, false);
        break;
    case Look::disabled:
        control->setEnabled(false);
        break;
    case Look::navy_on_silver:
        set_text_look(label, colours::navy, colours::silver, true);
        break;
    case Look::red_on_silver:
        set_text_look(label, colours::red, colours::silver, true);
        break;
    }
}

void place_label(QLabel* label, const ControlRow& row, const QWidget* before)
{
    switch (row.place) {
    case Place::at:
        break;
    case Place::field_label: {
        // The room runs from x 8 to the control's left edge: a control at x 120 leaves 112 pixels.
        // A wider caption is wrapped, and its height fixed first, because the centring below uses
        // it.
        const int room = before->x() - 8;
        if (label->width() > room) {
            label->setWordWrap(true);
            label->setFixedWidth(room);
            label->setFixedHeight(label->heightForWidth(room));
        }
        label->move(8, before->y() + (before->height() - label->height()) / 2);
        break;
    }
    case Place::level:
        label->move(row.where.x(), before->y() + (before->height() - label->height()) / 2);
        break;
    case Place::upper_half:
        // For a control at y 216 and 21 high, a label 13 high goes to 216 + 10 - 13 + 1 = 214, and
        // a lower_half label to 226, so the pair reads as one caption of two lines.
        label->move(8, before->y() + before->height() / 2 - label->height() + 1);
        break;
    case Place::lower_half:
        label->move(8, before->y() + before->height() / 2);
        break;
    }
}

} // namespace

void make_control(QWidget* parent, const ControlRow& row, QWidget*& before)
{
    const QRect& r = row.where;
    QWidget* made = std::visit(
        [&](auto** target) -> QWidget* {
            using T = std::remove_pointer_t<std::remove_pointer_t<decltype(target)>>;
            if constexpr (std::is_same_v<T, QLabel>) {
                *target = make_label(parent, row.name, row.text, r.x(), r.y());
            } else if constexpr (std::is_same_v<T, QLineEdit>) {
                *target = make_edit(parent, row.name, r.x(), r.y(), r.width(), r.height());
            } else if constexpr (std::is_same_v<T, QComboBox>) {
                *target = make_list(parent, row.name, row.items, r.x(), r.y(), r.width(), r.height());
                // Each item keeps its own text as its value; the list shows it translated.
                for (int i = 0; i < (*target)->count(); ++i)
                    (*target)->setItemText(i, TForm1::tr(row.items[i].toUtf8().constData()));
            } else if constexpr (std::is_same_v<T, QPushButton>) {
                *target = make_button(parent, row.name, row.text, r.x(), r.y(), r.width(), r.height());
            } else {
                *target = new T(row.text, parent);
                (*target)->setObjectName(QString::fromLatin1(row.name));
                (*target)->setGeometry(r);
            }
            return *target;
        },
        row.control);
    dress(made, row.look);
    if (!row.tip.isEmpty())
        made->setToolTip(row.tip);
    // A label is resized before it is placed, since placing uses its width and height. Labels
    // leave `before` alone, so two in a row can stand against the same control.
    if (auto* text = qobject_cast<QLabel*>(made)) {
        if (row.look != Look::plain)
            text->adjustSize();  // bold text is wider
        if (row.place != Place::at)
            place_label(text, row, before);
    } else {
        before = made;
    }
}

} // namespace rcplan::control_rows
