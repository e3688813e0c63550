#include "obligation_books.h"

#include "invoice_obligation.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/open_dataset.h"
#include "orders/payments.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/db/formats.h"

namespace obligations {

void prepareNumbering(data::TDM1 &dm)
{
    const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
    dm.Mtt.refresh();
    dm.Mtt.edit();
    dm.Mkd.setIndexName(QString());
    dm.Mkd.refresh();
    dm.Mkd.last();
}

void checkNextNumber(const data::TDM1 &dm, const QString &typed)
{
    const db::Field &next = *dm.MttPcc;
    const QVariant value = next.convert(typed);   // not a whole number: the field's own refusal
    if (value.isNull()) return;
    const db::Field &number = *dm.MkdPcc;
    const double v = value.toDouble();
    if (v < number.minValue() || v > number.maxValue())
        throw db::DbError(db::ErrInvalidValue, QStringLiteral("%1 není platná hodnota pro pole '%2'. Povolený rozsah je od %3 do %4")
                                                   .arg(db::formatG(v), next.displayLabel(), db::formatG(number.minValue()),
                                                        db::formatG(number.maxValue())));
}

void finishNumbering(data::TDM1 &dm)
{
    const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
    if (dm.Mtt.isEditing()) dm.Mtt.post();
    dm.Mtt.close();
    dm.Mtt.open();
    dm.Mkd.first();
}

PurgeResult purgeBooks(data::TDM1 &dm, const QDate &to)
{
    if (!to.isValid()) throw db::DbError(db::ErrGeneral, QStringLiteral("Zadejte datum."));
    PurgeResult result;
    const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
    dm.Mkf.close();
    dm.Mkd.close();
    auto reopen = [&dm](bool undone) {
        dm.PrevodQr.close();
        for (db::Table *t : {&dm.Mkf, &dm.Mkd})
            if (!t->active()) t->open();
        if (undone) data::Obnovit1(dm);
        else
            for (db::Table *t : {&dm.Mbzp, &dm.Modf, &dm.Mbz, &dm.Mtt, &dm.Mzak, &dm.Maz, &dm.Pmt, &dm.Pmdf, &dm.Pbz})
                if (t->active()) t->refresh();
    };
    try {
        db::MultiFileTransaction tx({dm.Mkf.filePath(), dm.Mkd.filePath()});
        db::Query &q = dm.PrevodQr;
        auto run = [&q, &to](const QString &sql) {
            q.close();
            q.clearParams();
            q.setSql(sql);
            q.setParam(QStringLiteral("d"), QVariant(to));
            const int n = q.execSql();
            q.close();
            return n;
        };
        result.orders = run(QStringLiteral("Delete From Mkf Where Ds <= :d"));
        result.obligations = run(QStringLiteral("Delete From Mkd Where Do1 <= :d"));
        tx.commit();
    } catch (...) {
        try {
            reopen(true);
        } catch (...) {
        }
        throw;
    }
    reopen(false);
    // The invoices kept with the purged obligations go with them.
    pruneObligationDocuments(dm);
    return result;
}

QString purgeWarning() { return QStringLiteral("P O Z O R  -  máte uložena data ?"); }

QString purgeQuestion(const QString &dateText)
{
    return QStringLiteral("Opravdu odmazat knihy příkazů a závazků k ") + dateText + QStringLiteral(".");
}

QString purgeDoneText(const QString &dateText)
{
    return QStringLiteral("Knihy příkazů a závazků byly odmazány k ") + dateText + QStringLiteral(".");
}

} // namespace obligations
