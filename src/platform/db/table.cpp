/*
 * Binds a dataset to one SQLite table file in a folder and gives it keyed browsing and bulk
 * writing. Opening resolves the file from the table name and database, takes the folder lock (the
 * first taker recovers the folder first), reads the schema and gets a shared connection. Closing
 * releases the lock only if opening took it. The browse order comes from a field list, a named
 * index or the primary key, encoded into a keyset spec with an optional range; key searches run
 * over the sorted key entries by encoded prefix. Bulk operations run SQL over the connection and
 * then merge or rebuild the key set so the cursor lands on a sensible row.
 */
#include "table.h"

#include "collation.h"
#include "connection.h"
#include "formats.h"
#include "journal_recovery.h"
#include "key_bytes.h"
#include "session.h"
#include "sql_dialect.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <sqlite3.h>

namespace db {

Table::Table(const QString &objectName) : Dataset(objectName) {}

Table::~Table()
{
    // Errors from closing are swallowed because an exception leaving a destructor would terminate
    // the program.
    try {
        close();
    } catch (...) {
    }
}

void Table::setTableName(const QString &name)
{
    // The file path, SQL table name and held folder lock all come from the name, so it cannot
    // change while the table is open.
    if (active()) throw DbError(ErrGeneral, QStringLiteral("Tabulka %1 je otevřena.").arg(objectName()));
    m_tableName = name;
}

void Table::setDefinition(const TableDef &def)
{
    m_def = def;
    m_hasDef = true;
    // An explicit table name wins; the definition's name only fills an empty one.
    if (m_tableName.isEmpty()) m_tableName = def.name;
    // Fields declared beforehand are kept as they are; only otherwise are the definition's fields
    // added.
    if (!m_declaredFields) addFields(def.fields);
    setPrimaryKeyFields(def.primaryKey);
}

QString Table::filePath() const
{
    QString name = m_tableName;
    // The suffix check ignores case: "Clients" becomes "Clients.DB", while "a.db" is left alone.
    if (!name.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive)) name += QStringLiteral(".DB");
    if (QDir::isAbsolutePath(name) || !m_database) return name;
    return m_database->pathOf(name);
}

// completeBaseName drops only the last suffix, so "/data/Clients.DB" gives "Clients", the table's
// name inside the file.
QString Table::sqlTableName() const { return QFileInfo(filePath()).completeBaseName(); }

bool Table::exists() const { return QFileInfo::exists(filePath()); }

QStringList Table::indexFields() const
{
    // The order of precedence is an explicit field list, then a named index, then the primary key.
    // Empty pieces are skipped, so "Name;;City" gives two fields.
    if (!m_indexFieldNames.isEmpty()) return m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (m_indexName.isEmpty()) return primaryKeyFields();
    for (const auto &ix : m_def.indexes)
        if (ix.name.compare(m_indexName, Qt::CaseInsensitive) == 0) return ix.fields;
    throw DbError(ErrGeneral, QStringLiteral("Index %1 tabulky %2 neexistuje.").arg(m_indexName, objectName()));
}

Dataset::KeysetSpec Table::keysetSpec()
{
    KeysetSpec kset;
    for (const QString &f : indexFields()) kset.order.push_back({f, false});
    appendFilterSql(kset);
    // With a range on, the bounds are encoded as key prefixes in the same byte form as the keys.
    // m_order is set to the key order.
    if (m_rangeOn) {
        m_order = kset.order;
        kset.hasRange = true;
        kset.rangeLow = encodeKeyPrefix(m_rangeLow);
        kset.rangeHigh = encodeKeyPrefix(m_rangeHigh);
    }
    return kset;
}

void Table::applyIndex()
{
    if (!active()) return;
    // The range is dropped because its bounds were encoded for the previous order's fields. The
    // key set is rebuilt around the current row id.
    checkBrowseMode();
    m_rangeOn = false;
    rebuildKeyset(m_currentRowId);
    notifyDataChanged();
}

void Table::setIndexName(const QString &name)
{
    // Setting the same name again does nothing only when no field list overrides it; otherwise
    // clearing the list still changes the order.
    if (m_indexName == name && m_indexFieldNames.isEmpty()) return;
    m_indexName = name;
    m_indexFieldNames.clear();
    indexFields(); // refuses an unknown index at once
    applyIndex();
}

void Table::setIndexFieldNames(const QString &fields)
{
    if (m_indexFieldNames == fields) return;
    m_indexFieldNames = fields;
    // A field list and an index name exclude each other; the later setter wins.
    m_indexName.clear();
    applyIndex();
}

namespace {

// Takes a folder's lock for an opening. The first opening of the folder in this program
// finishes whatever a killed program left unfinished in it before anything of it is read; when
// that fails the lock is given back.
LockResult lockFolderForOpening(const QString &folder)
{
    bool first = false;
    const LockResult locked = folderlock::acquire(folder, &first);
    // Only the first taker in this program runs recovery. Busy and failure results go back to the
    // caller unchanged.
    if (locked == LockResult::Taken && first) {
        try {
            recoverFolder(folder);
        } catch (...) {
            // The lock is given back before rethrowing, so a failed recovery does not leave the
            // folder locked.
            folderlock::release(folder);
            throw;
        }
    }
    return locked;
}

} // namespace

void Table::openFile()
{
    if (m_tableName.isEmpty()) throw DbError(ErrTableMissing, QStringLiteral("%1: není určena tabulka.").arg(objectName()));
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        throw DbError(ErrTableMissing, QStringLiteral("Tabulka %1 neexistuje.").arg(QDir::toNativeSeparators(path)));
    const QString folder = QFileInfo(path).absolutePath();
    // The lock is taken for a table without a database, or when the database asks for it.
    // m_holdsFolder records this so closeFile releases exactly what was taken.
    m_holdsFolder = !m_database || m_database->folderLock();
    if (m_holdsFolder) {
        const LockResult locked = lockFolderForOpening(folder);
        // Another holder gives ErrBusy. Any other result that is not Taken gives ErrLock, with a
        // message naming the lock file.
        if (locked == LockResult::Busy)
            throw DbError(ErrBusy, QStringLiteral("Tabulka %1 je používána jiným uživatelem.").arg(sqlTableName()));
        if (locked != LockResult::Taken) throw DbError(ErrLock, lockFailureMessage(locked, folderlock::lockFilePath(folder)));
    }
    try {
        // The schema is read only after the lock, so any recovery has finished before the file is
        // read.
        const TableDef schema = readTableSchema(path, sqlTableName());
        takeFieldsOf(schema);
        // The file's primary key is used only when no definition has already set one.
        if (!m_hasDef) setPrimaryKeyFields(schema.primaryKey);
        m_conn = FileConnection::get(path);
    } catch (...) {
        // On any failure the connection is dropped and the lock is released, leaving the table as
        // it was before opening.
        m_conn.reset();
        if (m_holdsFolder) folderlock::release(folder);
        m_holdsFolder = false;
        throw;
    }
}

void Table::closeFile()
{
    m_conn.reset();
    // The folder is computed again from the name, which cannot change while the table is open, so
    // it is the folder that was locked.
    const QString folder = QFileInfo(filePath()).absolutePath();
    if (m_holdsFolder) folderlock::release(folder);
    m_holdsFolder = false;
}

bool Table::findKey(const QVariantList &values)
{
    if (!active()) throw DbError(ErrNotActive, QStringLiteral("Tabulka %1 není otevřena.").arg(objectName()));
    readIfUnread();
    checkBrowseMode();
    // The values may cover only the leading index fields. lowerBound finds the first key not less
    // than the prefix.
    const QByteArray prefix = encodeKeyPrefix(values);
    const int i = lowerBound(prefix);
    if (i < int(m_keys.size())) {
        const KeyEntry &e = m_keys[size_t(i)];
        // A key that starts with the prefix bytes counts as a hit; for example ("Smith") matches
        // ("Smith","John"). On a miss the cursor stays where it was.
        if (e.length >= quint32(prefix.size()) &&
            std::memcmp(m_keyArena.data() + e.offset, prefix.constData(), size_t(prefix.size())) == 0) {
            moveToIndex(i);
            return true;
        }
    }
    return false;
}

void Table::findNearest(const QVariantList &values)
{
    if (!active()) throw DbError(ErrNotActive, QStringLiteral("Tabulka %1 není otevřena.").arg(objectName()));
    readIfUnread();
    checkBrowseMode();
    const int i = lowerBound(encodeKeyPrefix(values));
    // With no keys the cursor is not moved.
    if (m_keys.empty()) return;
    // Past all keys, the cursor goes to the last row with eof set. For example, with 5 keys and i
    // == 5 it moves to index 4.
    moveToIndex(std::min(i, int(m_keys.size()) - 1));
    if (i >= int(m_keys.size())) m_eof = true;
}

void Table::setRange(const QVariantList &low, const QVariantList &high)
{
    // The bounds are stored even while the table is closed; keysetSpec applies them at the next
    // rebuild.
    m_rangeLow = low;
    m_rangeHigh = high;
    m_rangeOn = true;
    if (active()) {
        checkBrowseMode();
        rebuildKeyset();
        notifyDataChanged();
    }
}

void Table::cancelRange()
{
    // Does nothing when no range is set.
    if (!m_rangeOn) return;
    m_rangeOn = false;
    if (active()) {
        checkBrowseMode();
        rebuildKeyset(m_currentRowId);
        notifyDataChanged();
    }
}

void Table::emptyTable()
{
    if (active()) {
        // Pending edits are cancelled before the rows go. Afterwards the lookup cache and key set
        // are refreshed.
        cancel();
        m_conn->exec(QStringLiteral("DELETE FROM %1").arg(quoteIdent(sqlTableName())));
        invalidateLookupCache();
        rebuildKeyset();
        notifyDataChanged();
        return;
    }
    // A closed table deletes through a connection obtained for its path.
    auto conn = FileConnection::get(filePath());
    conn->exec(QStringLiteral("DELETE FROM %1").arg(quoteIdent(sqlTableName())));
}

int Table::batchAppend(Dataset &source)
{
    if (!source.active()) throw DbError(ErrNotActive, QStringLiteral("Tabulka %1 není otevřena.").arg(source.objectName()));
    source.readIfUnread();
    source.checkBrowseMode();
    checkBrowseMode();
    // The target may be closed; if so, a connection for its file is used.
    std::shared_ptr<FileConnection> conn = m_conn ? m_conn : FileConnection::get(filePath());
    const TableDef schema = readTableSchema(filePath(), sqlTableName());
    // Target columns matched by name with the source's fields.
    QStringList cols, marks;
    std::vector<std::pair<const FieldDef *, Field *>> map;
    for (const auto &col : schema.fields) {
        // Auto-number columns are left for the target to assign. Source fields with no column of
        // the same name are skipped.
        if (col.type == FieldType::AutoInc) continue;
        Field *sf = source.findField(col.name);
        if (!sf) continue;
        // For a text column, the table definition's field is preferred when there is one, because
        // its size governs the truncation below.
        const FieldDef *target = col.type == FieldType::Text && m_hasDef && m_def.field(col.name) ? m_def.field(col.name) : &col;
        map.emplace_back(target, sf);
        cols << quoteIdent(col.name);
        marks << QStringLiteral("?");
    }
    // With no shared columns nothing is written and 0 is returned.
    if (cols.isEmpty()) return 0;
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteIdent(sqlTableName()), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const qint64 keepRow = source.m_currentRowId;
    int count = 0;
    {
        // All rows go into one transaction, which is committed only after every row has been
        // written.
        Transaction tx(conn.get());
        for (size_t i = 0; i < source.m_keys.size(); ++i) {
            // Rows that cannot be read are skipped and not counted.
            if (!source.readRecord(source.m_keys[i].rowId)) continue;
            QVariantList binds;
            for (const auto &[def, sf] : map) {
                QVariant v = sf->value();
                if (def->type == FieldType::Text && v.isValid()) {
                    // Dates become text through dateText and other values through toString, then
                    // are cut to the column size. A 30-character name in a size-20 column keeps
                    // its first 20 characters.
                    QString s = v.typeId() == QMetaType::QDate ? dateText(v.toDate()) : v.toString();
                    s.truncate(def->effectiveSize());
                    v = s;
                }
                binds << toStorage(*def, v);
            }
            conn->exec(sql, binds);
            ++count;
        }
        tx.commit();
    }
    // The source returns to its remembered row, or to its first row if that row is gone, or to -1
    // when it is empty.
    source.moveToIndex(source.findEntry(keepRow) >= 0 ? source.findEntry(keepRow) : (source.m_keys.empty() ? -1 : 0));
    if (active()) {
        invalidateLookupCache();
        rebuildKeyset(m_currentRowId);
        notifyDataChanged();
    }
    return count;
}

int Table::appendRows(int count, const std::function<void(int row)> &fill)
{
    if (!active()) throw DbError(ErrNotActive, QStringLiteral("Tabulka %1 není otevřena.").arg(objectName()));
    if (m_readOnly) throw DbError(ErrGeneral, QStringLiteral("Tabulka %1 je jen pro čtení.").arg(objectName()));
    checkBrowseMode();
    if (count <= 0) return 0;
    // A table nobody has read yet stays so: its first read finds the new rows with the others
    // (the closing of a run adds a few thousand rows to a book of hundreds of thousands). A rule
    // that reads it during the batch reads the rows written so far; the row being filled stays.
    const bool unread = m_unread;
    // The statement of a new row: every stored field, an automatic number only when one was set.
    Field *const autoInc = autoIncField();
    // Example with Id (auto number) and Name: sqlWith is "(Id, Name) VALUES (?, ?)" and sqlWithout
    // is "(Name) VALUES (?)".
    QString sqlWith, sqlWithout;
    {
        QStringList cols, marks, colsAll, marksAll;
        for (Field *f : m_storedFields) {
            colsAll << quoteIdent(f->fieldName());
            marksAll << QStringLiteral("?");
            if (f == autoInc) continue;
            cols << quoteIdent(f->fieldName());
            marks << QStringLiteral("?");
        }
        auto insertSql = [this](const QStringList &c, const QStringList &m) {
            // When no column is left, the row is inserted with DEFAULT VALUES.
            return c.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_quotedTable)
                               : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(m_quotedTable, c.join(QStringLiteral(", ")), m.join(QStringLiteral(", ")));
        };
        sqlWithout = insertSql(cols, marks);
        sqlWith = insertSql(colsAll, marksAll);
    }
    // Each written row's key is kept as an offset and length in a local arena, so all keys are
    // copied into m_keyArena once, at the end.
    struct Placed {
        qint64 rowId;
        quint32 offset, length;
    };
    std::vector<Placed> placed;
    placed.reserve(size_t(count));
    std::vector<char> arena;
    const int savedCurrent = m_current;
    // lastRowId is the last written row that the key set shows; lastWritten is the last row
    // written at all.
    qint64 lastRowId = 0, lastWritten = 0;
    int written = 0;
    // Controls stay disabled for the whole batch; every path through finish enables them again.
    disableControls();
    // The lookups and calculated fields of a row being filled are computed once it is filled
    // (or when a rule reads one of them), not after every value set.
    m_deferDerived = true;
    // Whatever happens, the rows written so far take their places in the key set at once and
    // the table is back in browse mode.
    auto finish = [&]() {
        m_state = DatasetState::Browse;
        m_modified = false;
        m_deferDerived = false;
        m_derivedStale = false;
        if (unread) {
            invalidateLookupCache();
            // The table is still unread, so the cursor is set to no row and the first read
            // positions it.
            if (m_unread) {
                clearBuffer();
                m_current = -1;
                m_currentRowId = 0;
                m_bof = m_eof = true;
                enableControls();
                return;
            }
            // A rule read the table during the batch: its key set is read again whole.
            try {
                rebuildKeyset(lastWritten);
            } catch (...) {
                enableControls();
                throw;
            }
            enableControls();
            return;
        }
        if (!placed.empty()) {
            // Local offsets are relative to the local arena, so base shifts them to their place in
            // m_keyArena.
            const quint32 base = quint32(m_keyArena.size());
            m_keyArena.insert(m_keyArena.end(), arena.begin(), arena.end());
            auto keyLess = [this](const KeyEntry &a, const KeyEntry &b) {
                return compareBytes(m_keyArena.data() + a.offset, a.length, m_keyArena.data() + b.offset, b.length) < 0;
            };
            std::vector<KeyEntry> added;
            added.reserve(placed.size());
            for (const Placed &p : placed) added.push_back({p.rowId, base + p.offset, p.length});
            // std::merge needs both inputs sorted, and the added keys are sorted only when they
            // are not already. This keeps the merge linear in the size of both sets.
            if (!std::is_sorted(added.begin(), added.end(), keyLess)) std::sort(added.begin(), added.end(), keyLess);
            std::vector<KeyEntry> merged;
            merged.reserve(m_keys.size() + added.size());
            std::merge(m_keys.begin(), m_keys.end(), added.begin(), added.end(), std::back_inserter(merged), keyLess);
            m_keys.swap(merged);
        }
        invalidateLookupCache();
        // The cursor goes to the last visible written row. Failing that, it goes to the old
        // position clamped to the end: 7 with 5 keys gives 4, and an empty set gives -1.
        const int at = lastRowId ? findEntry(lastRowId) : -1;
        m_current = -1;
        try {
            moveToIndex(at >= 0 ? at : std::min(savedCurrent, int(m_keys.size()) - 1));
        } catch (...) {
            enableControls();
            throw;
        }
        enableControls();
    };
    bool usedWith = false, usedWithout = false;
    try {
        for (int row = 0; row < count; ++row) {
            // As append: a new record with the new-record rule.
            if (beforeInsert) beforeInsert(*this);
            // Each row goes through the same sequence as a single append: the insert hooks, master
            // values, derived fields and the new-record rule.
            clearBuffer();
            m_currentRowId = 0;
            m_state = DatasetState::Insert;
            applyMasterValues();
            recomputeDerived();
            if (onNewRecord) onNewRecord(*this);
            m_modified = false;
            if (afterInsert) afterInsert(*this);
            fill(row);
            // Derived fields were deferred while fill set values, so they are recomputed here if
            // any went stale.
            if (m_derivedStale) recomputeDerived();
            // As post: the save rule, then the row written.
            if (beforePost) beforePost(*this);
            try {
                // A null auto number uses the statement without that column, so SQLite assigns the
                // row id. A number set by fill or a rule is written as it is.
                const bool withNumber = autoInc && !autoInc->isNull();
                const QString &sql = withNumber ? sqlWith : sqlWithout;
                sqlite3_stmt *st = m_conn->prepare(sql);
                (withNumber ? usedWith : usedWithout) = true;
                // Every mark is bound again for each row: the statement is only reset after it
                // (its values are cleared once the batch is over, not row by row).
                struct Reset {
                    sqlite3_stmt *st;
                    ~Reset() { sqlite3_reset(st); }
                } reset{st};
                int column = 0;
                for (Field *f : m_storedFields)
                    if (withNumber || f != autoInc) bindStorage(st, ++column, f->def(), f->value());
                const int rc = sqlite3_step(st);
                if (rc != SQLITE_DONE) m_conn->fail(rc, sql);
            } catch (const DbError &e) {
                PostErrorAction action = PostErrorAction::Fail;
                // onPostError may turn the error into Abort; otherwise the DbError is rethrown.
                // Either way, rows already written stay and finish places them.
                if (onPostError) onPostError(*this, e, action);
                if (action == PostErrorAction::Abort) throw Abort();
                throw;
            }
            // A null auto-number field takes the new row id, so the key and the later hooks see
            // the number.
            m_currentRowId = sqlite3_last_insert_rowid(m_conn->handle());
            if (autoInc && autoInc->isNull()) autoInc->setRaw(QVariant(m_currentRowId));
            ++written;
            lastWritten = m_currentRowId;
            // Only rows that rowVisible accepts get key entries. An unread table collects none.
            if (!unread && rowVisible(m_currentRowId)) {
                const QByteArray key = keyOfBuffer();
                placed.push_back({m_currentRowId, quint32(arena.size()), quint32(key.size())});
                arena.insert(arena.end(), key.constData(), key.constData() + key.size());
                lastRowId = m_currentRowId;
            }
        }
        // The reused statements keep no values of the batch (as a guard leaves them).
        if (usedWith) sqlite3_clear_bindings(m_conn->prepare(sqlWith));
        if (usedWithout) sqlite3_clear_bindings(m_conn->prepare(sqlWithout));
    } catch (...) {
        // The statements keep nothing of the row that failed (its texts are bound where they lie).
        try {
            if (usedWith) sqlite3_clear_bindings(m_conn->prepare(sqlWith));
            if (usedWithout) sqlite3_clear_bindings(m_conn->prepare(sqlWithout));
        } catch (...) {
        }
        // The row's own error is the one that counts, not one of rereading the table after it.
        try {
            // finish runs here too, so rows written before the failure are placed, but its own
            // errors are dropped.
            finish();
        } catch (...) {
        }
        throw;
    }
    finish();
    // afterPost fires once for the whole batch, after the cursor is placed.
    notifyStateChanged();
    if (afterPost) afterPost(*this);
    notifyDataChanged();
    // The count includes written rows that the key set does not show.
    return written;
}

bool Table::newRowsFollowOnlyTheRules() const
{
    // Returns true only when none of these hooks, onPostError or any field validator is
    // subscribed.
    for (const auto *hooks : {&beforeInsert, &onNewRecord, &afterInsert, &beforePost, &afterPost})
        if (hooks->subscribed()) return false;
    if (onPostError.subscribed()) return false;
    for (Field *f : m_storedFields)
        if (f->onValidate) return false;
    return true;
}

int Table::rebuildIndexes()
{
    const QString path = filePath();
    // Failures come back as error codes rather than exceptions; 0 means success.
    if (!QFileInfo::exists(path)) return ErrTableMissing;
    const QString folder = QFileInfo(path).absolutePath();
    try {
        // The lock must be Taken outright. Busy or other results give ErrNotExclusive, and a
        // recovery error gives its own code.
        if (lockFolderForOpening(folder) != LockResult::Taken) return ErrNotExclusive;
    } catch (const DbError &e) {
        return e.code();
    }
    int result = 0;
    try {
        auto conn = m_conn ? m_conn : FileConnection::get(path);
        const QString table = sqlTableName();
        // A definition that was given takes precedence over the schema read from the file.
        const TableDef def = m_hasDef ? m_def : readTableSchema(path, table);
        Transaction tx(conn.get());
        QStringList existing;
        {
            // Only indexes with stored SQL are listed; automatic indexes for constraints have none
            // and are left in place.
            sqlite3_stmt *st = conn->prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"));
            StmtGuard g(st);
            FileConnection::bind(st, 1, table);
            while (sqlite3_step(st) == SQLITE_ROW) existing << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        }
        for (const QString &ix : existing) conn->exec(QStringLiteral("DROP INDEX %1").arg(quoteIdent(ix)));
        TableDef named = def;
        named.name = table;
        for (const auto &ix : named.indexes) {
            QStringList f;
            for (const auto &c : ix.fields) f << quoteIdent(c);
            // Each index is named after its table and the index name, or the file suffix when it
            // has no name. For example, table "Clients" with index "ByCity" gives
            // "Clients_ByCity".
            conn->exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                           .arg(quoteIdent(table + QLatin1Char('_') + (ix.name.isEmpty() ? ix.fileSuffix : ix.name)),
                                quoteIdent(table), f.join(QStringLiteral(", "))));
        }
        conn->exec(QStringLiteral("REINDEX %1").arg(quoteIdent(table)));
        tx.commit();
        // The schema changed, so the statements the connection has prepared are forgotten.
        conn->forgetStatements();
        // Descriptors are written only after the commit succeeded.
        writeIndexDescriptors(folder, named);
    } catch (const DbError &e) {
        result = e.code();
    }
    // The lock is released whether the rebuild succeeded or not.
    folderlock::release(folder);
    if (active()) rebuildKeyset(m_currentRowId);
    return result;
}

} // namespace db
