#pragma once

// The banking checks shown beside the payment details of a window (account number, bank code,
// the three symbols); any of them may be missing (nullptr).

#include <QString>

class QLineEdit;

namespace ui {
class TDBEditz;
}

namespace orders {

void warnOnBankingDetails(QLineEdit *account, QLineEdit *bankCode, QLineEdit *variableSymbol = nullptr,
                          QLineEdit *constantSymbol = nullptr, QLineEdit *specificSymbol = nullptr);

// A Czech IBAN typed into the account field (blanks allowed) is stored as "prefix-number" with
// its bank code in the code field; a foreign IBAN or one with wrong check digits is refused with
// the reason. warnOnBankingDetails does this for bound edits.
void ibanIntoAccount(ui::TDBEditz *account, ui::TDBEditz *bankCode);

// A date field warns when its date is a public holiday (the banks do not work that day); the
// date is kept as typed.
void warnOnHoliday(QLineEdit *date);
QString holidayWarning(const QString &dateText);

// The bank's name follows the bank code: leaving the code field with a known code fills an empty
// name field from the list of bank codes (a name already typed is kept).
void nameFollowsCode(ui::TDBEditz *bankCode, ui::TDBEditz *bankName);

} // namespace orders
