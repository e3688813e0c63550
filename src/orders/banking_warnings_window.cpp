#include "banking_warnings_window.h"

#include "data/banking_checks.h"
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

} // namespace orders
