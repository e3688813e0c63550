#include "qr_obligation.h"

#include "suppliers.h"

#include "data/data_module.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"

namespace obligations {

bool findSupplierWhere(data::TDM1 &dm, const std::function<bool()> &matches)
{
    bool found = false;
    dm.Maz.disableControls();
    try {
        for (dm.Maz.first(); !dm.Maz.eof(); dm.Maz.next()) {
            if (matches()) {
                found = true;
                break;
            }
        }
        if (!found) dm.Maz.first();
    } catch (...) {
        dm.Maz.enableControls();
        throw;
    }
    dm.Maz.enableControls();
    return found;
}

bool findSupplierByAccount(data::TDM1 &dm, const QString &account, const QString &bankCode)
{
    if (!dm.Maz.active()) return false;
    KonecSpl(dm);
    const QString wanted = orders::normalisedAccount(account);
    return findSupplierWhere(dm, [&] {
        return dm.MazKb->asString().trimmed() == bankCode.trimmed() && orders::normalisedAccount(dm.MazCu->asString()) == wanted;
    });
}

bool findSupplierByIco(data::TDM1 &dm, const QString &ico)
{
    QString wanted = ico;
    wanted.remove(QLatin1Char(' '));
    if (!dm.Maz.active() || wanted.isEmpty()) return false;
    KonecSpl(dm);
    return findSupplierWhere(dm, [&] { return dm.MazIco->asString().remove(QLatin1Char(' ')) == wanted; });
}

orders::QrFilled fillObligationFromQr(data::TDM1 &dm, const orders::QrPayment &p)
{
    const bool found = findSupplierByIco(dm, p.supplierIco) || findSupplierByAccount(dm, p.account, p.bankCode);
    return fillObligationFromPayment(dm, p, found);
}

orders::QrFilled fillObligationFromPayment(data::TDM1 &dm, const orders::QrPayment &p, bool supplierOnMaz)
{
    orders::QrFilled filled;
    filled.notes = p.warnings;
    if (dm.Mkd.state() == db::DatasetState::Edit) dm.Mkd.cancel();
    if (dm.Mkd.state() != db::DatasetState::Insert) UvodniNastaveni(dm);
    filled.nameFound = supplierOnMaz;
    if (filled.nameFound) {
        PrenosDodavatele1(dm, false);
    } else {
        dm.Mkd.edit();
        dm.MkdNa->setAsString(p.recipient);
        dm.MkdBa->setAsString(orders::bankNameOf(p.bankCode));
    }
    filled.name = dm.MkdNa->asString();
    if (dm.MkdBa->asString().trimmed().isEmpty()) dm.MkdBa->setAsString(orders::bankNameOf(p.bankCode));
    dm.MkdCu->setAsString(p.account);
    dm.MkdKb->setAsString(p.bankCode);
    // A supplier's own symbols stay where the code has none.
    if (!filled.nameFound || !p.variableSymbol.isEmpty()) dm.MkdVs->setAsString(p.variableSymbol);
    if (!filled.nameFound || !p.constantSymbol.isEmpty()) dm.MkdKs->setAsString(p.constantSymbol);
    if (!filled.nameFound || !p.specificSymbol.isEmpty()) dm.MkdSs->setAsString(p.specificSymbol);
    if (p.amount) {
        dm.MkdCa->setAsFloat(*p.amount);
        dm.MkdCaz->setAsFloat(*p.amount);
    }
    if (!p.message.isEmpty()) dm.MkdPoz->setAsString(p.message);
    if (p.dueDate.isValid()) {
        try {
            dm.MkdDss->setAsDate(p.dueDate);
            data::DoBankyMkd(dm);
        } catch (const db::Abort &) {
            filled.dueDateRefused = true;
        }
    }
    return filled;
}

} // namespace obligations
