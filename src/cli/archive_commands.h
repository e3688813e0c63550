#pragma once

#include <QStringList>
#include <QTextStream>

namespace cli {

class Console;

// The headless backup, restore and order transfer commands: the same work as the backup,
// restore, transfer backup, transfer restore and merge windows.
enum class ArchiveVerb { Backup, Restore, OrdersSave, OrdersLoad, OrdersMerge };

int runArchiveCommand(ArchiveVerb verb, const QStringList &args, QTextStream &out, QTextStream &err);

int backupCommand(const QStringList &args, Console &console);
int restoreCommand(const QStringList &args, Console &console);
int ordersSaveCommand(const QStringList &args, Console &console);
int ordersLoadCommand(const QStringList &args, Console &console);
int ordersMergeCommand(const QStringList &args, Console &console);

} // namespace cli
