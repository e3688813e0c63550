#pragma once

#include <QStringList>
#include <QTextStream>

namespace cli {

class Console;

// "check": the banking checks over own accounts, payees, the queue, suppliers and obligations;
// one line per finding (table, row, field, value, text, separated by tabs). Exit status 0 when
// clean, 3 when something was found, 1 refused or failed, 2 wrong arguments.
int runCheckCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int checkCommand(const QStringList &args, Console &console);

} // namespace cli
