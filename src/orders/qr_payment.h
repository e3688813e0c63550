#pragma once

// The QR Platba code printed on Czech invoices: a short payment descriptor such as
// "SPD*1.0*ACC:CZ6508000000192000145399*AM:1250.50*CC:CZK*X-VS:2024001*DT:20261231".
// Read into the details of a domestic payment; anything a Czech payment order cannot carry
// (a foreign account, another currency) is refused with a Czech message saying why.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace orders {

// The details of one QR Platba.
struct QrPayment {
    QString iban;            // ACC without blanks, upper case, without the BIC
    QString bic;             // the "+BIC" part of ACC, if any
    QStringList otherIbans;  // ALT-ACC, for information only
    QString account;         // "prefix-number" (or "number") read from the IBAN
    QString bankCode;        // four digits read from the IBAN
    std::optional<double> amount; // AM; none when the code leaves the amount to the payer
    QString amountText;      // AM as written in the code
    QString currency;        // CC, "CZK" when absent
    QDate dueDate;           // DT; invalid when absent
    QString message;         // MSG
    QString recipient;       // RN
    QString variableSymbol;  // X-VS
    QString specificSymbol;  // X-SS
    QString constantSymbol;  // X-KS
    QStringList warnings;    // what the checks of a typed account would warn of (a bank code not in the list)
    // QR Faktura carried in X-INV ("SID*1.0*ID:…*DD:…*INI:…*VII:…"): the invoice behind the payment.
    QString invoiceId;       // ID, the invoice number
    QDate issueDate;         // DD
    QDate taxDate;           // DUZP
    QString supplierIco;     // INI, the issuer's company number (IČO)
    QString supplierDic;     // VII, the issuer's tax number (DIČ)

    // One line for lists and the console: "1 250,50 Kč na 19-2000145399/0800, VS 2024001, splatnost 31.12.2026".
    QString summary() const;
};

// The result of reading a descriptor: the payment, or the Czech message why it is refused.
struct QrReading {
    std::optional<QrPayment> payment;
    QString error;
    bool ok() const { return payment.has_value(); }
};

// Reads a descriptor (blanks and line breaks around it are ignored).
QrReading parseQrPayment(const QString &text);
// Whether a text looks like a descriptor at all (starts with "SPD*"): a paste of anything
// else is left to the edit that has the focus.
bool looksLikeQrPayment(const QString &text);

// The QR Faktura fields of an X-INV value ("SID*1.0*ID:…*…", its asterisks escaped or not) put
// into the payment; a value that is not QR Faktura changes nothing.
void readQrInvoice(const QString &xinv, QrPayment &payment);

// Writes a descriptor (values with "*" escaped as %2A); with crc the CRC32 of its canonical
// form is added. Used to offer a payment back as a code and by the tests.
QString qrPaymentText(const QrPayment &payment, bool crc);

// The same account written in different ways ("000019-0002000145399", "19-2000145399")
// compared without the leading zeros of prefix and number.
QString normalisedAccount(const QString &account);

} // namespace orders
