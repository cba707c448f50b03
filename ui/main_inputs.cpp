// The main window's inputs as a run reads them, and their switching: between the
// genetic algorithm, tabu search and the solver (which inputs apply, the labels
// that name the step), between the selection modes, and the captions of the
// selection mode and of the network in the window's language.

#include <QRegularExpressionValidator>

#include <initializer_list>
#include <limits>

#include "ui/main_window.h"

#include "control/run_parameters.h"
#include "control/solve_run.h"
#include "core/number_text.h"

#include "ui/widget_factories.h"

namespace rcplan {

// Collects the main window's inputs into one RunControls for a run and shows which inputs apply to
// the genetic algorithm, tabu search or the solver. The field and list texts are handed over
// unparsed. selection_mode_ and network_caption_ hold the untranslated texts that are compared and
// passed on, while the labels show their translations. The solver borrows the place of Edit4 and
// the text of Label5, so the click handlers of the other two methods call leave_solver_inputs
// before they show their own inputs. Edits of the seed go straight into the session.
RunControls TForm1::read_controls() const
{
    RunControls controls;
    controls.crossover_text = to_std(Edit1->text());
    controls.mutation_text = to_std(Edit2->text());
    controls.network_size_text = to_std(Edit3->text());
    controls.iteration_text = to_std(Edit4->text());
    controls.population_text = to_std(item_value(ComboBox1));
    controls.elite_size_text = to_std(item_value(ComboBox2));
    controls.elite_percent_text = to_std(item_value(ComboBox3));
    controls.operator_text = to_std(item_value(ComboBox4));
    controls.neighbourhood_text = to_std(item_value(ComboBox5));
    controls.initial_set_text = to_std(item_value(ComboBox6));
    controls.tabu_interval_text = to_std(item_value(ComboBox7));
    controls.seed_text = to_std(item_value(ComboBox8));
    // Roulette is the fallback, so RadioButton1 itself is not asked.
    controls.selection_method = RadioButton2->isChecked()   ? ga::SelectionMethod::ranking
                                : RadioButton3->isChecked() ? ga::SelectionMethod::tournament
                                                            : ga::SelectionMethod::roulette;
    controls.selection_mode_caption = selection_mode_;
    controls.tabu_search_checked = tabu_search->isChecked();
    controls.solver_checked = Rozwiazanie_najlepsze->isChecked();
    controls.solve_seconds_text = to_std(Edit5->text());
    // The replayed evaluations and threads count only while the solver is the chosen method.
    // Typing in Edit5 or leaving the solver drops them.
    if (controls.solver_checked && replayed_solver_) {
        controls.solve_evaluations = replayed_solver_->evaluations;
        controls.tabu_threads = replayed_solver_->threads;
    }
    controls.cost_model = Model_literatury->isChecked() ? CostModel::literature : CostModel::rcplan;
    controls.network_size_enabled = Edit3->isEnabled();
    controls.network_caption = network_caption_;
    return controls;
}

// Writes back what loading or forgetting a network changed in a RunControls taken from
// read_controls. Just the size, its enabled state and the caption are taken over; other fields of
// controls are ignored here.
void TForm1::apply_network_controls(const RunControls& controls)
{
    Edit3->setText(to_qstring(controls.network_size_text));
    Edit3->setEnabled(controls.network_size_enabled);
    network_caption_ = controls.network_caption;
    Label10->setText(shown_network_caption(network_caption_));
    Label10->adjustSize();
}

// ---------------------------------------------------------------------------
// Method and selection-mode switching

void TForm1::show_tabu_search_inputs()
{
    Label7->setText(tr("Ilosc wykonan TS:"));
    Label4->setText(tr("Krok TS:"));
    Label11->setText(tr("Minimalny koszt w sasiedztwie:"));
    Label7->adjustSize();
    Label4->adjustSize();
    Label11->adjustSize();
    // The menu has toggled the clicked item before its handler runs, so choosing the method
    // already in use would uncheck it; setting both marks puts that right. The tool bar's switch
    // follows through QAction::changed.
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
    // Has to follow the line that turns ComboBox6 on, which would otherwise undo it.
    if (item_value(ComboBox5) == to_qstring(parameter_text(tabu::NeighbourhoodSize::whole)))
        set_applies(ComboBox6, false);
    Button4->setEnabled(false);
}

void TForm1::show_genetic_algorithm_inputs()
{
    Label7->setText(tr("Ilosc wykonan AG:"));
    Label4->setText(tr("Krok AG:"));
    Label11->setText(tr("Minimalny koszt dla populacji:"));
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
    // Standard mode works with ComboBox3 and elite mode with ComboBox2, the same pairing as in
    // switch_selection_mode.
    if (selection_mode_ == ga::standard_mode_text)
        ComboBox3->setEnabled(true);
    else
        ComboBox2->setEnabled(true);
    set_applies(ComboBox4, false);
}

// Toggles between the two modes, so a caller that wants a certain mode must compare
// selection_mode_ first, as restore_settings and reset_settings do.
void TForm1::switch_selection_mode()
{
    if (selection_mode_ == ga::standard_mode_text) {
        selection_mode_ = ga::elite_mode_text;
        ComboBox2->setEnabled(true);
        ComboBox3->setEnabled(false);
    } else {
        selection_mode_ = ga::standard_mode_text;
        ComboBox2->setEnabled(false);
        ComboBox3->setEnabled(true);
    }
    // The session keeps the mode as an enum, parsed from the text just set; standard stands in if
    // the text is not recognised.
    session_.selection_mode =
        parameter_from_text<ga::SelectionMode>(selection_mode_).value_or(ga::SelectionMode::standard);
    Label13->setText(shown_selection_mode(selection_mode_));
    Label13->adjustSize();
}

void TForm1::build_solver_controls()
{
    Edit5 = new QLineEdit(Edit4->parentWidget());
    Edit5->setObjectName(QStringLiteral("Edit5"));
    // Edit5 lies exactly over Edit4, in the same parent, and the two are shown in turn. Edit4 must
    // therefore have its final geometry before this is called.
    Edit5->setGeometry(Edit4->geometry());
    Edit5->setText(QStringLiteral("5"));
    // The bounds as the check states them, with the program's decimal separator.
    Edit5->setToolTip(tr("Czas szukania w sekundach, od %1 do %2")
                          .arg(to_qstring(format_number(solve_shortest_seconds, session_.decimal_separator)),
                               to_qstring(format_number(solve_longest_seconds, session_.decimal_separator))));
    set_colour(Edit5, colours::white);
    Edit5->hide();
    // textEdited comes from the user's typing and not from setText, so filling the field from code
    // leaves the replayed values in force.
    connect(Edit5, &QLineEdit::textEdited, this, [this] { replayed_solver_.reset(); });
}

void TForm1::build_seed_controls()
{
    // The validator limits length and characters, not the range: 4294967296 has ten digits and can
    // be typed, but typed_seed_value turns it down.
    Edit6->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), Edit6));
    Edit6->setText(QString::number(session_.fixed_seed));
    connect(Edit6, &QLineEdit::textEdited, this, &TForm1::seed_value_edited);
}

// Gives no value for an empty field or a number above 4294967295. Reading into 64 bits lets any
// ten digits be compared with the limit without overflow.
std::optional<std::uint32_t> TForm1::typed_seed_value() const
{
    bool ok = false;
    const qulonglong value = Edit6->text().toULongLong(&ok);
    if (!ok || value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Runs at each edit. A bad value colours the field and leaves the session at the last good seed;
// start_run refuses to start until the field can be read again.
void TForm1::seed_value_edited()
{
    const std::optional<std::uint32_t> seed = typed_seed_value();
    set_colour(Edit6, seed ? colours::white : colours::bad_input);
    if (seed)
        start_seed_at(session_, *seed);
}

// setText does not emit textEdited, so seed_value_edited does not run and the colour and the
// session's seed have to be set here.
void TForm1::set_seed_value(std::uint32_t seed)
{
    Edit6->setText(QString::number(seed));
    set_colour(Edit6, colours::white);
    start_seed_at(session_, seed);
}

void TForm1::show_solver_inputs()
{
    // The other methods' generation or step is not the solver's: it shows its own
    // number of improvements, none until its first run.
    if (Edit5->isHidden()) {
        // Done on entry only: a repeated call would store the solver's own count as the other
        // methods' step. isHidden tells whether Edit5 itself was hidden, whereas isVisible would
        // also be false while the main window is not yet shown.
        step_count_ = Label5->text();
        Label5->setText(solver_count_);
    }
    Algorytm_gen->setChecked(false);
    tabu_search->setChecked(false);
    Rozwiazanie_najlepsze->setChecked(true);
    Label7->setText(tr("Czas rozwiązania [s]:"));
    Label4->setText(tr("Poprawa:"));
    Label11->setText(tr("Najlepszy koszt w czasie:"));
    Label7->adjustSize();
    Label4->adjustSize();
    Label11->adjustSize();
    for (QWidget* input : std::initializer_list<QWidget*>{ComboBox1, Edit1, Edit2, ComboBox2, ComboBox3, ComboBox4,
                                                          ComboBox5, ComboBox6, ComboBox7})
        set_applies(input, false);
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3})
        radio->setEnabled(false);
    Button4->setEnabled(false);
    Edit4->hide();
    Edit5->show();
}

// Undoes the swap made by show_solver_inputs. If the solver's inputs are not showing, it just
// drops the replayed values and the check mark, so it can be called on each switch of method.
void TForm1::leave_solver_inputs()
{
    replayed_solver_.reset();
    Rozwiazanie_najlepsze->setChecked(false);
    if (!Edit5->isHidden()) {
        Edit5->hide();
        Edit4->show();
        // The solver's count is kept before Label5 gets the step back, so that returning to the
        // solver shows it again.
        solver_count_ = Label5->text();
        Label5->setText(step_count_);
    }
}

QString TForm1::shown_selection_mode(std::string_view mode)
{
    if (mode == ga::standard_mode_text)
        return tr("standardowy");
    if (mode == ga::elite_mode_text)
        return tr("z elity");
    return to_qstring(mode);
}

// Translates the known captions and shows any other text unchanged. In Polish the caption at start
// and the random one differ only in their first letter.
QString TForm1::shown_network_caption(std::string_view caption)
{
    if (caption == network_caption_at_start)
        return tr("generowane losowo");
    if (caption == network_caption_loaded)
        return tr("Wczytane z pliku");
    if (caption == network_caption_random)
        return tr("Generowane losowo");
    return to_qstring(caption);
}

// ComboBox6 applies only when ComboBox5 holds the random set. The method is not checked here, so
// restore_settings calls this only under tabu search.
void TForm1::show_initial_set_choice()
{
    set_applies(ComboBox6, item_value(ComboBox5) == to_qstring(parameter_text(tabu::NeighbourhoodSize::random_set)));
}

} // namespace rcplan
