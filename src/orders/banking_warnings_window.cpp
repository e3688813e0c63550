#include "banking_warnings_window.h"

#include "data/banking_checks.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/field_warning.h"

#include <QLineEdit>

namespace orders {

void warnOnBankingDetails(QLineEdit *account, QLineEdit *bankCode, QLineEdit *variableSymbol, QLineEdit *constantSymbol,
                          QLineEdit *specificSymbol)
{
    if (account) ui::warnWhen(account, data::checkAccountNumber);
    if (bankCode) ui::warnWhen(bankCode, data::checkBankCode);
    if (variableSymbol) ui::warnWhen(variableSymbol, data::checkVariableSymbol);
    if (constantSymbol) ui::warnWhen(constantSymbol, data::checkConstantSymbol);
    if (specificSymbol) ui::warnWhen(specificSymbol, data::checkSpecificSymbol);
}

void nameFollowsCode(ui::TDBEditz *bankCode, ui::TDBEditz *bankName)
{
    QObject::connect(bankCode, &ui::TDBEditz::exited, bankName, [bankCode, bankName]() {
        db::Field *name = bankName->field();
        db::Field *code = bankCode->field();
        if (!name || !code || !name->isNull() || !bankName->text().trimmed().isEmpty()) return;
        const QString known = data::bankCodes().name(code->asString().trimmed());
        if (known.isEmpty() || !bankName->dataset() || !bankName->dataset()->isEditing()) return;
        try {
            name->setAsString(known);
        } catch (const db::DbError &) {
        }
    });
}

} // namespace orders
