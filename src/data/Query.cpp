// Lists over SQL texts: reading, cursor moves, look-ups and immediate writes of single records.
#include "data/Query.h"

#include "data/Database.h"
#include "data/Engine.h"
#include "data/Values.h"

#include <sqlcipher/sqlite3.h>

#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace korv {

namespace {
const char *const kRowidAlias = "korv_rowid_";
// Keys read when a list opens, and in each background slice after it (a few milliseconds).
constexpr size_t kFirstKeys = 16384;
constexpr size_t kKeySlice = 32768;
constexpr int kFirstSliceDelayMs = 30;
// Rows fetched when a keyed list opens: the first screens hold what they showed at opening.
constexpr int kFirstRows = 256;

using engine::Statement;
using rows::RowKey;
using rows::keyTagOf;
using rows::readRow;

// "select * from T rest": the table and the rest, or false for any other text. A list read whole
// writes its records back to T.
bool splitPlainSelect(const QString &sql, QString *table, QString *rest)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+([A-Za-z_][A-Za-z0-9_]*)(\s.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(sql);
    if (!m.hasMatch())
        return false;
    *table = m.captured(1);
    *rest = m.captured(2);
    return true;
}

// Whether a column's stored values read as they are compared: text affinity keeps them text.
bool hasTextAffinity(const char *declared)
{
    const QByteArray type = QByteArray(declared ? declared : "").toUpper();
    return !type.contains("INT") && (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"));
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The condition of a look-up of `value` in `column`, its values appended to `params`. A whole
// value also compares with the column's own collation, so that a unique index can answer.
QString lookupCondition(const ListColumn &column, const QString &value, bool fold, QStringList &params)
{
    QString cell = quoted(column.name);
    const bool plainText = column.textAffinity && !fold;
    if (!column.textAffinity)
        cell = QStringLiteral("cast(%1 as text)").arg(cell);
    if (fold)
        cell = QStringLiteral("korv_fold(%1)").arg(cell);
    if (value.isEmpty())
        return QStringLiteral("coalesce(%1, '') = ''").arg(cell);
    params << (fold ? value.toCaseFolded() : value);
    const QString slot = QStringLiteral("?%1").arg(params.size());
    if (plainText)
        return QStringLiteral("%1 = %2 and %1 = %2 collate binary").arg(cell, slot);
    return QStringLiteral("%1 = %2 collate binary").arg(cell, slot);
}
}  // namespace

struct Query::KeptKeys {
    ListShape shape;
    QStringList lines;
    rows::KeyList keys;
    Database::ChangeMark mark;
};

Query::Query(Database &db, QObject *parent) : QObject(parent), db_(db) {}

Query::~Query()
{
    stopKeys();
}

void Query::Close()
{
    if (state_ == State::Closed)
        return;
    if (cache_ && shape_ && !pendingKeys_ && keyError_.isEmpty() && state_ == State::Browse)
        kept_ = std::make_unique<KeptKeys>(KeptKeys{*shape_, sql_, std::move(keys_), keysMark_});
    clearRows();
    columns_.clear();
    table_.clear();
    wholeRest_.clear();
    state_ = State::Closed;
    notifyReset();
}

void Query::setSql(const QString &sql)
{
    setSql(QStringList{sql});
}

void Query::setSql(const QStringList &lines)
{
    Close();
    sql_ = lines;
    shape_.reset();
}

void Query::addSqlLine(const QString &line)
{
    Close();
    sql_ << line;
    shape_.reset();
}

void Query::setList(const ListShape &shape, const QStringList &lines)
{
    Close();
    sql_ = lines.isEmpty() ? QStringList{shape.sqlText()} : lines;
    shape_ = shape;
}

void Query::Open()
{
    if (isOpen())
        return;
    clearRows();
    try {
        if (shape_)
            openKeyed();
        else
            openWhole(sql_.join(QLatin1Char('\n')));
    } catch (...) {
        clearRows();
        columns_.clear();
        table_.clear();
        throw;
    }
    state_ = State::Browse;
    eof_ = keys_.empty();
    bof_ = true;
    current_ = -1;
    setCurrent(keys_.empty() ? -1 : 0);
    notifyReset();
}

// The list's columns: the result columns of `sql` from `first` on, typed as the columns of
// `table`.
void Query::readColumns(const QString &sql, const QString &table, int first)
{
    const Statement shape(db_.handle(), sql);
    sqlite3_stmt *s = shape.get();
    for (int i = first; i < sqlite3_column_count(s); ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(s, i));
        columns_.push_back({name, columnType(table, name), hasTextAffinity(sqlite3_column_decltype(s, i))});
    }
}

// Reads the first keys and the rows of the first screens; the other keys follow in the
// background.
void Query::openKeyed()
{
    readColumns(sql_.join(QLatin1Char('\n')), shape_->table, 0);
    if (columns_.empty())
        throw DbError(QStringLiteral("数据表“%1”没有字段。").arg(shape_->table));
    table_ = shape_->table;
    cache_ = std::make_unique<rows::RowCache>(db_.handle(), table_, int(columns_.size()));
    if (!reopenKept())
        startKeyScan();
    if (!keys_.empty())
        cache_->fetch(keys_, 0, std::min(keys_.size(), size_t(kFirstRows)) - 1);
}

void Query::startKeyScan()
{
    keys_.clear();
    pendingKeys_ = std::make_unique<rows::KeyReader>(db_, *shape_, columns_.front().name);
    keysMark_ = pendingKeys_->mark();
    readKeys(kFirstKeys);
    if (!pendingKeys_)
        return;
    engine::beforeNextWrite(db_.handle(), this, [this] { finishKeys(); });
    // The window that opened the list paints its first screen before the rest is read.
    const int chain = ++keyChain_;
    QTimer::singleShot(kFirstSliceDelayMs, this, [this, chain] {
        if (chain == keyChain_)
            readKeysInBackground();
    });
}

// The keys the list held when it was closed, brought up to date, when they are the same list's
// and can be.
bool Query::reopenKept()
{
    const std::unique_ptr<KeptKeys> kept = std::move(kept_);
    if (!kept || kept->shape != *shape_ || kept->lines != sql_)
        return false;
    const Database::ChangeMark now = db_.changeMark();
    keys_ = std::move(kept->keys);
    if (!rows::bringUpToDate(db_, *shape_, columns_.front().name, keys_, kept->mark)) {
        keys_.clear();
        return false;
    }
    keysMark_ = now;
    return true;
}

// Reads every row now; a plain select of one table keeps the keys it writes back through.
void Query::openWhole(const QString &sql)
{
    QString table;
    QString rest;
    const bool plain = splitPlainSelect(sql, &table, &rest);
    const int first = plain ? 1 : 0;
    const QString text =
        plain ? QStringLiteral("select rowid as %1, * from %2%3").arg(QLatin1String(kRowidAlias), table, rest) : sql;
    readColumns(text, table, first);
    Statement stmt(db_.handle(), text);
    sqlite3_stmt *s = stmt.get();
    table_ = plain ? table : QString();
    wholeRest_ = rest;
    while (stmt.step()) {
        keys_.push_back(plain ? RowKey{sqlite3_column_int64(s, 0), keyTagOf(s, 1)} : RowKey{});
        held_.push_back(std::make_shared<const Row>(readRow(s, first, int(columns_.size()))));
    }
}

// Reads keys until `wanted` are known or none are left; answers whether more are left.
bool Query::readKeys(size_t wanted) const
{
    if (!keyError_.isEmpty())
        throw DbError(keyError_);
    if (pendingKeys_ && !pendingKeys_->read(keys_, wanted))
        stopKeys();
    return pendingKeys_ != nullptr;
}

// Every key, now; the bound list hears of the rows it had not been told about.
void Query::finishKeys() const
{
    if (!pendingKeys_ && keyError_.isEmpty())
        return;
    const int before = int(keys_.size());
    readKeys(std::numeric_limits<size_t>::max());
    auto *self = const_cast<Query *>(this);
    if (int(keys_.size()) > before && !controlsDisabled())
        emit self->rowsLoaded(before, int(keys_.size()) - 1);
}

void Query::readKeysInBackground()
{
    if (!pendingKeys_)
        return;
    const int before = int(keys_.size());
    try {
        readKeys(keys_.size() + kKeySlice);
    } catch (const DbError &e) {
        // Nobody is waiting for this slice: whatever needs the whole list next says why it failed.
        stopKeys();
        keyError_ = e.text();
        return;
    }
    if (int(keys_.size()) > before && !controlsDisabled())
        emit rowsLoaded(before, int(keys_.size()) - 1);
    if (!pendingKeys_)
        return;
    const int chain = keyChain_;
    QTimer::singleShot(0, this, [this, chain] {
        if (chain == keyChain_)
            readKeysInBackground();
    });
}

void Query::stopKeys() const
{
    if (!pendingKeys_)
        return;
    pendingKeys_.reset();
    engine::withdrawBeforeWrite(this);
}

Query::RowPtr Query::rowAt(int row) const
{
    if (cache_)
        return cache_->row(keys_, size_t(row));
    return held_[size_t(row)];
}

void Query::clearRows()
{
    stopKeys();
    ++keyChain_;
    keyError_.clear();
    keys_.clear();
    held_.clear();
    held_.shrink_to_fit();
    cache_.reset();
    written_.clear();
    currentRow_.reset();
    current_ = -1;
    eof_ = bof_ = true;
    edit_.clear();
}

void Query::requireOpen() const
{
    if (state_ == State::Closed)
        throw DbError(QStringLiteral("数据集未打开，不能执行此操作。"));
}

void Query::requireWritable() const
{
    if (table_.isEmpty())
        throw DbError(QStringLiteral("此数据集为只读，不能修改。"));
}

int Query::requireColumn(const QString &name) const
{
    requireOpen();
    const int index = columnIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("找不到字段“%1”。").arg(name));
    return index;
}

void Query::requireEditing(const QString &column) const
{
    if (state_ != State::Edit && state_ != State::Insert)
        throw DbError(QStringLiteral("数据集不在编辑或插入状态，不能写入字段“%1”。").arg(column));
}

// Moving away from a record that is being edited writes it first.
void Query::checkBrowseMode()
{
    requireOpen();
    if (state_ == State::Edit || state_ == State::Insert)
        Post();
}

int Query::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString Query::columnName(int index) const
{
    return columns_.at(size_t(index)).name;
}

// The record that becomes current is held as loaded: the form shows it and a write checks it.
void Query::setCurrent(int row, bool eof)
{
    const int before = current_;
    current_ = row;
    currentRow_ = row >= 0 ? rowAt(row) : nullptr;
    eof_ = eof || keys_.empty();
    bof_ = keys_.empty() || (row == 0 && !eof);
    if (before != current_ && !controlsDisabled())
        emit currentChanged(current_);
}

void Query::First()
{
    checkBrowseMode();
    setCurrent(keys_.empty() ? -1 : 0);
    bof_ = true;
}

void Query::Last()
{
    checkBrowseMode();
    finishKeys();
    setCurrent(int(keys_.size()) - 1);
}

void Query::Next()
{
    checkBrowseMode();
    readKeys(size_t(current_) + 2);
    if (current_ + 1 < int(keys_.size()))
        setCurrent(current_ + 1);
    else
        eof_ = true;
}

void Query::Prior()
{
    checkBrowseMode();
    if (current_ > 0)
        setCurrent(current_ - 1);
    else
        bof_ = true;
}

void Query::moveTo(int row)
{
    checkBrowseMode();
    if (row >= 0)
        readKeys(size_t(row) + 1);
    if (row >= 0 && row < int(keys_.size()))
        setCurrent(row);
}

bool Query::Eof() const
{
    return state_ == State::Closed || eof_;
}

bool Query::Bof() const
{
    return state_ == State::Closed || bof_;
}

int Query::RecordCount() const
{
    finishKeys();
    return int(keys_.size());
}

bool Query::Locate(const QString &column, const QString &value, LocateOption option)
{
    return Locate(column, QStringList{value}, option);
}

bool Query::Locate(const QString &columns, const QStringList &values, LocateOption option)
{
    checkBrowseMode();
    const QStringList names = columns.split(QLatin1Char(';'));
    if (names.size() != values.size())
        throw DbError(QStringLiteral("查找的字段数与值的个数不一致。"));
    std::vector<int> indexes;
    for (const QString &n : names)
        indexes.push_back(requireColumn(n.trimmed()));
    const int row = table_.isEmpty() ? locateHeld(indexes, values, option) : locateInFile(indexes, values, option);
    if (row < 0)
        return false;
    setCurrent(row);
    return true;
}

// The look-up runs as SQL over the rows the list names, as the file holds them now; the first of
// the rows it finds that the list holds is the answer. Cells compare as their text, as the list
// shows them.
int Query::locateInFile(const std::vector<int> &columns, const QStringList &values, LocateOption option)
{
    const bool fold = option == LocateOption::CaseInsensitive;
    QStringList conditions;
    QStringList params;
    for (size_t k = 0; k < columns.size(); ++k)
        conditions << lookupCondition(columns_[size_t(columns[k])], values[qsizetype(k)], fold, params);
    const QString key = quoted(columns_.front().name);
    QString sql;
    if (shape_) {
        sql = QStringLiteral("select rowid, %1 from %2 where ").arg(key, table_);
        if (!shape_->filter.isEmpty())
            sql += QStringLiteral("(%1\n) and ").arg(shape_->filter);
    } else {
        sql = QStringLiteral("select %1, %2 from (select rowid as %1, * from %3%4\n) where ")
                  .arg(QLatin1String(kRowidAlias), key, table_, wholeRest_);
    }
    Statement stmt(db_.handle(), sql + conditions.join(QStringLiteral(" and ")));
    stmt.bindTexts(params);
    std::vector<RowKey> found;
    while (stmt.step())
        found.push_back(RowKey{sqlite3_column_int64(stmt.get(), 0), keyTagOf(stmt.get(), 1)});
    // A row this list wrote may no longer meet the list's own filter; it is still one of its rows.
    for (const auto &[rowid, tag] : written_) {
        const RowKey written{rowid, tag};
        const std::optional<size_t> at = keys_.find(written);
        if (at && cellsMatch(*rowAt(int(*at)), columns, values, option))
            found.push_back(written);
    }
    std::optional<size_t> first = firstListed(found);
    // Keys still being read come after every key read so far.
    if (!first && pendingKeys_ && !found.empty()) {
        finishKeys();
        first = firstListed(found);
    }
    return first ? int(*first) : -1;
}

std::optional<size_t> Query::firstListed(const std::vector<RowKey> &found) const
{
    std::optional<size_t> first;
    for (const RowKey &key : found)
        if (const std::optional<size_t> at = keys_.find(key); at && (!first || *at < *first))
            first = at;
    return first;
}

bool Query::cellsMatch(const Row &row, const std::vector<int> &columns, const QStringList &values,
                       LocateOption option)
{
    const Qt::CaseSensitivity cs =
        option == LocateOption::CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (size_t k = 0; k < columns.size(); ++k)
        if (row.at(size_t(columns[k])).value_or(QString()).compare(values[qsizetype(k)], cs) != 0)
            return false;
    return true;
}

int Query::locateHeld(const std::vector<int> &columns, const QStringList &values, LocateOption option) const
{
    for (int row = 0; row < int(held_.size()); ++row)
        if (cellsMatch(*held_[size_t(row)], columns, values, option))
            return row;
    return -1;
}

void Query::Append()
{
    checkBrowseMode();
    requireWritable();
    finishKeys();
    edit_.start(Row(columns_.size()));
    keys_.push_back(RowKey{});
    if (!cache_)
        held_.push_back(std::make_shared<const Row>(edit_.cells()));
    state_ = State::Insert;
    const int row = int(keys_.size()) - 1;
    if (!controlsDisabled())
        emit rowInserted(row);
    setCurrent(row);
}

void Query::Edit()
{
    requireOpen();
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (keys_.empty()) {
        Append();
        return;
    }
    requireWritable();
    edit_.start(currentRow_ ? *currentRow_ : Row(columns_.size()));
    state_ = State::Edit;
}

// The current record as loaded, or an empty one.
const Query::Row &Query::loadedRow() const
{
    static const Row none;
    return currentRow_ ? *currentRow_ : none;
}

// The record was gone or changed in the file: drop the edit, show the list as the file holds
// it now, and tell the caller that nothing was written.
void Query::staleRecord()
{
    const RowKey key = current_ >= 0 ? keys_.at(size_t(current_)) : RowKey{};
    const int row = current_;
    state_ = State::Browse;
    edit_.clear();
    reopenAt(key, row);
    throw StaleRecordError();
}

void Query::reopenAt(const RowKey &key, int row)
{
    Close();
    Open();
    finishKeys();
    if (const std::optional<size_t> found = keys_.find(key))
        setCurrent(int(*found));
    else if (!keys_.empty())
        setCurrent(std::clamp(row, 0, int(keys_.size()) - 1));
}

// After a write the row is read back, so defaults and stored forms show as the file holds them.
void Query::rereadRow(int row, qint64 rowid)
{
    Statement stmt(db_.handle(), QStringLiteral("select rowid, * from %1 where rowid = ?").arg(table_));
    sqlite3_bind_int64(stmt.get(), 1, rowid);
    const bool read = stmt.step();
    const RowPtr stored = std::make_shared<const Row>(read ? readRow(stmt.get(), 1, int(columns_.size())) : edit_.cells());
    const quint64 tag = read ? keyTagOf(stmt.get(), 1) : rows::keyTag(stored->front());
    keys_.set(size_t(row), RowKey{rowid, tag});
    written_[rowid] = tag;
    if (cache_)
        cache_->put(rowid, stored, tag);
    else
        held_[size_t(row)] = stored;
    if (row == current_)
        currentRow_ = stored;
}

void Query::Post()
{
    requireOpen();
    if (state_ == State::Browse)
        return;
    qint64 rowid = 0;
    if (state_ == State::Insert) {
        rowid = edit_.insert(db_.handle(), table_);
    } else {
        rowid = keys_.at(size_t(current_)).rowid;
        if (!edit_.update(db_.handle(), table_, rowid, loadedRow()))
            staleRecord();
    }
    rereadRow(current_, rowid);
    state_ = State::Browse;
    edit_.clear();
    if (!controlsDisabled())
        emit rowChanged(current_);
}

void Query::Cancel()
{
    if (state_ == State::Insert) {
        state_ = State::Browse;
        edit_.clear();
        removeRow(current_);
    } else if (state_ == State::Edit) {
        state_ = State::Browse;
        edit_.clear();
        if (!controlsDisabled())
            emit rowChanged(current_);
    }
}

void Query::Delete()
{
    requireOpen();
    if (state_ == State::Insert) {
        Cancel();
        return;
    }
    if (keys_.empty())
        throw DbError(QStringLiteral("不能在空数据集上执行删除操作。"));
    requireWritable();
    const int row = current_;
    if (!RecordEdit::remove(db_.handle(), table_, columns_, keys_.at(size_t(row)).rowid, loadedRow()))
        staleRecord();
    state_ = State::Browse;
    edit_.clear();
    removeRow(row);
}

// Drops a row from the list; the row after it, or the new last row, becomes current.
void Query::removeRow(int row)
{
    written_.erase(keys_.at(size_t(row)).rowid);
    keys_.erase(size_t(row));
    if (!cache_)
        held_.erase(held_.begin() + row);
    current_ = -1;
    currentRow_.reset();
    if (!controlsDisabled())
        emit rowRemoved(row);
    const int next = std::min(row, int(keys_.size()) - 1);
    setCurrent(next);
    if (next < 0 && !controlsDisabled())
        emit currentChanged(-1);
}

Query::Cell Query::currentCell(int column) const
{
    if (state_ == State::Edit || state_ == State::Insert)
        return edit_.cells()[size_t(column)];
    if (current_ < 0 || !currentRow_)
        return Cell();
    return currentRow_->at(size_t(column));
}

QString Query::asString(const QString &column) const
{
    return currentCell(requireColumn(column)).value_or(QString());
}

qint64 Query::asInteger(const QString &column) const
{
    const Cell c = currentCell(requireColumn(column));
    if (!c || c->trimmed().isEmpty())
        return 0;
    if (const auto v = parseWholeNumber(*c))
        return *v;
    throw DbError(QStringLiteral("“%1”不是字段“%2”可接受的整数值。").arg(*c, column));
}

QVariant Query::value(const QString &column) const
{
    const int index = requireColumn(column);
    const Cell c = currentCell(index);
    if (!c)
        return QVariant();
    if (isWholeNumberType(columns_[size_t(index)].type))
        return QVariant(c->toLongLong());
    return QVariant(*c);
}

bool Query::isNull(const QString &column) const
{
    return !currentCell(requireColumn(column)).has_value();
}

QString Query::cellText(int row, int column) const
{
    if (row < 0 || row >= int(keys_.size()) || column < 0 || column >= int(columns_.size()))
        return QString();
    if (row == current_ && (state_ == State::Edit || state_ == State::Insert))
        return edit_.cells()[size_t(column)].value_or(QString());
    const RowPtr cells = row == current_ && currentRow_ ? currentRow_ : rowAt(row);
    return cells->at(size_t(column)).value_or(QString());
}

std::shared_ptr<const RowReader> Query::rowReader() const
{
    std::vector<QString> names;
    for (const ListColumn &c : columns_)
        names.push_back(c.name);
    if (cache_) {
        finishKeys();
        return std::make_shared<rows::KeyedRows>(db_.handle(), table_, std::move(names), keys_);
    }
    return std::make_shared<rows::HeldRows>(std::move(names), held_);
}

void Query::changedCell()
{
    if (!controlsDisabled())
        emit rowChanged(current_);
}

void Query::setText(const QString &column, const QString &text)
{
    const int index = requireColumn(column);
    requireEditing(column);
    edit_.setText(index, text);
    changedCell();
}

void Query::setInteger(const QString &column, qint64 value)
{
    const int index = requireColumn(column);
    requireEditing(column);
    edit_.setInteger(index, value);
    changedCell();
}

void Query::setDateTime(const QString &column, const QDateTime &value)
{
    const int index = requireColumn(column);
    requireEditing(column);
    edit_.setDateTime(index, value);
    changedCell();
}

void Query::DisableControls()
{
    ++disableCount_;
}

void Query::EnableControls()
{
    if (disableCount_ > 0 && --disableCount_ == 0)
        notifyReset();
}

void Query::notifyReset()
{
    if (controlsDisabled())
        return;
    emit rowsReset();
    emit currentChanged(current_);
}

void writeAndPost(Query &query, const std::function<void()> &writes)
{
    try {
        writes();
        query.Post();
    } catch (...) {
        query.Cancel();
        throw;
    }
}

}  // namespace korv
