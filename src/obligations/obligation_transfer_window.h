#pragma once

class QWidget;

namespace data {
class TDM1;
}

namespace obligations {

// Opa1: run after an obligation window closed. Asks "Přenést do příkazů do banky ?"; on Yes the
// ticked obligations become payee records (one transaction, a failure shown and nothing
// changed) and the print centre opens on its orders page with the unpaid list on top.
void Opa1(data::TDM1 &dm, QWidget *parent = nullptr);

} // namespace obligations
