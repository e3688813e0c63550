#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {
class Dataset;
class Field;
class ReadTransaction;
}

namespace report {

// The rows a report prints: a count, a current row, and field values and display texts of it.
class ReportData {
public:
    virtual ~ReportData() = default;
    virtual int rowCount() const = 0;
    // Makes row (0-based) the current one.
    virtual void moveTo(int row) = 0;
    // The value and the display text of a field of the current row; empty without a row.
    virtual QVariant value(const QString &field) const = 0;
    virtual QString text(const QString &field) const = 0;
    // A field read row after row (a column of a list) is looked up once: fieldKey gives a
    // number that valueAt and textAt read the current row's field by.
    virtual int fieldKey(const QString &field);
    virtual QVariant valueAt(int key) const { return value(m_keyNames[size_t(key)]); }
    virtual QString textAt(int key) const { return text(m_keyNames[size_t(key)]); }

private:
    std::vector<QString> m_keyNames;
};

// Report rows read from a dataset in its order. Field names may name another dataset
// ("Mtt.Ds"): its current row is printed, whatever row the report is on. While it lives, the
// rows are read in one read transaction of their file (one state of it, checked once).
class DatasetReportData : public ReportData {
public:
    explicit DatasetReportData(db::Dataset *rows);
    ~DatasetReportData() override;
    // Makes fields "name.Field" read the given dataset.
    void addDataset(const QString &name, db::Dataset *dataset);

    int rowCount() const override;
    void moveTo(int row) override;
    QVariant value(const QString &field) const override;
    QString text(const QString &field) const override;
    int fieldKey(const QString &field) override;
    QVariant valueAt(int key) const override;
    QString textAt(int key) const override;

private:
    struct Ref {
        db::Dataset *dataset = nullptr;
        QString name;               // the field's name in it
        db::Field *field = nullptr; // found on the first read of a row
    };
    // The place of a name's Ref, made on its first use.
    int refOf(const QString &field) const;
    // The field a Ref reads; null without a row to read.
    db::Field *resolve(int ref) const;

    db::Dataset *m_rows;
    QHash<QString, db::Dataset *> m_others;
    mutable QHash<QString, int> m_refIndex;
    mutable std::vector<Ref> m_refs;
    std::unique_ptr<db::ReadTransaction> m_read;
};

} // namespace report
