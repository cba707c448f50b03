// The main window's controls as the window was designed: the inputs and labels
// made from tables of rows (names, positions, texts, tooltips; the rows and their
// making are in main_control_rows.*) and the two panes.
// The menu, the tool bar and the status bar are in main_menu.cpp; reading the
// inputs for a run and switching them between the methods is in main_inputs.cpp.

#include <QLayout>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <variant>

#include "control/run_parameters.h"

#include "ui/main_control_rows.h"
#include "ui/main_window.h"

#include "ui/trace_view.h"
#include "ui/widget_factories.h"
#include "ui/window_growth.h"

namespace rcplan {

namespace {

using namespace control_rows;
using ga::SelectionMethod;
using tabu::NeighbourhoodKind;
using tabu::NeighbourhoodSize;

// The methods' menu items and the lists' items are the texts of control's tables
// (control/run_parameters.h); they are translated in this window's context, where
// lupdate finds them here.
[[maybe_unused]] constexpr const char* translated_parameter_texts[] = {
    QT_TRANSLATE_NOOP("rcplan::TForm1", "Algorytm genetyczny"),
    QT_TRANSLATE_NOOP("rcplan::TForm1", "Metoda Tabu Search"),
    QT_TRANSLATE_NOOP("rcplan::TForm1", "Rozwiązanie najlepsze w zadanym czasie"),
    QT_TRANSLATE_NOOP("rcplan::TForm1", "calosc"),
    QT_TRANSLATE_NOOP("rcplan::TForm1", "zbior"),
    QT_TRANSLATE_NOOP("rcplan::TForm1", "1 komórka"),
    QT_TRANSLATE_NOOP("rcplan::TForm1", "2 komórki"),
    QT_TRANSLATE_NOOP("rcplan::TForm1", "bez ziarna "),
    QT_TRANSLATE_NOOP("rcplan::TForm1", "z ziarnem"),
    QT_TRANSLATE_NOOP("rcplan::TForm1", "ruletkowa"),
    QT_TRANSLATE_NOOP("rcplan::TForm1", "rankingowa"),
    QT_TRANSLATE_NOOP("rcplan::TForm1", "turniejowa"),
};

// A list's items: the texts of the given values, in the list's order.
template <typename Value>
QStringList list_items(std::initializer_list<Value> values)
{
    // The texts stay untranslated here, because make_control keeps them as the items' own texts
    // and translates only what is shown. The order of the values fixes the index of each item, so
    // reordering them changes which value an index stands for.
    QStringList items;
    for (const Value value : values)
        items << to_qstring(parameter_text(value));
    return items;
}

// Gives the translated text at once, for captions and tooltips that have no separate value behind
// them. The std::string supplies the null-terminated text tr() needs and lives until the call has
// returned its QString.
template <typename Value>
QString shown_item(Value value)
{
    return TForm1::tr(std::string(parameter_text(value)).c_str());
}

} // namespace

// Works in a fixed order: the table is made into widgets first, then single widgets are adjusted,
// the panes added, the growth rules set and the signals connected last. The rows hold the
// addresses of the window's pointer members, which are filled only as the loop reaches each row,
// so nothing before the loop may use those controls.
void TForm1::build_controls()
{
    // The central widget is the parent of the frames, the panes and the controls that have no
    // frame, so their positions are measured from its top left corner.
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("ClientArea"));
    area->resize(609, 417);
    // Without this the widget would not paint its own background, and the Window colour set below
    // would not be sure to show.
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, colours::window);
    area->setPalette(palette);
    setCentralWidget(area);

    // A probability is written with the program's decimal separator.
    const QString probability_example = QStringLiteral("0") + QChar::fromLatin1(session_.decimal_separator);
    // The %1 stays open here and is filled by arg() in each radio button's row, so one translated
    // sentence serves all three methods.
    const QString selection_tip = tr("Metoda selekcji algorytmu genetycznego: %1");

    using enum Look;
    // Positions inside a frame are relative to that frame: Button4 at (8, 24) in GroupBox4 at
    // (328, 0) appears at (336, 24) on the window. Rows of a section without a frame use window
    // positions directly. Within a section the order matters, because a label with a place other
    // than `at` is set against the last control above it that is not a label.
    const Section sections[] = {
        {&GroupBox1,
         "GroupBox1",
         tr("Dane wejsciowe"),
         {0, 0, 201, 305},
         {list(&ComboBox1, "ComboBox1", {120, 16, 65, 21}, numbers(100, 10, -10), highlight_text,
               tr("Wielkość populacji (algorytm genetyczny): od 10 do 100 chromosomów, co 10")),
          label(&Label8, "Label8", tr("Wielkosc populacji:")),
          edit(&Edit4, "Edit4", {120, 48, 65, 21},
               tr("Ilość wykonań (pokolenia algorytmu genetycznego lub kroki metody Tabu Search): "
                              "liczba całkowita od 1 do 500")),
          label(&Label7, "Label7", tr("Ilosc wykonan AG:")),
          edit(&Edit3, "Edit3", {120, 80, 65, 21}, tr("Rozmiar sieci: liczba całkowita od 4 do 100")),
          label(&Label6, "Label6", tr("Rozmiar sieci:")),
          edit(&Edit2, "Edit2", {120, 120, 65, 21},
               tr("Prawdopodobieństwo mutacji (algorytm genetyczny): liczba większa od 0 "
                              "i nie większa od 1, np. %1").arg(probability_example + QStringLiteral("01"))),
          label(&Label3, "Label3", tr("Prawdopodobieństwo mutacji:")),
          edit(&Edit1, "Edit1", {120, 160, 65, 21},
               tr("Prawdopodobieństwo krzyżowania (algorytm genetyczny): liczba większa od 0 "
                              "i nie większa od 1, np. %1").arg(probability_example + QStringLiteral("8"))),
          label(&Label2, "Label2", tr("Prawdopodobieństwo krzyżowania:")),
          list(&ComboBox5, "ComboBox5", {112, 192, 73, 21},
               list_items({NeighbourhoodSize::whole, NeighbourhoodSize::random_set}),
               not_applying,
               tr("Rozmiar sąsiedztwa (Tabu Search): „calosc” – całe sąsiedztwo "
                              "lub „zbior” – losowy zbiór sąsiadów")),
          label(&Label17, "Label17", tr("Rozmiar sąsiedztwa:")),
          list(&ComboBox6, "ComboBox6", {112, 216, 73, 21}, numbers(3, 12), not_applying,
               tr("Początkowa wielkość zbioru sąsiadów (Tabu Search, rozmiar sąsiedztwa „zbior”): "
                              "od 3 do 12")),
          label(&Label18, "Label18", tr("Początkowa"), Place::upper_half),
          label(&Label19, "Label19", tr("wielkosc zbioru:"), Place::lower_half),
          list(&ComboBox4, "ComboBox4", {112, 240, 73, 21},
               list_items({NeighbourhoodKind::single_moves, NeighbourhoodKind::pair_moves}),
               not_applying,
               tr("Operator sąsiedztwa (Tabu Search): „1 komórka” – ruch przełącza jedną komórkę "
                              "lub „2 komórki” – ruch przełącza parę komórek")),
          label(&Label16, "Label16", tr("Operator sasiedztwa:")),
          list(&ComboBox7, "ComboBox7", {112, 264, 73, 21}, numbers(2, 10), not_applying,
               tr("Interwał czasowy (Tabu Search): po ilu krokach wykonany ruch przestaje być "
                              "zakazany, od 2 do 10")),
          label(&Label20, "Label20", tr("Interwal czasowy:"))}},
        {&GroupBox5,
         "GroupBox5",
         tr("Generator liczb"),
         {208, 0, 113, 65},
         {list(&ComboBox8, "ComboBox8", {8, 16, 97, 21},
               list_items({SeedPolicy::continued, SeedPolicy::fixed}),
               white,
               tr("Generator liczb: „bez ziarna” – każdy przebieg kontynuuje ciąg liczb losowych "
                              "lub „z ziarnem” – każdy przebieg powtarza ten sam ciąg")),
          edit(&Edit6, "Edit6", {50, 40, 55, 19},
               tr("Ziarno generatora: liczba całkowita od 0 do 4294967295. Następny przebieg zaczyna od niego; "
                  "„z ziarnem” zaczyna od niego każdy przebieg")),
          label(&Label23, "Label23", tr("Ziarno:"))}},
        // "Metoda selekcji" is a frame only; the radio buttons lie on the window
        // inside its area.
        {&RadioGroup1, "RadioGroup1", tr("Metoda selekcji"), {208, 64, 113, 113}, {}},
        {nullptr,
         nullptr,
         {},
         {},
         {radio(&RadioButton1, "RadioButton1", shown_item(SelectionMethod::roulette), {224, 88, 73, 25},
                selection_tip.arg(shown_item(SelectionMethod::roulette))),
          radio(&RadioButton2, "RadioButton2", shown_item(SelectionMethod::ranking), {224, 112, 73, 25},
                selection_tip.arg(shown_item(SelectionMethod::ranking))),
          radio(&RadioButton3, "RadioButton3", shown_item(SelectionMethod::tournament), {224, 136, 73, 25},
                selection_tip.arg(shown_item(SelectionMethod::tournament)))}},
        {&GroupBox4,
         "GroupBox4",
         tr("Tryb selekcji"),
         {328, 0, 137, 129},
         {button(&Button4, "Button4", tr("Wybierz"), {8, 24, 97, 25},
                 tr("Przełącza tryb selekcji algorytmu genetycznego: „standardowy” lub „z elity”")),
          label(&Label12, "Label12", tr("Tryb:"), Place::at, {8, 56}),
          label(&Label13, "Label13", shown_selection_mode(ga::standard_mode_text), Place::at, {48, 56},
                navy_on_silver),
          label(&Label14, "Label14", tr("Wielkosc elity:"), Place::at, {8, 80}),
          list(&ComboBox2, "ComboBox2", {8, 96, 41, 21}, numbers(10, 1, -1), white_disabled,
               tr("Wielkość elity (tryb selekcji „z elity”): od 1 do 10 chromosomów")),
          label(&Label15, "Label15", tr("chromosomów"), Place::level, {52, 96})}},
        {&GroupBox3,
         "GroupBox3",
         tr("Ilosc elity"),
         {328, 128, 137, 49},
         {list(&ComboBox3, "ComboBox3", {8, 20, 41, 21}, numbers(10, 0, -1), white,
               tr("Ilość elity (tryb selekcji „standardowy”): od 0 do 10 % populacji")),
          label(&Label1, "Label1", tr("% populacji"), Place::level, {52, 24})}},
        {&GroupBox2,
         "GroupBox2",
         tr("Siec"),
         {472, 0, 137, 177},
         {button(&Button2, "Button2", tr("Wczytaj"), {16, 24, 105, 25},
                 tr("Wczytuje sieć z pliku tekstowego; następne przebiegi szukają na niej, w jej rozmiarze")),
          label(&Label9, "Label9", tr("Parametry sieci:"), Place::at, {8, 56}),
          label(&Label10, "Label10", shown_network_caption(network_caption_at_start), Place::at, {8, 72},
                navy_on_silver),
          button(&Button3, "Button3", tr("Kasuj siec"), {16, 96, 105, 25},
                 tr("Zapomina wczytaną sieć i czyści ślad i koszty; następne przebiegi generują sieć losowo"))}},
        // The status and the result buttons.
        {nullptr,
         nullptr,
         {},
         {},
         {label(&Label4, "Label4", tr("Krok AG:"), Place::at, {496, 184}),
          label(&Label5, "Label5", QString(), Place::at, {547, 184}),
          button(&Button1, "Button1", tr("Wykres"), {208, 192, 90, 25},
                 tr("Pokazuje wykres kosztów ostatniego przebiegu; rozwiązania najlepszego także w jego trakcie"),
                 disabled),
          button(&Button5, "Button5", tr("Optimum"), {304, 192, 90, 25},
                 tr("Pokazuje najlepszy układ sieci znaleziony w ostatnim przebiegu"), disabled),
          button(&Button6, "Button6", tr("Historia"), {400, 192, 89, 25},
                 tr("Otwiera historię eksperymentów: ustawienia, wynik i wykres każdego przebiegu"), disabled),
          label(&Label22, "Label22", tr("Czas:"), Place::at, {496, 208}),
          label(&Label21, "Label21", QString(), Place::at, {529, 208}, red_on_silver)}},
    };
    for (const Section& section : sections) {
        QWidget* parent = area;
        // A section with a null frame leaves its controls on the area itself; its name, title and
        // rectangle are then not used.
        if (section.frame) {
            *section.frame = make_frame(area, section.name, section.title, section.where.x(), section.where.y(),
                                        section.where.width(), section.where.height());
            parent = *section.frame;
        }
        // Starts empty for each section, so a label is not measured against a control of another
        // frame, whose coordinates have a different origin. The first row of a section therefore
        // cannot be a label placed by a neighbour, as place_label would follow a null pointer.
        QWidget* before = nullptr;
        for (const ControlRow& row : section.rows)
            make_control(parent, row, before);
    }

    // "1 komórka" and "2 komórki" are a little wider than the list's text room.
    make_compact(ComboBox4);
    // The three radio buttons share one parent, so Qt treats them as one exclusive group and
    // checking another clears this one. A further radio button put directly on the area would join
    // the same group.
    RadioButton1->setChecked(true);
    // The upper limit comes from the frame: RadioGroup1 ends at 208 + 113 = 321, and a button at x
    // 224 with width 95 ends at 319. The lower limit, 73, is the width given in the rows.
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3}) {
        // Wide enough for its caption, inside the frame.
        radio->resize(std::clamp(radio->sizeHint().width(), 73, 95), radio->height());
        // The buttons are siblings of RadioGroup1, not its children, so they have to stay above it
        // in the stacking order to be seen and clicked.
        radio->raise();
    }
    // The label is made with an empty text, so its size is fixed here for the text set later: it
    // starts at x 547 and 609 - 547 = 62 pixels take it to the right edge of the window.
    Label5->setFixedSize(609 - 547, Label4->height());
    Label21->resize(0, Label22->height());  // empty until the first run ends

    // The panes have to exist before the growth rules below, which take Memo1 and Memo2 as they
    // are at that moment.
    build_panes(area);
    // The window grows from its designed size: the trace pane takes the room, the
    // cost pane its height.
    auto* growth = new WindowGrowth(*area, QSize(609, 417));
    // Both panes end at the bottom edge, 232 + 185 = 417 and 328 + 89 = 417, so both can follow
    // the height. Only Memo1 reaches the right edge, 208 + 401 = 609; a wider Memo2 would run
    // under it.
    growth->add(Memo1, WindowGrowth::width | WindowGrowth::height);
    growth->add(Memo2, WindowGrowth::height);
    build_solver_controls();
    build_seed_controls();
    // The connections need the widgets to exist, so they come after all the building. This call
    // also lays the tab chain in which Edit3 follows Edit4; the setTabOrder after it puts Edit5
    // between them, giving Edit4, Edit5, Edit3. In the opposite order the chain would place Edit3
    // straight after Edit4 again.
    connect_controls();
    // The time budget takes the place of the generations or steps in the tab order too.
    QWidget::setTabOrder(Edit4, Edit5);
}

// Makes the right-hand trace view and, under the inputs, the cost list with its heading. Their
// rectangles are the designed ones that the growth rules in build_controls start from, so a change
// here has to agree with the 609 by 417 size used there.
void TForm1::build_panes(QWidget* area)
{
    Memo1 = new TraceView(trace_, area);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(208, 232, 401, 185);
    // Only the two tooltip colours are replaced in a copy of the view's palette; its other colours
    // stay as they were.
    QPalette trace_palette = Memo1->palette();
    trace_palette.setColor(QPalette::ToolTipBase, colours::info_background);
    trace_palette.setColor(QPalette::ToolTipText, Qt::black);
    Memo1->setPalette(trace_palette);

    // The heading fits between the input frame, which ends at y 305, and the list, which starts at
    // 328.
    Label11 = make_label(area, "Label11", tr("Minimalny koszt dla populacji:"), 0, 312);
    Memo2 = new QPlainTextEdit(area);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(0, 328, 201, 89);
    // The user can still select and copy the costs, but only the program changes them.
    Memo2->setReadOnly(true);
    // One line per generation or step; a long one wraps, so that it is read whole
    // and no sideways scroll bar covers the last line.
    Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines break between words where they can and inside a word where they must. With the
    // sideways bar off, a long unbroken text would otherwise be cut at the edge.
    Memo2->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeping the bar in view holds the text width constant, so lines already shown do not wrap
    // anew when the list grows past the pane.
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// Meant to run once per window: Qt keeps repeated connections, so a second call would make each
// click run its slot twice.
void TForm1::connect_controls()
{
    connect(Memo1, &TraceView::save_requested, this, &TForm1::save_trace);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    // activated is sent when the user picks an item, even the one already chosen, and not when the
    // program sets the index, so code that changes the list itself has to call the slot if it
    // needs its effect.
    connect(ComboBox5, qOverload<int>(&QComboBox::activated), this, &TForm1::ComboBox5Change);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);

    // Tab order as the inputs are read: the parameters, then the other frames.
    QWidget* const order[] = {ComboBox1, Edit4,     Edit3,     Edit2,        Edit1,   ComboBox5, ComboBox6, ComboBox4,
                              ComboBox7, ComboBox8, Edit6, RadioButton1, Button4, ComboBox2, ComboBox3, Button2, Button3};
    // Each call puts the second widget straight after the first, so the pairs have to be linked
    // from front to back. The 17 entries give 16 calls, and testing i + 1 keeps order[i + 1]
    // inside the array. Controls that are disabled keep their place in the chain and are passed
    // over until they are enabled.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

} // namespace rcplan
