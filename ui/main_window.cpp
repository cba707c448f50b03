#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <future>
#include <system_error>

#include "control/network_source.h"
#include "core/number_text.h"
#include "experiment/run_timing.h"
#include "ui/author_window.h"
#include "ui/best_layout_window.h"
#include "ui/cost_chart_window.h"
#include "ui/help_viewer.h"
#include "ui/history_window.h"
#include "ui/network_view.h"
#include "ui/qt_run_display.h"
#include "ui/trace_view.h"

namespace rcplan {

namespace {

const QString main_caption =
    QStringLiteral("Program rozmieszczający komórki raportujące z użyciem narzędzi optymalizacji kombinatorycznej");
const QString exit_question = QStringLiteral("Czy chcesz wyjsc z programu ?");
const QString program_title = QStringLiteral("rcplan");

QString to_qstring(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string to_std(const QString& text)
{
    return text.toStdString();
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

// Enabled and white, or disabled in the menu colour: how an input shows whether it
// applies to the method in force.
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

// A label at left 8 of its frame, level with its control; one that does not fit
// before the control wraps onto two lines.
QLabel* make_field_label(QWidget* parent, const char* name, const QString& text, const QWidget* control)
{
    auto* label = make_label(parent, name, text, 8, 0);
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
    list->addItems(items);
    list->setCurrentIndex(-1);
    list->setGeometry(x, y, w, h);
    list->setMaxVisibleItems(12);
    return list;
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

// The decimal texts from `from` to `to` by `step` (negative to count down).
QStringList numbers(int from, int to, int step = 1)
{
    QStringList items;
    for (int n = from; step > 0 ? n <= to : n >= to; n += step)
        items << QString::number(n);
    return items;
}

// The status bar's form of a duration: "0:00:05", hours without a leading zero.
QString duration_text(double seconds)
{
    return to_qstring(rcplan::duration_text(whole_seconds(seconds), 1));
}

} // namespace

QColor control_colour(const QWidget* control)
{
    return control->palette().color(QPalette::Active, QPalette::Base);
}

// ---------------------------------------------------------------------------

namespace {

// A message quotes the text it rejects, which may be a whole line of a file; a
// box cannot lay out megabytes, so the middle of a very long message is left out.
QString shown_text(const QString& text)
{
    constexpr qsizetype longest = 2000;
    if (text.size() <= longest)
        return text;
    return text.left(longest - 200) + QStringLiteral(" \u2026 ") + text.right(200);
}

// Runs a modal dialog and gives the keyboard back to the window it belongs to.
// Without a window manager nobody else does, and the next shortcut would be lost.
int exec_and_refocus(QDialog& dialog, QWidget* parent)
{
    const int result = dialog.exec();
    if (parent)
        parent->window()->activateWindow();
    return result;
}

} // namespace

void WidgetDialogs::warning(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, shown_text(text), QMessageBox::Ok, parent_);
    box.setObjectName(QStringLiteral("MessageBox"));
    exec_and_refocus(box, parent_);
}

void WidgetDialogs::information(const QString& text)
{
    QMessageBox box(QMessageBox::Information, program_title, shown_text(text), QMessageBox::Ok, parent_);
    box.setObjectName(QStringLiteral("InformationDialog"));
    exec_and_refocus(box, parent_);
}

void WidgetDialogs::error(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, program_title, shown_text(text), QMessageBox::Ok, parent_);
    box.setObjectName(QStringLiteral("ErrorMessage"));
    exec_and_refocus(box, parent_);
}

bool WidgetDialogs::question(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setObjectName(QStringLiteral("QuestionBox"));
    box.setDefaultButton(QMessageBox::Yes);  // the first button, as the platform's question boxes have it
    return exec_and_refocus(box, parent_) == QMessageBox::Yes;
}

QString WidgetDialogs::open_file(const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent_, QStringLiteral("Otwórz"), folder, filter);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (exec_and_refocus(dialog, parent_) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString WidgetDialogs::save_file(const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent_, QStringLiteral("Zapisz ślad"), folder, filter);
    dialog.setObjectName(QStringLiteral("SaveTraceDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (exec_and_refocus(dialog, parent_) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

// ---------------------------------------------------------------------------

// What the run command does to the windows at the start and the end of a run.
class TForm1::WindowSide : public RunWindow {
public:
    explicit WindowSide(TForm1& form) : form_(form) {}

    void set_elapsed_label(std::string_view text, bool visible) override
    {
        form_.Label21->setText(to_qstring(text));
        if (text.empty())
            form_.Label21->resize(0, form_.Label22->height());
        else
            form_.Label21->adjustSize();
        form_.Label21->setVisible(visible);
    }
    void recreate_layout_windows() override
    {
        if (form_.windows_.Form4)
            form_.windows_.Form4->reset_to_design();
        if (form_.windows_.Form2)
            form_.windows_.Form2->reset_to_design();
    }
    void set_optimum_button(bool enabled) override { form_.Button5->setEnabled(enabled); }
    void set_chart_button(bool enabled) override { form_.Button1->setEnabled(enabled); }
    void enable_history_buttons() override
    {
        if (form_.windows_.Form5)
            form_.windows_.Form5->enable_navigation();
        form_.Button6->setEnabled(true);
    }
    void set_view_auto_size(bool on) override
    {
        if (on && form_.windows_.Form4)
            form_.windows_.Form4->enable_auto_size();
    }

private:
    TForm1& form_;
};

// ---------------------------------------------------------------------------

TForm1::TForm1(Session& session, TraceStore& trace, QWidget* parent)
    : QMainWindow(parent), session_(session), trace_(trace), dialogs_(std::make_unique<WidgetDialogs>(this)),
      window_side_(std::make_unique<WindowSide>(*this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(main_caption);
    rcplan_init_resources();
    setWindowIcon(QIcon(QStringLiteral(":/rcplan/rcplan.png")));
    // A small narrow face, close to the 8 point sans serif the window was laid out for.
    QFont base = font();
    base.setPointSize(8);
    base.setStretch(QFont::SemiCondensed);
    setFont(base);

    // The creation of the main window remembers the working directory.
    if (session_.start_directory.empty())
        session_.start_directory = std::filesystem::current_path();

    build_menu();
    build_controls();
    build_status_bar();
    move(106, 55);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    run_timer_.setInterval(33);
    connect(&run_timer_, &QTimer::timeout, this, &TForm1::poll_run);
    qApp->installEventFilter(this);
}

TForm1::~TForm1()
{
    stop_and_wait();
}

void TForm1::stop_and_wait()
{
    if (worker_.joinable()) {
        session_.stop_requested.store(true);
        worker_.join();
    }
}

void TForm1::attach(const AuxiliaryWindows& windows)
{
    windows_ = windows;
    // The network view appears when a run starts; the keyboard stays with the main window.
    if (windows_.Form4)
        windows_.Form4->setAttribute(Qt::WA_ShowWithoutActivating);
    if (windows_.Form2)
        windows_.Form2->report_error = [this](const QString& message) { dialogs_->error(message); };
    display_ = std::make_unique<QtRunDisplay>(
        RunDisplayTargets{&trace_, Memo2, windows_.Form3, windows_.Form4, Label5, Button1});
}

void TForm1::set_dialogs(std::unique_ptr<Dialogs> dialogs)
{
    dialogs_ = std::move(dialogs);
}

void TForm1::build_menu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    Program1 = bar->addMenu(QStringLiteral("Program"));
    Program1->setObjectName(QStringLiteral("Program1"));
    Uruchom1 = Program1->addAction(QStringLiteral("Uruchom"), this, &TForm1::Uruchom1Click);
    Uruchom1->setObjectName(QStringLiteral("Uruchom1"));
    Uruchom1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    Zatrzymaj1 = Program1->addAction(QStringLiteral("Zatrzymaj"), this, &TForm1::Zatrzymaj1Click);
    Zatrzymaj1->setObjectName(QStringLiteral("Zatrzymaj1"));
    Zatrzymaj1->setShortcut(QKeySequence(Qt::Key_Escape));
    Zatrzymaj1->setEnabled(false);
    Program1->addSeparator();
    Exit1 = Program1->addAction(QStringLiteral("Wyjscie"), this, &TForm1::Exit1Click);
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));

    Pomoc1 = bar->addMenu(QStringLiteral("Rozwiązanie"));
    Pomoc1->setObjectName(QStringLiteral("Pomoc1"));
    Algorytm_gen = Pomoc1->addAction(QStringLiteral("Algorytm genetyczny"), this, &TForm1::Algorytm_genClick);
    Algorytm_gen->setObjectName(QStringLiteral("Algorytm_gen"));
    Algorytm_gen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    Algorytm_gen->setCheckable(true);
    Algorytm_gen->setChecked(true);
    Pomoc1->addSeparator();
    tabu_search = Pomoc1->addAction(QStringLiteral("Metoda Tabu Search"), this, &TForm1::tabu_searchClick);
    tabu_search->setObjectName(QStringLiteral("tabu_search"));
    tabu_search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    tabu_search->setCheckable(true);

    Pomoc2 = bar->addMenu(QStringLiteral("Pomoc"));
    Pomoc2->setObjectName(QStringLiteral("Pomoc2"));
    Autor = Pomoc2->addAction(QStringLiteral("Autor"), this, &TForm1::AutorClick);
    Autor->setObjectName(QStringLiteral("Autor"));
    Autor->setShortcut(QKeySequence(Qt::Key_F2));
    Pomoc2->addSeparator();
    Oprogramie = Pomoc2->addAction(QStringLiteral("O programie"), this, &TForm1::OprogramieClick);
    Oprogramie->setObjectName(QStringLiteral("Oprogramie"));
    Oprogramie->setShortcut(QKeySequence(Qt::Key_F1));

    // The menu's shortcuts work wherever the focus is, as the menu of the
    // platform's own programs does (Ctrl+A in an edit field switches the method).
    for (QAction* action : {Uruchom1, Exit1, Algorytm_gen, tabu_search, Autor, Oprogramie})
        action->setShortcutContext(Qt::WindowShortcut);
    // Esc stops a run from whichever window of the program is active (the network
    // view shows up in the middle of a run); modal dialogs keep their own Esc.
    Zatrzymaj1->setShortcutContext(Qt::ApplicationShortcut);
}

void TForm1::build_controls()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("ClientArea"));
    area->setFixedSize(609, 417);
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, colours::window);
    area->setPalette(palette);
    setCentralWidget(area);

    // "Dane wejsciowe"
    GroupBox1 = make_frame(area, "GroupBox1", QStringLiteral("Dane wejsciowe"), 0, 0, 201, 305);
    ComboBox1 = make_list(GroupBox1, "ComboBox1", numbers(100, 10, -10),
                          120, 16, 65, 21);
    set_colour(ComboBox1, colours::highlight_text);
    Label8 = make_field_label(GroupBox1, "Label8", QStringLiteral("Wielkosc populacji:"), ComboBox1);
    Edit4 = make_edit(GroupBox1, "Edit4", 120, 48, 65, 21);
    Label7 = make_field_label(GroupBox1, "Label7", QStringLiteral("Ilosc wykonan AG:"), Edit4);
    Edit3 = make_edit(GroupBox1, "Edit3", 120, 80, 65, 21);
    Label6 = make_field_label(GroupBox1, "Label6", QStringLiteral("Rozmiar sieci:"), Edit3);
    Edit2 = make_edit(GroupBox1, "Edit2", 120, 120, 65, 21);
    Label3 = make_field_label(GroupBox1, "Label3", QStringLiteral("Prawdopodobieństwo mutacji:"), Edit2);
    Edit1 = make_edit(GroupBox1, "Edit1", 120, 160, 65, 21);
    Label2 = make_field_label(GroupBox1, "Label2", QStringLiteral("Prawdopodobieństwo krzyżowania:"), Edit1);
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4})
        set_colour(edit, colours::white);

    ComboBox5 = make_list(GroupBox1, "ComboBox5", {QStringLiteral("calosc"), QStringLiteral("zbior")}, 112, 192, 73, 21);
    Label17 = make_field_label(GroupBox1, "Label17", QStringLiteral("Rozmiar sąsiedztwa:"), ComboBox5);
    ComboBox6 = make_list(GroupBox1, "ComboBox6", numbers(3, 12), 112, 216, 73, 21);
    Label18 = make_label(GroupBox1, "Label18", QStringLiteral("Początkowa"), 8, 0);
    Label19 = make_label(GroupBox1, "Label19", QStringLiteral("wielkosc zbioru:"), 8, 0);
    const int middle = ComboBox6->y() + ComboBox6->height() / 2;
    Label18->move(8, middle - Label18->height() + 1);
    Label19->move(8, middle);
    ComboBox4 = make_list(GroupBox1, "ComboBox4", {QStringLiteral("1 komórka"), QStringLiteral("2 komórki")}, 112, 240,
                          73, 21);
    Label16 = make_field_label(GroupBox1, "Label16", QStringLiteral("Operator sasiedztwa:"), ComboBox4);
    ComboBox7 = make_list(GroupBox1, "ComboBox7", numbers(2, 10), 112, 264, 73, 21);
    Label20 = make_field_label(GroupBox1, "Label20", QStringLiteral("Interwal czasowy:"), ComboBox7);
    for (QComboBox* list : {ComboBox4, ComboBox5, ComboBox6, ComboBox7})
        set_applies(list, false);

    // "Generator liczb"
    GroupBox5 = make_frame(area, "GroupBox5", QStringLiteral("Generator liczb"), 208, 0, 113, 65);
    ComboBox8 = make_list(GroupBox5, "ComboBox8", {QStringLiteral("bez ziarna "), QStringLiteral("z ziarnem")}, 8, 16,
                          97, 21);
    set_colour(ComboBox8, colours::white);

    // "Metoda selekcji": a frame; the radio buttons lie on the window inside its area.
    RadioGroup1 = make_frame(area, "RadioGroup1", QStringLiteral("Metoda selekcji"), 208, 64, 113, 113);
    RadioButton1 = new QRadioButton(QStringLiteral("ruletkowa"), area);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(224, 88, 73, 25);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("rankingowa"), area);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(224, 112, 73, 25);
    RadioButton3 = new QRadioButton(QStringLiteral("turniejowa"), area);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setGeometry(224, 136, 73, 25);
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3}) {
        // Wide enough for its caption, inside the frame.
        radio->resize(std::clamp(radio->sizeHint().width(), 73, 95), radio->height());
        radio->raise();
    }

    // "Tryb selekcji"
    GroupBox4 = make_frame(area, "GroupBox4", QStringLiteral("Tryb selekcji"), 328, 0, 137, 129);
    Button4 = make_button(GroupBox4, "Button4", QStringLiteral("Wybierz"), 8, 24, 97, 25);
    Label12 = make_label(GroupBox4, "Label12", QStringLiteral("Tryb:"), 8, 56);
    Label13 = make_label(GroupBox4, "Label13", to_qstring(ga::standard_mode_text), 48, 56);
    set_text_look(Label13, colours::navy, colours::silver, true);
    Label13->adjustSize();
    Label14 = make_label(GroupBox4, "Label14", QStringLiteral("Wielkosc elity:"), 8, 80);
    ComboBox2 = make_list(GroupBox4, "ComboBox2", numbers(10, 1, -1), 8, 96, 41, 21);
    set_colour(ComboBox2, colours::white);
    ComboBox2->setEnabled(false);
    Label15 = make_label(GroupBox4, "Label15", QStringLiteral("chromosomów"), 52, 96);
    Label15->move(52, ComboBox2->y() + (ComboBox2->height() - Label15->height()) / 2);

    // "Ilosc elity"
    GroupBox3 = make_frame(area, "GroupBox3", QStringLiteral("Ilosc elity"), 328, 128, 137, 49);
    ComboBox3 = make_list(GroupBox3, "ComboBox3", numbers(10, 0, -1), 8, 20, 41, 21);
    set_colour(ComboBox3, colours::white);
    Label1 = make_label(GroupBox3, "Label1", QStringLiteral("% populacji"), 52, 24);
    Label1->move(52, ComboBox3->y() + (ComboBox3->height() - Label1->height()) / 2);

    // "Siec"
    GroupBox2 = make_frame(area, "GroupBox2", QStringLiteral("Siec"), 472, 0, 137, 177);
    Button2 = make_button(GroupBox2, "Button2", QStringLiteral("Wczytaj"), 16, 24, 105, 25);
    Label9 = make_label(GroupBox2, "Label9", QStringLiteral("Parametry sieci:"), 8, 56);
    Label10 = make_label(GroupBox2, "Label10", to_qstring(network_caption_at_start), 8, 72);
    set_text_look(Label10, colours::navy, colours::silver, true);
    Label10->adjustSize();
    Button3 = make_button(GroupBox2, "Button3", QStringLiteral("Kasuj siec"), 16, 96, 105, 25);

    // Status and result buttons
    Label4 = make_label(area, "Label4", QStringLiteral("Krok AG:"), 496, 184);
    Label5 = make_label(area, "Label5", QString(), 547, 184);
    Label5->setFixedSize(609 - 547, Label4->height());
    Button1 = make_button(area, "Button1", QStringLiteral("Wykres"), 208, 192, 90, 25);
    Button5 = make_button(area, "Button5", QStringLiteral("Optimum"), 304, 192, 90, 25);
    Button6 = make_button(area, "Button6", QStringLiteral("Historia"), 400, 192, 89, 25);
    for (QPushButton* button : {Button1, Button5, Button6})
        button->setEnabled(false);
    Label22 = make_label(area, "Label22", QStringLiteral("Czas:"), 496, 208);
    Label21 = make_label(area, "Label21", QString(), 529, 208);
    set_text_look(Label21, colours::red, colours::silver, true);
    Label21->resize(0, Label22->height());

    // The two panes
    Memo1 = new TraceView(trace_, area);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(208, 232, 401, 185);
    QPalette trace_palette = Memo1->palette();
    trace_palette.setColor(QPalette::ToolTipBase, colours::info_background);
    trace_palette.setColor(QPalette::ToolTipText, Qt::black);
    Memo1->setPalette(trace_palette);
    connect(Memo1, &TraceView::save_requested, this, &TForm1::save_trace);

    Label11 = make_label(area, "Label11", QStringLiteral("Minimalny koszt dla populacji:"), 0, 312);
    Memo2 = new QPlainTextEdit(area);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(0, 328, 201, 89);
    Memo2->setReadOnly(true);
    // One line per generation or step, as written; long ones scroll sideways.
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(ComboBox5, qOverload<int>(&QComboBox::activated), this, &TForm1::ComboBox5Change);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);

    // Tab order as the inputs are read: the parameters, then the other frames.
    QWidget::setTabOrder(ComboBox1, Edit4);
    QWidget::setTabOrder(Edit4, Edit3);
    QWidget::setTabOrder(Edit3, Edit2);
    QWidget::setTabOrder(Edit2, Edit1);
    QWidget::setTabOrder(Edit1, ComboBox5);
    QWidget::setTabOrder(ComboBox5, ComboBox6);
    QWidget::setTabOrder(ComboBox6, ComboBox4);
    QWidget::setTabOrder(ComboBox4, ComboBox7);
    QWidget::setTabOrder(ComboBox7, ComboBox8);
    QWidget::setTabOrder(ComboBox8, RadioButton1);
    QWidget::setTabOrder(RadioButton1, Button4);
    QWidget::setTabOrder(Button4, ComboBox2);
    QWidget::setTabOrder(ComboBox2, ComboBox3);
    QWidget::setTabOrder(ComboBox3, Button2);
    QWidget::setTabOrder(Button2, Button3);
}

void TForm1::build_status_bar()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusText = new QLabel(QStringLiteral("Gotowy"), StatusBar1);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedWidth(160);
    ProgressBar1->setMaximumHeight(16);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(true);
    StatusBar1->addWidget(StatusText, 1);
    StatusBar1->addPermanentWidget(ProgressBar1);
}

RunControls TForm1::read_controls() const
{
    RunControls controls;
    controls.crossover_text = to_std(Edit1->text());
    controls.mutation_text = to_std(Edit2->text());
    controls.network_size_text = to_std(Edit3->text());
    controls.iteration_text = to_std(Edit4->text());
    controls.population_text = to_std(ComboBox1->currentText());
    controls.elite_size_text = to_std(ComboBox2->currentText());
    controls.elite_percent_text = to_std(ComboBox3->currentText());
    controls.operator_text = to_std(ComboBox4->currentText());
    controls.neighbourhood_text = to_std(ComboBox5->currentText());
    controls.initial_set_text = to_std(ComboBox6->currentText());
    controls.tabu_interval_text = to_std(ComboBox7->currentText());
    controls.seed_text = to_std(ComboBox8->currentText());
    controls.selection_method = RadioButton2->isChecked()   ? ga::SelectionMethod::ranking
                                : RadioButton3->isChecked() ? ga::SelectionMethod::tournament
                                                            : ga::SelectionMethod::roulette;
    controls.selection_mode_caption = to_std(Label13->text());
    controls.tabu_search_checked = tabu_search->isChecked();
    controls.network_size_enabled = Edit3->isEnabled();
    controls.network_caption = to_std(Label10->text());
    return controls;
}

void TForm1::apply_network_controls(const RunControls& controls)
{
    Edit3->setText(to_qstring(controls.network_size_text));
    Edit3->setEnabled(controls.network_size_enabled);
    Label10->setText(to_qstring(controls.network_caption));
    Label10->adjustSize();
}

// ---------------------------------------------------------------------------
// Method and selection-mode switching. Each handler makes its changes in the
// order of its table, whatever the state before.

void TForm1::tabu_searchClick()
{
    Label7->setText(QStringLiteral("Ilosc wykonan TS:"));
    Label4->setText(QStringLiteral("Krok TS:"));
    Label11->setText(QStringLiteral("Minimalny koszt w sasiedztwie:"));
    Label7->adjustSize();
    Label4->adjustSize();
    Label11->adjustSize();
    tabu_search->setChecked(true);
    Algorytm_gen->setChecked(false);
    set_applies(ComboBox1, false);
    set_applies(Edit1, false);
    set_applies(Edit2, false);
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3})
        radio->setEnabled(false);
    set_applies(ComboBox2, false);
    set_applies(ComboBox3, false);
    set_applies(ComboBox4, true);
    set_applies(ComboBox5, true);
    set_applies(ComboBox6, true);
    set_applies(ComboBox7, true);
    if (ComboBox5->currentText() == QStringLiteral("calosc"))
        set_applies(ComboBox6, false);
    Button4->setEnabled(false);
}

void TForm1::Algorytm_genClick()
{
    Label7->setText(QStringLiteral("Ilosc wykonan AG:"));
    Label4->setText(QStringLiteral("Krok AG:"));
    Label11->setText(QStringLiteral("Minimalny koszt dla populacji:"));
    Label7->adjustSize();
    Label4->adjustSize();
    Label11->adjustSize();
    tabu_search->setChecked(false);
    Algorytm_gen->setChecked(true);
    set_applies(ComboBox1, true);
    set_applies(Edit1, true);
    set_applies(Edit2, true);
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3})
        radio->setEnabled(true);
    Button4->setEnabled(true);
    set_colour(ComboBox2, colours::white);
    set_colour(ComboBox3, colours::white);
    set_applies(ComboBox5, false);
    set_applies(ComboBox7, false);
    set_applies(ComboBox6, false);
    if (Label13->text() == to_qstring(ga::standard_mode_text))
        ComboBox3->setEnabled(true);
    else
        ComboBox2->setEnabled(true);
    set_applies(ComboBox4, false);
}

void TForm1::Button4Click()
{
    if (Label13->text() == to_qstring(ga::standard_mode_text)) {
        Label13->setText(to_qstring(ga::elite_mode_text));
        ComboBox2->setEnabled(true);
        ComboBox3->setEnabled(false);
        session_.selection_mode = ga::elite_mode_text;
    } else {
        Label13->setText(to_qstring(ga::standard_mode_text));
        ComboBox2->setEnabled(false);
        ComboBox3->setEnabled(true);
        session_.selection_mode = ga::standard_mode_text;
    }
    Label13->adjustSize();
}

void TForm1::ComboBox5Change()
{
    set_applies(ComboBox6, ComboBox5->currentText() == QStringLiteral("zbior"));
}

// ---------------------------------------------------------------------------
// The run

void TForm1::Uruchom1Click()
{
    if (running() || !display_)
        return;
    const RunControls controls = read_controls();
    RunStart start;
    try {
        start = begin_run(session_, controls, *window_side_, *display_);
    } catch (const std::exception& error) {
        show_error(to_qstring(error.what()));
        return;
    }
    // The chart title, the view and the panes prepared before or after the checks.
    display_->apply_pending();
    show_run_messages(start.messages);
    if (!start.run)
        return;
    std::optional<PreparedRun>& prepared = start.run;

    step_word_ = prepared->method == RunMethod::genetic_algorithm ? QStringLiteral("Generacja") : QStringLiteral("Krok");
    display_->reset_progress();
    set_running(true);
    worker_ = std::thread([this, run = std::move(*prepared)] {
        RunOutcome outcome;
        try {
            outcome = execute_run(session_, run, *display_);
        } catch (const std::exception& error) {
            outcome.kind = RunOutcome::Kind::failed;
            outcome.message = error.what();
        }
        QMetaObject::invokeMethod(this, [this, outcome] { run_ended(outcome); }, Qt::QueuedConnection);
    });
}

void TForm1::show_run_messages(const std::vector<RunMessage>& messages)
{
    for (const RunMessage& message : messages) {
        if (message.box == RunMessage::Box::information)
            dialogs_->information(to_qstring(message.text));
        else
            dialogs_->warning(QStringLiteral("Exit"), to_qstring(message.text));
    }
}

void TForm1::Zatrzymaj1Click()
{
    if (!running())
        return;
    session_.stop_requested.store(true);
    Zatrzymaj1->setEnabled(false);
    StatusText->setText(StatusText->text() + QStringLiteral(" · zatrzymywanie..."));
}

void TForm1::set_running(bool running)
{
    if (running) {
        locked_.clear();
        const std::vector<QObject*> inputs{
            Edit1,        Edit2,        Edit3,        Edit4,     ComboBox1,   ComboBox2, ComboBox3,
            ComboBox4,    ComboBox5,    ComboBox6,    ComboBox7, ComboBox8,   RadioButton1, RadioButton2,
            RadioButton3, Button4,      Button2,      Button3,   Uruchom1,    Algorytm_gen, tabu_search};
        for (QObject* input : inputs) {
            if (auto* widget = qobject_cast<QWidget*>(input)) {
                locked_.emplace_back(input, widget->isEnabled());
                widget->setEnabled(false);
            } else if (auto* action = qobject_cast<QAction*>(input)) {
                locked_.emplace_back(input, action->isEnabled());
                action->setEnabled(false);
            }
        }
        Zatrzymaj1->setEnabled(true);
        Memo1->set_save_enabled(false);
        if (windows_.Form5)
            windows_.Form5->set_run_active(true);
        ProgressBar1->setRange(0, 1);
        ProgressBar1->setValue(0);
        StatusText->setText(QStringLiteral("Uruchamianie..."));
        run_clock_.start();
        run_timer_.start();
    } else {
        run_timer_.stop();
        for (const auto& [input, enabled] : locked_) {
            if (auto* widget = qobject_cast<QWidget*>(input))
                widget->setEnabled(enabled);
            else if (auto* action = qobject_cast<QAction*>(input))
                action->setEnabled(enabled);
        }
        locked_.clear();
        Zatrzymaj1->setEnabled(false);
        Memo1->set_save_enabled(true);
        if (windows_.Form5)
            windows_.Form5->set_run_active(false);
    }
}

void TForm1::poll_run()
{
    display_->apply_pending();
    update_progress(false);
}

void TForm1::update_progress(bool final)
{
    const QtRunDisplay::Progress progress = display_->current_progress();
    if (progress.total <= 0) {
        if (!final)
            StatusText->setText(QStringLiteral("Uruchamianie..."));
        return;
    }
    ProgressBar1->setRange(0, progress.total);
    ProgressBar1->setValue(std::min(progress.done, progress.total));
    const double seconds = static_cast<double>(run_clock_.elapsed()) / 1000.0;
    QString text = QStringLiteral("%1 %2 z %3").arg(step_word_).arg(progress.done).arg(progress.total);
    if (final) {
        StatusText->setText(text + QStringLiteral(" · czas ") + duration_text(seconds));
        return;
    }
    if (progress.done > 0 && seconds > 0.2) {
        const double rate = progress.done / seconds;
        const char separator = session_.decimal_separator;
        text += QStringLiteral(" · ") + to_qstring(format_number(std::round(rate * 100) / 100, separator)) +
                QStringLiteral("/s · pozostało ") + duration_text((progress.total - progress.done) / rate);
    }
    StatusText->setText(text);
}

void TForm1::run_ended(const RunOutcome& outcome)
{
    if (worker_.joinable())
        worker_.join();
    display_->apply_pending();
    if (windows_.Form4)
        windows_.Form4->draw_pending_now();
    if (windows_.Form3)
        windows_.Form3->Chart1->flush();
    Memo1->refresh();
    set_running(false);
    update_progress(true);
    switch (outcome.kind) {
    case RunOutcome::Kind::finished:
        StatusText->setText(QStringLiteral("Zakończono: ") + StatusText->text());
        break;
    case RunOutcome::Kind::stopped:
        StatusText->setText(QStringLiteral("Zatrzymano: ") + StatusText->text());
        break;
    case RunOutcome::Kind::failed:
        StatusText->setText(QStringLiteral("Przerwano z błędem"));
        break;
    }
    try {
        show_run_messages(finish_run(session_, outcome, *window_side_));
    } catch (const std::exception& error) {
        show_error(to_qstring(error.what()));
    }
    emit run_finished();
    if (close_after_run_)
        close();
}

// ---------------------------------------------------------------------------
// Network source

void TForm1::Button2Click()
{
    const QString folder = QDir(QString::fromStdString(session_.result_folder().string())).absolutePath();
    const QString file = dialogs_->open_file(folder, QStringLiteral("*.txt"));
    if (!file.isEmpty()) {
        RunControls controls = read_controls();
        NetworkLoadResult result;
        try {
            result = load_network(session_, controls, std::filesystem::path(file.toStdString()));
        } catch (const std::exception& error) {
            result.message = error.what();
        }
        if (result.message) {
            show_error(to_qstring(*result.message));
        } else {
            trace_.append_lines(result.lines);
            Memo1->refresh();
            apply_network_controls(controls);
        }
    }
    // The file dialog may have changed the working directory.
    std::error_code ignored;
    std::filesystem::current_path(session_.start_directory, ignored);
}

void TForm1::Button3Click()
{
    trace_.clear();
    Memo1->refresh();
    Memo2->clear();
    RunControls controls = read_controls();
    clear_network(session_, controls);
    apply_network_controls(controls);
}

// ---------------------------------------------------------------------------
// The other windows

void TForm1::Button1Click()
{
    if (windows_.Form3)
        windows_.Form3->open_from_main_window();
}

void TForm1::Button5Click()
{
    if (windows_.Form2)
        windows_.Form2->show_optimum(session_.result_folder(), session_.network_size);
}

void TForm1::Button6Click()
{
    if (!windows_.Form5)
        return;
    windows_.Form5->show();
    windows_.Form5->raise();
    windows_.Form5->activateWindow();
}

void TForm1::AutorClick()
{
    if (!windows_.Form6)
        return;
    windows_.Form6->show();
    windows_.Form6->raise();
    windows_.Form6->activateWindow();
}

void TForm1::OprogramieClick()
{
    const QString working = QString::fromStdString(session_.start_directory.string());
    const QString file = locate_help ? locate_help() : find_help_file(working);
    if (file.isEmpty()) {
        show_error(QStringLiteral("Nie znaleziono pliku pomocy help/pomoc.html.\nSzukano w:\n") +
                   help_file_candidates(working).join(QLatin1Char('\n')));
        return;
    }
    if (!help_viewer_)
        help_viewer_ = new HelpViewer(this);
    if (!help_viewer_->open(file)) {
        show_error(QStringLiteral("Nie można odczytać pliku pomocy ") + file + QLatin1Char('.'));
        return;
    }
    help_viewer_->show();
    help_viewer_->raise();
    help_viewer_->activateWindow();
}

void TForm1::save_trace()
{
    if (running() || trace_.line_count() == 0)
        return;
    const QString folder = QString::fromStdString(session_.start_directory.string());
    const QString file = dialogs_->save_file(folder, QStringLiteral("Pliki tekstowe (*.txt);;Wszystkie pliki (*)"));
    if (file.isEmpty())
        return;

    // A trace of gigabytes takes a while: it is written on a worker thread while
    // the window shows the progress and stays responsive.
    std::atomic<int> permille{0};
    std::atomic<bool> cancel{false};
    const std::filesystem::path path(file.toStdString());
    auto saving = std::async(std::launch::async, [&] {
        return trace_.save(path, [&](double fraction) {
            permille.store(static_cast<int>(fraction * 1000));
            return !cancel.load();
        });
    });
    centralWidget()->setEnabled(false);
    menuBar()->setEnabled(false);
    QProgressDialog dialog(QStringLiteral("Zapisywanie śladu do pliku ") + file, QStringLiteral("Anuluj"), 0, 1000,
                           this);
    dialog.setObjectName(QStringLiteral("SaveTraceProgress"));
    dialog.setWindowTitle(program_title);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(400);
    while (saving.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        dialog.setValue(permille.load());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (dialog.wasCanceled())
            cancel.store(true);
    }
    dialog.reset();
    centralWidget()->setEnabled(true);
    menuBar()->setEnabled(true);
    try {
        if (saving.get())
            StatusText->setText(QStringLiteral("Ślad zapisano do pliku ") + file);
        else
            StatusText->setText(QStringLiteral("Zapis śladu anulowano"));
    } catch (const std::system_error& error) {
        show_error(QStringLiteral("Nie można zapisać pliku ") + to_qstring(error.what()) + QStringLiteral(": ") +
                   to_qstring(error.code().message()));
    }
}

void TForm1::show_error(const QString& text)
{
    dialogs_->error(text);
}

// ---------------------------------------------------------------------------
// Ending the program

void TForm1::Exit1Click()
{
    if (dialogs_->question(QStringLiteral("Exit"), exit_question))
        close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (running()) {
        // The worker ends the run after its current step; the window closes then.
        close_after_run_ = true;
        session_.stop_requested.store(true);
        StatusText->setText(QStringLiteral("Kończenie przebiegu przed zamknięciem..."));
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // An edit field would take Ctrl+A for itself; the menu's shortcuts come first.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (QAction* action : {Uruchom1, Exit1, Algorytm_gen, tabu_search}) {
                if (action->isEnabled() && action->shortcut() == pressed) {
                    event->ignore();
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

ProgramWindows::ProgramWindows(Session& session, TraceStore& trace)
{
    Form1 = new TForm1(session, trace);
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form2 = new TForm2;
    Form5 = new TForm5(session.history);
    Form6 = new TForm6;
    Form1->attach({Form3, Form4, Form2, Form5, Form6});
}

ProgramWindows::~ProgramWindows()
{
    Form1->stop_and_wait();
    delete Form1;
    delete Form6;
    delete Form5;
    delete Form2;
    delete Form4;
    delete Form3;
}

} // namespace rcplan
