#include "suppliers.h"

#include "orders/payments.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"

namespace obligations {

namespace {

bool nearest(db::Table &table, const QVariant &key)
{
    if (!table.active()) return false;
    try {
        table.findNearest({key});
    } catch (const db::DbError &) {
        return false;
    } catch (const db::Abort &) {
        return false;
    }
    return true;
}

bool nearestNumber(db::Table &table, const QString &typed)
{
    bool ok = false;
    const int number = typed.trimmed().toInt(&ok);
    return ok && nearest(table, number);
}

void reopen(db::Table &table) // closes and opens keeping nothing but the table's settings
{
    if (table.active() && table.isEditing()) table.cancel();
    table.close();
    table.open();
}

} // namespace

bool findSupplier(data::TDM1 &dm, const QString &typed) { return nearest(dm.Maz, typed); }
bool findPeriodicSupplier(data::TDM1 &dm, const QString &typed) { return nearestNumber(dm.Maz, typed); }
bool findContract(data::TDM1 &dm, const QString &typed) { return nearestNumber(dm.Mzak, typed); }

void KonecSpl(data::TDM1 &dm)
{
    if (!dm.Maz.active()) return;
    dm.Maz.cancelRange();
    dm.Maz.setIndexName(QString());
}

void periodicSuppliers(data::TDM1 &dm)
{
    const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
    dm.Maz.setIndexName(QStringLiteral("Spl"));
    dm.Maz.cancelRange();
    dm.Maz.setRange({1}, {99});
}

void positionOnObligationSupplier(data::TDM1 &dm)
{
    if (dm.MkdNa->isNull() || !dm.Maz.findKey({dm.MkdNa->value()})) dm.Maz.first();
}

void positionOnObligationPaymentDay(data::TDM1 &dm)
{
    if (dm.MkdSpl->isNull() || !dm.Maz.findKey({dm.MkdSpl->value()})) dm.Maz.first();
}

void VyberMkd(data::TDM1 &dm)
{
    const bool found = !dm.MkdPc->isNull() && dm.Mbzp.active() && dm.Mbzp.findKey({dm.MkdPc->value()});
    dm.MkdBai->setValue(found ? dm.MbzpBa->value() : QVariant());
    dm.MkdNai->setValue(found ? dm.MbzpNa->value() : QVariant());
    dm.MkdCui->setValue(found ? dm.MbzpCu->value() : QVariant());
}

void PrenosDodavatele1(data::TDM1 &dm, bool periodic)
{
    dm.Mkd.edit();
    if (periodic) {
        dm.MkdSpl->setValue(dm.MazSpl->value());
        dm.MkdVm->setValue(dm.MazVm->value());
    }
    dm.MkdNa->setValue(dm.MazNa->value());
    dm.MkdBa->setValue(dm.MazBa->value());
    dm.MkdCu->setValue(dm.MazCu->value());
    dm.MkdKb->setValue(dm.MazKb->value());
    dm.MkdKs->setValue(dm.MazKs->value());
    dm.MkdSs->setValue(dm.MazSs->value());
    dm.MkdVs->setValue(dm.MazVs->value());
    if (dm.MazCa->asFloat() > 0) dm.MkdCa->setValue(dm.MazCa->value());
    dm.MkdPc->setValue(dm.MazPc->value());
    dm.MkdP->setValue(dm.MazP->value());
    VyberMkd(dm);
    data::DoBankyMkd(dm);
}

void PrenosDodavateleInkaso(data::TDM1 &dm)
{
    dm.Mkd.edit();
    dm.MkdNa->setValue(dm.MazNa->value());
    dm.MkdVs->setValue(dm.MazVs->value());
    if (dm.MazCa->asFloat() > 0) dm.MkdCa->setValue(dm.MazCa->value());
    dm.MkdPc->setValue(dm.MazPc->value());
}

void PrenosZakazky(data::TDM1 &dm)
{
    dm.Mkd.edit();
    dm.MkdCzak->setValue(dm.MzakCzak->value());
    dm.MkdNzak->setValue(dm.MzakNzak->value());
}

void contractNumberChanged(data::TDM1 &dm)
{
    dm.Mkd.edit();
    if (!dm.MkdCzak->isNull() && dm.Mzak.active() && dm.Mzak.findKey({dm.MkdCzak->value()})) PrenosZakazky(dm);
    else dm.MkdNzak->clear();
}

bool paymentDayChanged(data::TDM1 &dm)
{
    dm.Mkd.edit();
    dm.Maz.setIndexName(QStringLiteral("Spl"));
    const bool found = !dm.MkdSpl->isNull() && dm.MkdSpl->asInteger() > 0 && dm.Maz.findKey({dm.MkdSpl->value()});
    if (found) PrenosDodavatele1(dm, true);
    else dm.MkdVm->clear();
    return found;
}

void TabMkd1(data::TDM1 &dm)
{
    const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
    for (db::Table *t : {&dm.Mkd, &dm.Mbzp, &dm.Mzak, &dm.Maz}) reopen(*t);
}

void UvodniNastaveni(data::TDM1 &dm)
{
    dm.Mkd.append();
    data::MkdR1(dm);
}

void reopenAfterAddressBook(data::TDM1 &dm, bool keepSuppliers)
{
    const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
    dm.Mbzp.close();
    dm.Mbzp.open();
    if (keepSuppliers) return;
    const bool hadRow = dm.Maz.active() && !dm.Maz.isEmpty();
    const QVariant name = hadRow ? dm.MazNa->value() : QVariant();
    reopen(dm.Maz);
    if (!hadRow) return;
    try {
        dm.Maz.findKey({name});
    } catch (const db::DbError &) {
    }
}

void closeContracts(data::TDM1 &dm)
{
    {
        const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
        const bool hadRow = dm.Mzak.active() && !dm.Mzak.isEmpty();
        const QVariant number = hadRow ? dm.MzakCzak->value() : QVariant();
        reopen(dm.Mzak);
        if (hadRow) {
            try {
                dm.Mzak.findKey({number});
            } catch (const db::DbError &) {
            }
        }
    }
    data::MbzRef1(dm);
}

} // namespace obligations
