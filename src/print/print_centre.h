#pragma once

// What the print centre does to the data besides preparing reports: counting the print run,
// the split before printing, the list of unpaid payments, the fax code and the choice of the
// printer when a company is opened.

#include "print_settings.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace data {
class TDM1;
}

namespace print {

// VyberTisk: counts the print run and writes "Tisk " + the number into status panel 1.
int VyberTisk(data::TDM1 &dm);

// The split before printing: Mtt posted when edited, Mbz in the order of its index Na and
// filtered to the print run (D3 = Mtt.Dz, Pc = Mtt.Pc), the run counted; the record counter
// suspended until endSplit, which removes the filter and clears panel 1.
void beginSplit(data::TDM1 &dm);
void endSplit(data::TDM1 &dm);
// The filter of the split window leaves at least one payment.
bool splitHasRows(data::TDM1 &dm);

// The unpaid payments: the run query MbzQr over every payment with a handover date, in the
// order of the dates, opened.
void openUnpaidList(data::TDM1 &dm);
void closeUnpaidList(data::TDM1 &dm);
// The chosen unpaid payment becomes the print run: Mtt.Dz its D3, Mtt.Pc its Pc, and the
// run's bank name, branch and account from Mbzp (cleared when there is no such account).
// Mtt is left in edit.
void takeUnpaidPayment(data::TDM1 &dm);
// Moves the unpaid list to the first payment of that handover date; false when there is none.
bool findUnpaidDate(data::TDM1 &dm, const QDate &date);
// "Datum 05.03.2004 není zapsán v neuhrazených platbách."
QString unpaidDateMissing(const QDate &date);

// Leaving "Kód:" with a fax code filled in while "Zapínat a vypínat obrázek" is ticked puts
// Mtt into edit and switches the picture on.
void faxCodeLeft(data::TDM1 &dm, bool faxAutoPicture);

// The printer the company prints on when it is opened: the stored one while the default
// printer is not asked for and it is still installed, otherwise the system's default (empty).
QString printerAtOpening(const PrintSettings &settings, const QStringList &installed);
// The printer a setup dialog reported ("name" or "name on port"), as one of the installed
// printers; empty when it is none of them.
QString printerFromSetup(const QString &reported, const QStringList &installed);

} // namespace print
