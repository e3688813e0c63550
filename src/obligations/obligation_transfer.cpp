#include "obligation_transfer.h"

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "orders/payments.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/formats.h"

#include <vector>

namespace obligations {

namespace {

struct HandOver {
    QVariant pcc;
    QDate d3;
};

void openQuery(data::TDM1 &dm, const QString &sql)
{
    db::Query &q = dm.MkdQr;
    q.close();
    q.clearParams();
    q.setSql(sql);
    q.open();
}

QString obligationName(data::TDM1 &dm)
{
    const QString number = dm.MkdQrPcc->asString();
    const QString name = dm.MkdQrNa->asString().trimmed();
    return name.isEmpty() ? number : number + QStringLiteral(" (") + name + QLatin1Char(')');
}

// DoBankyMkd2 over every obligation: the rows whose D3 is not what it should be.
std::vector<HandOver> handOverDates(data::TDM1 &dm)
{
    std::vector<HandOver> changes;
    openQuery(dm, QStringLiteral("Select * from Mkd"));
    db::Query &q = dm.MkdQr;
    for (q.first(); !q.eof(); q.next()) {
        const QDate d1 = dm.MkdQrD1->asDate();
        const QDate d3 = d1.isValid() ? handOverDate(d1, dm.MkdQrPi->isNull() ? 0 : dm.MkdQrPi->asInteger()) : QDate();
        const QDate stored = dm.MkdQrD3->isNull() ? QDate() : dm.MkdQrD3->asDate();
        // An empty D1 always clears D3 (a row already without D3 is left as it is).
        if (d3 == stored) continue;
        changes.push_back({dm.MkdQrPcc->value(), d3});
    }
    q.close();
    return changes;
}

void writeHandOverDates(data::TDM1 &dm, const std::vector<HandOver> &changes)
{
    db::Table &mkd = dm.Mkd;
    for (const HandOver &h : changes) {
        if (!mkd.findKey({h.pcc})) continue;
        mkd.edit();
        if (h.d3.isValid()) dm.MkdD3->setAsDate(h.d3);
        else dm.MkdD3->clear();
        mkd.post();
    }
}

// One new payee record per ticked obligation, in the book's order. An obligation with nothing
// to pay (an amount to pay of zero or less, as an overpaid one has) makes no payment: it is
// named in `leftOut` instead.
int copyTicked(data::TDM1 &dm, QStringList &leftOut)
{
    openQuery(dm, QStringLiteral("Select * from Mkd where Aa = True"));
    db::Query &q = dm.MkdQr;
    db::Table &mbz = dm.Mbz;
    int copied = 0;
    for (q.first(); !q.eof(); q.next()) {
        if (db::toHundredths(dm.MkdQrCaz->asFloat()) <= 0) {
            leftOut << obligationName(dm);
            continue;
        }
        try {
            mbz.append();
            dm.MbzNa->setValue(dm.MkdQrNa->value());
            dm.MbzBa->setValue(dm.MkdQrBa->value());
            dm.MbzCu->setValue(dm.MkdQrCu->value());
            dm.MbzKb->setValue(dm.MkdQrKb->value());
            dm.MbzVs->setValue(dm.MkdQrVs->value());
            dm.MbzKs->setValue(dm.MkdQrKs->value());
            dm.MbzSs->setValue(dm.MkdQrSs->value());
            dm.MbzO4->setAsBoolean(true);
            dm.MbzSpl->setValue(dm.MkdQrSpl->value());
            dm.MbzVm->setValue(dm.MkdQrVm->value());
            dm.MbzCa->setValue(dm.MkdQrCaz->value());
            dm.MbzD1->setValue(dm.MkdQrD1->value());
            dm.MbzP2->setAsInteger(dm.MkdQrPi->isNull() ? 0 : dm.MkdQrPi->asInteger());
            dm.MbzBai->setValue(dm.MkdQrBai->value());
            dm.MbzCui->setValue(dm.MkdQrCui->value());
            dm.MbzPc->setValue(dm.MkdQrPc->value());
            dm.MbzNai->setValue(dm.MkdQrNai->value());
            dm.MbzUpp->setValue(dm.MkdQrUpp->value());
            data::DoBankyMbz(dm);
            mbz.post();
        } catch (const db::DbError &e) {
            throw db::DbError(e.code(), QStringLiteral("Závazek %1 nelze přenést do příkazů: %2").arg(obligationName(dm), e.message()));
        } catch (const db::Abort &) {
            throw db::DbError(db::ErrGeneral, QStringLiteral("Závazek %1 nelze přenést do příkazů.").arg(obligationName(dm)));
        }
        ++copied;
    }
    q.close();
    return copied;
}

} // namespace

QDate handOverDate(const QDate &d1, int ownAccountDays) { return data::stepBack(d1, ownAccountDays); }

QString leftOutText(const QStringList &leftOut)
{
    return QStringLiteral("Závazky bez částky k úhradě (nula nebo přeplaceno) nebyly přeneseny do příkazů: %1.")
        .arg(leftOut.join(QStringLiteral(", ")));
}

TransferResult moveObligationsIntoOrders(data::TDM1 &dm)
{
    TransferResult result;
    const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
    const auto asTyped = data::program().hold(data::Switch::ObligationNumbersAsTyped);

    if (dm.Mkd.isEditing()) dm.Mkd.post();
    if (dm.Mbz.isEditing()) dm.Mbz.post();
    const QString index = dm.Mkd.indexName();
    // Every obligation counts, whatever the book shows.
    const bool filtered = dm.Mkd.filtered();
    dm.Mkd.setFiltered(false);
    struct Refilter {
        db::Table &mkd;
        bool on;
        ~Refilter()
        {
            try {
                if (on) mkd.setFiltered(true);
            } catch (...) {
            }
        }
    } refilter{dm.Mkd, filtered};
    try {
        db::MultiFileTransaction tx({dm.Mkd.filePath(), dm.Mbz.filePath()});
        try {
            dm.Mkd.setIndexName(QString());
            // 3. The hand-over dates.
            const std::vector<HandOver> changes = handOverDates(dm);
            writeHandOverDates(dm, changes);
            result.datesChanged = int(changes.size());
            // 4. The copy.
            result.copied = copyTicked(dm, result.leftOut);
            // 5. The ticks cleared on every obligation.
            db::Query &q = dm.MkdQr;
            q.close();
            q.clearParams();
            q.setSql(QStringLiteral("Update Mkd set Aa = False"));
            q.execSql();
            q.close();
            tx.commit();
        } catch (...) {
            for (db::Table *t : {&dm.Mkd, &dm.Mbz})
                if (t->active() && t->isEditing()) t->cancel();
            dm.MkdQr.close();
            tx.rollback();
            throw;
        }
    } catch (...) {
        try {
            dm.MkdQr.setSql(QStringLiteral("Select * From Mkd"));
            data::Obnovit1(dm);
            dm.Mkd.setIndexName(index);
        } catch (...) {
        }
        throw;
    }
    dm.MkdQr.setSql(QStringLiteral("Select * From Mkd"));
    dm.Mkd.refresh();
    dm.Mbz.refresh();
    dm.Mkd.setIndexName(index);
    return result;
}

} // namespace obligations
