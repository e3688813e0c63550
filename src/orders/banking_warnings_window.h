#pragma once

// The banking checks shown beside the payment details of a window (account number, bank code,
// the three symbols); any of them may be missing (nullptr).

class QLineEdit;

namespace orders {

void warnOnBankingDetails(QLineEdit *account, QLineEdit *bankCode, QLineEdit *variableSymbol = nullptr,
                          QLineEdit *constantSymbol = nullptr, QLineEdit *specificSymbol = nullptr);

} // namespace orders
