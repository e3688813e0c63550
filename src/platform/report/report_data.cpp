#include "report_data.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"

namespace report {

DatasetReportData::DatasetReportData(db::Dataset *rows) : m_rows(rows)
{
    if (m_rows && m_rows->active()) m_read = std::make_unique<db::ReadTransaction>(m_rows->sharedConnection());
}

DatasetReportData::~DatasetReportData() = default;

int ReportData::fieldKey(const QString &field)
{
    m_keyNames.push_back(field);
    return int(m_keyNames.size()) - 1;
}

void DatasetReportData::addDataset(const QString &name, db::Dataset *dataset)
{
    m_others.insert(name, dataset);
    m_refIndex.clear();
    m_refs.clear();
}

int DatasetReportData::rowCount() const
{
    return m_rows && m_rows->active() ? m_rows->recordCount() : 0;
}

void DatasetReportData::moveTo(int row)
{
    if (!m_rows || !m_rows->active()) return;
    if (m_rows->recNo() != row + 1) m_rows->setRecNo(row + 1);
}

int DatasetReportData::refOf(const QString &field) const
{
    auto it = m_refIndex.constFind(field);
    if (it != m_refIndex.constEnd()) return it.value();
    Ref r{m_rows, field, nullptr};
    const int dot = field.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        if (db::Dataset *other = m_others.value(field.left(dot))) r = {other, field.mid(dot + 1), nullptr};
    }
    m_refs.push_back(r);
    m_refIndex.insert(field, int(m_refs.size()) - 1);
    return int(m_refs.size()) - 1;
}

db::Field *DatasetReportData::resolve(int ref) const
{
    Ref &r = m_refs[size_t(ref)];
    if (!r.dataset || !r.dataset->active() || r.dataset->isEmpty()) return nullptr;
    if (!r.field) r.field = &r.dataset->fieldByName(r.name); // throws for a field the dataset does not have
    return r.field;
}

QVariant DatasetReportData::value(const QString &field) const
{
    const db::Field *f = resolve(refOf(field));
    return f ? f->value() : QVariant();
}

QString DatasetReportData::text(const QString &field) const
{
    const db::Field *f = resolve(refOf(field));
    return f ? f->displayText() : QString();
}

int DatasetReportData::fieldKey(const QString &field) { return refOf(field); }

QVariant DatasetReportData::valueAt(int key) const
{
    const db::Field *f = resolve(key);
    return f ? f->value() : QVariant();
}

QString DatasetReportData::textAt(int key) const
{
    const db::Field *f = resolve(key);
    return f ? f->displayText() : QString();
}

} // namespace report
