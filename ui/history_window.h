#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/eksperyment.h"
#include "experiment/run_origin.h"
#include "ui/cost_chart_window.h"
#include "ui/network_view.h"

namespace rcplan {

class Dialogs;
class HistoryStore;
class HistoryStoreError;

// The history window Form5 ("Historia eksperymentów"): pages through the records
// with "<<" and ">>", shows each record's fields and its chart, empties the history
// with "Kasuj" and saves it with "Eksportuj". Reads the history only when a button
// is pressed; window thread only.
//
// With a store open, every finished or stopped run's record is also written to it,
// and "Wcześniejsze uruchomienia" pages through the records of the program's
// earlier starts, read-only; "Kasuj" asks whether the records of this start go from
// the store too. A store that cannot be opened, read or written is named once in a
// message and dropped: the window goes on with the history in memory.
class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(History& history, QWidget* parent = nullptr);
    ~TForm5() override;

    // End of every run: "<<" and ">>" enabled.
    void enable_navigation();

    // While a run is busy on its worker thread the history is being written: the
    // navigation, "Kasuj" and "Eksportuj" are disabled meanwhile and restored after.
    void set_run_active(bool active);

    std::int32_t history_cursor() const { return history_cursor_; }
    bool history_shown() const { return history_shown_; }

    // Opens (or creates, with its folder) the kept history in `file`; false, after a
    // message naming the file and the reason, when it cannot be used.
    bool open_store(const QString& file);
    bool store_open() const { return store_ != nullptr; }
    // End of every run: the records the run appended go to the store, unless `keep`
    // is false (a failed run's record stays in memory only).
    void keep_new_records(bool keep, const RunOrigin& origin = {});
    // The origins (seed, seed policy, network) of the records paged through, one per
    // record where known.
    const std::vector<RunOrigin>& shown_origins() const { return showing_earlier_ ? earlier_origins_ : origins_; }
    // True while the records of earlier starts are shown.
    bool showing_earlier() const { return showing_earlier_; }
    // Turns to the records of earlier starts (as "Wcześniejsze uruchomienia" does).
    void show_earlier();
    // The best layout of the record shown drawn as hexagons, in a window of its own;
    // false when the record has none that fits its network size.
    bool draw_record_layout();
    LayoutWindow* record_layout_window() const { return layout_window_; }

    // The dialogs the window asks and reports through; by default its own, which
    // show real dialogs. The main window hands over its own.
    std::function<Dialogs&()> dialogs;

    // Asks where to save the export; returns the CSV file name (the JSON file goes
    // beside it with the extension .json), empty to cancel. By default a save dialog.
    std::function<QString()> choose_export_file;
    // Shows the outcome of an export; by default a message box.
    std::function<void(const QString& message)> report_message;

    // Writes the CSV file and the JSON file beside it; returns the message to show.
    QString export_history(const QString& csv_file);

    CostChart* Chart1 = nullptr;
    QLineEdit* Edit1 = nullptr;   // method
    QLineEdit* Edit2 = nullptr;   // population size
    QLineEdit* Edit3 = nullptr;   // iteration count
    QLineEdit* Edit4 = nullptr;   // network size
    QLineEdit* Edit5 = nullptr;   // mutation probability
    QLineEdit* Edit6 = nullptr;   // crossover probability
    QLineEdit* Edit7 = nullptr;   // selection mode
    QLineEdit* Edit8 = nullptr;   // selection method
    QLineEdit* Edit9 = nullptr;   // best cost
    QLineEdit* Edit10 = nullptr;  // generation of the best, red bold
    QLineEdit* Edit11 = nullptr;  // elite size
    QLineEdit* Edit12 = nullptr;  // neighbourhood size
    QLineEdit* Edit13 = nullptr;  // initial set size
    QLineEdit* Edit14 = nullptr;  // neighbourhood operator
    QLineEdit* Edit15 = nullptr;  // tabu interval
    QLineEdit* Edit16 = nullptr;  // elapsed time
    QLineEdit* Edit17 = nullptr;  // evaluations
    QLineEdit* Edit18 = nullptr;  // cost model
    QLabel* Label18 = nullptr;    // record number
    QPlainTextEdit* Memo1 = nullptr;  // best layout
    QPushButton* Button1 = nullptr;   // "<<"
    QPushButton* Button2 = nullptr;   // ">>"
    QPushButton* Button3 = nullptr;   // "Kasuj"
    QPushButton* Button4 = nullptr;   // "Eksportuj"
    QPushButton* Button5 = nullptr;   // "Wcześniejsze uruchomienia" / "Bieżące uruchomienie"
    QPushButton* Button6 = nullptr;   // "Rysuj": the best layout as hexagons

signals:
    // The store was opened, or dropped after a failure.
    void store_changed(bool open);

private:
    // The window's parts, made once by the constructor. build_fields returns the
    // left edge of the column on the right of the fields.
    static constexpr int fields_top = 318;
    int build_fields(const QFont& small);
    void build_side_column(const QFont& small, int right);
    void connect_buttons();
    void previous_clicked();
    void next_clicked();
    void clear_clicked();
    void export_clicked();
    void earlier_clicked();
    void show_earlier_starts();
    void show_current_start();
    enum class StoreStep { open, read, write };
    void store_failed(StoreStep step, const HistoryStoreError& error);
    void update_buttons();
    void show_hint_if_none_shown();
    void update_title();
    void clear_fields();
    // Reads the statistics of the earlier record `index` when first needed.
    void load_earlier_points(std::size_t index);
    // The records the window pages through: this start's or the earlier ones.
    const History& shown_records() const { return showing_earlier_ ? earlier_ : history_; }
    void show_history_record();
    // What the fields do not show of a record: its seed and its network.
    static QString origin_text(const RunOrigin& origin);
    static QString shown_value(std::string_view text);
    void clear_display();
    void grey_fields(bool genetic_algorithm);
    static void set_field_enabled(QLineEdit* field, bool enabled);

    // The background of a field that does not apply to the record's method: the
    // colour of menus.
    static inline const QColor field_menu_colour{240, 240, 240};

    History& history_;
    std::int32_t history_cursor_ = 0;
    bool history_shown_ = false;
    bool navigation_enabled_ = false;
    bool run_active_ = false;

    std::unique_ptr<Dialogs> own_dialogs_;
    std::unique_ptr<HistoryStore> store_;
    QString started_;                      // this start's time, UTC, ISO 8601
    std::vector<std::int64_t> kept_ids_;   // per record of history_: its id in the store, 0 if not there
    std::vector<RunOrigin> origins_;       // per record of history_: where its run's numbers came from
    std::vector<RunOrigin> earlier_origins_;  // and of the records of earlier starts
    bool showing_earlier_ = false;
    History earlier_;                      // the records of earlier starts, as read
    std::vector<QString> earlier_started_; // and the time of each one's start
    std::vector<std::int64_t> earlier_ids_; // and its id in the store
    std::vector<bool> earlier_loaded_;     // whether its statistics are read yet
    std::int32_t current_cursor_ = 0;      // this start's view while the earlier ones are shown
    bool current_shown_ = false;
    LayoutWindow* layout_window_ = nullptr;  // made when first drawn
};

} // namespace rcplan
