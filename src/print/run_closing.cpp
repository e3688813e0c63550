#include "run_closing.h"

#include "report_preparation.h"

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/formats.h"
#include "transfer/transferred_orders.h"

#include <QStringList>

namespace print {

namespace {

qint64 cents(const db::Field *f) { return db::toHundredths(f->asFloat()); }

// Step 2: the obligations paid by the run get their payment date and paid amount; every
// obligation's amount to pay is recomputed (Ca when paid in full, else Ca - Ca1). Only the rows
// that change are visited: those of the run, and those whose amount to pay is not what it
// should be (amounts are whole hundredths in the file).
void markObligations(data::TDM1 &dm, const QVariant &runDate, const QVariant &runAccount)
{
    data::ProgramState &ps = data::program();
    const bool normalise = ps.normaliseObligationNumbers;
    ps.normaliseObligationNumbers = false;
    try {
        db::Table &mkd = dm.Mkd;
        if (!mkd.active()) mkd.open();
        const QDate dz = runDate.toDate();
        const bool runKnown = !runAccount.isNull() && dz.isValid();
        const std::vector<qint64> rows = mkd.rowIdsWhere(
            QStringLiteral("(Pc = ? AND D3 = ?) OR Ca IS NULL OR Ca1 IS NULL OR Caz IS NULL OR "
                           "Caz <> CASE WHEN Ca1 = Ca THEN Ca ELSE Ca - Ca1 END"),
            {runKnown ? runAccount : QVariant(), runKnown ? QVariant(dz) : QVariant()});
        for (qint64 row : rows) {
            if (!mkd.gotoRowId(row)) continue;
            const qint64 ca = cents(dm.MkdCa);
            const qint64 ca1 = cents(dm.MkdCa1);
            const qint64 caz = cents(dm.MkdCaz);
            const bool inRun = runKnown && !dm.MkdPc->isNull() && dm.MkdPc->value() == runAccount && dm.MkdD3->asDate() == dz;
            const qint64 newCa1 = inRun ? (caz != ca ? ca1 + caz : caz) : ca1;
            const qint64 newCaz = newCa1 == ca ? ca : ca - newCa1;
            mkd.edit();
            if (inRun) dm.MkdDp->setValue(dm.MkdD1->value());
            dm.MkdCa1->setAsFloat(db::fromHundredths(newCa1));
            dm.MkdCaz->setAsFloat(db::fromHundredths(newCaz));
            mkd.post();
        }
        mkd.first();
    } catch (...) {
        ps.normaliseObligationNumbers = normalise;
        throw;
    }
    ps.normaliseObligationNumbers = normalise;
}

QString paymentName(data::TDM1 &dm)
{
    const QString name = dm.MbzQrNa->asString().trimmed();
    return name.isEmpty() ? QStringLiteral("bez názvu") : name;
}

// Step 3: the queue row and the book row of every payment (and the transferred order).
void writeBooks(data::TDM1 &dm, int printedNode)
{
    db::Dataset &run = dm.MbzQr;
    const bool transfer = dm.MttZak->asBoolean();
    if (transfer && !run.isEmpty()) transfer::PrenosP1(dm, printedNode, Celkem1(dm));
    if (!dm.Mban.active()) dm.Mban.open();
    if (!dm.Mkf.active()) dm.Mkf.open();
    const bool payerData = dm.ModfBupp->asBoolean();
    for (run.first(); !run.eof(); run.next()) {
        try {
            if (transfer) transfer::PrenosP2(dm);
            dm.Mban.append();
            dm.MbanCu1->setValue(dm.MbzQrCui->value());
            dm.MbanCu2->setValue(dm.MbzQrCu->value());
            dm.MbanKod->setValue(dm.MbzQrKb->value());
            dm.MbanSs->setAsString(dm.MbzQrSs->asString().left(10));
            dm.MbanVs->setAsString(dm.MbzQrVs->asString().left(10));
            dm.MbanKs->setValue(dm.MbzQrKs->value());
            dm.MbanCa->setValue(dm.MbzQrCa->value());
            dm.MbanDs->setValue(dm.MbzQrD1->value());
            dm.MbanTp->setValue(dm.MbzQrIk->asBoolean() ? dm.ModfIk->value() : dm.ModfUh->value());
            dm.MbanKodi->setValue(dm.MbzQrKbi->value());
            if (payerData) dm.MbanUpp->setValue(dm.MbzQrUpp->value());
            if (transfer) dm.MbanCislo->setValue(dm.PmdfCislo->value());
            dm.Mban.post();

            dm.Mkf.append();
            dm.MkfNa->setValue(dm.MbzQrNa->value());
            dm.MkfCu2->setValue(dm.MbzQrCu->value());
            dm.MkfCu1->setValue(dm.MbzQrCui->value());
            dm.MkfVs->setValue(dm.MbzQrVs->value());
            dm.MkfCa->setValue(dm.MbzQrCa->value());
            dm.MkfDv->setValue(dm.MbzQrD3->value());
            dm.MkfDs->setValue(dm.MbzQrD1->value());
            dm.MkfKb->setValue(dm.MbzQrKb->value());
            dm.MkfKbi->setValue(dm.MbzQrKbi->value());
            dm.MkfSs->setValue(dm.MbzQrSs->value());
            dm.MkfUpp->setValue(dm.MbzQrUpp->value());
            dm.MkfM->setValue(dm.MbzQrMi->value());
            dm.Mkf.post();
        } catch (const db::DbError &e) {
            throw db::DbError(e.code(), QStringLiteral("Platbu „%1“ nelze zapsat: %2").arg(paymentName(dm), e.message()));
        } catch (const db::Abort &) {
            throw db::DbError(db::ErrGeneral, QStringLiteral("Platbu „%1“ nelze zapsat.").arg(paymentName(dm)));
        }
    }
    dm.Mban.close();
}

// Steps 4 and 5: the run's payments rewritten as templates for their next use, and put back.
void replaceRun(data::TDM1 &dm, const QVariant &runDate, const QVariant &runAccount)
{
    db::Table &mbp = dm.Mbp;
    mbp.close();
    mbp.emptyTable();
    mbp.batchAppend(dm.MbzQr);
    mbp.open();
    for (mbp.first(); !mbp.eof(); mbp.next()) {
        mbp.edit();
        if (!dm.MbpCab->asBoolean()) dm.MbpCa->setAsFloat(0);
        if (!dm.MbpVsb->asBoolean()) dm.MbpVs->clear();
        dm.MbpD1->clear();
        dm.MbpD3->clear();
        if (dm.MbpSpl->asInteger() > 0) dm.MbpO1->setAsString(QStringLiteral("T"));
        mbp.post();
    }
    db::Query &q = dm.PrevodQr;
    auto run = [&q](const QString &sql, const QVariantMap &params = {}) {
        q.close();
        q.clearParams();
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
        q.execSql();
        q.close();
    };
    run(QStringLiteral("Delete From Mbz where D3 = :dz and Pc = :pc and O5 = False"),
        {{QStringLiteral("dz"), runDate}, {QStringLiteral("pc"), runAccount}});
    run(QStringLiteral("Delete From Mbp where O4 = True"));
    mbp.refresh();
    dm.Mbz.batchAppend(mbp);
    run(QStringLiteral("Update Mbz set O5 = False"));
}

QStringList filesOf(data::TDM1 &dm, const ClosingOptions &o)
{
    std::vector<db::Table *> tables{&dm.Mbz, &dm.Mbp, &dm.Mtt};
    if (o.writeObligations) tables.push_back(&dm.Mkd);
    if (o.writeBooks) {
        tables.push_back(&dm.Mkf);
        tables.push_back(&dm.Mban);
        if (dm.MttZak->asBoolean()) {
            tables.push_back(&dm.Pmt);
            tables.push_back(&dm.Pmdf);
            tables.push_back(&dm.Pbz);
        }
    }
    QStringList paths;
    for (db::Table *t : tables) paths << t->filePath();
    return paths;
}

// The tables the closing worked on, open again as the program keeps them. The book tables
// were written through their objects and are current; after an undone closing every table
// the closing touched is read again from its file.
void reopen(data::TDM1 &dm, bool undone)
{
    dm.MbzQr.close();
    for (db::Table *t : {&dm.Mbp, &dm.Mban, &dm.Mtt}) t->close();
    dm.Mbz.open();
    dm.Mtt.open();
    for (db::Table *t : {&dm.Pmt, &dm.Pmdf, &dm.Pbz}) {
        t->close();
        t->open();
    }
    dm.Pmdf.last();
    if (undone) data::Obnovit1(dm);
}

} // namespace

int Zrusit1(data::TDM1 &dm, const ClosingOptions &options)
{
    data::ProgramState &ps = data::program();
    const bool statusWas = ps.statusUpdatesOn;
    ps.statusUpdatesOn = false;
    int count = 0;
    try {
        if (dm.Mtt.isEditing()) dm.Mtt.post();
        const QVariant runDate = dm.MttDz->value();
        const QVariant runAccount = dm.MttPc->value();
        {
            db::MultiFileTransaction tx(filesOf(dm, options));
            try {
                // 1.
                dm.Mbz.close();
                PrikazVyber(dm);
                dm.MbzQr.open();
                count = dm.MbzQr.recordCount();
                // 2. and 3.
                if (options.writeObligations) markObligations(dm, runDate, runAccount);
                if (options.writeBooks) writeBooks(dm, options.printedNode);
                // 4. and 5.
                replaceRun(dm, runDate, runAccount);
                // 6.
                dm.Mtt.edit();
                if (!dm.MttKod->asString().trimmed().isEmpty() && options.faxAutoPicture) dm.MttObr->setAsBoolean(false);
                dm.MttKod->clear();
                dm.Mtt.post();
                dm.MbzQr.close();
                dm.Mbp.close();
                tx.commit();
            } catch (...) {
                for (db::Table *t : {&dm.Mban, &dm.Mkf, &dm.Mkd, &dm.Mtt, &dm.Pmt, &dm.Pmdf, &dm.Pbz, &dm.Mbp})
                    if (t->active() && t->isEditing()) t->cancel();
                tx.rollback();
                throw;
            }
        }
        // 7.
        reopen(dm, false);
    } catch (...) {
        try {
            reopen(dm, true);
        } catch (...) {
        }
        ps.statusUpdatesOn = statusWas;
        throw;
    }
    ps.statusUpdatesOn = statusWas;
    return count;
}

QString closingDoneText(const ClosingOptions &options)
{
    if (!options.writeBooks) return QStringLiteral("Tisk byl zrušen.");
    return options.writeObligations ? QStringLiteral("Tisk byl zapsán do knihy příkazů a do knihy závazků.")
                                    : QStringLiteral("Tisk byl zapsán do knihy příkazů.");
}

} // namespace print
