#pragma once

#include <QStringList>

namespace cli {

class Console;

// "import-dos": creates a new data set from the text files of the DOS version's conversion
// program, as the conversion of the new-data-set window does, and prints its folder and then,
// one line per file, the file's name and how many records were read ("-" for a missing file):
//   Orvidan import-dos --data-root DIR --from FOLDER [--keep-files] NAME
// The text files are deleted after a good import unless --keep-files is given. A bad line is
// reported with its file and line number and nothing is created. Exit status 0 done,
// 1 failed (nothing created), 2 wrong arguments.
int importDosCommand(const QStringList &args, Console &console);

} // namespace cli
