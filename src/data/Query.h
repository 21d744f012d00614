// A list over one SQL text with a current record: what every window reads and writes through.
#pragma once

#include "data/Database.h"
#include "data/KeyList.h"
#include "data/KeyReader.h"
#include "data/ListShape.h"
#include "data/RecordEdit.h"
#include "data/RowCache.h"
#include "data/RowReaders.h"
#include "data/Schema.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korv {

// A list over one SQL text with a current record, through which windows also insert, change
// and delete records. Which rows it holds, and in what order, is fixed when it is opened; changes
// made through this query show in it at once and are written to the file immediately; rows added
// or deleted elsewhere show after reopening.
//
// A list whose owner says what it lists (setList) holds only the keys of its rows (rowid and a
// tag of the row's key column, see rows::RowKey) and fetches their contents by rowid, a block at
// a time, when they are shown or read; a rowid that the engine has given to a new row since
// reads as a row that is gone, and no write through the list reaches it. A long list reads its
// first keys when opened and the rest in the background, a slice per turn of the event loop
// (announced by rowsLoaded); anything that needs the whole list, and any write on the
// connection, reads the rest at once first. Any other SQL text is read whole when opened; when
// it is a plain "select * from T ..." it keeps the same keys, and its records can be written
// back. Both kinds answer a look-up from the file as it is now, among the rows they hold, and
// refuse a write to a row changed or deleted elsewhere alike. Any failure throws DbError and
// leaves the query in the state it had reached.
class Query : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Browse, Edit, Insert };
    enum class LocateOption { WholeValue, CaseInsensitive };

    explicit Query(Database &db, QObject *parent = nullptr);
    ~Query() override;

    void Close();
    // Replaces the SQL text; several lines are run as one statement joined by line breaks.
    void setSql(const QString &sql);
    void setSql(const QStringList &lines);
    void addSqlLine(const QString &line);
    // Lists the rows `shape` names, under the text `lines` (its default wording when empty),
    // which reaches the engine as it stands and gives the list its columns.
    void setList(const ListShape &shape, const QStringList &lines = {});
    QStringList sqlLines() const { return sql_; }
    const std::optional<ListShape> &shape() const { return shape_; }
    void Open();
    bool isOpen() const { return state_ != State::Closed; }
    State state() const { return state_; }

    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const;
    bool Bof() const;
    // Every row of the list (reads the rest of a list still loading).
    int RecordCount() const;
    bool isEmpty() const { return keys_.empty(); }
    // The rows known so far: RecordCount() once the list has loaded, fewer before.
    int loadedCount() const { return int(keys_.size()); }
    bool fullyLoaded() const { return !pendingKeys_; }
    // Index of the current record, -1 when there is none.
    int RecNo() const { return current_; }
    void moveTo(int row);

    bool Locate(const QString &columns, const QStringList &values,
                LocateOption option = LocateOption::WholeValue);
    bool Locate(const QString &column, const QString &value, LocateOption option = LocateOption::WholeValue);

    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    // Column reads of the current record.
    QString asString(const QString &column) const;
    qint64 asInteger(const QString &column) const;
    QVariant value(const QString &column) const;
    bool isNull(const QString &column) const;

    // Column writes of the current record, only while editing or inserting.
    void setText(const QString &column, const QString &text);
    void setInteger(const QString &column, qint64 value);
    void setDateTime(const QString &column, const QDateTime &value);

    int columnCount() const { return int(columns_.size()); }
    QString columnName(int index) const;
    int columnIndex(const QString &name) const;  // -1 when absent
    QString tableName() const { return table_; }
    // Whether the list holds keys and fetches rows by them (see above).
    bool keyed() const { return cache_ != nullptr; }
    // Cell text of any loaded row, as the bound list shows it.
    QString cellText(int row, int column) const;
    // The rows as listed now, for reading apart from this query (see RowReader). A closed
    // query gives an empty reader.
    std::shared_ptr<const RowReader> rowReader() const;

    void DisableControls();
    void EnableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

signals:
    void rowsReset();                 // opened, closed, or controls enabled again
    void rowsLoaded(int first, int last);  // more rows of a long list became known
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);

private:
    using Cell = rows::Cell;
    using Row = rows::Row;
    using RowPtr = rows::RowPtr;

    int requireColumn(const QString &name) const;
    void requireOpen() const;
    void requireEditing(const QString &column) const;
    void requireWritable() const;
    void checkBrowseMode();
    void readColumns(const QString &sql, const QString &table, int first);
    void openKeyed();
    void startKeyScan();
    bool reopenKept();
    void openWhole(const QString &sql);
    bool readKeys(size_t wanted) const;
    void finishKeys() const;
    void readKeysInBackground();
    void stopKeys() const;
    RowPtr rowAt(int row) const;
    Cell currentCell(int column) const;
    int locateInFile(const std::vector<int> &columns, const QStringList &values, LocateOption option);
    std::optional<size_t> firstListed(const std::vector<rows::RowKey> &found) const;
    int locateHeld(const std::vector<int> &columns, const QStringList &values, LocateOption option) const;
    static bool cellsMatch(const Row &row, const std::vector<int> &columns, const QStringList &values,
                           LocateOption option);
    const Row &loadedRow() const;
    [[noreturn]] void staleRecord();
    void reopenAt(const rows::RowKey &key, int row);
    void rereadRow(int row, qint64 rowid);
    void setCurrent(int row, bool eof = false);
    void changedCell();
    void removeRow(int row);
    void clearRows();
    void notifyReset();

    Database &db_;
    QStringList sql_;
    std::optional<ListShape> shape_;
    State state_ = State::Closed;
    QString table_;  // the table records are written to; empty for a read-only list
    QString wholeRest_;  // what follows the table in the text of a list read whole
    std::vector<ListColumn> columns_;
    // The key of every row in list order (rowid 0 for a read-only list and the record being
    // inserted).
    mutable rows::KeyList keys_;
    mutable std::unique_ptr<rows::KeyReader> pendingKeys_;  // a keyed list's keys still to read
    // Where the file stood when the keys were read. A list closed with every key read keeps them
    // (kept_) until it opens again: opened on the same rows, and when nothing but this
    // connection's own writes has changed the table since, it moves just the rows those writes
    // touched instead of reading every key again.
    Database::ChangeMark keysMark_;
    struct KeptKeys;
    std::unique_ptr<KeptKeys> kept_;
    std::unique_ptr<rows::RowCache> cache_;        // a keyed list's row contents
    std::vector<RowPtr> held_;                      // every row of a list read whole
    std::unordered_map<qint64, quint64> written_;   // rows written through the list: rowid -> key tag
    RowPtr currentRow_;  // the current record as loaded: what a write checks against
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    RecordEdit edit_{columns_};  // the record being edited or inserted
    int disableCount_ = 0;
    int keyChain_ = 0;          // which opening a background slice belongs to
    mutable QString keyError_;  // why the background reading of keys stopped
};

// Writes the record being edited or appended with `writes` and posts it. Anything refused on the
// way cancels the record, so no half-written row is left for a later cursor move to post; the
// error goes on to the caller.
void writeAndPost(Query &query, const std::function<void()> &writes);

}  // namespace korv
