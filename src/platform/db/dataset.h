#pragma once

#include "errors.h"
#include "field.h"
#include "field_def.h"
#include "hook_list.h"
#include "signal.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {

class Database;
class FileConnection;
struct Condition;

enum class DatasetState { Inactive, Browse, Edit, Insert, CalcFields };

// New values of some fields of one row, for Dataset::storeValues.
struct RowValues {
    qint64 rowId = 0;
    std::vector<std::pair<Field *, QVariant>> values;
};

// What a post error handler decides: fail with the engine message or abort silently.
enum class PostErrorAction { Fail, Abort };

// A cursor over the rows of one table file: fields of the current record, navigation in an
// order, editing with events, filter, lookups and calculated fields. Tables and queries are
// datasets; both keep an ordered key set of row ids and read the current record on demand.
//
// Opening checks the file, its layout and the order (an unknown index or field, a missing
// parameter fail at once) but reads no row: the key set is read, and the dataset put on its
// first row, when it is first used — a move, a count, bof/eof, a search, a walk, an edit or a
// field's value. So a program can open many large tables and read only those it works with.
// That first reading sends no notices (afterScroll, dataChanged); opening sends its own as
// before. What changes a dataset nobody has read yet (refresh, a filter, a range, an index, the
// master's move) only decides what the first reading reads. An engine failure of that reading
// (a damaged or unreadable file) is thrown by the call that needed the rows.
class Dataset {
public:
    explicit Dataset(const QString &objectName);
    virtual ~Dataset();
    Dataset(const Dataset &) = delete;
    Dataset &operator=(const Dataset &) = delete;

    const QString &objectName() const { return m_objectName; }

    // Connection.
    void setDatabase(Database *database);
    Database *database() const { return m_database; }

    // Fields. Persistent fields are declared before opening; a dataset without declared
    // fields takes every column of the table file when it opens.
    Field &addField(const FieldDef &def);
    void addFields(const std::vector<FieldDef> &defs);
    Field *findField(const QString &name) const;
    Field &fieldByName(const QString &name) const; // throws DbError when there is none
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    QVariant fieldValue(const QString &name) const { return fieldByName(name).value(); }

    // Opening and closing.
    void open();
    void close();
    bool active() const { return m_state != DatasetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    // Re-reads the rows (other users' changes, changes made by statements) and stays on the
    // current row when it still exists.
    void refresh();
    DatasetState state() const { return m_state; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }

    // Navigation (in the current order, inside the range and the filter).
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const
    {
        readIfUnread();
        return m_bof;
    }
    bool eof() const
    {
        readIfUnread();
        return m_eof;
    }
    bool isEmpty() const;
    int recordCount() const;
    int recNo() const;              // 1-based; 0 when there is no current row (or inserting)
    void setRecNo(int recNo);
    // Searches the visible rows in the current order for the first whose fields equal the
    // values; moves there and returns true, or stays and returns false.
    bool locate(const QStringList &fieldNames, const QVariantList &values, bool caseInsensitive = false);
    bool locate(const QString &fieldName, const QVariant &value) { return locate(QStringList{fieldName}, {value}); }
    // Visits every visible row with that row in the record buffer (stored fields, lookups and
    // calculated fields), as moving to it would, but reads the rows with one statement in the
    // order they lie in the table's file and sends no move notices. position is the row's place
    // in the current order (0-based): work that needs the order collects by it. For work over a
    // whole table (checks, bank files). The visit must not move or edit the dataset; afterwards
    // the current row is the one before. With `only` (stored fields of this dataset) just those
    // fields are read: the others stay empty during the walk and no lookups or calculated fields
    // are worked out (for work that needs a few columns of a wide table).
    void forEachRecord(const std::function<void(int position)> &visit, const std::vector<Field *> &only = {});
    // Writes values into many rows without editing them one by one: each value is converted and
    // range-checked as an assignment would be (all of them before anything is written), a row's
    // other fields keep what is stored, all rows are written by one statement in one transaction,
    // and no events run. For work over many rows whose save rules the caller applies itself.
    // Afterwards the key set is read again when a written field orders it (or it has a
    // condition), and the current row is reread. Returns the number of rows written (rows that
    // no longer exist are left out).
    int storeValues(const std::vector<RowValues> &rows);
    // storeValues for very many rows, the new values worked out row by row while the one
    // statement writes them, so that they are never all held at once. rowIds (ascending) are the
    // rows to write; for each that still exists, compute gets its index in rowIds and the values
    // the row holds in the given stored fields (as reading the row gives them), and changes those
    // it writes. Each new value is converted and range-checked as an assignment would be; a row
    // whose values all stay as stored is not written; a refused value or an exception of compute
    // leaves nothing of the statement written and is thrown. No events run. Afterwards the key set
    // is read again when a written value orders it (or the dataset has a condition), else the
    // current row is reread. Returns the number of rows written.
    int storeComputed(const std::vector<qint64> &rowIds, const std::vector<Field *> &fields,
                      const std::function<void(size_t index, std::vector<QVariant> &values)> &compute);
    // The current row's identity, and a return to it.
    qint64 rowId() const
    {
        readIfUnread();
        return m_currentRowId;
    }
    bool gotoRowId(qint64 rowId);

    // Editing.
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();           // in insert state it cancels
    void checkBrowseMode();        // posts a pending edit or insert
    bool modified() const { return m_modified; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool readOnly() const { return m_readOnly; }

    // Filter: an expression "Field = 'value' and ..." plus an optional record predicate,
    // applied while filtered is on. An empty expression with filtering on passes every row.
    void setFilter(const QString &text);
    const QString &filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    HookList<bool(Dataset &)> onFilterRecord; // every subscriber must pass the row

    // Work on a few rows of a large table: while the returned scope lives, the dataset's rows are
    // exactly those an SQL condition of the program's own logic selects when it is first read (a
    // fixed text over the stored columns, every value bound), whatever range, filter or master it
    // has, and those written meanwhile; only their keys are read. When the scope ends, the rows
    // are read again at the next use.
    class Restriction {
    public:
        Restriction(Restriction &&other) noexcept : m_dataset(std::exchange(other.m_dataset, nullptr)) {}
        Restriction(const Restriction &) = delete;
        Restriction &operator=(const Restriction &) = delete;
        Restriction &operator=(Restriction &&) = delete;
        ~Restriction();

    private:
        friend class Dataset;
        explicit Restriction(Dataset *dataset) : m_dataset(dataset) {}
        Dataset *m_dataset;
    };
    [[nodiscard]] Restriction restrictTo(const QString &condition, const QVariantList &binds = {});

    // Screen updates of bound controls: while disabled no data-change notices go out.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Events of the table rules (a handler throws Abort to refuse silently, DbError to fail).
    // Each is a list: the rules add() theirs for good, others subscribe() for a while.
    HookList<void(Dataset &)> onNewRecord;
    HookList<void(Dataset &)> beforeInsert;
    HookList<void(Dataset &)> afterInsert;
    HookList<void(Dataset &)> beforeEdit;
    HookList<void(Dataset &)> beforePost;
    HookList<void(Dataset &)> afterPost;
    HookList<void(Dataset &)> beforeCancel;
    HookList<void(Dataset &)> afterCancel;
    HookList<void(Dataset &)> beforeDelete;
    HookList<void(Dataset &)> afterDelete;
    HookList<void(Dataset &)> afterOpen;
    HookList<void(Dataset &)> beforeClose;
    HookList<void(Dataset &)> afterScroll;
    HookList<void(Dataset &)> onCalcFields;
    HookList<void(Dataset &, const DbError &, PostErrorAction &)> onPostError;
    // Observers for windows: the current record or its values changed; the state changed.
    Signal<> dataChanged;
    Signal<> stateChanged;

    // Master-detail: this dataset shows only the rows whose detail fields equal the master's
    // current values, follows the master's moves, and new rows take the master's values.
    void setMaster(Dataset *master, const QStringList &masterFields, const QStringList &detailFields);

    // The file this dataset reads, and the connection to it while open.
    virtual QString filePath() const = 0;
    virtual QString sqlTableName() const = 0;
    FileConnection *connection() const { return m_conn.get(); }
    std::shared_ptr<FileConnection> sharedConnection() const { return m_conn; }

    // Engine internals used by fields.
    void fieldChanged(Field &field);
    void recomputeDerived(); // lookups and calculated fields of the current record
    // Looks up a row of this (open) dataset's table by key values; returns false when none.
    bool lookupValues(const QStringList &keyFields, const QVariantList &keys, const QString &resultField,
                      QVariant &result);
    void invalidateLookupCache();

protected:
    struct SortSpec {
        QString field;
        bool descending = false;
    };
    // What the key set holds: the SQL condition over the file, the order and the slice.
    struct KeysetSpec {
        QString where;               // SQLite condition text with ? placeholders ("" = all)
        QVariantList binds;
        std::vector<SortSpec> order; // empty: primary key or row order
        // Key-prefix bounds applied to the sorted key set (range on the current index).
        bool hasRange = false;
        QByteArray rangeLow, rangeHigh;
    };
    virtual KeysetSpec keysetSpec() = 0;
    virtual void openFile();          // connects and checks the layout
    virtual void closeFile();
    virtual void beforeOpenCheck() {}
    // Reads the key set again and moves to stayOnRowId when it is still there; a dataset not read
    // yet stays so (its first reading reads the key set as it is then).
    void rebuildKeyset(qint64 stayOnRowId = 0);
    // Encodes the given values as a key prefix in the current order.
    QByteArray encodeKeyPrefix(const QVariantList &values) const;
    QByteArray encodeKeyOf(const std::vector<QVariant> &values) const;
    int lowerBound(const QByteArray &key) const;
    void moveToIndex(int index);
    void notifyDataChanged();
    void notifyStateChanged();
    void setState(DatasetState state);
    const std::vector<SortSpec> &effectiveOrder() const { return m_order; }
    Field *autoIncField() const;
    QStringList primaryKeyFields() const { return m_primaryKey; }
    void setPrimaryKeyFields(const QStringList &fields) { m_primaryKey = fields; }
    std::vector<Condition> filterConditions() const;
    // The fields of the file's columns for a dataset that declared none; a declared stored field
    // the file lacks fails with ErrFieldMissing.
    void takeFieldsOf(const TableDef &schema);
    void appendFilterSql(KeysetSpec &kset) const;

    std::shared_ptr<FileConnection> m_conn;

private:
    friend class Table;
    friend class Query;
    friend class Field;
    friend class Database;
    struct KeyEntry {
        qint64 rowId;
        quint32 offset;
        quint32 length;
    };
    bool readRecord(qint64 rowId);   // loads the stored fields, then lookups and calc fields
    // The first use of a dataset opened but not read yet: the key set and the first row.
    void readIfUnread() const
    {
        if (m_unread) const_cast<Dataset *>(this)->readFirstTime();
    }
    void readFirstTime();
    void forgetRows();               // no key set, no current row, the buffer empty
    void readAgainLater();           // the rows forgotten, read again at the next use
    bool recordFilterOn() const { return m_filtered && onFilterRecord && !m_restricted; }
    void prepareKeyset();            // the key set's condition, order and statement, checked
    void readKeys();                 // the key set by the prepared statement
    void placeAt(int index);         // the row at the index into the buffer, without notices
    void clearBuffer();
    void writeRecord();              // the insert or update of post
    bool rowVisible(qint64 rowId);   // does the row pass the key set's condition and range
    QByteArray keyOfBuffer() const;
    int findEntry(qint64 rowId) const;
    void removeEntry(int index);
    void placeEntry(qint64 rowId, const QByteArray &key);
    QByteArray entryKey(const KeyEntry &e) const;
    void restoreBuffer();
    void applyMasterValues();
    QString selectColumnsSql() const;
    void rereadCurrent(qint64 rowId);

    QString m_objectName;
    QString m_quotedTable;           // the table's quoted name while open
    QString m_readSql;               // the statement that reads one record, while open
    Database *m_database = nullptr;
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, Field *> m_fieldIndex;
    std::vector<Field *> m_storedFields;
    bool m_declaredFields = false;
    DatasetState m_state = DatasetState::Inactive;
    bool m_bof = true, m_eof = true;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_inCalc = false;
    bool m_deferDerived = false;     // a batch append fills a row: a changed value marks the derived fields stale
    bool m_derivedStale = false;     // the lookups and calculated fields wait for a recomputation
    bool m_unread = false;           // open, the key set and the current row not read yet
    bool m_restricted = false;       // the rows are those of m_restriction alone
    QString m_restriction;
    QVariantList m_restrictionBinds;
    QString m_keysSql;               // the statement that reads the key set, while open

    std::vector<KeyEntry> m_keys;    // the visible rows in order
    std::vector<char> m_keyArena;
    std::vector<SortSpec> m_order;
    QStringList m_primaryKey;
    KeysetSpec m_spec;
    int m_current = -1;              // index into m_keys
    qint64 m_currentRowId = 0;
    std::vector<QVariant> m_saved;   // values before edit (for cancel)
    int m_savedCurrent = -1;
    qint64 m_savedRowId = 0;

    QString m_filterText;
    bool m_filtered = false;
    int m_disableCount = 0;
    bool m_pendingNotify = false;

    Dataset *m_master = nullptr;
    QStringList m_masterFields, m_detailFields;
    int m_masterConnection = 0;

    // Lookup cache of this dataset when it serves as a lookup source; its generation changes
    // whenever it is emptied (the lookup plans of the datasets it serves keep their last answer
    // while it stays the same).
    QHash<QString, QVariant> m_lookupCache;
    quint64 m_lookupGeneration = 0;
    // The lookup fields of this dataset with their key fields, made at the first recomputation,
    // each with its last keys and answer.
    struct LookupPlan {
        Field *field = nullptr;
        std::vector<Field *> keys;
        QStringList sourceKeys;
        bool known = false;
        Dataset *source = nullptr;
        quint64 generation = 0;
        QVariantList values;
        QVariant result;
    };
    std::vector<LookupPlan> m_lookupPlans;
    bool m_lookupPlansReady = false;
};

} // namespace db
