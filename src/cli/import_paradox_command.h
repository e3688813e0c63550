#pragma once

#include <QStringList>

namespace cli {

class Console;

// "import-paradox": takes the companies of a data root in the Paradox form (or one company
// folder) into new data sets of a data root:
//   Orvidan import-paradox --from OLD_ROOT --data-root ROOT [--dry-run]
// Each company is one step, all of it or nothing. Per company it prints a line with the
// company's name and its new folder, then one line per table: the name and the rows read.
// Values the tables cannot hold are written to standard error (table, row, field, value), and
// that company is not created; a company taken over before is refused naming its data set.
// --dry-run reads and checks everything and writes nothing. Exit status 0 every company done,
// 1 one or more refused or failed, 2 wrong arguments.
int importParadoxCommand(const QStringList &args, Console &console);

} // namespace cli
