// What the main window remembers from one start to the next: its inputs, the
// method, the cost model, the seed, and the places and sizes of the windows; and
// the way back to the inputs and places the program starts with.

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <initializer_list>
#include <limits>

#include "control/run_parameters.h"
#include "ui/best_layout_window.h"
#include "ui/cost_chart_window.h"
#include "ui/history_window.h"
#include "ui/main_window.h"
#include "ui/network_view.h"
#include "ui/program_settings.h"
#include "ui/studies_window.h"
#include "ui/widget_factories.h"

namespace rcplan {

namespace {

// Stores the main window's inputs, method, cost model, seed and window places in the program's
// QSettings, and reads them back or resets them. An input's key is this prefix and the widget's
// object name, so renaming a widget loses its stored value. Saving happens when a run is started
// and when the window closes. Restoring goes through the same click handlers as the user's
// choices, with the method and mode set before the lists are filled. Without a settings object,
// saving and restoring do nothing.
const QString inputs = QStringLiteral("inputs/");

} // namespace

// Lists the windows whose geometry is kept, leaving out those not attached or not yet created.
// Form4 is not among them, as its place has a key of its own.
std::vector<QWidget*> TForm1::remembered_windows() const
{
    // The const_cast lets the const save_settings share this list with restore_settings, which
    // changes the windows.
    std::vector<QWidget*> windows = {const_cast<TForm1*>(this)};
    for (QWidget* window : std::initializer_list<QWidget*>{windows_.Form3, windows_.Form5, windows_.Form2})
        if (window)
            windows.push_back(window);
    if (studies_window_)
        windows.push_back(studies_window_);
    return windows;
}

void TForm1::save_settings() const
{
    QSettings* settings = program_settings();
    if (!settings)
        return;
    // Texts are stored as typed, even a seed that is empty or out of range; restore_settings
    // checks the seed when it reads it.
    for (QLineEdit* field : {Edit1, Edit2, Edit4, Edit5, Edit6})
        settings->setValue(inputs + field->objectName(), field->text());
    // A loaded network's size is the file's, not an input.
    if (Edit3->isEnabled())
        settings->setValue(inputs + Edit3->objectName(), Edit3->text());
    // The item's value is stored instead of its index, so a change in the order of a list does not
    // change the choice.
    for (QComboBox* list : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7, ComboBox8})
        settings->setValue(inputs + list->objectName(), item_value(list));
    // Taken from read_controls so that the stored method, selection and cost model are derived
    // just as for a run.
    const RunControls controls = read_controls();
    settings->setValue(inputs + QStringLiteral("selection"),
                       to_qstring(parameter_word(controls.selection_method)));
    settings->setValue(inputs + QStringLiteral("mode"), to_qstring(selection_mode_));
    settings->setValue(inputs + QStringLiteral("method"), to_qstring(method_names(controls.method()).word));
    settings->setValue(inputs + QStringLiteral("cost_model"), to_qstring(cost_model_name(controls.cost_model)));
    for (QWidget* window : remembered_windows())
        save_window_geometry(*window);
    if (windows_.Form4 && windows_.Form4->kept_place())
        settings->setValue(QStringLiteral("windows/Form4_place"), *windows_.Form4->kept_place());
}

void TForm1::restore_settings()
{
    QSettings* settings = program_settings();
    if (!settings)
        return;
    const auto value = [settings](const QString& key) { return settings->value(inputs + key).toString(); };
    const QString method = value(QStringLiteral("method"));
    // The genetic algorithm needs no branch, as the menu is built with it checked. A missing or
    // unknown word also leaves the method as it is.
    if (method == to_qstring(method_names(RunMethod::solve).word))
        Rozwiazanie_najlepszeClick();
    else if (method == to_qstring(method_names(RunMethod::tabu).word))
        tabu_searchClick();
    // switch_selection_mode toggles, so it is called only for a stored mode that is known and
    // differs from the current one.
    if (settings->contains(inputs + QStringLiteral("mode")) &&
        to_std(value(QStringLiteral("mode"))) != selection_mode_ &&
        parameter_from_text<ga::SelectionMode>(to_std(value(QStringLiteral("mode")))))
        switch_selection_mode();
    // A field without a stored value keeps its text, such as the 5 seconds in Edit5.
    for (QLineEdit* field : {Edit1, Edit2, Edit3, Edit4, Edit5})
        if (settings->contains(inputs + field->objectName()))
            field->setText(value(field->objectName()));
    // A stored value that the list does not have gives index -1, which leaves no item chosen.
    for (QComboBox* list : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7, ComboBox8})
        if (settings->contains(inputs + list->objectName()))
            list->setCurrentIndex(list->findData(value(list->objectName())));
    const std::optional<ga::SelectionMethod> selection =
        parameter_from_word<ga::SelectionMethod>(to_std(value(QStringLiteral("selection"))));
    if (selection) {
        RadioButton1->setChecked(*selection == ga::SelectionMethod::roulette);
        RadioButton2->setChecked(*selection == ga::SelectionMethod::ranking);
        RadioButton3->setChecked(*selection == ga::SelectionMethod::tournament);
    }
    if (cost_model_from_name(to_std(value(QStringLiteral("cost_model")))) == CostModel::literature)
        Model_literatury->setChecked(true);
    // tabu_searchClick looked at ComboBox5 before its stored item was chosen, so whether ComboBox6
    // applies is decided again.
    if (tabu_search->isChecked())
        show_initial_set_choice();
    // The seed is left out of the loop over the fields because it must also reach the session,
    // through set_seed_value. Empty, unreadable or too large values leave the current seed.
    bool seed_read = false;
    const qulonglong seed = value(Edit6->objectName()).toULongLong(&seed_read);
    if (seed_read && seed <= std::numeric_limits<std::uint32_t>::max())
        set_seed_value(static_cast<std::uint32_t>(seed));
    // A window's FramePlacement is cancelled only where a stored geometry was restored; otherwise
    // it stays in force.
    for (QWidget* window : remembered_windows())
        if (restore_window_geometry(*window))
            if (auto* placement = window->findChild<FramePlacement*>(QString(), Qt::FindDirectChildrenOnly))
                placement->cancel();
    const QVariant place = settings->value(QStringLiteral("windows/Form4_place"));
    if (windows_.Form4 && place.canConvert<QPoint>() && !place.isNull())
        windows_.Form4->keep_place(place.toPoint());
}

// Does nothing during a run, whose inputs are locked.
void TForm1::reset_settings()
{
    if (running())
        return;
    // Clears the whole store, including the path of the last opened studies store. Closing the
    // window later saves the inputs as they are then.
    if (QSettings* settings = program_settings())
        settings->clear();
    // The inputs as at start: the genetic algorithm, standard mode, roulette, the
    // program's cost model, every field empty and no list item chosen.
    Algorytm_genClick();
    if (selection_mode_ != ga::standard_mode_text)
        switch_selection_mode();
    for (QLineEdit* field : {Edit1, Edit2, Edit4})
        field->clear();
    // Edit3 is disabled while it shows a loaded network's size; that network stays loaded, so its
    // size must stay too.
    if (Edit3->isEnabled())
        Edit3->clear();
    Edit5->setText(QStringLiteral("5"));
    for (QComboBox* list : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7, ComboBox8})
        list->setCurrentIndex(-1);
    RadioButton1->setChecked(true);
    Model_programu->setChecked(true);
    set_seed_value(1);
    // The windows at their designed sizes; the network view at its designed place again.
    resize(minimumSizeHint());
    // The same place as the constructor gives the window.
    move(106, 55);
    for (QWidget* window : std::initializer_list<QWidget*>{windows_.Form3, windows_.Form5})
        if (window)
            window->resize(window->minimumSize());
    if (windows_.Form4)
        windows_.Form4->forget_place();
    StatusText->setText(tr("Przywrócono ustawienia domyślne"));
}

} // namespace rcplan
