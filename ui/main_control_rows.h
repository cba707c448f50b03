// The main window's controls as rows of a table: what kind each control is, its
// name, rectangle, text, tooltip and look, and where a label goes; the controls are
// made from the rows by make_control().
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QStringList>

#include <utility>
#include <variant>
#include <vector>

namespace rcplan::control_rows {

// How a control of the table is dressed after it is made.
enum class Look {
    plain,
    white,           // an input the user may edit
    white_disabled,  // the elite size: editable only in elite mode
    highlight_text,  // ComboBox1's own background
    not_applying,    // a tabu search input: disabled, in the menu colour
    disabled,        // a result button, enabled by the first finished run
    navy_on_silver,  // a label that names a state
    red_on_silver,   // the elapsed time
};

// Where a label goes; other controls take their row's rectangle.
enum class Place {
    at,           // the row's position
    field_label,  // left 8 of its frame, level with the control before it
    level,        // the row's x, level with the control before it
    upper_half,   // left 8, its foot at the middle of the control before it
    lower_half,   // left 8, its top at the middle of the control before it
};

using Control = std::variant<QLabel**, QLineEdit**, QComboBox**, QPushButton**, QRadioButton**>;

struct ControlRow {
    Control control;  // where the new control is kept; also its kind
    const char* name;
    QRect where;  // labels: their position only
    QString text;  // caption
    QStringList items;  // a list's items
    Look look = Look::plain;
    Place place = Place::at;
    QString tip;  // an input's tooltip: what it sets and what it accepts; a button's: what it does
};

// A frame and the controls inside it, in the order they are made; a section
// without a frame puts its controls on the window itself.
struct Section {
    QGroupBox** frame;
    const char* name;
    QString title;
    QRect where;
    std::vector<ControlRow> rows;
};

inline ControlRow list(QComboBox** control, const char* name, QRect where, QStringList items, Look look,
                       QString tip)
{
    return {control, name, where, {}, std::move(items), look, Place::at, std::move(tip)};
}

inline ControlRow edit(QLineEdit** control, const char* name, QRect where, QString tip)
{
    return {control, name, where, {}, {}, Look::white, Place::at, std::move(tip)};
}

inline ControlRow label(QLabel** control, const char* name, const QString& text, Place place = Place::field_label,
                        QPoint at = {}, Look look = Look::plain)
{
    return {control, name, QRect(at, QSize()), text, {}, look, place, {}};
}

inline ControlRow button(QPushButton** control, const char* name, const QString& text, QRect where, QString tip,
                         Look look = Look::plain)
{
    return {control, name, where, text, {}, look, Place::at, std::move(tip)};
}

inline ControlRow radio(QRadioButton** control, const char* name, const QString& text, QRect where, QString tip)
{
    return {control, name, where, text, {}, Look::plain, Place::at, std::move(tip)};
}

// Makes one control of a row on `parent`; `before` is the last control that is
// not a label, which a label is placed against.
void make_control(QWidget* parent, const ControlRow& row, QWidget*& before);

} // namespace rcplan::control_rows
