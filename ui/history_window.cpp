// The history window: its fields, chart and buttons, paging through the records,
// showing one record, emptying the history and exporting it. Keeping the records
// in a store and paging through those of earlier starts is in
// history_window_store.cpp.

#include "ui/history_window.h"
#include "ui/window_growth.h"
#include "ui/program_settings.h"

#include "experiment/run_method.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QMessageBox>
#include <QTextOption>

#include <algorithm>
#include <initializer_list>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/number_text.h"
#include "experiment/best_layout_file.h"
#include "ui/hex_geometry.h"
#include "experiment/history_export.h"
#include "experiment/history_store.h"
#include "ui/dialogs.h"
#include "ui/history_table.h"
#include "ui/network_view.h"
#include "ui/window_tooltips.h"

namespace rcplan {

namespace {

// Replaces the file's content with `text` or throws with the path and the system's reason. Binary
// mode keeps the CSV's "\r\n" line ends as they are on platforms that would otherwise translate
// them.
void write_file(const QString& name, const std::string& text)
{
    const QByteArray path = QFile::encodeName(name);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.constData(), "wb"), &std::fclose);
    // fwrite may only fill a buffer, so a full disk can show as late as the flush. Flushing here
    // lets it be reported, as the result of the fclose run by the pointer is dropped.
    if (!file || std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
        std::fflush(file.get()) != 0) {
        // An errno of 0 would give a message without a real reason, so a general input/output
        // error takes its place.
        const int error = errno ? errno : EIO;
        throw std::runtime_error("Nie można zapisać pliku '" + std::string(path.constData()) +
                                 "': " + std::strerror(error));
    }
}

// The layout as the network's rows, one per line; as it is when its length is not
// the square of the size.
QString layout_rows(const std::string& layout, const std::string& network_size)
{
    const QString text = QString::fromStdString(layout);
    std::int32_t size = 0;
    try {
        size = parse_integer(network_size);
    } catch (const ConversionError&) {
        return text;
    }
    // Multiplied in 64 bits, since a size of 50000 squared is 2500000000, more than 32 signed bits
    // hold. This check also keeps the loop below from a step of 0, which would not end.
    if (size <= 0 || static_cast<std::int64_t>(size) * size != text.size())
        return text;
    QStringList rows;
    for (qsizetype at = 0; at < text.size(); at += size)
        rows << text.mid(at, size);
    return rows.join(QLatin1Char('\n'));
}

// `font`, made smaller in small steps (down to 6 points) until `text` fits in `width` pixels.
QFont fitting_font(QFont font, const QString& text, int width)
{
    // From 7.5 points this takes at most six steps of 0.25. At 6 points it stops even if the text
    // is still too wide, and a font set in pixels, whose point size is -1, is left alone.
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

// A record's best layout drawn as the best-layout window draws one, sized to its
// network and growing with the window.
class RecordLayoutWindow : public LayoutWindow {
public:
    explicit RecordLayoutWindow(QWidget* parent) : LayoutWindow(parent)
    {
        setObjectName(QStringLiteral("RecordLayout"));
        QPalette silver = palette();
        silver.setColor(QPalette::Window, QColor(layout_window_colour));
        setPalette(silver);
    }
    // Fits the window to this network and draws it; the same window can be used again for a
    // network of another size. For 20 x 20 cells the steps are 20, 10 and 6, so the outer size is
    // 20 x 20 + 10 + 10 = 420 by 6 x 21 + 10 x 20 + 29 = 355.
    void draw(const QString& title, const std::vector<std::int32_t>& states, std::int32_t network_size)
    {
        setWindowTitle(title);
        set_auto_size(false);
        set_outer_size(view_window_outer_size(network_size));
        // The fresh image takes its size from the window, so this has to follow set_outer_size.
        Image1->reset_image(picture_size());
        Image1->draw(states, network_size);
        set_auto_size(true);
    }
};

} // namespace

// Lays everything out for 579 x 536 first and only then registers the parts for growth, since the
// growth loop goes through the children that exist by then. The history is held by reference and
// must outlive the window.
TForm5::TForm5(History& history, QWidget* parent) : QWidget(parent, Qt::Window), history_(history)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(tr("Historia eksperymentów"));
    QFont small = font();
    small.setPointSizeF(7.5);
    setFont(small);
    resize(579, 536);
    (new FramePlacement(*this))->place(QPoint(106, 4));

    Chart1 = new CostChart(CostChart::Look::history_chart, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(0, 0, 579, 313);
    // The x where the side column starts. It depends on the label widths of the current language,
    // and the loop below tells the side column from the fields by it.
    const int right = build_fields(small);
    build_side_column(small, right);
    // 579 x 536 at start; a larger window gives the chart the room, the fields and
    // the side column keep their places under it, the best layout its column's height.
    setMinimumSize(579, 536);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* growth = new WindowGrowth(*this, QSize(579, 536));
    // Direct children only: Label18 lies inside Shape1 and moves along with it, so adding it too
    // would move it twice.
    for (QWidget* part : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (part == Chart1)
            growth->add(part, WindowGrowth::width | WindowGrowth::height);
        else if (part->x() >= right)
            growth->add(part, WindowGrowth::bottom | WindowGrowth::right);
        else
            growth->add(part, WindowGrowth::bottom);
    }
    connect_buttons();
    update_buttons();
    set_history_tooltips(*this);
}

// Makes both columns of labels and fields and returns the x where they end, from which
// build_side_column takes its room. The Edit members are set here, so nothing may use them before
// this has run.
int TForm5::build_fields(const QFont& small)
{
    // Two columns of labelled fields under the chart, each label column as wide as
    // its longest label; the navigation and the best layout to their right.
    struct Row {
        const char* label_name;
        const char* label;
        // The address of the window's member, through which `place` stores the line edit it makes.
        QLineEdit** field;
        const char* field_name;
    };
    // The order is the order on screen. Label and field numbers do not run together (Label4 goes
    // with Edit2), so these tables are what pairs them. The texts are only marked for translation
    // here; tr is called on them when they are measured and placed.
    const Row column_a[] = {
        {"Label1", QT_TR_NOOP("Rozwązanie:"), &Edit1, "Edit1"},
        {"Label3", QT_TR_NOOP("Ilosc wykonań:"), &Edit3, "Edit3"},
        {"Label4", QT_TR_NOOP("Wielkosc populacji:"), &Edit2, "Edit2"},
        {"Label2", QT_TR_NOOP("Rozmiar sieci:"), &Edit4, "Edit4"},
        {"Label8", QT_TR_NOOP("Metoda selekcji:"), &Edit8, "Edit8"},
        {"Label12", QT_TR_NOOP("Wielkosc elity:"), &Edit11, "Edit11"},
        {"Label5", QT_TR_NOOP("Prwdp. mutacji:"), &Edit5, "Edit5"},
        {"Label6", QT_TR_NOOP("Prwdp. krzyżowania:"), &Edit6, "Edit6"},
        {"Label19", QT_TR_NOOP("Czas wykonania:"), &Edit16, "Edit16"},
    };
    const Row column_b[] = {
        {"Label7", QT_TR_NOOP("Selekcja:"), &Edit7, "Edit7"},
        {"Label9", QT_TR_NOOP("Optymalny koszt:"), &Edit9, "Edit9"},
        {"Label10", QT_TR_NOOP("Nr generacji z optimum:"), &Edit10, "Edit10"},
        {"Label13", QT_TR_NOOP("Rozmiar sąsiedztwa:"), &Edit12, "Edit12"},
        {"Label14", QT_TR_NOOP("Początkowa wlk. zbioru:"), &Edit13, "Edit13"},
        {"Label15", QT_TR_NOOP("Operator sąsiedztwa:"), &Edit14, "Edit14"},
        {"Label16", QT_TR_NOOP("Interwal czasowy:"), &Edit15, "Edit15"},
        {"Label20", QT_TR_NOOP("Ilosc wywolan f.celu:"), &Edit17, "Edit17"},
        {"Label21", QT_TR_NOOP("Model kosztu:"), &Edit18, "Edit18"},
    };
    const QFontMetrics metrics(small);
    // Measures the translated texts, so the columns fit the language shown; 6 pixels are left
    // between a label and its field.
    const auto label_width = [&metrics](const auto& rows) {
        int widest = 0;
        for (const Row& row : rows)
            widest = std::max(widest, metrics.horizontalAdvance(tr(row.label)));
        return widest + 6;
    };
    constexpr int top = fields_top, row_step = 24, field_height = 21;
    // Room for the method's name of a tabu search's record.
    const int field_a_width =
        metrics.horizontalAdvance(QString::fromUtf8(method_record_name(RunMethod::tabu))) + 10;
    // Room for a cost with all its 15 significant digits and the line edit's margins.
    const int field_b_width = metrics.horizontalAdvance(QStringLiteral("0000,00000000000")) + 12;
    const int label_a = 4;
    // Each position builds on the one before it, so a longer label in the first column pushes all
    // that follows to the right and leaves the side column narrower.
    const int field_a = label_a + label_width(column_a);
    const int label_b = field_a + field_a_width + 4;
    const int field_b = label_b + label_width(column_b);
    const int right = field_b + field_b_width + 4;
    // Goes down one row step for each entry, making the label and its field side by side with the
    // same height. The label's width is the distance to the field, which already includes the gap.
    const auto place = [this](const auto& rows, int label_x, int field_x, int field_width) {
        int y = top;
        for (const Row& row : rows) {
            auto* label = new QLabel(tr(row.label), this);
            label->setObjectName(QString::fromLatin1(row.label_name));
            label->setGeometry(label_x, y, field_x - label_x, field_height);
            auto* field = new QLineEdit(this);
            field->setObjectName(QString::fromLatin1(row.field_name));
            field->setGeometry(field_x, y, field_width, field_height);
            field->setReadOnly(true);
            // Tools that read the window by accessibility find each field by its label.
            label->setBuddy(field);
            field->setAccessibleName(tr(row.label));
            *row.field = field;
            y += row_step;
        }
    };
    place(column_a, label_a, field_a, field_a_width);
    place(column_b, label_b, field_b, field_b_width);

    // The generation of the best, the elapsed time and the evaluation count are
    // the fields left editable.
    Edit10->setReadOnly(false);
    Edit16->setReadOnly(false);
    Edit17->setReadOnly(false);
    QPalette red = Edit10->palette();
    red.setColor(QPalette::Text, QColor(255, 0, 0));
    Edit10->setPalette(red);
    QFont bold = Edit10->font();
    bold.setBold(true);
    Edit10->setFont(bold);
    return right;
}

// Navigation, the record number, "Kasuj", "Eksportuj" and the best layout right of
// the fields, from `right` to the window's edge.
void TForm5::build_side_column(const QFont& small, int right)
{
    constexpr int top = fields_top;
    // What the fields leave of the window's 579 pixels, less 2 at the edge. With `right` at 420
    // this is 157 and `half` is 76; the second button then starts 81 pixels in, 5 after the first
    // one ends.
    const int right_width = 579 - 2 - right;
    const int half = (right_width - 4) / 2;
    QFont right_font = small;
    right_font.setPointSizeF(7);
    // Texts of this column shrink to fit, since its width is only what the fields' labels have
    // left over.
    const auto right_label = [this, right, right_width, right_font](const char* name, const char* text, int y) {
        auto* label = new QLabel(tr(text), this);
        label->setObjectName(QString::fromLatin1(name));
        label->setFont(fitting_font(right_font, label->text(), right_width - 2));
        label->setGeometry(right, y, right_width, 18);
    };
    Button1 = new QPushButton(QStringLiteral("<<"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(right, top, half, 25);
    Button2 = new QPushButton(QStringLiteral(">>"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(right + right_width - half, top, half, 25);
    right_label("Label17", QT_TR_NOOP("Numer eksperymentu:"), top + 28);
    auto* Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(right, top + 47, right_width, 38);
    Shape1->setFrameShape(QFrame::Box);
    QPalette money_green = Shape1->palette();
    money_green.setColor(QPalette::Window, QColor(192, 220, 192));
    money_green.setColor(QPalette::WindowText, QColor(0, 0, 0));
    Shape1->setPalette(money_green);
    // A child widget does not paint its palette's window colour by itself; without this the green
    // would not show.
    Shape1->setAutoFillBackground(true);
    // A child of the frame, one pixel in from each side, so that the box's line stays visible
    // around the number.
    Label18 = new QLabel(Shape1);
    Label18->setObjectName(QStringLiteral("Label18"));
    Label18->setGeometry(1, 1, right_width - 2, 36);
    Label18->setAlignment(Qt::AlignCenter);
    // The label's text is a bare number, or nothing after clearing, so assistive tools need the
    // name to tell what it is.
    Label18->setAccessibleName(tr("Numer eksperymentu:"));
    QFont number = Label18->font();
    number.setPointSize(18);
    number.setBold(true);
    Label18->setFont(number);
    QPalette blue = Label18->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label18->setPalette(blue);

    Button3 = new QPushButton(tr("Kasuj"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(right, top + 91, half, 25);
    Button4 = new QPushButton(tr("Eksportuj"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setGeometry(right + right_width - half, top + 91, half, 25);
    // The buttons' texts whole, with a little room to their edges.
    for (QPushButton* button : {Button3, Button4})
        button->setFont(fitting_font(small, button->text(), half - 10));
    Button5 = new QPushButton(tr("Wcześniejsze"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setFont(right_font);
    // Beside it, the best layout drawn as hexagons.
    constexpr int draw_width = 22;
    // Leaves 2 pixels before the drawing button: in a column of 157 this button is 133 wide and
    // the next starts at 135.
    Button5->setGeometry(right, top + 119, right_width - draw_width - 2, 23);
    Button6 = new QPushButton(QString(QChar(0x2B21)), this);  // a hexagon
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setAccessibleName(tr("Rysuj układ"));
    Button6->setGeometry(right + right_width - draw_width, top + 119, draw_width, 23);
    Button6->setToolTip(tr("Rysuje najlepszy układ eksperymentu jako sieć sześciokątów"));
    right_label("Label11", QT_TR_NOOP("Optymalny uklad sieci:"), top + 145);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Takes the rest of the column down to 4 pixels above the bottom of the 536 pixel layout.
    Memo1->setGeometry(right, top + 164, right_width, 536 - 4 - (top + 164));
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(tr("Optymalny uklad sieci:"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // One row of the network per line; a wide network scrolls sideways.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    Button1->setEnabled(false);
    Button2->setEnabled(false);
}

// Besides the buttons, sets the functions through which the window asks and reports. They are
// members that can be replaced, and the handlers test them for being empty before calling them.
void TForm5::connect_buttons()
{
    connect(Button1, &QPushButton::clicked, this, &TForm5::previous_clicked);
    connect(Button2, &QPushButton::clicked, this, &TForm5::next_clicked);
    connect(Button3, &QPushButton::clicked, this, &TForm5::clear_clicked);
    connect(Button4, &QPushButton::clicked, this, &TForm5::export_clicked);
    connect(Button5, &QPushButton::clicked, this, &TForm5::earlier_clicked);
    connect(Button6, &QPushButton::clicked, this, [this] { draw_record_layout(); });

    // Cancelling the file dialog gives an empty name, which export_clicked takes as giving up.
    choose_export_file = [this] {
        const QString file = QFileDialog::getSaveFileName(
            this, tr("Eksportuj historię"), QDir(last_folder("export", QDir::currentPath())).filePath(QStringLiteral("historia.csv")),
            tr("Pliki CSV (*.csv);;Wszystkie pliki (*)"));
        remember_folder("export", file);
        return file;
    };
    report_message = [this](const QString& message) {
        QMessageBox::information(this, tr("Eksportuj"), message);
    };
    own_dialogs_ = std::make_unique<WidgetDialogs>(this);
    // Hands out a reference into own_dialogs_, which therefore has to stay alive as long as this
    // function is in use.
    dialogs = [this]() -> Dialogs& { return *own_dialogs_; };
}

// Defined here, where dialogs.h is included, because destroying own_dialogs_ needs the complete
// type.
TForm5::~TForm5() = default;

// The one place that works out which buttons are on from the window's flags; whatever changes a
// flag calls it afterwards. The hint comes after the buttons in both branches because it reads
// whether Button2 is enabled.
void TForm5::update_buttons()
{
    // Records of earlier starts can be paged and exported even during a run, which adds nothing to
    // them. Clearing is off, as clear_clicked does nothing for them.
    if (showing_earlier_) {
        Button1->setEnabled(!earlier_.empty());
        Button2->setEnabled(!earlier_.empty());
        Button3->setEnabled(false);
        Button4->setEnabled(true);
        Button5->setEnabled(true);
        show_hint_if_none_shown();
        return;
    }
    Button1->setEnabled(!run_active_ && navigation_enabled_);
    Button2->setEnabled(!run_active_ && navigation_enabled_);
    Button3->setEnabled(!run_active_);
    Button4->setEnabled(!run_active_);
    // Depends on the store alone, so it stays on during a run too.
    Button5->setEnabled(store_ != nullptr);
    show_hint_if_none_shown();
    Button5->setToolTip(store_ ? tr("Eksperymenty wcześniejszych uruchomień programu zapisane w pliku %1")
                                     .arg(QDir::toNativeSeparators(QFile::decodeName(store_->file().string().c_str())))
                               : tr("Brak zapisanej historii eksperymentów"));
}

// Turns paging on for this start's records. clear_clicked turns it off again, so it has to be
// called anew once there are new records.
void TForm5::enable_navigation()
{
    navigation_enabled_ = true;
    update_buttons();
}

// While a run is active, this start's records cannot be paged, cleared or exported.
// navigation_enabled_ is left as it was, so paging comes back at the end of the run if it was on
// before.
void TForm5::set_run_active(bool active)
{
    run_active_ = active;
    update_buttons();
}

void TForm5::previous_clicked()
{
    // At the first record the cursor stays, and the record is shown again.
    if (history_cursor_ > 0)
        --history_cursor_;
    // The cursor counts from 0 and the number shown from 1.
    Label18->setText(QString::number(history_cursor_ + 1));
    history_shown_ = true;
    clear_display();
    show_history_record();
    show_hint_if_none_shown();
}

void TForm5::next_clicked()
{
    // The first press with nothing shown yet has to show record 1 and not skip to record 2. From
    // cursor 0 with history_shown_ false the branch below shows "1"; the next press comes in here,
    // moves the cursor to 1 and shows "2".
    if (history_cursor_ != 0 || history_shown_) {
        // Cast to signed before subtracting: an empty list gives -1 and the cursor stays, where an
        // unsigned size would wrap to a huge number. At the last record the cursor stays as well.
        if (history_cursor_ < static_cast<std::int32_t>(shown_records().size()) - 1)
            ++history_cursor_;
        Label18->setText(QString::number(history_cursor_ + 1));
        clear_display();
        show_history_record();
    } else {
        Label18->setText(QStringLiteral("1"));
        show_history_record();
        history_shown_ = true;
    }
    // Has to follow the setting of history_shown_, or the hint would be kept for a record already
    // shown.
    show_hint_if_none_shown();
}

// Forgets this start's records in the window, after asking whether they should go from the stored
// file too. Answering no still clears the window.
void TForm5::clear_clicked()
{
    if (showing_earlier_)
        return;
    std::vector<std::int64_t> kept;
    // Ids of 0 are passed over, so the question counts only the records that have an id in the
    // store.
    for (const std::int64_t id : kept_ids_)
        if (id != 0)
            kept.push_back(id);
    if (store_ && !kept.empty() && dialogs &&
        dialogs().question(tr("Kasuj"),
                           tr("Usunąć skasowane eksperymenty tego uruchomienia (%1) także z historii zapisanej w "
                              "pliku\n%2?\n\nNie: zostaną tam i pokażą się wśród wcześniejszych uruchomień.")
                               .arg(kept.size())
                               .arg(QDir::toNativeSeparators(QFile::decodeName(store_->file().string().c_str()))))) {
        try {
            store_->remove(kept);
        } catch (const HistoryStoreError& error) {
            // A failed removal is reported and the clearing goes on, so the records leave the
            // window while the file may still have them.
            store_failed(StoreStep::write, error);
        }
    }
    // Ids and origins belong to the records by position, so they are emptied together with the
    // history; otherwise a new first record would be shown with the origin of an old one.
    kept_ids_.clear();
    origins_.clear();
    navigation_enabled_ = false;
    history_.clear();
    history_cursor_ = 0;
    clear_fields();
    history_shown_ = false;
    // Comes last because it reads navigation_enabled_ and, through the hint, history_shown_ and
    // the emptied list.
    update_buttons();
}

// Empties all that a record fills in, the number included, and sets the chart's axis back to
// steps, which a solver record may have left on seconds.
void TForm5::clear_fields()
{
    Chart1->clear_series();
    Chart1->set_x_axis(CostChart::XAxis::steps);
    Label18->setText(QString());
    for (QLineEdit* field : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12,
                             Edit13, Edit14, Edit15, Edit16, Edit17, Edit18})
        field->clear();
    Memo1->clear();
}

// Empties only the parts that need it between two records: the chart adds points to those it has,
// while the other fields are overwritten by show_history_record.
void TForm5::clear_display()
{
    Chart1->clear_series();
    Memo1->clear();
}

// The record's texts are Polish; the window shows its words in its own language (the
// elite's count with its unit translated), its numbers as they are.
QString TForm5::shown_value(std::string_view text)
{
    // Not read when the program runs: it lists the words for the translation tools, which cannot
    // find them in the tr call below because its argument is a variable.
    [[maybe_unused]] static constexpr const char* words[] = {
        QT_TR_NOOP("Algorytm genetyczny"), QT_TR_NOOP("Przeszukiwanie z Tabu"), QT_TR_NOOP("Rozwiązanie najlepsze"),
        QT_TR_NOOP("Z elitą"),             QT_TR_NOOP("Selekcja z elity"),      QT_TR_NOOP("ruletkowa"),
        QT_TR_NOOP("rankingowa"),          QT_TR_NOOP("turniejowa"),            QT_TR_NOOP("calosc"),
        QT_TR_NOOP("zbior"),               QT_TR_NOOP("1 komórka"),             QT_TR_NOOP("2 komórki"),
    };
    const QString value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // A number with its unit is no fixed word, so only the unit is translated: "6% populacji" is
    // split into "6" and "% populacji". The size test asks for something in front of the unit.
    for (const char* unit : {QT_TR_NOOP("% populacji"), QT_TR_NOOP(" chromosomów")}) {
        const QString suffix = QString::fromUtf8(unit);
        if (value.endsWith(suffix) && value.size() > suffix.size())
            return value.chopped(suffix.size()) + tr(unit);
    }
    // A text without a translation comes back from tr as it is, so numbers and unknown words are
    // shown unchanged.
    return tr(value.toUtf8().constData());
}

void TForm5::show_hint_if_none_shown()
{
    // The records are there to be paged to; the pane says so until one is shown.
    const std::size_t count = shown_records().size();
    // Qt shows a placeholder only while the text is empty, so a layout in the memo hides it. Call
    // this after the buttons are set, since a disabled Button2 means that there is no paging to
    // hint at.
    Memo1->setPlaceholderText(history_shown_ || count == 0 || !Button2->isEnabled()
                                  ? QString()
                                  : tr("Eksperymenty: %1. Przycisk >> pokazuje pierwszy, kolejne następne.")
                                        .arg(count));
}

// Draws the best layout of the record shown in a separate window. Returns false, leaving that
// window as it was, when no record is shown or its layout does not make a full square network.
bool TForm5::draw_record_layout()
{
    const History& records = shown_records();
    // The cursor is 0 before anything is shown as well, so it alone cannot tell whether there is a
    // record on display.
    if (!history_shown_ || history_cursor_ < 0 || history_cursor_ >= static_cast<std::int32_t>(records.size()))
        return false;
    const eksperyment& record = records[static_cast<std::size_t>(history_cursor_)];
    std::vector<std::int32_t> states;
    std::int32_t size = 0;
    try {
        size = parse_integer(record.network_size);
        // Sizes below 1 are refused first, since a negative one would turn into a huge unsigned
        // number in the product.
        if (size < 1 || static_cast<std::size_t>(size) * size != record.best_layout.size())
            return false;
        states = layout_states(record.best_layout, size);
    } catch (const std::exception&) {
        return false;
    }
    // Made at the first use and then kept, so later records are drawn in the same window. As a
    // child of this one it is deleted with it.
    if (!layout_window_)
        layout_window_ = new RecordLayoutWindow(this);
    // The cast relies on layout_window_ having been made as a RecordLayoutWindow just above;
    // another kind of LayoutWindow stored there would break it.
    static_cast<RecordLayoutWindow*>(layout_window_)
        ->draw(tr("Eksperyment nr %1: koszt %2").arg(history_cursor_ + 1).arg(QString::fromStdString(record.best_cost)),
               states, size);
    layout_window_->show();
    layout_window_->raise();
    return true;
}

QString TForm5::origin_text(const RunOrigin& origin)
{
    // Both have to be empty for the origin to count as unknown; a record with only one of them
    // still gets the full text.
    if (origin.seed.empty() && origin.network_source.empty())
        return tr("Ziarno i sieć przebiegu nieznane (zapis starszej wersji programu)");
    // Any policy other than "fixed" reads as a run without a given seed. The blank at the end of
    // the second text is part of its translation key, so it is trimmed only after translating.
    const QString policy = origin.seed_policy == "fixed" ? tr("z ziarnem") : tr("bez ziarna ").trimmed();
    QString text = tr("Ziarno generatora na początku przebiegu: %1 (%2)").arg(QString::fromStdString(origin.seed), policy);
    // Any other source, an empty one included, is described as a network generated from the seed.
    if (origin.network_source == "file")
        text += QLatin1Char('\n') + tr("Sieć z pliku %1, skrót zawartości %2")
                                      .arg(QString::fromStdString(origin.network_file),
                                           QString::fromStdString(origin.network_hash));
    else
        text += QLatin1Char('\n') + tr("Sieć generowana losowo z tego ziarna");
    return text;
}

// Fills the chart, the fields and the layout from the record at the cursor, and does nothing when
// the cursor is outside the list. It adds its points to whatever the chart holds, so the paging
// calls clear_display first.
void TForm5::show_history_record()
{
    const History& records = shown_records();
    if (history_cursor_ < 0 || history_cursor_ >= static_cast<std::int32_t>(records.size()))
        return;
    // The points of earlier records are fetched when needed, and this has to happen before the
    // record's stats are counted below.
    if (showing_earlier_)
        load_earlier_points(static_cast<std::size_t>(history_cursor_));
    const eksperyment& record = records[static_cast<std::size_t>(history_cursor_)];

    // As many points as the record's iteration count says (always the length of stats);
    // the solver's count is its time budget, so all of its bests.
    std::int32_t points = static_cast<std::int32_t>(record.stats.size());
    // The method may be missing from a record; the comparison is then false and the record is
    // charted by steps.
    const bool solver = record.method == RunMethod::solve;
    // A count that does not parse leaves the number of points at the length of stats.
    if (!solver) {
        try {
            points = parse_integer(record.iteration_count);
        } catch (const ConversionError&) {
        }
    }
    // Keeps the loop inside stats: a run set to 100 steps with 40 points stored gives 40, and a
    // negative count gives 0.
    points = std::clamp(points, 0, static_cast<std::int32_t>(record.stats.size()));
    // The solver's bests against the seconds they were found at, the others per step.
    Chart1->set_x_axis(solver ? CostChart::XAxis::seconds : CostChart::XAxis::steps);
    for (std::int32_t k = 0; k < points; ++k) {
        const HistoryPoint& point = record.stats[static_cast<std::size_t>(k)];
        // A solver's point has milliseconds in its generation, so 2500 is charted at 2.5 seconds.
        // For the other methods generations count from 0 and the first one is charted at 1.
        const double x = solver ? point.generation / 1000.0 : point.generation + 1.0;
        Chart1->add_point(ChartSeries::min, x, point.minimum);
        Chart1->add_point(ChartSeries::max, x, point.maximum);
        Chart1->add_point(ChartSeries::average, x, point.average);
    }
    Chart1->flush();
    // The solver's last best held to the end of the seconds it searched.
    if (solver) {
        bool read = false;
        // For a solver this field has the seconds searched, possibly with a decimal comma: "12,5"
        // is read as 12.5. A text that is not a number leaves the curve ending at its last best.
        const double searched = QString::fromStdString(record.completed_count).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&read);
        if (read)
            Chart1->extend_to(searched);
    }

    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    // Every field shows the start of its text.
    const auto set = [](QLineEdit* field, const QString& value) {
        field->setText(value);
        field->setCursorPosition(0);
    };
    set(Edit1, shown_value(record_method_text(record)));
    const std::size_t index = static_cast<std::size_t>(history_cursor_);
    // There may be fewer origins than records. The empty text then also takes away the tooltip of
    // the record shown before.
    const QString origin = index < shown_origins().size() ? origin_text(shown_origins()[index]) : QString();
    for (QWidget* part : std::initializer_list<QWidget*>{Label18, Edit4})
        part->setToolTip(origin);
    // Goes before the solver's own settings: a solver is not the genetic algorithm, so this
    // enables the four tabu fields, and the loop below has to switch them off again.
    grey_fields(record.method == RunMethod::ga);
    if (solver) {
        // The solver has none of the other methods' fields and no generation of its best.
        for (QLineEdit* field : {Edit12, Edit13, Edit14, Edit15})
            set_field_enabled(field, false);
    }
    // Set for each record, not just for a solver, so that paging on from a solver's record enables
    // the field again.
    set_field_enabled(Edit10, !solver);
    set(Edit2, text(record.population_size));
    // A stopped run shows how far it got of the count it was set to.
    set(Edit3, record.completed_count.empty()
                   ? text(record.iteration_count)
                   : text(record.completed_count) + tr(" z ") + text(record.iteration_count) +
                         tr(" (przerwano)"));
    set(Edit4, text(record.network_size));
    set(Edit5, text(record.mutation_probability));
    set(Edit6, text(record.crossover_probability));
    set(Edit7, shown_value(record.selection_mode));
    set(Edit8, shown_value(record.selection_method));
    set(Edit9, text(record.best_cost));
    set(Edit10, text(record.best_generation));
    set(Edit11, shown_value(record.elite_size));
    set(Edit12, shown_value(record.neighbourhood_size));
    set(Edit13, text(record.initial_set_size));
    set(Edit14, shown_value(record.neighbourhood_operator));
    set(Edit15, text(record.tabu_interval));
    set(Edit16, text(record.elapsed_time));
    set(Edit17, text(record.evaluations));
    set(Edit18, text(record.cost_model));
    // Given the size as well, since the record keeps the layout as one unbroken text.
    Memo1->setPlainText(layout_rows(record.best_layout, record.network_size));
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->ensureCursorVisible();
    if (showing_earlier_)
        update_title();
}

void TForm5::set_field_enabled(QLineEdit* field, bool enabled)
{
    field->setEnabled(enabled);
    QPalette palette = field->palette();
    const QColor background = enabled ? QColor(255, 255, 255) : field_menu_colour;
    // Qt paints a disabled widget from the Disabled group and others from Active or Inactive, so
    // the background is set in all three to hold in whatever state the field is.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, background);
    field->setPalette(palette);
}

// Enables either the tabu search's four fields or the genetic algorithm's six and greys the
// others. Fields that belong to neither set, such as the cost and the time, are not touched.
void TForm5::grey_fields(bool genetic_algorithm)
{
    for (QLineEdit* field : {Edit12, Edit13, Edit14, Edit15})
        set_field_enabled(field, !genetic_algorithm);
    for (QLineEdit* field : {Edit2, Edit8, Edit11, Edit5, Edit6, Edit7})
        set_field_enabled(field, genetic_algorithm);
}

// Writes the records shown to `csv_file` and to a JSON file beside it. The text returned is either
// the success message or the reason for a failure, with nothing else to tell them apart.
QString TForm5::export_history(const QString& csv_file)
{
    const QFileInfo info(csv_file);
    // Only the last suffix is replaced, so "siec.1.csv" gives "siec.1.json".
    QString json_file = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".json");
    // When the chosen name itself ends in ".json", both names would be the same and the second
    // write would replace the first. "historia.json" then holds the CSV and "historia.json.json"
    // the JSON.
    if (QFileInfo(json_file).absoluteFilePath() == info.absoluteFilePath())
        json_file = csv_file + QStringLiteral(".json");
    // Points of earlier records are loaded as they are paged to; without loading them all here,
    // the JSON could lack the stats of records not shown yet.
    if (showing_earlier_)
        for (std::size_t k = 0; k < earlier_.size(); ++k)
            load_earlier_points(k);
    try {
        // Written first, so if the JSON file then fails, the CSV file stays although the message
        // reports an error.
        write_file(csv_file, history_table_csv(shown_records(), shown_origins()));
        write_file(json_file, history_table_json(shown_records(), shown_origins()));
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    }
    // Both names are put in by a single arg call, so a "%3" inside the first name is not taken for
    // the place of the second.
    return tr("Zapisano eksperymenty (%1) do plików:\n%2\n%3")
        .arg(shown_records().size())
        .arg(QDir::toNativeSeparators(csv_file), QDir::toNativeSeparators(json_file));
}

void TForm5::export_clicked()
{
    // Without a function to choose the file nothing is exported; without one to report, the files
    // are still written but nothing is said.
    if (!choose_export_file)
        return;
    const QString file = choose_export_file();
    if (file.isEmpty())
        return;
    const QString message = export_history(file);
    if (report_message)
        report_message(message);
}

} // namespace rcplan
