#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "control/network_source.h"
#include "control/run_parameters.h"
#include "study/runner.h"
#include "experiment/result_files.h"
#include "experiment/run_context.h"
#include "ui/author_window.h"
#include "ui/help_viewer.h"
#include "ui/program_settings.h"
#include "ui/qt_run_display.h"
#include "ui/shown_message.h"
#include "ui/studies_window.h"
#include "ui/trace_saving.h"
#include "ui/trace_view.h"
#include "ui/window_side.h"

namespace rcplan {

namespace {


// The status bar after a run that did not start: why, on one line.
QString not_started_text(const QString& reason)
{
    QString text = TForm1::tr("Nie uruchomiono");
    // Only the first line of the reason fits the status bar: "A\nB" gives "Nie uruchomiono: A",
    // and an empty reason gives the bare text without a colon.
    const QString line = reason.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!line.isEmpty())
        text += QStringLiteral(": ") + line;
    return text;
}

void show_and_raise(QWidget* window)
{
    // Accepting null lets handlers pass a window that was not attached without testing it
    // themselves.
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

TForm1::TForm1(Session& session, TraceStore& trace, QWidget* parent)
    : QMainWindow(parent), session_(session), trace_(trace), dialogs_(std::make_unique<WidgetDialogs>(this)),
      window_side_(std::make_unique<WindowSide>(*this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(
        tr("Program rozmieszczający komórki raportujące z użyciem narzędzi optymalizacji kombinatorycznej"));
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
    build_tool_bar();
    build_status_bar();
    move(106, 55);
    // At start the client area has its designed size; the window may grow from there.
    resize(minimumSizeHint());

    driver_ = std::make_unique<RunDriver>(session_, StatusText, ProgressBar1);
    qApp->installEventFilter(this);
}

TForm1::~TForm1()
{
    // The worker uses the session and the display, so it must have ended before the members are
    // destroyed.
    stop_and_wait();
}

void TForm1::stop_and_wait()
{
    driver_->stop_and_wait();
}

// Each window may be null and is then skipped. The display is made last, from the windows just
// stored, and handed to the driver.
void TForm1::attach(const AuxiliaryWindows& windows)
{
    windows_ = windows;
    // The network view appears when a run starts; the keyboard stays with the main window.
    if (windows_.Form4)
        windows_.Form4->setAttribute(Qt::WA_ShowWithoutActivating);
    if (windows_.Form3)
        windows_.Form3->Chart1->set_decimal_separator(session_.decimal_separator);
    if (windows_.Form5) {
        windows_.Form5->Chart1->set_decimal_separator(session_.decimal_separator);
        // A function, not a pointer, so Form5 gets whichever dialogs are current when it asks,
        // even after set_dialogs has replaced them.
        windows_.Form5->dialogs = [this]() -> Dialogs& { return *dialogs_; };
        // Sets the state as it is now; the connection below keeps it right when the store opens or
        // closes later.
        Wczesniejsze_uruchomienia->setEnabled(windows_.Form5->store_open());
        connect(windows_.Form5, &TForm5::store_changed, Wczesniejsze_uruchomienia, &QAction::setEnabled);
    }
    if (windows_.Form2)
        windows_.Form2->report_error = [this](const QString& message) { dialogs_->error(message); };
    RunDisplayTargets targets{&trace_, Memo2, windows_.Form3, windows_.Form4, Label5, Button1};
    targets.network = &session_.network;
    display_ = std::make_unique<QtRunDisplay>(targets);
    driver_->set_display(display_.get());
    hand_dialogs_to_windows();
}

void TForm1::set_dialogs(std::unique_ptr<Dialogs> dialogs)
{
    // The old dialogs are destroyed here while the windows still hold plain pointers to them, so
    // the new ones must be handed out straight afterwards.
    dialogs_ = std::move(dialogs);
    hand_dialogs_to_windows();
}

// The pictures the windows save ask for their files through the same dialogs.
void TForm1::hand_dialogs_to_windows()
{
    if (windows_.Form4)
        windows_.Form4->Image1->set_dialogs(dialogs_.get());
    if (windows_.Form2)
        windows_.Form2->Image1->set_dialogs(dialogs_.get());
    if (windows_.Form3)
        windows_.Form3->Chart1->set_dialogs(dialogs_.get());
    if (windows_.Form5)
        windows_.Form5->Chart1->set_dialogs(dialogs_.get());
}

// A network loaded or forgotten: the layout windows show their whole picture again.
void TForm1::show_whole_layouts()
{
    if (windows_.Form4)
        windows_.Form4->Image1->reset_view();
    if (windows_.Form2)
        windows_.Form2->Image1->reset_view();
}

void TForm1::show_error(const QString& text)
{
    dialogs_->error(text);
}

// ---------------------------------------------------------------------------
// Handlers

void TForm1::Uruchom1Click() { start_run(); }
void TForm1::Zatrzymaj1Click() { stop_run(); }
void TForm1::Exit1Click() { ask_to_exit(); }
void TForm1::Algorytm_genClick()
{
    // Leaving first brings back Edit4 and the saved step number, which
    // show_genetic_algorithm_inputs does not do itself. The tabu search handler needs the same
    // order.
    leave_solver_inputs();
    show_genetic_algorithm_inputs();
}
void TForm1::tabu_searchClick()
{
    leave_solver_inputs();
    show_tabu_search_inputs();
}
void TForm1::Rozwiazanie_najlepszeClick() { show_solver_inputs(); }
void TForm1::Button4Click() { switch_selection_mode(); }
void TForm1::ComboBox5Change() { show_initial_set_choice(); }
void TForm1::Button2Click() { load_network_file(); }
void TForm1::Button3Click() { forget_network(); }

void TForm1::Button1Click()
{
    if (windows_.Form3)
        windows_.Form3->open_from_main_window();
}

void TForm1::Button5Click()
{
    if (!windows_.Form2)
        return;
    // Pointing at a cell shows the weights of the network the layout is read with.
    if (session_.network.size() == session_.network_size)
        windows_.Form2->Image1->set_network(session_.network, read_controls().cost_model);
    // Runs even when the sizes differ and no network was handed over above; the image then keeps
    // the network it had.
    windows_.Form2->show_optimum(session_.result_folder(), session_.network_size);
}

void TForm1::Button6Click() { show_and_raise(windows_.Form5); }
void TForm1::Wczesniejsze_uruchomieniaClick()
{
    if (!windows_.Form5)
        return;
    windows_.Form5->show_earlier();
    show_and_raise(windows_.Form5);
}
void TForm1::BadaniaClick()
{
    StudiesWindow* window = studies_window();
    show_and_raise(window);
    // The first time there is nothing to show without a store: the one opened last,
    // or one asked for.
    if (!window->has_store()) {
        const QString last = program_settings() ? program_settings()->value(QStringLiteral("studies/store")).toString()
                                                : QString();
        if (last.isEmpty() || !QFileInfo(last).isFile() || !window->open_store(last))
            window->choose_store();
    }
}
void TForm1::AutorClick() { show_and_raise(windows_.Form6); }
void TForm1::OprogramieClick() { open_help(); }
void TForm1::save_trace() { save_trace_to_chosen_file(); }

// ---------------------------------------------------------------------------
// The run: its checks here, the method on the driver's worker, the end steps here.

void TForm1::start_run()
{
    if (running() || !display_)
        return;
    if (!typed_seed_value()) {
        show_not_started(tr("Ziarno „%1” nie jest liczbą całkowitą od 0 do 4294967295.").arg(Edit6->text()));
        return;
    }
    const RunControls controls = read_controls();
    save_settings();
    if (!take_result_folder())
        return;
    RunStart start;
    try {
        start = begin_run(session_, controls, *window_side_, *display_);
    } catch (const std::exception& error) {
        folder_lock_.reset();
        show_not_started(shown_message(error.what()));
        return;
    }
    if (!show_checks(start.messages, start.run.has_value()))
        return;
    // The generator's state the run starts from, its policy and the network.
    run_origin_ = RunOrigin{};
    run_origin_.seed = std::to_string(session_.random.seed);
    run_origin_.seed_policy = std::string(parameter_word(session_.seed_policy));
    run_origin_.network_source = session_.random_network ? "random" : "file";
    if (!session_.random_network && loaded_network_) {
        run_origin_.network_file = loaded_network_->file;
        run_origin_.network_hash = loaded_network_->hash;
    }
    lock_run_inputs();
    if (windows_.Form4)
        windows_.Form4->Image1->set_cost_model(start.run->cost_model);
    driver_->start(std::move(*start.run), [this](const RunOutcome& outcome) { run_ended(outcome); });
}

// Before anything is written: no run while another one uses the same result folder.
bool TForm1::take_result_folder()
{
    try {
        // If the constructor throws, the optional stays empty, so a false result means that
        // nothing is held and the caller has nothing to release. Exceptions other than
        // ResultFolderBusy pass through to the caller.
        folder_lock_.emplace(session_.result_folder());
        return true;
    } catch (const ResultFolderBusy& busy) {
        const QString message = shown_message(busy.what());
        dialogs_->warning(tr("Exit"), message);
        StatusText->setText(not_started_text(message));
        return false;
    }
}

// What the checks prepared on the windows (chart title, view, panes) and their
// messages; without a prepared run the folder is given back and the status says why.
bool TForm1::show_checks(const std::vector<RunMessage>& messages, bool prepared)
{
    display_->apply_pending();
    show_run_messages(messages);
    if (prepared)
        return true;
    folder_lock_.reset();
    StatusText->setText(not_started_text(messages.empty() ? QString() : shown_message(messages.back())));
    return false;
}

void TForm1::show_not_started(const QString& message)
{
    show_error(message);
    StatusText->setText(not_started_text(message));
}

void TForm1::show_run_messages(const std::vector<RunMessage>& messages)
{
    for (const RunMessage& message : messages) {
        if (message.box == RunMessage::Box::information)
            dialogs_->information(shown_message(message));
        else
            dialogs_->warning(tr("Exit"), shown_message(message));
    }
}

void TForm1::stop_run()
{
    if (!running())
        return;
    // This is only a request: the run still finishes through run_ended, which unlocks the inputs
    // and releases the folder.
    driver_->request_stop();
    // Prevents a second stop, which would append the stopping note to the status text again.
    Zatrzymaj1->setEnabled(false);
    StatusText->setText(StatusText->text() + tr(" · zatrzymywanie..."));
}

// Every input and command that would change the run's state, so the run reads
// exactly what was on screen when it started.
void TForm1::lock_run_inputs()
{
    locked_.lock({Edit1,        Edit2,        Edit3,        Edit4,     ComboBox1, ComboBox2,    ComboBox3,
                  ComboBox4,    ComboBox5,    ComboBox6,    ComboBox7, ComboBox8, RadioButton1, RadioButton2,
                  RadioButton3, Button4,      Button2,      Button3,   Uruchom1,  Algorytm_gen, tabu_search,
                  Model_programu, Model_literatury, Rozwiazanie_najlepsze, Edit5, Edit6,
                  MethodSwitch});
    Zatrzymaj1->setEnabled(true);
    trace_size_timer_->start();
    Memo1->set_save_enabled(false);
    if (windows_.Form5)
        windows_.Form5->set_run_active(true);
}

void TForm1::unlock_run_inputs()
{
    locked_.unlock();
    trace_size_timer_->stop();
    Zatrzymaj1->setEnabled(false);
    Memo1->set_save_enabled(true);
    if (windows_.Form5)
        windows_.Form5->set_run_active(false);
}

void TForm1::run_ended(const RunOutcome& outcome)
{
    display_->apply_pending();
    if (windows_.Form4)
        windows_.Form4->draw_pending_now();
    if (windows_.Form3) {
        windows_.Form3->Chart1->flush();
        // The solver's last best held to the end of its search.
        if (outcome.result && windows_.Form3->Chart1->x_axis() == CostChart::XAxis::seconds)
            windows_.Form3->Chart1->extend_to(outcome.result->seconds);
    }
    // A trace cut short by its limit ends with what it left out, and with the stop
    // of the run. The trace's own lines are Polish, whatever the window's language.
    if (trace_.stopped()) {
        const double megabytes = static_cast<double>(trace_.skipped_bytes()) / (1024.0 * 1024.0);
        char size[32];
        std::snprintf(size, sizeof size, "%.1f", megabytes);
        trace_.append_closing("-----------Pominieto " + std::to_string(trace_.skipped_lines()) +
                              " wierszy sladu (" + size + " MB) ponad limit");
        if (outcome.kind == RunOutcome::Kind::stopped)
            trace_.append_closing(stopped_trace_line);
    }
    Memo1->refresh();
    unlock_run_inputs();
    show_trace_size();
    driver_->show_end(outcome.kind, session_.elapsed_time);
    try {
        show_run_messages(finish_run(session_, outcome, *window_side_));
    } catch (const std::exception& error) {
        show_error(shown_message(error.what()));
    }
    // The time to the millisecond, which the hours, minutes and seconds of a short
    // run do not tell.
    if (outcome.result)
        Label21->setToolTip(tr("Czas przebiegu: %1 s")
                                .arg(QLocale(session_.decimal_separator == ',' ? QLocale::Polish : QLocale::C)
                                         .toString(outcome.result->seconds, 'f', 3)));
    // The run's record, once it is complete, goes to the kept history.
    if (windows_.Form5)
        windows_.Form5->keep_new_records(outcome.kind != RunOutcome::Kind::failed, run_origin_);
    folder_lock_.reset();
    emit run_finished();
    if (close_after_run_)
        close();
}

// ---------------------------------------------------------------------------
// Network source

void TForm1::load_network_file()
{
    const QString folder = last_folder(
        "network", QDir(QString::fromStdString(session_.result_folder().string())).absolutePath());
    const QString file = dialogs_->open_file(folder, QStringLiteral("*.txt"));
    remember_folder("network", file);
    if (!file.isEmpty())
        load_network_from(std::filesystem::path(file.toStdString()));
    // The file dialog may have changed the working directory.
    std::error_code ignored;
    std::filesystem::current_path(session_.start_directory, ignored);
}

bool TForm1::load_network_from(const std::filesystem::path& file)
{
    RunControls controls = read_controls();
    NetworkLoadResult result;
    try {
        result = load_network(session_, controls, file);
    } catch (const std::exception& error) {
        result.message = text_message(error.what());
    }
    if (result.message) {
        show_error(shown_message(*result.message));
        return false;
    }
    trace_.append_lines(result.lines);
    Memo1->refresh();
    apply_network_controls(controls);
    show_whole_layouts();
    // The file's name and a hash of what was read, for the records of the runs on it.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    loaded_network_ = LoadedNetwork{file.filename().string(), study::content_hash(bytes)};
    return true;
}

void TForm1::forget_network()
{
    trace_.clear();
    show_trace_size();
    Memo1->refresh();
    Memo2->clear();
    RunControls controls = read_controls();
    clear_network(session_, controls);
    loaded_network_.reset();
    apply_network_controls(controls);
    show_whole_layouts();
}

// ---------------------------------------------------------------------------
// Help and the trace file

void TForm1::open_help()
{
    // The remembered start directory is used because a file dialog may have moved the current one.
    const QString working = QString::fromStdString(session_.start_directory.string());
    // If locate_help is set, it alone decides: an empty answer from it leads to the error, not to
    // the usual search.
    const QString file = locate_help ? locate_help() : find_help_file(working);
    if (file.isEmpty()) {
        show_error(tr("Nie znaleziono pliku pomocy help/pomoc.html.\nSzukano w:\n") +
                   help_file_candidates(working).join(QLatin1Char('\n')));
        return;
    }
    // Made at the first use and kept for later ones; as its parent, this window deletes it.
    if (!help_viewer_)
        help_viewer_ = new HelpViewer(this);
    if (!help_viewer_->open(file)) {
        show_error(tr("Nie można odczytać pliku pomocy ") + file + QLatin1Char('.'));
        return;
    }
    show_and_raise(help_viewer_);
}

void TForm1::save_trace_to_chosen_file()
{
    if (running() || trace_.line_count() == 0)
        return;
    const QString folder = last_folder("trace", QString::fromStdString(session_.start_directory.string()));
    const QString file = dialogs_->save_file(folder, tr("Pliki tekstowe (*.txt);;Wszystkie pliki (*)"));
    if (file.isEmpty())
        return;
    remember_folder("trace", file);
    // The window stays responsive meanwhile, but nothing may change the trace.
    centralWidget()->setEnabled(false);
    menuBar()->setEnabled(false);
    const TraceSaving saving = save_trace_file(trace_, file, this);
    centralWidget()->setEnabled(true);
    menuBar()->setEnabled(true);
    if (saving.kind == TraceSaving::Kind::failed)
        show_error(saving.message);
    else
        StatusText->setText(saving.message);
}

// ---------------------------------------------------------------------------
// Ending the program

void TForm1::ask_to_exit()
{
    // There is no check for a run here, since close() leads to closeEvent, which deals with that
    // case.
    if (dialogs_->question(tr("Exit"), tr("Czy chcesz wyjsc z programu ?")))
        close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (running()) {
        // The worker ends the run after its current step; the window closes then.
        close_after_run_ = true;
        driver_->request_stop();
        StatusText->setText(tr("Kończenie przebiegu przed zamknięciem..."));
        event->ignore();
        return;
    }
    save_settings();
    event->accept();
    emit closed();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // An edit field would take Ctrl+A for itself; the menu's shortcuts come first.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Limited to fields of this window, so the other windows keep their own handling of the
        // same keys.
        if (widget && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (QAction* action : {Uruchom1, Exit1, Algorytm_gen, tabu_search, Rozwiazanie_najlepsze}) {
                // A disabled action does not claim its keys: while a run has these commands
                // locked, the press goes on to the field as usual.
                if (action->isEnabled() && action->shortcut() == pressed) {
                    // Qt first offers the key to the focused field, which can claim it by
                    // accepting the event. Ignoring it and returning true keeps the event from the
                    // field, so the key goes on to the menu shortcut.
                    event->ignore();
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace rcplan
