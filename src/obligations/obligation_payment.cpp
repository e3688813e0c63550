#include "obligation_payment.h"

#include "suppliers.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "orders/payments.h"
#include "platform/db/errors.h"
#include "platform/db/formats.h"

#include <array>

namespace obligations {

namespace {

struct Order {
    const char *index;   // index of Mkd (empty: the primary key Pcc)
    const char *item;
    const char *caption;
};

const std::array<Order, kPaymentOrders> &orders()
{
    static const std::array<Order, kPaymentOrders> table{{
        {"Vs", "Variabilního symbolu", "Uhrazení závazků - podle variabilního symbolu"},
        {"", "Pořadového čísla", "Uhrazení závazků - podle pořadového čísla"},
        {"Na", "Dodavatele", "Uhrazení závazků - podle dodavatele"},
        {"Ca", "Částky", "Uhrazení závazků - podle částky"},
        {"Dss", "Datumu splatnosti", "Uhrazení závazků - podle datumu splatnosti"},
        {"Dp", "Datumu zaplacení", "Uhrazení závazků - podle datumu zaplacení"},
        {"Do1", "Datumu přijetí", "Uhrazení závazků - podle datumu přijetí"},
    }};
    return table;
}

const char *const kSelections[kPaymentSelections] = {"závazky celkem", "neuhrazené závazky", "částečně uhrazené závazky",
                                                      "přeplacené závazky"};

const char *const kConditions[kPaymentSelections] = {"", "Ca1 = 0", "Ca1 < Ca and Ca1 > 0", "Ca1 > Ca"};

void runStatement(data::TDM1 &dm, const QString &sql)
{
    db::Query &q = dm.PrevodQr;
    q.close();
    q.clearParams();
    q.setSql(sql);
    q.execSql();
    q.close();
}

} // namespace

int paymentOrderIndex(int index) { return index >= 0 && index < kPaymentOrders ? index : 0; }

QString paymentOrderItem(int index) { return QString::fromUtf8(orders()[size_t(paymentOrderIndex(index))].item); }

QString paymentOrderCaption(int index) { return QString::fromUtf8(orders()[size_t(paymentOrderIndex(index))].caption); }

bool isDateOrder(int index) { return paymentOrderIndex(index) >= 4; }

void setPaymentOrder(data::TDM1 &dm, int index)
{
    dm.Mkd.setIndexName(QString::fromLatin1(orders()[size_t(paymentOrderIndex(index))].index));
}

bool findObligationText(data::TDM1 &dm, int order, const QString &typed)
{
    db::Table &mkd = dm.Mkd;
    if (!mkd.active()) return false;
    QVariant key;
    const QString text = typed.trimmed();
    switch (paymentOrderIndex(order)) {
    case 1: {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (!ok) return false;
        key = n;
        break;
    }
    case 3: {
        QString t = text;
        t.remove(QLatin1Char(' '));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok) return false;
        key = v;
        break;
    }
    case 0:
    case 2: key = typed; break;
    default: return false;
    }
    try {
        setPaymentOrder(dm, order);
        mkd.findNearest({key});
    } catch (const db::DbError &) {
        return false;
    }
    return true;
}

DateSearch findObligationDate(data::TDM1 &dm, int order, const QString &typed)
{
    DateSearch s;
    const QDate today = data::program().today();
    s.date = data::readDateText(data::DatumAll(typed, today), today);
    s.valid = s.date.isValid();
    if (!s.valid) return s;
    s.text = db::formatDate(s.date, QStringLiteral("dd.mm.yyyy"));
    db::Table &mkd = dm.Mkd;
    if (!mkd.active() || !isDateOrder(order)) return s;
    setPaymentOrder(dm, order);
    if (mkd.findKey({QVariant(s.date)})) {
        s.found = true;
        return s;
    }
    mkd.findNearest({QVariant(s.date)});
    return s;
}

QString obligationDateMissing(const QDate &date)
{
    return QStringLiteral("Datum ") + db::formatDate(date, QStringLiteral("dd.mm.yyyy")) +
           QStringLiteral(" není zapsán v závazcích.");
}

QString paymentSelectionText(int item)
{
    return QString::fromUtf8(kSelections[item >= 0 && item < kPaymentSelections ? item : 0]);
}

QString paymentSelectionQuestion(int item)
{
    return QStringLiteral("Opravdu chcete zobrazit ") + paymentSelectionText(item) + QStringLiteral(" ?");
}

void selectObligations(data::TDM1 &dm, int item)
{
    if (item < 0 || item >= kPaymentSelections) item = 0;
    db::Table &mkd = dm.Mkd;
    if (mkd.active() && mkd.isEditing()) mkd.post();
    runStatement(dm, QStringLiteral("Update Mkd set Neh = \"N\""));
    if (item > 0) runStatement(dm, QStringLiteral("Update Mkd set Neh = \"A\" where ") + QString::fromLatin1(kConditions[item]));
    {
        const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
        mkd.close();
        mkd.open();
        mkd.refresh();
        if (item > 0) {
            mkd.setFilter(QStringLiteral("Neh = '%1'").arg(QStringLiteral("A")));
            mkd.setFiltered(true);
        } else {
            mkd.setFilter(QString());
            mkd.setFiltered(false);
        }
        mkd.first();
    }
    data::MkdR1(dm);
}

void closePayingObligations(data::TDM1 &dm)
{
    {
        const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
        try {
            dm.Mkd.setIndexName(QString());
        } catch (const db::DbError &) {
        } catch (const db::Abort &) {
        }
        dm.Mkd.setFilter(QString());
        dm.Mkd.setFiltered(false);
    }
    TabMkd1(dm);
}

} // namespace obligations
