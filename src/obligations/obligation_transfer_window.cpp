#include "obligation_transfer_window.h"

#include "obligation_transfer.h"

#include "data/data_module.h"
#include "platform/db/errors.h"
#include "platform/ui/msg.h"
#include "print/print_centre_window.h"

#include <QApplication>

namespace obligations {

void Opa1(data::TDM1 &dm, QWidget *parent)
{
    if (!ui::Msg::confirm(QStringLiteral("Přenést do příkazů do banky ?"), parent)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TransferResult result;
    try {
        result = moveObligationsIntoOrders(dm);
    } catch (const db::DbError &e) {
        QApplication::restoreOverrideCursor();
        ui::Msg::error(e.message(), parent);
        return;
    } catch (const db::Abort &) {
        QApplication::restoreOverrideCursor();
        return;
    }
    QApplication::restoreOverrideCursor();
    if (!result.leftOut.isEmpty()) ui::Msg::information(leftOutText(result.leftOut), parent);
    print::VyberTisku1(dm, 1, parent, true);
}

} // namespace obligations
