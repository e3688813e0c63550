#pragma once

#include <QStringList>
#include <QTextStream>

namespace cli {

class Console;

// "close-run": closes the data set's current print run (Mtt.Dz, Mtt.Pc) exactly as the closing
// menu of the print centre does, and prints how many payments it closed:
//   Orvidan close-run --data-root DIR --dataset FOLDER --write orders|orders+obligations|nothing
//                     [--form N] [--password TEXT]
// N is the order form the run was printed with (1-3, 5-7; 1 when not given), recorded with a
// transferred order. Refuses a busy data set, a wrong password and an empty run date; on any
// failure nothing is changed. Exit status 0 done, 1 refused or failed, 2 wrong arguments.
int runCloseRunCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int closeRunCommand(const QStringList &args, Console &console);

} // namespace cli
