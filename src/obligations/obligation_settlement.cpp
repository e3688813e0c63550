#include "obligation_settlement.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "platform/db/formats.h"

namespace obligations {

Settled settle(qint64 amount, qint64 paidSoFar, std::optional<qint64> paidNow, WholePayment whole)
{
    Settled s;
    s.paid = paidNow ? (*paidNow != amount || whole == WholePayment::Adds ? paidSoFar + *paidNow : *paidNow) : paidSoFar;
    s.toPay = s.paid == amount ? amount : amount - s.paid;
    return s;
}

void settleCurrent(data::TDM1 &dm, const QVariant &paidOn, std::optional<qint64> paidNow, WholePayment whole)
{
    const Settled s = settle(db::toHundredths(dm.MkdCa->asFloat()), db::toHundredths(dm.MkdCa1->asFloat()), paidNow, whole);
    dm.Mkd.edit();
    if (paidNow) dm.MkdDp->setValue(paidOn);
    dm.MkdCa1->setAsFloat(db::fromHundredths(s.paid));
    dm.MkdCaz->setAsFloat(db::fromHundredths(s.toPay));
    dm.Mkd.post();
}

} // namespace obligations
