#include "transferred_orders.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <optional>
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

int transferredOrderCount(data::TDM1 &dm)
{
    if (!dm.Pmdf.active()) dm.Pmdf.open();
    return dm.Pmdf.recordCount();
}

namespace {

// Runs one delete statement with the order's number bound.
void deleteWhere(data::TDM1 &dm, const QString &sql, const QVariant &cislo)
{
    db::Query &q = dm.PrevodQr;
    q.close();
    q.clearParams();
    q.setSql(sql);
    q.setParam(QStringLiteral("cislo"), cislo);
    q.execSql();
    q.close();
}

// The tables a change of the transferred orders wrote to, read again (after a rollback their
// objects still hold what the undone change left in them).
void reread(data::TDM1 &dm, bool withSettings)
{
    std::vector<db::Table *> tables{&dm.Pmdf, &dm.Pbz, &dm.Mban, &dm.Mban1};
    if (withSettings) tables.push_back(&dm.Pmt);
    for (db::Table *t : tables) {
        if (!t->active()) continue;
        if (t->isEditing()) t->cancel();
        t->refresh();
    }
}

void cancelEdits(data::TDM1 &dm)
{
    for (db::Table *t : {&dm.Pmt, &dm.Pmdf, &dm.Pbz, &dm.Mban, &dm.Mban1})
        if (t->active() && t->isEditing()) t->cancel();
}

void reportCount(data::TDM1 &dm)
{
    data::ProgramState &ps = data::program();
    if (ps.isOpen(data::WindowId::PrintCentre) && ps.printCentreOrderCount) ps.printCentreOrderCount(dm.Pmdf.recordCount());
}

} // namespace

void deleteTransferredOrder(data::TDM1 &dm, const QVariant &cislo)
{
    if (!dm.Pmdf.active()) dm.Pmdf.open();
    if (dm.Pmdf.isEditing()) dm.Pmdf.post();
    try {
        db::MultiFileTransaction tx({dm.Pmdf.filePath(), dm.Pbz.filePath(), dm.Mban.filePath()});
        try {
            deleteWhere(dm, QStringLiteral("Delete From Pbz Where Cislo = :cislo"), cislo);
            deleteWhere(dm, QStringLiteral("Delete From Mban Where Cislo = :cislo"), cislo);
            if (dm.Pmdf.locate(QStringLiteral("Cislo"), cislo)) dm.Pmdf.deleteRecord();
            tx.commit();
        } catch (...) {
            cancelEdits(dm);
            tx.rollback();
            throw;
        }
    } catch (...) {
        try {
            reread(dm, false);
        } catch (...) {
        }
        throw;
    }
    reread(dm, false);
}

void VymazatPrikaz(data::TDM1 &dm)
{
    if (!dm.Pmdf.active()) dm.Pmdf.open();
    if (dm.Pmdf.isEmpty()) return;
    const QVariant cislo = dm.PmdfCislo->value();
    // The order that follows is found again by its number once the table is read anew.
    QVariant following;
    dm.Pmdf.next();
    if (!dm.Pmdf.eof() && dm.PmdfCislo->value() != cislo) following = dm.PmdfCislo->value();
    dm.Pmdf.locate(QStringLiteral("Cislo"), cislo);
    deleteTransferredOrder(dm, cislo);
    dm.Pmdf.close();
    dm.Pmdf.open();
    if (following.isNull() || !dm.Pmdf.locate(QStringLiteral("Cislo"), following)) dm.Pmdf.last();
}

void VymazatVsePr1(data::TDM1 &dm)
{
    data::ProgramState &ps = data::program();
    std::optional<data::ProgramState::Hold> paused;
    paused.emplace(data::Switch::StatusUpdatesPaused, true);
    try {
        if (!dm.Pmt.active()) dm.Pmt.open();
        if (!dm.Pmdf.active()) dm.Pmdf.open();
        if (dm.Pmdf.isEditing()) dm.Pmdf.post();
        db::MultiFileTransaction tx(
            {dm.Pmt.filePath(), dm.Pmdf.filePath(), dm.Pbz.filePath(), dm.Mban.filePath(), dm.Mban1.filePath()});
        try {
            dm.Pmt.first();
            if (dm.Pmt.isEmpty()) dm.Pmt.append();
            else dm.Pmt.edit();
            dm.PmtOdl->setValue(dm.ModfOdl->value());
            dm.PmtUh->setValue(dm.ModfUh->value());
            dm.PmtIk->setValue(dm.ModfIk->value());
            dm.PmtZa1->setValue(dm.MttZa1->value());
            dm.PmtTc->setValue(dm.ModfTc->value());
            dm.PmtFa->clear();
            dm.PmtDa->clear();
            dm.Pmt.post();
            dm.Pmdf.emptyTable();
            dm.Pbz.emptyTable();
            dm.Mban.emptyTable();
            dm.Mban1.emptyTable();
            tx.commit();
        } catch (...) {
            cancelEdits(dm);
            tx.rollback();
            throw;
        }
    } catch (...) {
        try {
            reread(dm, true);
        } catch (...) {
        }
        paused.reset();
        ps.status(1, QString());
        throw;
    }
    reread(dm, true);
    paused.reset();
    ps.status(1, QString());
    reportCount(dm);
}

void markPrinted(data::TDM1 &dm)
{
    if (!dm.Pmdf.active() || dm.Pmdf.isEmpty()) return;
    dm.Pmdf.edit();
    dm.PmdfTisk->setAsBoolean(true);
    dm.Pmdf.post();
}

} // namespace transfer
