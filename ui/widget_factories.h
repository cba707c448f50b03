#pragma once

#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

namespace rcplan {

// The colours of the main window, fixed values of the classic desktop palette.
namespace colours {
inline const QColor window{212, 208, 200};      // clInactiveBorder, the form
inline const QColor menu{240, 240, 240};        // clMenu: an input that does not apply
inline const QColor white{255, 255, 255};       // clWhite: an input the user may edit
inline const QColor highlight_text{255, 255, 255};  // clHighlightText, ComboBox1 at start
inline const QColor info_background{255, 255, 225};  // clInfoBk, the trace pane
inline const QColor silver{192, 192, 192};
inline const QColor navy{0, 0, 128};
inline const QColor red{255, 0, 0};
inline const QColor bad_input{255, 214, 214};  // a typed value the field does not take
}  // namespace colours

QString to_qstring(std::string_view text);
std::string to_std(const QString& text);

// The background colour an input shows (its base and button colour).
QColor control_colour(const QWidget* control);
// Sets that colour, in every state of the control.
void set_colour(QWidget* control, const QColor& colour);
// Enabled and white, or disabled in the menu colour: how an input shows whether it
// applies to the method in force.
void set_applies(QWidget* control, bool applies);
// A label's text colour, its background (none when invalid) and weight.
void set_text_look(QLabel* label, const QColor& text, const QColor& background, bool bold);

// Controls of the window design: each named, placed at its position and sized.
QLabel* make_label(QWidget* parent, const char* name, const QString& text, int x, int y);
// A label at left 8 of its frame, level with its control; one that does not fit
// before the control wraps onto two lines.
QLabel* make_field_label(QWidget* parent, const char* name, const QString& text, const QWidget* control);
// A pick-only list with no item chosen.
// A list whose items keep their texts as their values (Qt::UserRole), so that a
// translated item still gives the value a run reads.
QComboBox* make_list(QWidget* parent, const char* name, const QStringList& items, int x, int y, int w, int h);
// Gives a list a narrower drop-down button and text margin, so that an item a
// little wider than the designed width is shown whole.
void make_compact(QComboBox* list);
// The chosen item's value; empty when nothing is chosen.
QString item_value(const QComboBox* list);
QLineEdit* make_edit(QWidget* parent, const char* name, int x, int y, int w, int h);
QPushButton* make_button(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h);
QGroupBox* make_frame(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h);

// A one-line label that never widens its window: a text longer than its room is
// cut with "…" at the end, and pointing at it shows the whole text as a tooltip.
// text() is always the whole text.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The text as it is drawn in the label's present width.
    QString shown_text() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect text_room() const;
};

// The decimal texts from `from` to `to` by `step` (negative to count down).
QStringList numbers(int from, int to, int step = 1);

} // namespace rcplan
