#pragma once

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "study/report.h"
#include "study/store.h"
#include "ui/report_plot/report_plot.h"

class QChart;
class QChartView;

namespace rcplan {

class Dialogs;

// The studies window: opens a study store, lists its studies with their settings
// and finished tasks, and shows for a chosen network the report's table, its
// rank-sum tests and its three plots as `rcplan study report` gives them. A task
// can be handed to the main window to be run again there.
class StudiesWindow : public QWidget {
    Q_OBJECT
public:
    // `dialogs` gives the dialogs of the moment (tests replace the main window's).
    explicit StudiesWindow(std::function<Dialogs&()> dialogs, QWidget* parent = nullptr);
    ~StudiesWindow() override;

    // Asks for a store file and opens it.
    void choose_store();
    // Reads the store; one that cannot be opened or is no store is named in an error
    // box and the window keeps what it showed. True when it was read.
    bool open_store(const QString& file);
    bool has_store() const { return !store_file_.empty(); }

    // Hands the chosen task to the main window; set by the main window.
    std::function<void(const study::Task& task, const std::filesystem::path& store_file)> replay;
    // Replays the task in the given row of the task table.
    void replay_row(int row);
    // The task a row of the table stands for, however the table is sorted.
    std::optional<std::size_t> listed_index(int row) const;

    const std::vector<study::StoredRun>& runs() const { return runs_; }
    // The runs listed in the task table, row by row.
    const std::vector<const study::StoredRun*>& listed_runs() const { return listed_; }

    // The language of the report's plots: the window's own.
    static PlotLanguage plot_language();

private:
    void show_study(int index);
    void show_network(int index);
    void set_chart(QChartView* view, QChart* chart);

    std::function<Dialogs&()> dialogs_;
    std::filesystem::path store_file_;
    std::vector<study::StudyInfo> studies_;
    std::vector<std::string> study_names_;  // one entry per name, in the order of the first start
    std::vector<study::StoredRun> runs_;
    std::vector<const study::StoredRun*> listed_;
    study::Report report_;
    QJsonArray plot_data_;
    std::vector<std::string> networks_;

    QPushButton* open_button_ = nullptr;
    QLabel* store_label_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QListWidget* studies_list_ = nullptr;
    QPlainTextEdit* details_ = nullptr;
    QTableWidget* tasks_ = nullptr;
    QPushButton* replay_button_ = nullptr;
    QComboBox* network_ = nullptr;
    QTableWidget* report_table_ = nullptr;
    QTableWidget* comparisons_ = nullptr;
    QTabWidget* plots_ = nullptr;
    QChartView* final_costs_ = nullptr;
    QChartView* best_so_far_ = nullptr;
    QChartView* run_length_ = nullptr;
};

} // namespace rcplan
