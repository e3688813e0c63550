#include "paradox_writer.h"

#include "data/table_layouts.h"
#include "platform/codepage/codepage.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// pxlib declares its functions without C linkage of its own.
extern "C" {
#include <paradox.h>
}

#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

namespace testsupport {

namespace {

void quiet(pxdoc_t *, int, const char *msg, void *data)
{
    if (data) *static_cast<std::string *>(data) = msg;
}

} // namespace

std::vector<PxColumn> paradoxColumns(const db::TableDef &def, const QStringList &without, const std::vector<PxColumn> &extra)
{
    std::vector<PxColumn> cols;
    for (const db::FieldDef &f : def.fields) {
        if (!f.isStored() || without.contains(f.name)) continue;
        PxColumn c;
        c.name = f.name;
        switch (f.type) {
        case db::FieldType::Text: c.type = pxfAlpha; c.length = f.effectiveSize(); break;
        case db::FieldType::Small: c.type = pxfShort; c.length = 2; break;
        case db::FieldType::Integer: c.type = pxfLong; c.length = 4; break;
        case db::FieldType::AutoInc: c.type = pxfAutoInc; c.length = 4; break;
        case db::FieldType::Float: c.type = pxfNumber; c.length = 8; break;
        case db::FieldType::Date: c.type = pxfDate; c.length = 4; break;
        case db::FieldType::Boolean: c.type = pxfLogical; c.length = 1; break;
        case db::FieldType::Memo: c.type = pxfMemoBLOb; c.length = 20; break;
        }
        cols.push_back(c);
    }
    for (const PxColumn &c : extra) cols.push_back(c);
    return cols;
}

void writeParadoxTable(const QString &path, const std::vector<PxColumn> &columns, int rowCount,
                       const std::function<void(int, std::vector<QVariant> &)> &fill, const PxOptions &options)
{
    std::string error;
    pxdoc_t *px = PX_new3(quiet, nullptr, nullptr, nullptr, &error);
    // pxlib takes the field array and its names over and frees them with its own allocator.
    auto *fields = static_cast<pxfield_t *>(px->malloc(px, columns.size() * sizeof(pxfield_t), "fields"));
    int recordSize = 0;
    bool memo = false;
    for (size_t i = 0; i < columns.size(); ++i) {
        const QByteArray name = columns[i].name.toLatin1();
        fields[i].px_fname = static_cast<char *>(px->malloc(px, size_t(name.size()) + 1, "name"));
        std::memcpy(fields[i].px_fname, name.constData(), size_t(name.size()) + 1);
        fields[i].px_ftype = char(columns[i].type);
        fields[i].px_flen = columns[i].length;
        fields[i].px_fdc = 0;
        recordSize += columns[i].length;
        if (columns[i].type == pxfMemoBLOb) memo = true;
    }
    QFile::remove(path);
    if (PX_create_file(px, fields, int(columns.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(px);
        throw std::runtime_error("PX_create_file: " + error);
    }
    PX_set_value(px, "codepage", float(options.codePage));
    PX_set_tablename(px, QFileInfo(path).completeBaseName().toLatin1().constData());
    if (!options.password.isEmpty()) PX_set_parameter(px, "password", options.password.toLatin1().constData());
    if (memo) {
        const QString mb = QDir(QFileInfo(path).path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".MB"));
        QFile::remove(mb);
        if (PX_set_blob_file(px, QFile::encodeName(mb).constData()) < 0) throw std::runtime_error("PX_set_blob_file: " + error);
    }
    const codepage::CodePage page = options.codePage == 852 ? codepage::CodePage::Dos852 : codepage::CodePage::Windows1250;
    std::vector<char> record(static_cast<size_t>(recordSize), 0);
    std::vector<QVariant> values(columns.size());
    for (int r = 0; r < rowCount; ++r) {
        std::fill(values.begin(), values.end(), QVariant());
        fill(r, values);
        std::fill(record.begin(), record.end(), 0);
        int offset = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
            const PxColumn &c = columns[i];
            char *at = record.data() + offset;
            offset += c.length;
            const QVariant &v = values[i];
            if (!v.isValid() || v.isNull()) continue;
            switch (c.type) {
            case pxfAlpha: {
                QByteArray bytes = codepage::fromUnicode(page, v.toString());
                PX_put_data_alpha(px, at, c.length, bytes.data());
                break;
            }
            case pxfMemoBLOb: {
                QByteArray bytes = codepage::fromUnicode(page, v.toString());
                PX_put_data_blob(px, at, c.length, bytes.data(), int(bytes.size()));
                break;
            }
            case pxfShort: PX_put_data_short(px, at, c.length, short(v.toInt())); break;
            case pxfLong:
            case pxfAutoInc: PX_put_data_long(px, at, c.length, int(v.toLongLong())); break;
            case pxfNumber:
            case pxfCurrency: PX_put_data_double(px, at, c.length, v.toDouble()); break;
            case pxfDate: {
                const QDate d = v.toDate();
                PX_put_data_long(px, at, c.length, int(PX_GregorianToSdn(d.year(), d.month(), d.day()) - 1721425));
                break;
            }
            case pxfLogical: PX_put_data_byte(px, at, c.length, v.toBool() ? 1 : 0); break;
            default: break;
            }
        }
        if (PX_put_record(px, record.data()) < 0) throw std::runtime_error("PX_put_record: " + error);
    }
    PX_close(px);
    PX_delete(px);
}

void writeParadoxTable(const QString &path, const std::vector<PxColumn> &columns, const std::vector<QVariantMap> &rows,
                       const PxOptions &options)
{
    writeParadoxTable(
        path, columns, int(rows.size()),
        [&](int r, std::vector<QVariant> &values) {
            for (size_t i = 0; i < columns.size(); ++i) values[i] = rows[size_t(r)].value(columns[i].name);
        },
        options);
}

void writeParadoxCompany(const QString &folder, const std::map<QString, std::vector<QVariantMap>> &rows, const PxOptions &options)
{
    QDir().mkpath(folder);
    for (const db::TableDef *t : data::companyTables()) {
        std::vector<QVariantMap> r;
        const auto it = rows.find(t->name);
        if (it != rows.end()) r = it->second;
        else if (t->name == QLatin1String("Mtt") || t->name == QLatin1String("Modf") || t->name == QLatin1String("Pmt"))
            r.push_back({});
        writeParadoxTable(QDir(folder).filePath(t->name + QStringLiteral(".DB")), paradoxColumns(*t), r, options);
    }
}

void writeParadoxRegistry(const QString &root, const std::vector<PxCompanyEntry> &entries)
{
    QDir().mkpath(root);
    std::vector<QVariantMap> data, uziv;
    for (const PxCompanyEntry &e : entries) {
        data.push_back({{QStringLiteral("Cislo"), e.cislo}, {QStringLiteral("Pozice"), e.pozice},
                        {QStringLiteral("Nazev"), e.nazev}, {QStringLiteral("Adresar"), e.adresar}});
        if (!e.heslo.isEmpty()) uziv.push_back({{QStringLiteral("Cislo"), e.cislo}, {QStringLiteral("Heslo"), e.heslo}});
    }
    writeParadoxTable(QDir(root).filePath(QStringLiteral("Data.DB")), paradoxColumns(data::layoutData()), data);
    writeParadoxTable(QDir(root).filePath(QStringLiteral("Uziv.DB")), paradoxColumns(data::layoutUziv()), uziv);
}

} // namespace testsupport
