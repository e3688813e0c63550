#include "data_set_check.h"

#include "banking_checks.h"
#include "data_module.h"

#include <functional>

namespace data {

namespace {

using Check = QString (*)(const QString &);

struct FieldCheck {
    const char *field;
    Check check;
};

// Walks a table and checks the fields; the row is named by its key field.
void checkTable(db::Table &table, const char *keyField, std::initializer_list<FieldCheck> checks,
                std::vector<CheckFinding> &findings)
{
    const bool wasOpen = table.active();
    if (!wasOpen) table.open();
    for (table.first(); !table.eof(); table.next()) {
        for (const FieldCheck &c : checks) {
            const QString value = table.fieldByName(QString::fromLatin1(c.field)).asString().trimmed();
            const QString text = c.check(value);
            if (!text.isEmpty())
                findings.push_back({table.objectName(), table.fieldByName(QString::fromLatin1(keyField)).asString(),
                                    QString::fromLatin1(c.field), value, text});
        }
    }
    if (wasOpen) table.first();
    else table.close();
}

} // namespace

QString CheckFinding::line() const
{
    return QStringList{table, row, field, value, text}.join(QLatin1Char('\t'));
}

std::vector<CheckFinding> checkQueue(TDM1 &dm)
{
    std::vector<CheckFinding> f;
    checkTable(dm.Mban, "ID",
               {{"Cu1", checkAccountNumber}, {"Kodi", checkBankCode}, {"Cu2", checkAccountNumber}, {"Kod", checkBankCode},
                {"Vs", checkVariableSymbol}, {"Ks", checkConstantSymbol}, {"Ss", checkSpecificSymbol}},
               f);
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
