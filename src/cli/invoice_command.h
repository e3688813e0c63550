#pragma once

#include <QStringList>
#include <QTextStream>

namespace cli {

class Console;

// "invoice": an invoice file (ISDOC, ISDOCX, a PDF with an embedded ISDOC, or a PDF or picture
// with a QR Platba) entered as new obligations, one per payment line, as the entry of new
// obligations enters them:
//   Orvidan invoice --data-root DIR --dataset FOLDER --file FILE [--dry-run] [--password TEXT]
// Prints the supplier with its IČO, the invoice number and each payment line, then each stored
// obligation field by field. A supplier not in the address book is created (and said so). The
// invoice file is kept in the data set with each obligation. --dry-run prints the same and
// stores nothing. A refused invoice (not one to pay, another currency, a foreign account only,
// no payment line, not a valid file) exits 1 with the reason and stores nothing; all lines are
// stored together or none.
int runInvoiceCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int invoiceCommand(const QStringList &args, Console &console);

} // namespace cli
