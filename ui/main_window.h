#pragma once

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "control/run_command.h"
#include "control/run_controls.h"
#include "control/session.h"
#include "experiment/result_files.h"
#include "experiment/run_origin.h"
#include "ui/dialogs.h"
#include "ui/run_driver.h"

namespace rcplan {

namespace study {
struct Task;
}

class HelpViewer;
class StudiesWindow;
class QtRunDisplay;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TraceStore;
class TraceView;

// The other five windows, which the main window opens and feeds.
struct AuxiliaryWindows {
    TForm3* Form3 = nullptr;  // cost chart
    TForm4* Form4 = nullptr;  // network view
    TForm2* Form2 = nullptr;  // best layout
    TForm5* Form5 = nullptr;  // experiment history
    TForm6* Form6 = nullptr;  // author
};

// The main window Form1: every input of a run, the trace pane Memo1 and the cost
// pane Memo2, the step counter and the elapsed time, the buttons that open the
// other windows, and the menu that starts, stops and ends runs, switches the
// method and opens the author window and the help. A run's checks run here on the
// window thread; the method runs on a worker thread, meanwhile every input and
// command that could change the run is disabled and "Zatrzymaj" (Esc) can stop it.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1(Session& session, TraceStore& trace, QWidget* parent = nullptr);
    ~TForm1() override;

    // Hands over the windows created after this one; called once, before use.
    void attach(const AuxiliaryWindows& windows);
    // Replaces the dialogs (tests answer them without blocking).
    void set_dialogs(std::unique_ptr<Dialogs> dialogs);
    Dialogs& dialogs() { return *dialogs_; }

    // The inputs as a run reads them.
    RunControls read_controls() const;
    bool running() const { return driver_->running(); }
    // Stops a busy run and waits for its worker (used before the program ends).
    void stop_and_wait();

    HelpViewer* help_viewer() const { return help_viewer_; }
    // The studies window, made when first opened.
    StudiesWindow* studies_window();

    // Fills the inputs with the settings of a study's task, loads its network as
    // "Wczytaj" does and starts the seed at the task's, so that "Uruchom" gives that
    // run again. Shows what stands in the way and returns false when it cannot.
    bool replay_study_task(const study::Task& task, const std::filesystem::path& store_file);
    // The inputs, the method and the windows' places from the program's settings,
    // and back into them (at every run's start and when the program ends); the
    // inputs and places of a fresh start again, the settings emptied.
    void restore_settings();
    void save_settings() const;
    void reset_settings();

    // Where "O programie" finds the help document: by default the first of
    // help_file_candidates() that exists; empty when there is none.
    std::function<QString()> locate_help;

signals:
    // A run handed to the worker has ended and its end steps are done.
    void run_finished();
    // The main window closed: the program ends.
    void closed();

public slots:
    void Uruchom1Click();
    void Zatrzymaj1Click();
    void Exit1Click();
    void Algorytm_genClick();
    void tabu_searchClick();
    void Rozwiazanie_najlepszeClick();
    void Button4Click();
    void ComboBox5Change();
    void Button2Click();  // "Wczytaj"
    void Button3Click();  // "Kasuj siec"
    void Button1Click();  // "Wykres"
    void Button5Click();  // "Optimum"
    void Button6Click();  // "Historia"
    void BadaniaClick();  // "Badania…"
    void AutorClick();
    void OprogramieClick();
    void save_trace();
    void Wczesniejsze_uruchomieniaClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class WindowSide;

    // The window's controls (main_controls.cpp; the menu, the tool bar and the
    // status bar in main_menu.cpp); reading the inputs and switching them between
    // the methods and modes (main_inputs.cpp).
    void build_menu();
    void build_controls();
    void build_panes(QWidget* area);
    void build_status_bar();
    // The tool bar: "Uruchom", "Zatrzymaj" and the method switch, which follows the menu.
    void build_tool_bar();
    void show_method_in_tool_bar();
    void connect_controls();
    void apply_network_controls(const RunControls& controls);
    void hand_dialogs_to_windows();
    void show_whole_layouts();
    // Method and selection-mode switching; each makes its changes in the order of
    // its table, whatever the state before.
    void show_tabu_search_inputs();
    void show_genetic_algorithm_inputs();
    void switch_selection_mode();
    void show_initial_set_choice();
    // The selection mode and the network's caption as shown, in the window's language.
    static QString shown_selection_mode(std::string_view mode);
    static QString shown_network_caption(std::string_view caption);
    // The solver: its time budget in place of the generations or steps, every input
    // of the other two methods greyed, and the step counter showing the solver's own
    // count of improvements; leaving it gives the field and the count back.
    void show_solver_inputs();
    void leave_solver_inputs();
    void build_solver_controls();
    // The seed value: typed, it starts the generator there (as `--seed-value`);
    // a replayed task sets it.
    void build_seed_controls();
    void seed_value_edited();
    void set_seed_value(std::uint32_t seed);
    std::optional<std::uint32_t> typed_seed_value() const;

    // A run, from its checks to its end steps.
    void start_run();
    void stop_run();
    void lock_run_inputs();
    void unlock_run_inputs();
    void run_ended(const RunOutcome& outcome);
    // The run command's messages, in their order: warnings in the "Exit" box, conversions
    // in the information dialog.
    void show_run_messages(const std::vector<RunMessage>& messages);
    bool take_result_folder();
    bool show_checks(const std::vector<RunMessage>& messages, bool prepared);
    void show_not_started(const QString& message);

    void load_network_file();
    // Loads a network file as "Wczytaj" does; false after showing why it could not.
    bool load_network_from(const std::filesystem::path& file);
    // Sets the inputs from a run's controls; the network's are left as they are.
    void apply_run_controls(const RunControls& controls);
    void forget_network();
    void open_help();
    void save_trace_to_chosen_file();
    void ask_to_exit();
    void show_error(const QString& text);
    std::vector<QWidget*> remembered_windows() const;

    Session& session_;
    TraceStore& trace_;
    AuxiliaryWindows windows_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<WindowSide> window_side_;
    std::unique_ptr<QtRunDisplay> display_;
    std::unique_ptr<RunDriver> driver_;
    // The result folder's lock, held from the checks until the run's end steps are done.
    std::optional<ResultFolderLock> folder_lock_;
    InputLock locked_;
    // What Label13 and Label10 show, as the run reads them (their texts may be translated).
    std::string selection_mode_{ga::standard_mode_text};
    std::string network_caption_{network_caption_at_start};
    // Label5's count of the side not shown: the genetic algorithm's or tabu search's
    // generation or step while the solver is chosen, the solver's improvements while
    // one of the two is.
    // A replayed study task of the solver: what the window has no input for (its
    // budget of evaluations, its thread count), taken by the solver's runs until
    // another method is chosen or the time budget is typed over.
    struct ReplayedSolver {
        std::optional<std::int64_t> evaluations;
        unsigned threads = 0;
    };
    std::optional<ReplayedSolver> replayed_solver_;
    // The network file loaded last and the hash of its contents, while it is in use.
    struct LoadedNetwork {
        std::string file;
        std::string hash;
    };
    std::optional<LoadedNetwork> loaded_network_;
    // Where the running run's numbers come from, for its record.
    RunOrigin run_origin_;
    QString step_count_{};
    QString solver_count_{};
    HelpViewer* help_viewer_ = nullptr;
    StudiesWindow* studies_window_ = nullptr;
    bool close_after_run_ = false;

    // Menu "Program"
    QMenu* Program1 = nullptr;
    QAction* Uruchom1 = nullptr;    // "Uruchom", Ctrl+R
    QAction* Zatrzymaj1 = nullptr;  // "Zatrzymaj", Esc: ends a busy run after its current step
    QAction* Badania1 = nullptr;    // "Badania…": the studies window
    QAction* Ustawienia_domyslne = nullptr;  // the inputs and window places of a fresh start
    QAction* Exit1 = nullptr;       // "Wyjscie", Ctrl+W
    // Menu "Rozwiązanie"
    QMenu* Pomoc1 = nullptr;
    QAction* Algorytm_gen = nullptr;  // "Algorytm genetyczny", Ctrl+A
    QAction* tabu_search = nullptr;   // "Metoda Tabu Search", Ctrl+T
    QAction* Rozwiazanie_najlepsze = nullptr;  // "Rozwiązanie najlepsze w zadanym czasie", Ctrl+B
    QMenu* Model_kosztu = nullptr;        // "Model kosztu": the cost model of the next run
    QAction* Model_programu = nullptr;    // the program's own, checked at start
    QAction* Model_literatury = nullptr;  // the literature's
    QAction* Wczesniejsze_uruchomienia = nullptr;  // the history window on the records of earlier starts
    // Menu "Pomoc"
    QMenu* Pomoc2 = nullptr;
    QAction* Autor = nullptr;       // F2
    QAction* Oprogramie = nullptr;  // "O programie", F1

    QGroupBox* GroupBox1 = nullptr;  // "Dane wejsciowe"
    QGroupBox* GroupBox2 = nullptr;  // "Siec"
    QGroupBox* GroupBox3 = nullptr;  // "Ilosc elity"
    QGroupBox* GroupBox4 = nullptr;  // "Tryb selekcji"
    QGroupBox* GroupBox5 = nullptr;  // "Generator liczb"
    QGroupBox* RadioGroup1 = nullptr;  // "Metoda selekcji", a frame only
    QRadioButton* RadioButton1 = nullptr;  // "ruletkowa"
    QRadioButton* RadioButton2 = nullptr;  // "rankingowa"
    QRadioButton* RadioButton3 = nullptr;  // "turniejowa"

    QLineEdit* Edit1 = nullptr;  // crossover probability
    QLineEdit* Edit2 = nullptr;  // mutation probability
    QLineEdit* Edit3 = nullptr;  // network size
    QLineEdit* Edit4 = nullptr;  // generations or steps
    QLineEdit* Edit5 = nullptr;  // the solver's time budget in seconds, in Edit4's place
    QLineEdit* Edit6 = nullptr;  // the generator's seed value, "Ziarno:"
    QComboBox* ComboBox1 = nullptr;  // population size
    QComboBox* ComboBox2 = nullptr;  // elite size
    QComboBox* ComboBox3 = nullptr;  // elite percent
    QComboBox* ComboBox4 = nullptr;  // neighbourhood operator
    QComboBox* ComboBox5 = nullptr;  // neighbourhood size
    QComboBox* ComboBox6 = nullptr;  // initial set size
    QComboBox* ComboBox7 = nullptr;  // tabu interval
    QComboBox* ComboBox8 = nullptr;  // seed

    QPushButton* Button1 = nullptr;  // "Wykres"
    QPushButton* Button2 = nullptr;  // "Wczytaj"
    QPushButton* Button3 = nullptr;  // "Kasuj siec"
    QPushButton* Button4 = nullptr;  // "Wybierz"
    QPushButton* Button5 = nullptr;  // "Optimum"
    QPushButton* Button6 = nullptr;  // "Historia"

    QLabel* Label1 = nullptr;   // "% populacji"
    QLabel* Label2 = nullptr;   // "Prawdopodobieństwo krzyżowania:"
    QLabel* Label3 = nullptr;   // "Prawdopodobieństwo mutacji:"
    QLabel* Label4 = nullptr;   // "Krok AG:" / "Krok TS:"
    QLabel* Label5 = nullptr;   // step counter
    QLabel* Label6 = nullptr;   // "Rozmiar sieci:"
    QLabel* Label7 = nullptr;   // "Ilosc wykonan AG:" / "Ilosc wykonan TS:"
    QLabel* Label8 = nullptr;   // "Wielkosc populacji:"
    QLabel* Label9 = nullptr;   // "Parametry sieci:"
    QLabel* Label10 = nullptr;  // network source
    QLabel* Label11 = nullptr;  // title of the cost pane
    QLabel* Label12 = nullptr;  // "Tryb:"
    QLabel* Label13 = nullptr;  // selection mode
    QLabel* Label14 = nullptr;  // "Wielkosc elity:"
    QLabel* Label15 = nullptr;  // "chromosomów"
    QLabel* Label16 = nullptr;  // "Operator sasiedztwa:"
    QLabel* Label17 = nullptr;  // "Rozmiar sąsiedztwa:"
    QLabel* Label18 = nullptr;  // "Początkowa"
    QLabel* Label19 = nullptr;  // "wielkosc zbioru:"
    QLabel* Label20 = nullptr;  // "Interwal czasowy:"
    QLabel* Label21 = nullptr;  // elapsed time
    QLabel* Label22 = nullptr;  // "Czas:"
    QLabel* Label23 = nullptr;  // "Ziarno:"

    TraceView* Memo1 = nullptr;       // the trace pane
    QPlainTextEdit* Memo2 = nullptr;  // the cost pane

    QToolBar* ToolBar1 = nullptr;
    QComboBox* MethodSwitch = nullptr;  // the three methods, as their menu items name them

    QStatusBar* StatusBar1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* StatusText = nullptr;
    QLabel* TraceSize = nullptr;  // what the trace takes on disk, and its limit
    QTimer* trace_size_timer_ = nullptr;
    void show_trace_size();
};

} // namespace rcplan
