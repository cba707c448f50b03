// A study's task run again in the main window: its options set the inputs, its
// network is loaded as "Wczytaj" loads one, and its seed value starts the generator.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "control/run_arguments.h"
#include "control/run_command.h"
#include "study/runner.h"
#include "study/task.h"
#include "ui/main_window.h"
#include "ui/program_settings.h"
#include "ui/studies_window.h"
#include "ui/widget_factories.h"

namespace rcplan {

namespace {

// Chooses the item whose value is `text`: a list's items keep their Polish texts as
// their values, whatever language they are shown in.
void choose_text(QComboBox* list, const std::string& text)
{
    list->setCurrentIndex(list->findData(to_qstring(text)));
}

// The task's network: its file where the study found it, else a file of the same
// name beside the store (a store moved with its networks).
std::filesystem::path network_file_of(const study::Task& task, const std::filesystem::path& store_file)
{
    const std::filesystem::path file(task.network_file);
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error) || store_file.empty())
        return file;
    const std::filesystem::path beside = store_file.parent_path() / file.filename();
    return std::filesystem::is_regular_file(beside, error) ? beside : file;
}

} // namespace

StudiesWindow* TForm1::studies_window()
{
    if (!studies_window_) {
        studies_window_ = new StudiesWindow([this]() -> Dialogs& { return *dialogs_; }, this);
        restore_window_geometry(*studies_window_);
        studies_window_->replay = [this](const study::Task& task, const std::filesystem::path& store_file) {
            if (replay_study_task(task, store_file)) {
                show();
                raise();
                activateWindow();
            }
        };
    }
    return studies_window_;
}

bool TForm1::replay_study_task(const study::Task& task, const std::filesystem::path& store_file)
{
    if (running()) {
        show_error(tr("Trwa przebieg; zadanie badania można odtworzyć po jego zakończeniu."));
        return false;
    }

    // The task's options read as `rcplan run` reads them.
    RunWords words;
    RunControls controls = read_controls();
    std::optional<std::string> error = read_run_words(task.arguments, words);
    if (!error)
        error = fill_run_controls(words, '.', controls);
    if (error) {
        show_error(tr("Nie można odczytać ustawień zadania: %1").arg(to_qstring(*error)));
        return false;
    }
    // The study writes its probabilities with a point; the window reads its own separator.
    for (std::string* text : {&controls.crossover_text, &controls.mutation_text})
        std::replace(text->begin(), text->end(), '.', session_.decimal_separator);

    // The network must be the one the study ran on, byte for byte.
    const std::filesystem::path network = network_file_of(task, store_file);
    std::ifstream in(network, std::ios::binary);
    if (!in) {
        show_error(tr("Nie znaleziono pliku sieci zadania '%1' (ani obok magazynu).")
                       .arg(to_qstring(task.network_file)));
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!task.network_hash.empty() && study::content_hash(bytes) != task.network_hash) {
        show_error(tr("Plik sieci '%1' zmienił się od badania; przebieg nie dałby tego samego wyniku.")
                       .arg(to_qstring(network.string())));
        return false;
    }

    apply_run_controls(controls);
    if (!load_network_from(network))
        return false;
    set_seed_value(task.seed);
    // The thread count of a task is not an input of the window; it never changes the
    // result of the genetic algorithm or the tabu search. The solver's does, as its
    // budget of evaluations: both are kept for its runs.
    if (controls.solver_checked)
        replayed_solver_ = ReplayedSolver{controls.solve_evaluations, controls.tabu_threads};
    // The short facts first: a long setting is what the status bar cuts.
    StatusText->setText(tr("Zadanie odtworzone, „Uruchom” je powtarza: sieć %1, powtórzenie %2, ziarno %3, "
                           "ustawienie %4")
                            .arg(to_qstring(task.network_name), QString::number(task.repetition),
                                 QString::number(task.seed), to_qstring(task.setting_key)));
    return true;
}

void TForm1::apply_run_controls(const RunControls& controls)
{
    if (controls.solver_checked)
        Rozwiazanie_najlepszeClick();
    else if (controls.tabu_search_checked)
        tabu_searchClick();
    else
        Algorytm_genClick();
    if (controls.solver_checked)
        Edit5->setText(to_qstring(controls.solve_seconds_text));
    if (selection_mode_ != controls.selection_mode_caption)
        switch_selection_mode();
    Edit1->setText(to_qstring(controls.crossover_text));
    Edit2->setText(to_qstring(controls.mutation_text));
    Edit4->setText(to_qstring(controls.iteration_text));
    choose_text(ComboBox1, controls.population_text);
    choose_text(ComboBox2, controls.elite_size_text);
    choose_text(ComboBox3, controls.elite_percent_text);
    choose_text(ComboBox4, controls.operator_text);
    choose_text(ComboBox5, controls.neighbourhood_text);
    choose_text(ComboBox6, controls.initial_set_text);
    choose_text(ComboBox7, controls.tabu_interval_text);
    choose_text(ComboBox8, controls.seed_text);
    RadioButton1->setChecked(controls.selection_method == ga::SelectionMethod::roulette);
    RadioButton2->setChecked(controls.selection_method == ga::SelectionMethod::ranking);
    RadioButton3->setChecked(controls.selection_method == ga::SelectionMethod::tournament);
    (controls.cost_model == CostModel::literature ? Model_literatury : Model_programu)->setChecked(true);
    if (controls.tabu_search_checked)
        show_initial_set_choice();
}

} // namespace rcplan
