#pragma once

// Invoices received as files: an ISDOC (the Czech electronic invoice, XML), an ISDOCX (a ZIP
// holding the ISDOC and its attachments), a PDF carrying the ISDOC as an embedded file, or a
// PDF or picture with a QR Platba (with QR Faktura in X-INV). Each is read into the supplier,
// the invoice and its payment lines, or refused with a Czech message naming the reason: not an
// invoice to pay, another currency, a foreign account only, no payment line, not a valid file.

#include "orders/qr_payment.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace obligations {

// The supplier as the invoice names it.
struct InvoiceSupplier {
    QString name;
    QString ico;       // company number (IČO)
    QString dic;       // tax number (DIČ)
    QString street;    // street and building number
    QString city;
    QString postcode;  // as written ("41501", "415 01")
};

// Where an invoice came from.
enum class InvoiceSource { Isdoc, Isdocx, PdfIsdoc, QrCode };

struct Invoice {
    InvoiceSource source = InvoiceSource::Isdoc;
    QString version;                // ISDOC version ("6.0.2"); empty for a QR code
    InvoiceSupplier supplier;
    QString number;                 // the invoice number (ISDOC ID, QR Faktura ID)
    QDate issueDate;
    QDate taxDate;
    std::optional<double> payable;  // the amount to pay of the whole invoice
    QString currency = QStringLiteral("CZK");
    QString note;
    // One per payment (an invoice paid in instalments has several), each checked as a QR
    // Platba is: a Czech account, CZK, symbols of digits. recipient is the supplier's name,
    // message is left empty.
    std::vector<orders::QrPayment> lines;
    QStringList notes;              // what the user should hear (a bank code not in the list, ...)

    // "Faktura 2026001 od Alfa s.r.o. (IČO 12345678)".
    QString title() const;
};

struct InvoiceReading {
    std::optional<Invoice> invoice;
    QString error;   // why it is refused, naming the file or the invoice
    bool ok() const { return invoice.has_value(); }
};

// The ISDOC namespaces read: 6.x and the older 5.x.
extern const QString kIsdocNamespace6;
extern const QString kIsdocNamespace5;

// Reads an ISDOC document (its bytes); where names the file in the messages.
InvoiceReading readIsdoc(const QByteArray &xml, const QString &where, InvoiceSource source = InvoiceSource::Isdoc);
// Reads a file of any of the kinds above, told by its content, not by its name. A PDF or a
// picture without ISDOC gives its single QR Platba (several codes are refused, naming the
// qr command's choice).
InvoiceReading readInvoiceFile(const QString &path);
// Whether a file holds ISDOC data (an ISDOC, an ISDOCX, or a PDF with an embedded ISDOC).
bool holdsIsdoc(const QString &path);
// An invoice of one QR Platba (supplier from RN and X-INV, number from X-INV or the VS).
Invoice invoiceOfQr(const orders::QrPayment &payment);

} // namespace obligations
