#pragma once

// An invoice read from a file written into the book of obligations: the supplier found in the
// address book (by IČO, else by account, else by name) or created from the invoice, one new
// obligation per payment line filled as a QR Platba fills it, and the invoice file kept in the
// data set beside the obligation it became.

#include "invoice_reading.h"
#include "orders/qr_entry.h"

namespace data {
class TDM1;
}

namespace obligations {

enum class SupplierMatch { ByIco, ByAccount, ByName, None };

// Moves Maz onto the invoice's supplier: by IČO, else by the account of its first payment
// line, else by the exact name. None leaves Maz on its first row.
SupplierMatch findInvoiceSupplier(data::TDM1 &dm, const Invoice &invoice);

// A new supplier of the address book from the invoice (name, IČO, DIČ, street, place, postcode
// "415 01", the bank and account of the first payment line), posted through the rules of Maz;
// Maz stays on it. Returns the Czech message why it could not be stored (empty: stored).
QString createInvoiceSupplier(data::TDM1 &dm, const Invoice &invoice);

// Fills the new obligation of Mkd from one payment line (Maz standing on the supplier when
// supplierOnMaz): the fill of a QR Platba, then Poz with the invoice number (where the
// variable symbol differs from it), the instalment ("splátka 2/3") and the invoice's note.
// Nothing is posted.
orders::QrFilled fillObligationFromInvoice(data::TDM1 &dm, const Invoice &invoice, size_t line, bool supplierOnMaz);

// The invoice files kept with the obligations: the folder "Doklady" of the data set, one file
// per obligation named after its number with the source's extension ("Doklady/124.pdf").
QString documentsFolder(const QString &dataSetFolder);
// The kept file of obligation pcc; empty when there is none.
QString obligationDocument(const QString &dataSetFolder, qint64 pcc);
// Copies the source file as the document of obligation pcc (written beside and renamed, an
// earlier document of that number replaced). Returns the Czech message of a failure.
QString storeObligationDocument(const QString &dataSetFolder, qint64 pcc, const QString &sourcePath);
// Removes the kept file of obligation pcc, if any (a number given again to another obligation).
void forgetObligationDocument(const QString &dataSetFolder, qint64 pcc);
// Removes the kept files of obligations no longer in the book (after a purge), so that a
// number given again never shows an old invoice. Mkd keeps its current row. Returns how many.
int pruneObligationDocuments(data::TDM1 &dm);

} // namespace obligations
