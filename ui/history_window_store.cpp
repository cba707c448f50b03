// The history window's kept history: opening the store, writing each run's records
// to it, dropping it with a message when it fails, and paging through the records
// of the program's earlier starts (read-only, each one's statistics read when it
// is first shown), with the window's title naming the start shown.

#include "ui/history_window.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <memory>
#include <utility>

#include "experiment/history_store.h"
#include "ui/dialogs.h"

namespace rcplan {

// Switches the window between two lists of records that share one cursor and one set of fields:
// history_ for the present start and the earlier_ vectors for older ones. open_store sets store_
// and the started_ stamp that keep_new_records writes with each record, so it has to come before
// them. A failed opening, write or read ends in store_failed, which empties store_; the other
// methods test store_ before using it, so the window carries on in memory. show_earlier_starts
// saves the cursor and show_current_start puts it back, with showing_earlier_ telling which list
// is on screen.
bool TForm5::open_store(const QString& file)
{
    // The old store is destroyed before the new one is built, so a failed opening leaves no store
    // rather than the previous one.
    store_.reset();
    // One UTC stamp serves the records added until the next open_store call.
    started_ = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) {
        store_failed(StoreStep::open, HistoryStoreError(HistoryStoreError::Kind::database,
                                                        std::filesystem::path(QFile::encodeName(file).toStdString()),
                                                        tr("nie można utworzyć folderu %1")
                                                            .arg(QDir::toNativeSeparators(folder))
                                                            .toStdString()));
        return false;
    }
    try {
        store_ = std::make_unique<HistoryStore>(std::filesystem::path(QFile::encodeName(file).toStdString()));
    } catch (const HistoryStoreError& error) {
        store_failed(StoreStep::open, error);
    }
    update_buttons();
    emit store_changed(store_ != nullptr);
    return store_ != nullptr;
}

void TForm5::show_earlier()
{
    if (!showing_earlier_)
        show_earlier_starts();
}

void TForm5::keep_new_records(bool keep, const RunOrigin& origin)
{
    // kept_ids_, origins_ and history_ run in step by index, so when history_ has become shorter
    // the surplus ids and origins are cut off first.
    if (kept_ids_.size() > history_.size())
        kept_ids_.resize(history_.size());
    origins_.resize(kept_ids_.size());
    // The number of ids is the index of the next record to handle: with 5 records and 3 ids, the
    // loop handles indexes 3 and 4. A record that is not stored gets id 0, which keeps the lists
    // level. After a failed write store_ is null, so the remaining records get 0 too, without a
    // second message.
    while (kept_ids_.size() < history_.size()) {
        std::int64_t id = 0;
        origins_.push_back(origin);
        if (keep && store_) {
            try {
                id = store_->add(history_[kept_ids_.size()], started_.toStdString(), origin);
            } catch (const HistoryStoreError& error) {
                store_failed(StoreStep::write, error);
            }
        }
        kept_ids_.push_back(id);
    }
}

void TForm5::store_failed(StoreStep step, const HistoryStoreError& error)
{
    // The store goes before the message is shown, so nothing that runs while the dialog is open
    // can use it.
    store_.reset();
    update_buttons();
    emit store_changed(false);
    using Kind = HistoryStoreError::Kind;
    QString reason;
    switch (error.kind()) {
    case Kind::not_a_file:
        reason = tr("To nie jest zwykły plik.");
        break;
    case Kind::foreign:
        reason = tr("To plik SQLite innego rodzaju, nie historia eksperymentów; pozostaje nietknięty.");
        break;
    case Kind::other_version:
        reason = tr("Historia zapisana w innej wersji programu (%1); pozostaje nietknięta.")
                     .arg(QString::fromStdString(error.reason()));
        break;
    case Kind::database:
        reason = QString::fromStdString(error.reason());
        break;
    }
    const QString file = QDir::toNativeSeparators(QFile::decodeName(error.file().string().c_str()));
    QString text;
    switch (step) {
    case StoreStep::open:
        text = tr("Nie można otworzyć historii eksperymentów zapisanej w pliku:\n%1\n\n%2\n\n"
                  "Eksperymenty tego uruchomienia będą tylko w pamięci programu.");
        break;
    case StoreStep::read:
        text = tr("Nie można odczytać historii eksperymentów z pliku:\n%1\n\n%2\n\n"
                  "Dalsze eksperymenty będą tylko w pamięci programu.");
        break;
    case StoreStep::write:
        text = tr("Nie można zapisać historii eksperymentów do pliku:\n%1\n\n%2\n\n"
                  "Ten i dalsze eksperymenty będą tylko w pamięci programu.");
        break;
    }
    if (dialogs)
        dialogs().error(text.arg(file, reason));
}

void TForm5::update_title()
{
    if (!showing_earlier_) {
        setWindowTitle(tr("Historia eksperymentów"));
        return;
    }
    if (earlier_.empty() || !history_shown_) {
        setWindowTitle(tr("Historia eksperymentów - wcześniejsze uruchomienia (brak zapisanych)"));
        return;
    }
    const QString started = earlier_started_[static_cast<std::size_t>(history_cursor_)];
    const QDateTime time = QDateTime::fromString(started, Qt::ISODate);
    setWindowTitle(tr("Historia eksperymentów - uruchomienie z %1")
                       .arg(time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                           : started));
}

void TForm5::earlier_clicked()
{
    if (showing_earlier_)
        show_current_start();
    else
        show_earlier_starts();
}

void TForm5::show_earlier_starts()
{
    if (!store_)
        return;
    // The fields of every record now, each one's statistics when it is shown: a
    // long history opens at once.
    std::vector<StoredRecord> stored;
    // Everything is read into a local vector before the lists change, so a failed read leaves the
    // window on the current records.
    try {
        stored = store_->earlier_records(false);
    } catch (const HistoryStoreError& error) {
        store_failed(StoreStep::read, error);
        return;
    }
    // The earlier_ vectors share one index per record, so they are cleared and refilled together.
    earlier_.clear();
    earlier_started_.clear();
    earlier_ids_.clear();
    earlier_origins_.clear();
    for (StoredRecord& record : stored) {
        earlier_.push_back(std::move(record.record));
        earlier_origins_.push_back(std::move(record.origin));
        earlier_started_.push_back(QString::fromStdString(record.started));
        earlier_ids_.push_back(record.id);
    }
    earlier_loaded_.assign(earlier_.size(), false);
    // Saved before the cursor moves below. A second call while earlier starts are shown would
    // overwrite the saved place, so show_earlier and earlier_clicked check showing_earlier_ first.
    current_cursor_ = history_cursor_;
    current_shown_ = history_shown_;
    showing_earlier_ = true;
    // Read-only: nothing of an earlier start can be typed over.
    for (QLineEdit* field : {Edit10, Edit16, Edit17})
        field->setReadOnly(true);
    Button5->setText(tr("Bieżące"));
    Button5->setToolTip(tr("Z powrotem do eksperymentów tego uruchomienia programu"));
    clear_fields();
    // The latest record first; "<<" goes back in time.
    history_shown_ = !earlier_.empty();
    // With 7 records the cursor is 6 and Label18 shows 7; an empty list takes 0 instead of -1.
    history_cursor_ = earlier_.empty() ? 0 : static_cast<std::int32_t>(earlier_.size()) - 1;
    if (history_shown_) {
        Label18->setText(QString::number(history_cursor_ + 1));
        show_history_record();
    }
    update_title();
    update_buttons();
}

void TForm5::load_earlier_points(std::size_t index)
{
    if (index >= earlier_.size() || earlier_loaded_[index])
        return;
    // Marked before the read, so a record is tried once per listing: after a failure, or without a
    // store, it is not asked for again.
    earlier_loaded_[index] = true;
    if (!store_)
        return;
    try {
        earlier_[index].stats = store_->points(earlier_ids_[index]);
    } catch (const HistoryStoreError& error) {
        store_failed(StoreStep::read, error);
    }
}

void TForm5::show_current_start()
{
    showing_earlier_ = false;
    earlier_.clear();
    earlier_origins_.clear();
    earlier_started_.clear();
    earlier_ids_.clear();
    earlier_loaded_.clear();
    for (QLineEdit* field : {Edit10, Edit16, Edit17})
        field->setReadOnly(false);
    Button5->setText(tr("Wcześniejsze"));
    history_cursor_ = current_cursor_;
    history_shown_ = current_shown_;
    clear_fields();
    // The saved cursor is used only if it lies inside history_; otherwise the fields stay cleared.
    if (history_shown_ && history_cursor_ < static_cast<std::int32_t>(history_.size())) {
        Label18->setText(QString::number(history_cursor_ + 1));
        show_history_record();
    }
    update_title();
    update_buttons();
}

} // namespace rcplan
