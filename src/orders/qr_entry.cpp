#include "qr_entry.h"

#include "data/banking_checks.h"
#include "data/data_module.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"

namespace orders {

QString bankNameOf(const QString &bankCode)
{
    // The name without its legal form, cut at a word to fit the 25 characters of the bank fields.
    QString name = data::bankCodes().name(bankCode.trimmed()).section(QLatin1Char(','), 0, 0).trimmed();
    while (name.size() > 25 && name.contains(QLatin1Char(' '))) name = name.section(QLatin1Char(' '), 0, -2);
    return name.left(25);
}

namespace {

// The name of the first payment row paying the same account (in any writing of it).
QString payeeByAccount(data::TDM1 &dm, const QrPayment &p)
{
    if (!dm.Mbz.active() || dm.Mbz.isEmpty()) return {};
    const QString wanted = normalisedAccount(p.account);
    const qint64 back = dm.Mbz.rowId();
    QString name;
    dm.Mbz.disableControls();
    try {
        for (dm.Mbz.first(); !dm.Mbz.eof(); dm.Mbz.next()) {
            if (dm.MbzKb->asString().trimmed() != p.bankCode) continue;
            if (normalisedAccount(dm.MbzCu->asString()) != wanted) continue;
            if (dm.MbzNa->asString().trimmed().isEmpty()) continue;
            name = dm.MbzNa->asString().trimmed();
            break;
        }
        dm.Mbz.gotoRowId(back);
    } catch (...) {
        dm.Mbz.enableControls();
        throw;
    }
    dm.Mbz.enableControls();
    return name;
}

} // namespace

QrFilled fillPaymentFromQr(data::TDM1 &dm, const QrPayment &p)
{
    QrFilled filled;
    filled.notes = p.warnings;
    dm.Mbz.checkBrowseMode();
    const QString known = payeeByAccount(dm, p);
    dm.Mbz.insert();
    filled.nameFound = !known.isEmpty();
    filled.name = known.isEmpty() ? p.recipient : known;
    dm.MbzNa->setAsString(filled.name);
    dm.MbzBa->setAsString(bankNameOf(p.bankCode));
    dm.MbzCu->setAsString(p.account);
    dm.MbzKb->setAsString(p.bankCode);
    dm.MbzVs->setAsString(p.variableSymbol);
    dm.MbzKs->setAsString(p.constantSymbol);
    dm.MbzSs->setAsString(p.specificSymbol);
    if (p.amount) dm.MbzCa->setAsFloat(*p.amount);
    dm.MbzO4->setAsBoolean(true);
    if (!p.message.isEmpty()) {
        // The message for the payee rides in the payer's data, also while the settings hide
        // them; the user hears when it is not printed and sent, or shortened to fit.
        dm.MbzUpp->setAsString(p.message);
        const QString kept = dm.MbzUpp->asString();
        if (kept != p.message)
            filled.notes << QStringLiteral("Zpráva z QR Platby má více než %1 znaků; v údajích pro potřebu příkazce je uloženo jen „%2“.")
                                .arg(dm.MbzUpp->size())
                                .arg(kept);
        if (!(dm.Modf.active() && dm.ModfBupp->asBoolean()))
            filled.notes << QStringLiteral("Zpráva z QR Platby „%1“ je uložena v údajích pro potřebu příkazce, které se podle "
                                           "nastavení programu netisknou ani neposílají do banky.")
                                .arg(kept);
    }
    if (p.dueDate.isValid()) {
        try {
            dm.MbzD1->setAsDate(p.dueDate);
            if (!(dm.Modf.active() && dm.ModfDd->asBoolean())) data::DoBankyMbz(dm);
        } catch (const db::Abort &) {
            filled.dueDateRefused = true;
        }
    }
    return filled;
}

} // namespace orders
