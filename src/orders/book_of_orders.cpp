#include "book_of_orders.h"

#include "data/data_module.h"
#include "platform/db/formats.h"

namespace orders {

bool findBookDate(data::TDM1 &dm, const QDate &date)
{
    db::Table &mkf = dm.Mkf;
    if (!date.isValid() || !mkf.active()) return false;
    mkf.findNearest({QVariant(date)});
    return !mkf.eof() && mkf.fieldByName(QStringLiteral("Ds")).asDate() == date;
}

QString bookDateMissing(const QDate &date)
{
    return QStringLiteral("Datum ") + db::formatDate(date, QStringLiteral("dd.mm.yyyy")) +
           QStringLiteral(" není zapsán v knize příkazů.");
}

} // namespace orders
