#pragma once

#include <QStringList>
#include <QTextStream>

namespace cli {

class Console;

// "purge": deletes the book of orders and the book of obligations up to a date, as the purge
// of the main window does, both books in one transaction:
//   Orvidan purge --data-root DIR --dataset FOLDER --to DATE [--password TEXT]
// The date is typed as in the program (31.12.2003, 31.12., +0 ...). Prints the number of rows
// deleted from each book. Refuses an empty or unreadable date, a busy data set and a wrong
// password; on any failure nothing is deleted. Exit status 0 done, 1 refused or failed, 2 wrong
// arguments.
int runPurgeCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int purgeCommand(const QStringList &args, Console &console);

} // namespace cli
