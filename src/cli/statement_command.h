#pragma once

#include <QStringList>
#include <QTextStream>

namespace cli {

class Console;

// "statement": reads a bank statement file (GPC or camt.053), stores its statements in the book of
// statements and pairs their debits with the obligations they paid, as the statements window does:
//   Orvidan statement --data-root DIR --dataset FOLDER --file FILE [--dry-run] [--password TEXT]
// One line per movement (statement number, line, state, amount, counter-account, VS, obligation,
// note, where the symbols came from; separated by tabs), then a summary per statement. --dry-run
// stores nothing. Exit status 0 every debit paired (credits are listed for information), 3 some
// wait for the user, 1 refused (unreadable file, balances that do not add up, busy data set),
// 2 wrong arguments.
int runStatementCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int statementCommand(const QStringList &args, Console &console);

} // namespace cli
