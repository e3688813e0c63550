#pragma once

#include "dataset.h"

namespace db {

// A table object: a dataset over one table file in its database's folder, with indexes,
// key searches, ranges, exclusive opening, emptying, batch append and index regeneration.
class Table : public Dataset {
public:
    explicit Table(const QString &objectName);
    ~Table() override;

    // The table: a name in the database folder ("Mbz" for Mbz.DB) or a full path of a .DB file.
    void setTableName(const QString &name);
    const QString &tableName() const { return m_tableName; }
    // The layout this object knows (fields, keys, indexes); declares the fields when none are.
    void setDefinition(const TableDef &def);
    const TableDef &definition() const { return m_def; }

    QString filePath() const override;
    QString sqlTableName() const override;

    void setExclusive(bool on) { m_exclusive = on; }
    bool exclusive() const { return m_exclusive; }

    // Index by name ("" = primary) or by a field list ("Spl", "Cislo;Nazev").
    void setIndexName(const QString &name);
    const QString &indexName() const { return m_indexName; }
    void setIndexFieldNames(const QString &fields);
    QStringList indexFields() const;

    bool findKey(const QVariantList &values);
    void findNearest(const QVariantList &values);
    void setRange(const QVariantList &low, const QVariantList &high);
    void cancelRange();
    bool hasRange() const { return m_rangeOn; }

    void emptyTable();
    // Appends every row of the source (in its order) to this table, fields matched by name,
    // new automatic numbers; no events run. Returns the number of rows appended.
    int batchAppend(Dataset &source);
    // Appends count new rows as append, filling and post would, row by row through the table's
    // rules (beforeInsert, the new-record rule, the values fill(row) sets, the save rule and the
    // post-error handler), but writes them with one reused statement and places them in the key
    // set together at the end; afterPost and the notices run once for the whole batch (afterInsert
    // for every row). The table ends on the last row; a table not read yet stays unread (its first
    // read finds the new rows among the others; a rule reading it during the batch leaves the row
    // being filled as it is). A row that fails stops the batch with its
    // error, the rows before it written (the caller's transaction undoes them). Returns the number
    // of rows written.
    int appendRows(int count, const std::function<void(int row)> &fill);
    // Whether a new row is written only through the table's own rules: no one else listens to
    // its new rows or their saving and no field checks its values. Work that writes many rows by
    // statements doing what the rules do takes this way only then.
    bool newRowsFollowOnlyTheRules() const;
    // Drops and rebuilds the table's indexes and their descriptor files. Needs exclusive use
    // of the folder. Returns 0, or ErrNotExclusive when another program has the folder open.
    int rebuildIndexes();

    bool exists() const;

protected:
    KeysetSpec keysetSpec() override;
    void openFile() override;
    void closeFile() override;

private:
    void applyIndex();
    QString m_tableName;
    TableDef m_def;
    bool m_hasDef = false;
    bool m_exclusive = false;
    bool m_holdsFolder = false;
    QString m_indexName;
    QString m_indexFieldNames;
    bool m_rangeOn = false;
    QVariantList m_rangeLow, m_rangeHigh;
};

} // namespace db
