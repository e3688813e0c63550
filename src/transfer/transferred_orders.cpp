#include "transferred_orders.h"

#include "data/data_module.h"
#include "data/program_state.h"

namespace transfer {

int transferredFormType(int printedNode, int payments)
{
    if (payments == 1 && printedNode >= 5 && printedNode <= 7) return printedNode - 4;
    if (payments > 1 && printedNode >= 1 && printedNode <= 3) return printedNode + 4;
    return printedNode;
}

void PrenosP1(data::TDM1 &dm, int printedNode, double total)
{
    db::Dataset &run = dm.MbzQr;
    const int payments = run.recordCount();
    run.first();
    if (!dm.Pmt.active()) dm.Pmt.open();
    if (dm.Pmt.isEmpty()) dm.Pmt.append();
    else dm.Pmt.edit();
    dm.PmtOdl->setValue(dm.ModfOdl->value());
    dm.PmtFa->setValue(dm.ModfFa->value());
    dm.PmtUh->setValue(dm.ModfUh->value());
    dm.PmtIk->setValue(dm.ModfIk->value());
    dm.PmtZa1->setValue(dm.MttZa1->value());
    dm.PmtDa->setAsDate(data::program().today());
    dm.PmtTc->setValue(dm.ModfTc->value());
    dm.Pmt.post();

    if (!dm.Pmdf.active()) dm.Pmdf.open();
    dm.Pmdf.append();
    dm.PmdfK->setValue(dm.ModfK->value());
    dm.PmdfJu->setValue(dm.ModfJu->value());
    dm.PmdfTd->setAsBoolean(false);
    dm.PmdfDd->setValue(dm.ModfDd->value());
    dm.PmdfBupp->setValue(dm.ModfBupp->value());
    dm.PmdfZpp->setValue(dm.ModfZpp->value());
    dm.PmdfIhn->setValue(dm.ModfIhn->value());
    dm.PmdfTc->setValue(dm.ModfTc->value());
    dm.PmdfVsd->setValue(dm.MttVsd->value());
    dm.PmdfTisk->setAsBoolean(false);
    dm.PmdfCu1->setValue(dm.MbzQrCui->value());
    dm.PmdfKodi->setValue(dm.MbzQrKbi->value());
    if (payments == 1) {
        dm.PmdfCu2->setValue(dm.MbzQrCu->value());
        dm.PmdfKod->setValue(dm.MbzQrKb->value());
        dm.PmdfVs->setValue(dm.MbzQrVs->value());
    }
    dm.PmdfTpr->setAsString(payments == 1 ? QStringLiteral("Jednoduchý") : QStringLiteral("Hromadný"));
    dm.PmdfTsf->setAsInteger(transferredFormType(printedNode, payments));
    dm.PmdfCa->setAsFloat(total);
    dm.PmdfMi->setValue(dm.MbzQrMi->value());
    dm.PmdfD1->setValue(dm.MbzQrD1->value());
    if (dm.ModfTd->asBoolean()) dm.PmdfD3->setAsDate(data::program().today());
    else dm.PmdfD3->setValue(dm.MbzQrD3->value());
    dm.Pmdf.post();
}

void PrenosP2(data::TDM1 &dm)
{
    if (!dm.Pbz.active()) dm.Pbz.open();
    const QVariant cislo = dm.PmdfCislo->value();
    dm.Pbz.append();
    dm.PbzCislo->setValue(cislo);
    static const char *const copied[] = {"Na",  "Ba",  "Cu",  "Kb",  "Vs",  "Ks",  "Ss",  "O1",  "O2",  "O3",
                                         "O4",  "O5",  "Spl", "Vm",  "Ca",  "D1",  "D3",  "Bai", "Cui", "V",
                                         "P",   "Pc",  "Nai", "Cab", "Vsb", "Men", "Upp", "Ik",  "Kti", "Kbi",
                                         "Vi",  "Mi"};
    for (const char *name : copied) {
        const QString n = QString::fromLatin1(name);
        dm.Pbz.fieldByName(n).setValue(dm.MbzQr.fieldByName(n).value());
    }
    dm.PbzIhn->setValue(dm.PmdfIhn->value());
    dm.Pbz.post();
}

} // namespace transfer
