// The graph network window: a file read and its map worked out on a thread of
// their own, the solver run on another with its bests charted a few times a
// second, and the item of the main window's menu that opens it.

#include "ui/graph_network_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QSaveFile>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <limits>
#include <system_error>
#include <utility>

#include "core/cost/graph_literature_cost.h"
#include "core/number_text.h"
#include "ui/cost_chart_window.h"
#include "ui/dialogs.h"
#include "ui/graph_map_view.h"

namespace rcplan {

// What a read hands back to the window: the graph and its map, or why not.
struct GraphNetworkWindow::Loaded {
    // Set before the read starts, so a refusal can still name the file that caused it.
    QString file;
    std::shared_ptr<CellGraph> graph;
    // Stays empty for a graph without site coordinates; load_ended moves it into the map view, so
    // it is spent after that call.
    std::vector<QPolygonF> regions;
    std::string note;
    CellGraphSummary summary;
    // Left empty when the call weights of all cells total zero, since the cost is then not worked
    // out; the summary line omits the cost in that case.
    std::optional<double> cost;  // of the file's own flags
    // A refused file: the line of its fault (0 for the whole file) and the reason,
    // or the error of a file that cannot be read.
    bool refused = false;
    std::size_t line = 0;
    QString reason;
};

namespace {

// The budget's default, as the command line's.
constexpr const char* default_seconds = "10";

// Reads a number of seconds typed by hand. Surrounding blanks are dropped, and text that is no
// number, is zero or negative, or lies above 1e7 gives nothing.
std::optional<double> read_positive_number(QString text)
{
    text = text.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Written as !(value > 0) rather than value <= 0 so that NaN, which fails both comparisons, is
    // refused as well; the upper bound also turns away infinity.
    if (!ok || !(value > 0) || value > 1e7)
        return std::nullopt;
    return value;
}

} // namespace

// Builds the widgets, lays them out and wires them up. Passing Qt::Window makes this a top-level
// window even with a parent, while the parent still owns it.
GraphNetworkWindow::GraphNetworkWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("GraphNetworkWindow"));
    setWindowTitle(tr("Sieć komórek"));

    open_button = new QPushButton(tr("Otwórz…"), this);
    open_button->setObjectName(QStringLiteral("open_button"));
    network_label = new QLabel(this);
    network_label->setObjectName(QStringLiteral("network_label"));
    network_label->setWordWrap(true);
    network_label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    seconds_edit = new QLineEdit(QString::fromLatin1(default_seconds), this);
    seconds_edit->setObjectName(QStringLiteral("seconds_edit"));
    seconds_edit->setToolTip(tr("Ile sekund trwa szukanie; puste: bez limitu czasu"));
    evaluations_edit = new QLineEdit(this);
    evaluations_edit->setObjectName(QStringLiteral("evaluations_edit"));
    evaluations_edit->setToolTip(
        tr("Ile zmian układu wycenić łącznie na wszystkich wątkach; puste: bez limitu. Z samą liczbą ocen "
           "wynik zależy tylko od ziarna i liczby wątków"));
    threads_box = new QSpinBox(this);
    threads_box->setObjectName(QStringLiteral("threads_box"));
    threads_box->setRange(1, 256);
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1 and
    // keeps large machines within the box's range of 256.
    threads_box->setValue(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 256U)));
    threads_box->setToolTip(tr("Każdy wątek prowadzi własne wyszukiwanie"));
    seed_edit = new QLineEdit(QStringLiteral("1"), this);
    seed_edit->setObjectName(QStringLiteral("seed_edit"));
    seed_edit->setToolTip(tr("Ziarno generatora liczb, od 0 do 4294967295"));
    solve_button = new QPushButton(tr("Rozwiąż"), this);
    solve_button->setObjectName(QStringLiteral("solve_button"));
    solve_button->setToolTip(tr("Szuka najtańszego układu komórek raportujących (model z literatury)"));
    stop_button = new QPushButton(tr("Zatrzymaj"), this);
    stop_button->setObjectName(QStringLiteral("stop_button"));
    save_button = new QPushButton(tr("Zapisz sieć z układem…"), this);
    save_button->setObjectName(QStringLiteral("save_button"));
    save_button->setToolTip(tr("Zapisuje sieć z układem pokazanym na mapie jako jej komórkami raportującymi"));
    result_label = new QLabel(this);
    result_label->setObjectName(QStringLiteral("result_label"));
    result_label->setWordWrap(true);
    result_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pointed_label = new QLabel(this);
    pointed_label->setObjectName(QStringLiteral("pointed_label"));

    map = new GraphMapView(this);
    map->setObjectName(QStringLiteral("map"));
    chart = new CostChart(CostChart::Look::cost_chart, this);
    chart->setObjectName(QStringLiteral("chart"));
    // The points added later carry seconds since the start of the search as x, so the axis has to
    // be in seconds too.
    chart->set_x_axis(CostChart::XAxis::seconds);
    chart->replace_title_line(tr("Najlepszy koszt rozwiązania"));
    chart->setMinimumHeight(240);

    auto* top = new QHBoxLayout;
    top->addWidget(open_button, 0, Qt::AlignTop);
    top->addWidget(network_label, 1);
    top->addWidget(save_button, 0, Qt::AlignTop);
    auto* budget = new QHBoxLayout;
    // Adds a labelled field to the budget row. The label is made the field's buddy, so a mnemonic
    // in the label would move the focus to the field.
    const auto add_field = [&](const QString& label, QWidget* field, int width) {
        auto* text = new QLabel(label, this);
        text->setBuddy(field);
        budget->addWidget(text);
        field->setMaximumWidth(width);
        budget->addWidget(field);
    };
    add_field(tr("Czas [s]:"), seconds_edit, 80);
    add_field(tr("Liczba ocen:"), evaluations_edit, 110);
    add_field(tr("Wątki:"), threads_box, 70);
    add_field(tr("Ziarno:"), seed_edit, 100);
    budget->addWidget(solve_button);
    budget->addWidget(stop_button);
    budget->addStretch(1);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("split"));
    split->addWidget(map);
    split->addWidget(chart);
    // Extra height is shared 3 to 1 between map and chart; neither can be dragged shut.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(budget);
    column->addWidget(result_label);
    column->addWidget(split, 1);
    column->addWidget(pointed_label);

    connect(open_button, &QPushButton::clicked, this, &GraphNetworkWindow::choose_and_open);
    connect(solve_button, &QPushButton::clicked, this, &GraphNetworkWindow::start_solve);
    connect(stop_button, &QPushButton::clicked, this, &GraphNetworkWindow::stop_solve);
    connect(save_button, &QPushButton::clicked, this, &GraphNetworkWindow::save_network_with_layout);
    connect(map, &GraphMapView::pointed, pointed_label, &QLabel::setText);
    // The timer runs during a search and collects its bests five times a second, so the search
    // threads do not touch widgets themselves.
    progress_timer_.setInterval(200);
    connect(&progress_timer_, &QTimer::timeout, this, &GraphNetworkWindow::take_bests);

    resize(960, 760);
    // With no graph yet, this leaves solving, stopping and saving disabled.
    update_controls();
}

// Both threads use this object, so they must end before its members go; destroying a std::thread
// that is still joinable would also terminate the program. The stop flag shortens a search, but a
// read under way is waited for until it ends. Calls the threads have queued for this object are
// dropped by Qt once it is destroyed.
GraphNetworkWindow::~GraphNetworkWindow()
{
    stop_.store(true);
    if (solve_thread_.joinable())
        solve_thread_.join();
    if (load_thread_.joinable())
        load_thread_.join();
}

// Hands the same dialogs to the map and the chart, so their messages take the same route as the
// window's. The pointer is not owned; null makes the window fall back on dialogs of its own.
void GraphNetworkWindow::set_dialogs(Dialogs* dialogs)
{
    dialogs_ = dialogs;
    map->set_dialogs(dialogs);
    chart->set_dialogs(dialogs);
}

// The dialogs set from outside come first; otherwise the window's own are made on first use and
// kept for later calls.
Dialogs& GraphNetworkWindow::dialogs()
{
    if (dialogs_)
        return *dialogs_;
    if (!own_dialogs_)
        own_dialogs_ = std::make_unique<WidgetDialogs>(this);
    return *own_dialogs_;
}

void GraphNetworkWindow::show_error(const QString& text) { dialogs().error(text); }

void GraphNetworkWindow::choose_and_open()
{
    if (loading() || solving())
        return;
    // The dialog starts in the folder of the network now open, or in the current folder before one
    // has been opened.
    const QString folder = file_.isEmpty() ? QDir::currentPath() : QFileInfo(file_).absolutePath();
    const QString file = dialogs().open_file(folder, tr("Sieć komórek (*.csv);;Wszystkie pliki (*)"));
    if (!file.isEmpty())
        open_network(file);
}

// Starts the read and returns at once; the outcome arrives through load_ended and the
// network_opened signal. A call during a read or a search is ignored without a signal.
void GraphNetworkWindow::open_network(const QString& file)
{
    if (loading() || solving())
        return;
    network_label->setText(tr("Wczytywanie %1…").arg(QDir::toNativeSeparators(file)));
    // The thread fills its own Loaded and leaves the window's fields alone, so the network already
    // open stays usable as data until load_ended replaces it. Reading, summarising, building the
    // regions and pricing the layout all happen here, which keeps a large file from holding up the
    // window.
    load_thread_ = std::thread([this, file] {
        auto loaded = std::make_shared<Loaded>();
        loaded->file = file;
        try {
            CellGraphRead read = read_cell_graph_file(file.toStdString());
            loaded->note = std::move(read.note);
            loaded->graph = std::make_shared<CellGraph>(std::move(read.graph));
            loaded->summary = summarize(*loaded->graph);
            loaded->regions = graph_map_regions(*loaded->graph);
            // The cost is worked out under the same condition start_solve demands: a graph whose
            // call weights total zero cannot be priced.
            if (loaded->graph->total_call_weight() > 0) {
                std::atomic<std::int64_t> evaluations{0};
                GraphLiteratureCost cost(evaluations);
                loaded->cost = cost.layout_cost(*loaded->graph, loaded->graph->layout());
            }
        } catch (const CellGraphError& error) {
            // This handler has to precede the one for std::exception, as it alone carries the line
            // number and reason of a faulty file. An exception leaving the thread's function would
            // terminate the program, hence the second handler.
            loaded->refused = true;
            loaded->line = error.line();
            loaded->reason = QString::fromStdString(error.reason());
        } catch (const std::exception& error) {
            loaded->refused = true;
            loaded->reason = QString::fromLocal8Bit(error.what());
        }
        // Queued, so load_ended runs on the window's thread, where widgets may be touched. The
        // shared pointer keeps the data alive until then.
        QMetaObject::invokeMethod(this, [this, loaded] { load_ended(loaded); }, Qt::QueuedConnection);
    });
    update_controls();
}

// Runs on the window's thread after a read. A success replaces the graph, its file, the map and
// the summary, and drops the last result and chart; a refusal leaves all of these as they were.
void GraphNetworkWindow::load_ended(std::shared_ptr<Loaded> loaded)
{
    // The thread posted this call as its last step, so the join waits for no more than its return.
    // It comes before update_controls, which asks whether a read is still going on.
    if (load_thread_.joinable())
        load_thread_.join();
    const QString shown_file = QDir::toNativeSeparators(loaded->file);
    if (loaded->refused) {
        // Puts back the summary of the network still open in place of the "loading" text; before a
        // first success that summary is empty.
        show_network_summary();
        update_controls();
        QString text = tr("Nie można wczytać sieci komórek z pliku %1.").arg(shown_file) + QLatin1Char('\n');
        text += loaded->line > 0 ? tr("Wiersz %1: %2").arg(loaded->line).arg(loaded->reason) : loaded->reason;
        show_error(text);
        emit network_opened(false);
        return;
    }
    graph_ = loaded->graph;
    file_ = loaded->file;
    result_.reset();
    // Must come before has_map is asked below, since that answers for the regions handed over
    // here.
    map->set_graph(graph_, std::move(loaded->regions));
    chart->clear_series();
    charted_best_.reset();
    const CellGraphSummary& s = loaded->summary;
    summary_ = tr("%1 · komórki: %2 · pary sąsiadów: %3 (sąsiadów komórki: od %4 do %5) · spójne części: %6 · "
                  "komórki raportujące: %7")
                   .arg(shown_file)
                   .arg(s.cells)
                   .arg(s.edges)
                   .arg(s.smallest_degree)
                   .arg(s.largest_degree)
                   .arg(s.components)
                   .arg(s.reporting);
    if (loaded->cost)
        summary_ += tr(" · koszt układu z pliku: %1").arg(QString::fromStdString(format_number(*loaded->cost)));
    if (!map->has_map())
        summary_ += QLatin1Char('\n') + tr("Bez współrzędnych komórek nie ma mapy; rozwiązanie działa i bez niej.");
    if (!loaded->note.empty())
        summary_ += QLatin1Char('\n') + tr("Uwaga: %1").arg(QString::fromStdString(loaded->note));
    setWindowTitle(tr("Sieć komórek: %1").arg(QFileInfo(loaded->file).fileName()));
    show_network_summary();
    result_label->clear();
    pointed_label->clear();
    update_controls();
    emit network_opened(true);
}

// summary_ changes only when a read succeeds, so this can restore the label after a failed one.
void GraphNetworkWindow::show_network_summary() { network_label->setText(summary_); }

// Checks the fields, resets what the last search left and starts a new one on its own thread.
// Returns false without starting if the window is busy, has no graph or a field is wrong; true
// means the search has begun, and its end is told by solve_finished.
bool GraphNetworkWindow::start_solve()
{
    if (!graph_ || loading() || solving())
        return false;
    solver::SolveSettings settings;
    settings.cost_model = CostModel::literature;
    // A blank field, or one with blanks alone, leaves the limit unset; any other text must be a
    // valid number.
    if (!seconds_edit->text().trimmed().isEmpty()) {
        settings.seconds = read_positive_number(seconds_edit->text());
        if (!settings.seconds) {
            show_error(tr("Czas musi być liczbą dodatnią sekund (albo puste pole: bez limitu czasu)."));
            return false;
        }
    }
    if (!evaluations_edit->text().trimmed().isEmpty()) {
        bool ok = false;
        const qlonglong evaluations = evaluations_edit->text().trimmed().toLongLong(&ok);
        if (!ok || evaluations <= 0) {
            show_error(tr("Liczba ocen musi być dodatnią liczbą całkowitą (albo puste pole: bez limitu)."));
            return false;
        }
        settings.evaluations = evaluations;
    }
    // With neither limit the search would have no end of its own, so at least one is required.
    if (!settings.seconds && !settings.evaluations) {
        show_error(tr("Podaj czas albo liczbę ocen: rozwiązanie musi mieć limit."));
        return false;
    }
    bool seed_ok = false;
    const qulonglong seed = seed_edit->text().trimmed().toULongLong(&seed_ok);
    // Read as 64 bits so that 4294967296 is seen as too large instead of wrapping to 0; the cast
    // to 32 bits further down then loses nothing.
    if (!seed_ok || seed > std::numeric_limits<std::uint32_t>::max()) {
        show_error(tr("Ziarno musi być liczbą całkowitą od 0 do 4294967295."));
        return false;
    }
    if (graph_->total_call_weight() == 0) {
        show_error(tr("Wagi połączeń wszystkich komórek sumują się do zera; takiej sieci nie można wycenić."));
        return false;
    }
    settings.seed = static_cast<std::uint32_t>(seed);
    settings.threads = static_cast<unsigned>(threads_box->value());
    // The search starts from the file's own flags, not from the layout an earlier search left on
    // the map.
    settings.start_layout = graph_->layout();
    // A stop or a close of the window leaves the flag raised, so it must be lowered before the new
    // search looks at it.
    stop_.store(false);
    settings.stop = &stop_;
    evaluations_done_.store(0);
    settings.evaluations_done = &evaluations_done_;
    {
        // Leftovers of the previous search would otherwise be charted, and its best cost would
        // hold back the new search's first, dearer bests.
        const std::lock_guard lock(bests_mutex_);
        new_bests_.clear();
        have_best_ = false;
    }
    // Called off the window's thread while take_bests empties the same list, hence the mutex.
    settings.on_best = [this](const solver::SolveBest& best) {
        const std::lock_guard lock(bests_mutex_);
        // Lets through strict improvements alone, so the charted line keeps falling. Of the
        // reported costs 120, 118, 119, 118, the first two are kept and the others dropped.
        if (have_best_ && !(best.cost < best_so_far_))
            return;
        have_best_ = true;
        best_so_far_ = best.cost;
        new_bests_.emplace_back(best.elapsed_seconds, best.cost);
    };
    chart->clear_series();
    charted_best_.reset();
    result_.reset();
    // Takes the previous result off the map and shows the layout the search starts from.
    map->set_layout(graph_->layout());
    result_label->setText(tr("Rozwiązywanie…"));
    solve_clock_.start();
    // The thread holds its own share of the graph and its own settings. The settings still point
    // at stop_ and evaluations_done_, and on_best uses this window, which is why the destructor
    // joins the thread.
    solve_thread_ = std::thread([this, graph = graph_, settings = std::move(settings)] {
        std::optional<solver::GraphSolveResult> result;
        QString failure;
        try {
            result = solver::solve_graph(*graph, settings);
        } catch (const std::exception& error) {
            failure = QString::fromLocal8Bit(error.what());
        }
        // Sends the end of the search to the window's thread. A result left empty means the solver
        // threw, and failure then holds the message.
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result), failure] { solve_ended(result, failure); },
            Qt::QueuedConnection);
    });
    progress_timer_.start();
    update_controls();
    return true;
}

// Raises the flag and returns without waiting; the search ends in its own time and solve_ended
// then shows the best it found.
void GraphNetworkWindow::stop_solve() { stop_.store(true); }

// Moves the bests gathered since the last call to the chart and refreshes the progress line.
// Called by the timer and once more by solve_ended, both on the window's thread.
void GraphNetworkWindow::take_bests()
{
    std::vector<std::pair<double, double>> bests;
    {
        const std::lock_guard lock(bests_mutex_);
        // Swapping with an empty vector holds the lock for a moment only, so the search is not
        // kept waiting while the chart is drawn.
        bests.swap(new_bests_);
    }
    for (const auto& [seconds, cost] : bests) {
        chart->add_point(ChartSeries::min, seconds, cost);
        charted_best_ = cost;
    }
    // The progress text belongs to a running search; at its end solve_ended writes the closing
    // text instead.
    if (solving()) {
        const QString best = charted_best_ ? QString::fromStdString(format_number(*charted_best_)) : QStringLiteral("-");
        result_label->setText(tr("Rozwiązywanie: %1 s · oceny: %2 · najlepszy koszt: %3")
                                  .arg(QString::number(static_cast<double>(solve_clock_.elapsed()) / 1000.0, 'f', 1))
                                  .arg(evaluations_done_.load())
                                  .arg(best));
    }
}

// Runs on the window's thread when a search ends, whether by its limits, by a stop or by an
// exception. Failure leaves the starting layout on the map; success shows the best layout and its
// figures.
void GraphNetworkWindow::solve_ended(std::optional<solver::GraphSolveResult> result, QString failure)
{
    // Joined first, so that no further bests can arrive and the window no longer counts as solving
    // when the controls are updated.
    if (solve_thread_.joinable())
        solve_thread_.join();
    progress_timer_.stop();
    // Fetches the bests that came after the last tick; a search shorter than 200 ms may have had
    // no tick at all.
    take_bests();
    if (!result) {
        result_label->setText(tr("Rozwiązanie nie powiodło się."));
        update_controls();
        show_error(tr("Rozwiązanie nie powiodło się: %1").arg(failure));
        emit solve_finished();
        return;
    }
    // The line runs on to the end of the search.
    chart->add_point(ChartSeries::min, result->elapsed_seconds, result->cost);
    chart->flush();
    map->set_layout(result->layout);
    const auto reporting = std::count(result->layout.begin(), result->layout.end(), 1);
    QString text = tr("Najlepszy koszt: %1 · komórki raportujące: %2 z %3 · oceny: %4 · czas: %5 s (najlepszy po %6 s)")
                       .arg(QString::fromStdString(format_number(result->cost)))
                       .arg(reporting)
                       .arg(result->layout.size())
                       .arg(result->evaluations)
                       .arg(QString::number(result->elapsed_seconds, 'f', 2))
                       .arg(QString::number(result->best_seconds, 'f', 2));
    if (result->stopped)
        text += QLatin1Char(' ') + tr("(zatrzymano)");
    result_label->setText(text);
    // Moved last, as the chart, the map and the text above still read from it.
    result_ = std::move(result);
    update_controls();
    emit solve_finished();
}

// Matches the buttons and fields to the present state; it has to be called after each change of
// graph_ or of either thread. The search fields are locked during a search but stay editable
// during a read.
void GraphNetworkWindow::update_controls()
{
    const bool busy = loading() || solving();
    open_button->setEnabled(!busy);
    solve_button->setEnabled(!busy && graph_ != nullptr);
    stop_button->setEnabled(solving());
    save_button->setEnabled(!busy && graph_ != nullptr);
    for (QWidget* field : {static_cast<QWidget*>(seconds_edit), static_cast<QWidget*>(evaluations_edit),
                           static_cast<QWidget*>(threads_box), static_cast<QWidget*>(seed_edit)})
        field->setEnabled(!solving());
}

// Writes the open network with the layout on the map as its reporting flags. Returns the path
// written, or empty if the window was busy, the dialog was cancelled, the file was refused or the
// write failed.
QString GraphNetworkWindow::save_network_with_layout()
{
    if (!graph_ || loading() || solving())
        return {};
    const QString folder = QFileInfo(file_).absolutePath();
    QString file = dialogs().save_file_as(tr("Zapisz sieć z układem"), folder,
                                          tr("Sieć komórek (*.csv);;Wszystkie pliki (*)"), QStringLiteral("csv"));
    if (file.isEmpty())
        return {};
    // A name typed without an extension gets one: "plan" becomes "plan.csv", while "plan.txt" is
    // kept.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".csv");
    // The first test compares paths as written, the second resolves symbolic links, so a link to
    // the open file is caught too. canonicalFilePath is empty for a file that does not exist,
    // hence the check for existence before it.
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(file_).absoluteFilePath() ||
        (QFileInfo::exists(file) && QFileInfo(file).canonicalFilePath() == QFileInfo(file_).canonicalFilePath())) {
        show_error(tr("Plik %1 to plik otwartej sieci; zapis nie nadpisuje go (jego pozostałe kolumny by przepadły). "
                      "Wybierz inny plik.")
                       .arg(QDir::toNativeSeparators(file)));
        return {};
    }
    // The flags are changed in a copy, so the open graph keeps those of its file and a later
    // search still starts from them.
    CellGraph written = *graph_;
    const std::vector<std::int32_t>& layout = map->layout();
    // Bounded by both lengths; cells beyond the layout's end keep their own flag. Values other
    // than 1 are written as 0, matching how the map draws them.
    for (std::size_t cell = 0; cell < written.cells.size() && cell < layout.size(); ++cell)
        written.cells[cell].reporting = layout[cell] == 1 ? 1 : 0;
    const std::string text = cell_graph_text(written);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed or short
    // write leaves an existing file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) || !out.commit()) {
        show_error(tr("Nie można zapisać pliku %1: %2").arg(QDir::toNativeSeparators(file), out.errorString()));
        return {};
    }
    return file;
}

void GraphNetworkWindow::closeEvent(QCloseEvent* event)
{
    // A closed window leaves no search behind; its best so far still reaches the map.
    stop_solve();
    QWidget::closeEvent(event);
}

// Adds a separator and the item to the menu and returns the item. The dialogs come as a function,
// asked at each use of the item, so a later change of the owner's dialogs is picked up.
QAction* add_graph_network_item(QMenu& menu, QWidget& owner, std::function<Dialogs*()> dialogs)
{
    menu.addSeparator();
    QAction* item = menu.addAction(QCoreApplication::translate("rcplan::GraphNetworkWindow", "Wczytaj sieć komórek (CSV)…"));
    item->setObjectName(QStringLiteral("Wczytaj_siec_komorek"));
    // The owner is the connection's context: once it is destroyed the handler is no longer called,
    // so its reference to the owner cannot dangle.
    QObject::connect(item, &QAction::triggered, &owner, [&owner, dialogs = std::move(dialogs)] {
        // Looks for a window made by an earlier use, whatever its object name, among the owner's
        // direct children. A closed window is merely hidden, so it comes back with its network
        // still loaded.
        auto* window = owner.findChild<GraphNetworkWindow*>(QString(), Qt::FindDirectChildrenOnly);
        if (!window)
            window = new GraphNetworkWindow(&owner);
        window->set_dialogs(dialogs ? dialogs() : nullptr);
        window->show();
        window->raise();
        window->activateWindow();
        // Does nothing while a read or a search is running; the window is then just brought to the
        // front.
        window->choose_and_open();
    });
    return item;
}

} // namespace rcplan
