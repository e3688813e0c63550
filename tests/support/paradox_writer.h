#pragma once

#include "platform/db/field_def.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <map>
#include <vector>

// Writes tables in the Paradox file form with pxlib's own writer, for fixtures of the tests
// and benchmarks. Text is written in Windows-1250 (the header says code page 1250).
namespace testsupport {

struct PxColumn {
    QString name;
    int type = 0;     // pxlib's field type (pxfAlpha, pxfShort, ...)
    int length = 0;   // bytes in the record (a memo: its leader + 10)
};

// The columns of a layout as the old engine keeps them: text(n) alpha n, small short, integer
// long, float number, date, boolean logical, memo with a 10-byte leader, autoinc.
// Fields named in without are left out (an older layout); extra columns are added at the end.
std::vector<PxColumn> paradoxColumns(const db::TableDef &def, const QStringList &without = {},
                                     const std::vector<PxColumn> &extra = {});

struct PxOptions {
    QString password;        // encrypts the table
    int codePage = 1250;
};

// Writes a table (and its .MB when it has memo columns): rows by field name; a missing or
// invalid value is empty. Throws std::runtime_error when pxlib refuses.
void writeParadoxTable(const QString &path, const std::vector<PxColumn> &columns, const std::vector<QVariantMap> &rows,
                       const PxOptions &options = {});
// The same with rows made on the fly: fill(row, values) sets values[i] for column i.
void writeParadoxTable(const QString &path, const std::vector<PxColumn> &columns, int rowCount,
                       const std::function<void(int row, std::vector<QVariant> &values)> &fill, const PxOptions &options = {});

// A company folder of the fourteen tables in the current layouts, each with the given rows
// (tables not named get no rows; Mtt, Modf and Pmt one row of the given values or an empty one).
void writeParadoxCompany(const QString &folder, const std::map<QString, std::vector<QVariantMap>> &rows,
                         const PxOptions &options = {});
// A data root: Data.DB (Cislo, Pozice, Nazev, Adresar) and Uziv.DB (Cislo, Heslo).
struct PxCompanyEntry {
    int cislo;
    int pozice;
    QString nazev;
    QString adresar;
    QString heslo;
};
void writeParadoxRegistry(const QString &root, const std::vector<PxCompanyEntry> &entries);

} // namespace testsupport
