#include "data_set_check.h"

#include "banking_checks.h"
#include "data_module.h"

#include "platform/db/formats.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace data {

namespace {

using Check = QString (*)(const QString &);

struct FieldCheck {
    const char *field;
    Check check;
};

// A stored value's finding: the check's on the value itself, else blanks around it.
QString checkStored(Check check, const QString &stored)
{
    const QString value = stored.trimmed();
    const QString text = check(value);
    return text.isEmpty() && value.size() != stored.size() ? paddedValueText() : text;
}

// Walks a table and checks the fields; the row is named by its key field.
void checkTable(db::Table &table, const char *keyField, std::initializer_list<FieldCheck> checks,
                std::vector<CheckFinding> &findings)
{
    const bool wasOpen = table.active();
    if (!wasOpen) table.open();
    const db::Field &key = table.fieldByName(QString::fromLatin1(keyField));
    std::vector<const db::Field *> fields;
    for (const FieldCheck &c : checks) fields.push_back(&table.fieldByName(QString::fromLatin1(c.field)));
    std::vector<std::pair<int, CheckFinding>> found; // with the row's place in the table's order
    // Only the key and the checked fields are read.
    std::vector<db::Field *> read{&table.fieldByName(QString::fromLatin1(keyField))};
    for (const db::Field *f : fields) read.push_back(const_cast<db::Field *>(f));
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    table.forEachRecord(
        [&](int position) {
            for (size_t i = 0; i < fields.size(); ++i) {
                const QString stored = fields[i]->asString();
                const QString text = checkStored(checks.begin()[i].check, stored);
                if (!text.isEmpty())
                    found.push_back({position, {table.objectName(), key.asString(), QString::fromLatin1(checks.begin()[i].field), stored, text}});
            }
        },
        read);
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &f : found) findings.push_back(std::move(f.second));
    if (wasOpen) table.first();
    else table.close();
}

} // namespace

QString CheckFinding::line() const
{
    // Tabs and line breaks of a value would break the line into other columns: shown as "␣".
    QString shown = value;
    for (QChar &c : shown)
        if (c.category() == QChar::Other_Control) c = QChar(0x2423);
    QStringList columns{table, row, field, shown, text};
    if (blocking) columns << blockingMark();
    return columns.join(QLatin1Char('\t'));
}

QString blockingMark() { return QStringLiteral("nelze zapsat"); }

QString paddedValueText()
{
    return QStringLiteral("Hodnota má na začátku nebo na konci mezeru, tabulátor nebo jiný neviditelný znak.");
}

namespace {

bool isBlank(const QString &value) { return value.trimmed().isEmpty(); }

} // namespace

void checkQueueRow(const QueueCheckRow &row, std::vector<CheckFinding> &findings)
{
    auto add = [&](const char *field, const QString &value, const QString &text, bool blocking = false) {
        findings.push_back({QStringLiteral("Mban"), row.id, QString::fromLatin1(field), value, text, blocking});
    };
    // What a bank file must have: without it the bank reads the line otherwise than meant.
    if (isBlank(row.cu1)) add("Cu1", row.cu1, QStringLiteral("Chybí číslo účtu příkazce."));
    if (isBlank(row.kodi)) add("Kodi", row.kodi, QStringLiteral("Chybí kód banky účtu příkazce."));
    if (isBlank(row.cu2)) add("Cu2", row.cu2, QStringLiteral("Chybí číslo účtu protiúčtu."));
    if (isBlank(row.kod))
        add("Kod", row.kod,
            QStringLiteral("Chybí kód banky protiúčtu: banka by konstantní symbol přečetla jako kód banky."), true);
    const QString tp = row.tp.trimmed();
    if (tp != QLatin1String("1") && tp != QLatin1String("2"))
        add("Tp", row.tp, QStringLiteral("Druh příkazu musí být 1 (úhrada) nebo 2 (inkaso)."), true);
    if (row.hundredths <= 0) add("Ca", db::formatFloat(db::fromHundredths(row.hundredths), QStringLiteral("0.00")),
                                 QStringLiteral("Částka musí být větší než nula."));
    if (!row.ds.isValid()) add("Ds", QString(), QStringLiteral("Chybí datum splatnosti."));

    const std::pair<const char *, const QString *> values[] = {{"Cu1", &row.cu1}, {"Kodi", &row.kodi}, {"Cu2", &row.cu2},
                                                               {"Kod", &row.kod}, {"Vs", &row.vs},     {"Ks", &row.ks},
                                                               {"Ss", &row.ss}};
    const Check checks[] = {checkAccountNumber, checkBankCode,       checkAccountNumber, checkBankCode,
                            checkVariableSymbol, checkConstantSymbol, checkSpecificSymbol};
    for (size_t i = 0; i < std::size(values); ++i) {
        const QString &stored = *values[i].second;
        const QString text = checkStored(checks[i], stored);
        if (!text.isEmpty()) add(values[i].first, stored, text);
    }
}

std::vector<CheckFinding> checkQueue(TDM1 &dm)
{
    std::vector<CheckFinding> f;
    db::Table &queue = dm.Mban;
    const bool wasOpen = queue.active();
    if (!wasOpen) queue.open();
    std::vector<QueueCheckRow> rows(size_t(queue.recordCount()));
    queue.forEachRecord([&](int position) {
        rows[size_t(position)] = {dm.MbanID->asString(), dm.MbanCu1->asString(), dm.MbanKodi->asString(), dm.MbanCu2->asString(),
                                  dm.MbanKod->asString(),  dm.MbanVs->asString(), dm.MbanKs->asString(),   dm.MbanSs->asString(),
                                  dm.MbanTp->asString(),   db::toHundredths(dm.MbanCa->asFloat()), dm.MbanDs->asDate()};
    });
    for (const QueueCheckRow &row : rows)
        if (!row.id.isEmpty()) checkQueueRow(row, f); // a row deleted meanwhile was not read
    if (wasOpen) queue.first();
    else queue.close();
    return f;
}

std::vector<CheckFinding> checkDataSet(TDM1 &dm)
{
    std::vector<CheckFinding> f;
    checkTable(dm.Mbzp, "Pc", {{"Cu", checkAccountNumber}, {"Kb", checkBankCode}}, f);
    checkTable(dm.Mbz, "ID",
               {{"Cu", checkAccountNumber}, {"Kb", checkBankCode}, {"Vs", checkVariableSymbol}, {"Ks", checkConstantSymbol},
                {"Ss", checkSpecificSymbol}},
               f);
    const std::vector<CheckFinding> queue = checkQueue(dm);
    f.insert(f.end(), queue.begin(), queue.end());
    checkTable(dm.Maz, "Na",
               {{"Cu", checkAccountNumber}, {"Kb", checkBankCode}, {"Vs", checkVariableSymbol}, {"Ks", checkConstantSymbol},
                {"Ss", checkSpecificSymbol}},
               f);
    checkTable(dm.Mkd, "Pcc",
               {{"Cu", checkAccountNumber}, {"Kb", checkBankCode}, {"Ks", checkConstantSymbol}, {"Ss", checkSpecificSymbol}},
               f);
    return f;
}

} // namespace data
