/*
 * Shows what a store of studies holds: its studies with their tasks on one page and the report of
 * one network on the other. open_store() reads everything into locals and takes it into the
 * members only when all of it succeeded, then has show_study() and show_network() rebuild the
 * pages from those members. The lists are matched to the data by index, so their items keep the
 * order of study_names_ and networks_. listed_ points into runs_, so show_study() must follow
 * every change of runs_. A replay goes from a table row through listed_index() to the stored task
 * and the replay callback.
 */
#include "ui/studies_window.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "ui/program_settings.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <tuple>

#include "core/number_text.h"
#include "ui/dialogs.h"
#include "ui/report_plot/report_plot.h"
#include "ui/widget_factories.h"

namespace rcplan {

namespace {

QTableWidget* new_table(const char* name, const QStringList& columns, QWidget* parent)
{
    // With a null parent the table belongs to nobody until a splitter or layout takes it.
    auto* table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    // Every column at least as wide as its heading.
    for (int column = 0; column < table->columnCount(); ++column)
        table->setColumnWidth(column,
                              std::max(table->columnWidth(column), table->horizontalHeader()->sectionSizeHint(column)));
    return table;
}

// A cell that sorts numbers by their value and texts as texts, numbers first.
class SortedItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // The table's sort calls this for each pair of cells, so "9" comes before "10", which as texts
    // would be the other way round. A descending sort turns the whole order round, texts before
    // numbers.
    bool operator<(const QTableWidgetItem& other) const override
    {
        bool mine = false;
        bool theirs = false;
        const double a = value(*this, mine);
        const double b = value(other, theirs);
        if (mine && theirs)
            return a < b;
        if (mine != theirs)
            return mine;
        return QString::localeAwareCompare(text(), other.text()) < 0;
    }

private:
    // A rounded number sorts by every digit, which its tip holds.
    static double value(const QTableWidgetItem& item, bool& ok)
    {
        const double shown = item.text().toDouble(&ok);
        if (ok) {
            bool full = false;
            // Two costs that round to the same text are still told apart by their tips. A tip that
            // is empty or no number leaves the shown value in use.
            const double exact = item.toolTip().toDouble(&full);
            if (full)
                return exact;
        }
        return shown;
    }
};

// A table whose columns sort on a click of their heading; unsorted until then.
void make_sortable(QTableWidget* table)
{
    // Set before sorting is enabled, because enabling sorts at once by the indicated column; -1
    // stands for none and keeps the rows as filled.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setSortIndicatorShown(true);
}

// The first `text_columns` cells are names; of the others, numbers go to the right.
void fill_row(QTableWidget* table, int row, const std::vector<std::string>& cells, std::size_t text_columns = 1)
{
    for (std::size_t column = 0; column < cells.size(); ++column) {
        auto* item = new SortedItem(to_qstring(cells[column]));
        const std::string& cell = cells[column];
        // The first character decides, so a lone "-" goes to the right as well. The cast is needed
        // because isdigit() is undefined for a negative char, as the bytes of a non-ASCII name can
        // be.
        if (column >= text_columns && !cell.empty() && (std::isdigit(static_cast<unsigned char>(cell[0])) || cell[0] == '-'))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table takes over the item. Sorting must be off while a row is filled: setting a cell
        // in the sorted column could move the row, and the cells after it would land in another
        // one.
        table->setItem(row, static_cast<int>(column), item);
    }
}

QChartView* new_chart_view(const char* name)
{
    auto* view = new QChartView();
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(480, 260);
    return view;
}

} // namespace

// The dialogs are asked for through the function at each use, not held. Qt::Window makes this a
// window of its own even when it has a parent.
StudiesWindow::StudiesWindow(std::function<Dialogs&()> dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(std::move(dialogs))
{
    setObjectName(QStringLiteral("StudiesWindow"));
    setWindowTitle(tr("Badania"));
    // 1280 x 860, no higher than the screen leaves (a 1366 x 768 one, its panel and
    // the frame), so that the replay button at its foot is in sight.
    int height = 860;
    // An available height of 720 gives max(480, 672) = 672; one of 500 gives the floor of 480.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        height = std::min(height, std::max(480, screen->availableGeometry().height() - 48));
    resize(1280, height);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    open_button_ = new QPushButton(tr("Otwórz magazyn badań…"), this);
    open_button_->setObjectName(QStringLiteral("open_store"));
    open_button_->setToolTip(tr("Otwiera magazyn badań: plik SQLite zapisany przez rcplan study run"));
    store_label_ = new QLabel(tr("Nie otwarto magazynu badań (plik SQLite z rcplan study run)."), this);
    store_label_->setObjectName(QStringLiteral("store_label"));
    // Lets the store's path be selected and copied.
    store_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(open_button_);
    top->addWidget(store_label_, 1);
    layout->addLayout(top);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    layout->addWidget(pages_, 1);

    // The studies, one a name, with their starts and settings, and their tasks.
    auto* studies_page = new QSplitter(Qt::Horizontal);
    // Widgets made without a parent here get one when a layout, splitter or tab widget takes them,
    // and are destroyed with it.
    auto* left = new QWidget();
    auto* left_layout = new QVBoxLayout(left);
    left_layout->setContentsMargins(0, 0, 0, 0);
    left_layout->addWidget(new QLabel(tr("Badania:")));
    studies_list_ = new QListWidget();
    studies_list_->setObjectName(QStringLiteral("studies"));
    left_layout->addWidget(studies_list_, 1);
    left_layout->addWidget(new QLabel(tr("Przebiegi i ustawienia badania:")));
    details_ = new QPlainTextEdit();
    details_->setObjectName(QStringLiteral("study_details"));
    details_->setReadOnly(true);
    details_->setLineWrapMode(QPlainTextEdit::NoWrap);
    left_layout->addWidget(details_, 2);
    studies_page->addWidget(left);

    auto* right = new QWidget();
    auto* right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->addWidget(new QLabel(tr("Zadania badania (dwuklik lub przycisk odtwarza zadanie w oknie głównym):")));
    tasks_ = new_table("tasks",
                       {tr("Sieć"), tr("Ustawienie"), tr("Powtórzenie"), tr("Ziarno"), tr("Najlepszy koszt"),
                        tr("Pokolenie najlepszego"), tr("Oceny"), tr("Czas [s]")},
                       right);
    // The setting, the one long text, takes the room the numbers leave and is cut in
    // its middle (whole in its tooltip), so that every column fits the window.
    tasks_->setTextElideMode(Qt::ElideMiddle);
    tasks_->setWordWrap(false);
    // A stretched last section would compete with the setting's column for the free room.
    tasks_->horizontalHeader()->setStretchLastSection(false);
    tasks_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Overrides column 1 alone, so it has to follow the call that sets the mode of every column.
    tasks_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    make_sortable(tasks_);
    right_layout->addWidget(tasks_, 1);
    replay_button_ = new QPushButton(tr("Odtwórz w oknie głównym"));
    replay_button_->setObjectName(QStringLiteral("replay"));
    replay_button_->setEnabled(false);
    replay_button_->setToolTip(tr("Wpisuje ustawienia i ziarno wybranego zadania w oknie głównym i wczytuje jego "
                                  "sieć; „Uruchom” powtarza wtedy ten przebieg."));
    right_layout->addWidget(replay_button_, 0, Qt::AlignRight);
    studies_page->addWidget(right);
    studies_page->setStretchFactor(1, 3);
    // The starting widths, 300 + 980 = 1280, the window's own; the stretch factor above governs
    // what happens when the window is resized.
    studies_page->setSizes({300, 980});
    pages_->addTab(studies_page, tr("Badania i zadania"));

    // The report of one network: its table, its tests and its plots.
    auto* report_page = new QWidget();
    auto* report_layout = new QVBoxLayout(report_page);
    auto* chooser = new QHBoxLayout();
    chooser->addWidget(new QLabel(tr("Sieć:")));
    network_ = new QComboBox();
    network_->setObjectName(QStringLiteral("network"));
    network_->setMinimumWidth(240);
    chooser->addWidget(network_);
    chooser->addStretch(1);
    report_layout->addLayout(chooser);
    auto* report_split = new QSplitter(Qt::Vertical);
    report_table_ = new_table("report_table",
                              {tr("ustawienie"), tr("przebiegi"), tr("najlepszy"), tr("średni"), tr("odch. std."),
                               tr("mediana"), tr("najgorszy"), tr("cel"), tr("trafienia"), tr("oceny do celu"),
                               tr("sekundy do celu")},
                              nullptr);
    report_split->addWidget(report_table_);
    comparisons_ = new_table("comparisons",
                             {tr("pierwsze"), tr("drugie"), tr("p (test sumy rang)"), tr("lepsze")}, nullptr);
    report_split->addWidget(comparisons_);
    make_sortable(report_table_);
    make_sortable(comparisons_);
    plots_ = new QTabWidget();
    plots_->setObjectName(QStringLiteral("plots"));
    final_costs_ = new_chart_view("final_costs");
    best_so_far_ = new_chart_view("best_so_far");
    run_length_ = new_chart_view("run_length");
    plots_->addTab(final_costs_, tr("Koszty końcowe"));
    plots_->addTab(best_so_far_, tr("Najlepszy koszt dotąd"));
    plots_->addTab(run_length_, tr("Rozkład długości przebiegów"));
    report_split->addWidget(plots_);
    report_split->setStretchFactor(0, 2);
    report_split->setStretchFactor(1, 1);
    report_split->setStretchFactor(2, 4);
    // Starting heights that the splitter scales to the room it has, so their proportions matter
    // more than their sum.
    report_split->setSizes({200, 130, 480});
    report_layout->addWidget(report_split, 1);
    pages_->addTab(report_page, tr("Raport sieci"));

    // Connected once every widget exists, since the slots use widgets of both pages and would
    // otherwise run while the window is half built.
    connect(open_button_, &QPushButton::clicked, this, &StudiesWindow::choose_store);
    connect(studies_list_, &QListWidget::currentRowChanged, this, &StudiesWindow::show_study);
    connect(network_, &QComboBox::currentIndexChanged, this, &StudiesWindow::show_network);
    // Both tests are needed: a table can keep a current row while nothing is selected.
    connect(tasks_, &QTableWidget::itemSelectionChanged, this,
            [this] { replay_button_->setEnabled(tasks_->currentRow() >= 0 && !tasks_->selectedItems().isEmpty()); });
    connect(tasks_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { replay_row(row); });
    connect(replay_button_, &QPushButton::clicked, this, [this] { replay_row(tasks_->currentRow()); });
}

StudiesWindow::~StudiesWindow() = default;

void StudiesWindow::choose_store()
{
    // Starts beside the store now open, else in the folder remembered for stores, with the working
    // directory as the fallback.
    const QString folder = store_file_.empty() ? last_folder("store", QDir::currentPath())
                                               : to_qstring(store_file_.parent_path().string());
    const QString file =
        dialogs_().open_file(folder, tr("Magazyny badań (*.sqlite *.db);;Wszystkie pliki (*)"));
    remember_folder("store", file);
    // An empty name means that the dialog was cancelled; the open store stays.
    if (!file.isEmpty())
        open_store(file);
}

bool StudiesWindow::open_store(const QString& file)
{
    // Everything that can fail on a bad store fills these locals, so an error leaves the window
    // showing the previous store unchanged.
    const std::filesystem::path path(file.toStdString());
    std::vector<study::StudyInfo> studies;
    std::vector<study::StoredRun> runs;
    study::Report report;
    QJsonArray plots;
    try {
        // Never creates a file: a mistyped name is reported, not made into a store.
        const study::Store store(path, false);
        studies = store.studies();
        runs = store.runs(true);
        // Made before the plot data, which is built from the same runs together with this report.
        report = study::make_report(runs, study::ReportOptions{});
        // A name that is no UTF-8 (a network file named in another encoding) is
        // shown with U+FFFD rather than refusing the store.
        plots = QJsonDocument::fromJson(QByteArray::fromStdString(study::plot_data(runs, report).dump(
                                            -1, ' ', false, nlohmann::json::error_handler_t::replace)))
                    .array();
    } catch (const std::exception& error) {
        dialogs_().error(to_qstring(error.what()));
        return false;
    }

    // From here on the new store replaces the old one. listed_ still points into the old runs
    // until show_study() below rebuilds it, so nothing in between may use it.
    store_file_ = path;
    // The settings may be absent. The path is stored as absolute so that it does not depend on the
    // working directory.
    if (QSettings* settings = program_settings())
        settings->setValue(QStringLiteral("studies/store"), QFileInfo(file).absoluteFilePath());
    studies_ = std::move(studies);
    runs_ = std::move(runs);
    report_ = std::move(report);
    plot_data_ = plots;
    // Names are kept once, in the order they first appear: starts named A, B, A give the list A,
    // B. The search is linear, which keeps that order.
    study_names_.clear();
    for (const study::StudyInfo& info : studies_)
        if (std::find(study_names_.begin(), study_names_.end(), info.name) == study_names_.end())
            study_names_.push_back(info.name);
    // Taken from the report's rows, so a network without a row there is not offered.
    networks_.clear();
    for (const study::SettingRow& row : report_.rows)
        if (std::find(networks_.begin(), networks_.end(), row.network) == networks_.end())
            networks_.push_back(row.network);

    // Counts the distinct names, not the starts, so it agrees with the list below.
    store_label_->setText(tr("Magazyn: %1 — badań: %2, zadań: %3")
                              .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()))
                              .arg(study_names_.size())
                              .arg(runs_.size()));
    setWindowTitle(tr("Badania — %1").arg(QFileInfo(file).fileName()));

    // Without the block, clearing and refilling would call the slots for selections that are about
    // to change.
    studies_list_->blockSignals(true);
    studies_list_->clear();
    // The placeholder is for display alone; study_names_ keeps the empty name, and the selection
    // is looked up by index.
    for (const std::string& name : study_names_)
        studies_list_->addItem(to_qstring(name.empty() ? std::string("(bez nazwy)") : name));
    studies_list_->blockSignals(false);
    network_->blockSignals(true);
    network_->clear();
    for (const std::string& network : networks_)
        network_->addItem(to_qstring(network));
    network_->blockSignals(false);

    if (!study_names_.empty())
        studies_list_->setCurrentRow(0);
    // Called directly as well, so that the page is rebuilt even if the current row did not change,
    // and emptied for a store without studies.
    show_study(study_names_.empty() ? -1 : 0);
    // A combo box selects its first item by itself when filled, here with its signals blocked, so
    // the page has to be filled by this call.
    show_network(networks_.empty() ? -1 : 0);
    return true;
}

void StudiesWindow::show_study(int index)
{
    // Everything of the former study goes first, so an index out of range, such as -1 for no
    // selection, leaves an empty page.
    listed_.clear();
    tasks_->clearContents();
    tasks_->setRowCount(0);
    details_->clear();
    replay_button_->setEnabled(false);
    if (index < 0 || index >= static_cast<int>(study_names_.size()))
        return;
    const std::string& name = study_names_[static_cast<std::size_t>(index)];

    QString text;
    for (const study::StudyInfo& info : studies_) {
        // A study started several times under one name gets a block of text for each start.
        if (info.name != name)
            continue;
        text += tr("Start: %1 (UTC)\n").arg(to_qstring(info.started));
        text += tr("Wiersz poleceń: %1\n").arg(to_qstring(info.command_line));
        text += tr("Wersja programu: %1, komputer: %2\n").arg(to_qstring(info.program_version), to_qstring(info.machine));
        if (!info.plan_text.empty())
            text += tr("Plan:\n%1\n").arg(to_qstring(info.plan_text).trimmed());
        text += QLatin1Char('\n');
    }
    // The map counts the tasks of each setting but sorts by key, so the order of first appearance
    // is kept beside it.
    std::map<std::string, std::size_t> settings;
    std::vector<std::string> order;
    for (const study::StoredRun& run : runs_) {
        if (run.study != name)
            continue;
        // A pointer into runs_, not a copy; it holds until the next store is opened.
        listed_.push_back(&run);
        // A new key starts at 0, so it is listed at its first task alone: the keys a, b, a give
        // the order a, b with the counts 2 and 1.
        if (settings[run.task.setting_key]++ == 0)
            order.push_back(run.task.setting_key);
    }
    // Network by network, setting by setting, repetition by repetition, whatever
    // order the tasks finished in.
    std::stable_sort(listed_.begin(), listed_.end(), [](const study::StoredRun* a, const study::StoredRun* b) {
        // Compares the network first, then the setting, then the repetition; tasks equal in all
        // three keep the order of runs_, as the sort is stable.
        return std::tie(a->task.network_name, a->task.setting_key, a->task.repetition) <
               std::tie(b->task.network_name, b->task.setting_key, b->task.repetition);
    });
    text += tr("Ustawienia (zadań):\n");
    for (const std::string& setting : order)
        text += QStringLiteral("  %1 (%2)\n").arg(to_qstring(setting)).arg(settings[setting]);
    details_->setPlainText(text);

    // Filled in the listed order, then sorted as the heading last clicked says; each
    // row keeps the number of its task.
    tasks_->setSortingEnabled(false);
    tasks_->setRowCount(static_cast<int>(listed_.size()));
    for (std::size_t row = 0; row < listed_.size(); ++row) {
        const study::StoredRun& run = *listed_[row];
        fill_row(tasks_, static_cast<int>(row),
                 {run.task.network_name, run.task.setting_key, std::to_string(run.task.repetition),
                  std::to_string(run.task.seed), study::shown_number(run.result.best_cost),
                  std::to_string(run.result.best_generation), std::to_string(run.result.evaluations),
                  study::shown_number(run.result.seconds)},
                 2);
        // The column may cut the setting in its middle, so the tip holds it whole.
        tasks_->item(static_cast<int>(row), 1)->setToolTip(to_qstring(run.task.setting_key));
        // Every digit of the rounded cost and time.
        tasks_->item(static_cast<int>(row), 4)->setToolTip(to_qstring(format_number(run.result.best_cost, '.')));
        // Written with a point because SortedItem reads the tip back as a number to sort by.
        tasks_->item(static_cast<int>(row), 7)->setToolTip(to_qstring(format_number(run.result.seconds, '.')));
        // Sorting moves rows, not this number: it remains the task's place in listed_, and
        // listed_index() reads it to find the task again.
        tasks_->item(static_cast<int>(row), 0)->setData(Qt::UserRole, static_cast<qulonglong>(row));
    }
    // Enabling sorts at once by the heading last clicked, if there is one.
    tasks_->setSortingEnabled(true);
}

void StudiesWindow::show_network(int index)
{
    // Off until both tables are filled, for the rows are added at the end and written cell by cell
    // at a fixed row number.
    report_table_->setSortingEnabled(false);
    comparisons_->setSortingEnabled(false);
    report_table_->clearContents();
    report_table_->setRowCount(0);
    comparisons_->clearContents();
    comparisons_->setRowCount(0);
    if (index < 0 || index >= static_cast<int>(networks_.size())) {
        // Without a network the views get empty charts, so that those of the former one do not
        // stay.
        for (QChartView* view : {final_costs_, best_so_far_, run_length_})
            set_chart(view, new QChart());
        return;
    }
    const std::string& network = networks_[static_cast<std::size_t>(index)];
    for (const study::SettingRow& row : report_.rows) {
        if (row.network != network)
            continue;
        // The count before the insertion is the new row's index.
        const int at = report_table_->rowCount();
        report_table_->insertRow(at);
        fill_row(report_table_, at, study::report_cells(row));
    }
    for (const study::Comparison& comparison : report_.comparisons) {
        if (comparison.network != network)
            continue;
        const int at = comparisons_->rowCount();
        comparisons_->insertRow(at);
        std::vector<std::string> cells = study::comparison_cells(comparison);
        // The report's verdict in the window's language; the settings' names as they are.
        for (std::string& cell : cells)
            if (cell == "no difference")
                cell = tr("brak różnicy").toStdString();
        // The first two cells are settings' names, so they stay on the left even when they begin
        // with a digit.
        fill_row(comparisons_, at, cells, 2);
    }
    report_table_->setSortingEnabled(true);
    comparisons_->setSortingEnabled(true);
    report_table_->resizeColumnsToContents();
    comparisons_->resizeColumnsToContents();

    // The plot data of the report's plot files, this network's part.
    QJsonObject plot;
    // A network without plot data leaves the object empty, and the charts are then made from that.
    for (const QJsonValue& value : plot_data_)
        if (value.toObject()[QStringLiteral("network")].toString() == to_qstring(network))
            plot = value.toObject();
    const PlotLanguage language = plot_language();
    // Each call makes a new chart, which set_chart() hands to the view.
    set_chart(final_costs_, final_costs_chart(plot, language));
    set_chart(best_so_far_, best_so_far_chart(plot, language));
    set_chart(run_length_, run_length_chart(plot, language));
}

// Without a translation tr() gives back "pl", so the plots are Polish; a translation to "en" makes
// them English, and any other text counts as Polish.
PlotLanguage StudiesWindow::plot_language()
{
    // The translation of the window says which language it is in.
    return tr("pl", "the language of the window's texts: pl or en") == QStringLiteral("en") ? PlotLanguage::english
                                                                                             : PlotLanguage::polish;
}

void StudiesWindow::set_chart(QChartView* view, QChart* chart)
{
    // setChart() leaves the old chart to the caller, so it is kept here and deleted once the view
    // no longer uses it.
    QChart* previous = view->chart();
    view->setChart(chart);
    delete previous;
}

void StudiesWindow::replay_row(int row)
{
    const std::optional<std::size_t> task = listed_index(row);
    // The callback is set from outside and may be empty; a row without a task is ignored too, such
    // as -1 when no row is current.
    if (!task || !replay)
        return;
    replay(listed_[*task]->task, store_file_);
}

std::optional<std::size_t> StudiesWindow::listed_index(int row) const
{
    // Rows come from signals and from currentRow(), so -1 and rows past the end are taken as no
    // task.
    const QTableWidgetItem* first = row < 0 || row >= tasks_->rowCount() ? nullptr : tasks_->item(row, 0);
    if (!first)
        return std::nullopt;
    const std::size_t index = first->data(Qt::UserRole).toULongLong();
    // The row on screen is not the index: after a sort row 0 may carry 7 and mean listed_[7]. A
    // number beyond the list gives no task.
    return index < listed_.size() ? std::optional<std::size_t>(index) : std::nullopt;
}

} // namespace rcplan
