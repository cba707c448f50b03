#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/cell_graph.h"
#include "solver/graph_solve.h"

class QMenu;

namespace rcplan {

class CostChart;
class Dialogs;
class GraphMapView;

// A graph network (a file of one row a cell) in a window of its own: its map, what
// it holds, and the solver run on it under the literature's model with the best
// cost against time in a chart. Reading the file and working out the map, and the
// solver, run on threads of their own; the window stays usable meanwhile, and
// shows the best layout on the map when the solver ends.
class GraphNetworkWindow : public QWidget {
    Q_OBJECT
public:
    explicit GraphNetworkWindow(QWidget* parent = nullptr);
    ~GraphNetworkWindow() override;

    // The dialogs the window asks through; without any, real ones are shown.
    void set_dialogs(Dialogs* dialogs);

    // Asks for a graph network file and opens it.
    void choose_and_open();
    // Starts reading `file`; network_opened tells when it is done. A refused file
    // is reported in a dialog with the line and the reason, and the network shown
    // before stays.
    void open_network(const QString& file);
    bool loading() const { return load_thread_.joinable(); }
    const CellGraph* graph() const { return graph_.get(); }

    // Starts the solver with the window's budget, threads and seed on the network
    // shown, from its own flags; solve_finished tells when it has ended. Shows why
    // not and returns false when it cannot start.
    bool start_solve();
    // Ends a busy solver early; what it found so far is kept.
    void stop_solve();
    bool solving() const { return solve_thread_.joinable(); }
    // The result of the last solver run on the network shown.
    const std::optional<solver::GraphSolveResult>& last_result() const { return result_; }

    // Asks for a file and writes the network there in the graph file's format, the
    // layout shown as its reporting flags and every neighbour listed; the file the
    // network was read from is not written over (its other columns would be lost).
    // Returns the file written, or empty.
    QString save_network_with_layout();

    GraphMapView* map = nullptr;
    CostChart* chart = nullptr;
    QPushButton* open_button = nullptr;   // "Otwórz…"
    QPushButton* solve_button = nullptr;  // "Rozwiąż"
    QPushButton* stop_button = nullptr;   // "Zatrzymaj"
    QPushButton* save_button = nullptr;   // "Zapisz sieć z układem…"
    QLineEdit* seconds_edit = nullptr;      // the time budget in seconds, empty for none
    QLineEdit* evaluations_edit = nullptr;  // the budget of evaluations, empty for none
    QSpinBox* threads_box = nullptr;
    QLineEdit* seed_edit = nullptr;
    QLabel* network_label = nullptr;  // the file and what it holds
    QLabel* result_label = nullptr;   // the solver's progress and result
    QLabel* pointed_label = nullptr;  // the cell under the pointer

signals:
    // A read started by open_network ended; `opened` is false when it was refused.
    void network_opened(bool opened);
    // A solver run ended (finished, stopped or failed).
    void solve_finished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Loaded;
    void load_ended(std::shared_ptr<Loaded> loaded);
    void solve_ended(std::optional<solver::GraphSolveResult> result, QString failure);
    void take_bests();
    void update_controls();
    void show_network_summary();
    void show_error(const QString& text);

    Dialogs& dialogs();

    Dialogs* dialogs_ = nullptr;
    std::unique_ptr<Dialogs> own_dialogs_;  // asked when no dialogs were given
    std::shared_ptr<const CellGraph> graph_;
    QString file_;
    QString summary_;
    std::optional<solver::GraphSolveResult> result_;

    std::thread load_thread_;
    std::thread solve_thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> evaluations_done_{0};
    // The bests the solver reported and the window has not charted yet.
    std::mutex bests_mutex_;
    std::vector<std::pair<double, double>> new_bests_;  // guarded by bests_mutex_
    double best_so_far_ = 0;                            // guarded by bests_mutex_
    bool have_best_ = false;                            // guarded by bests_mutex_
    std::optional<double> charted_best_;
    QTimer progress_timer_;
    QElapsedTimer solve_clock_;
};

// Adds the item that opens a graph network to `menu`, after a separator. The window
// is made at the first use, as a window of `owner`'s, and asks through the dialogs
// `dialogs` gives at the time.
QAction* add_graph_network_item(QMenu& menu, QWidget& owner, std::function<Dialogs*()> dialogs);

} // namespace rcplan
