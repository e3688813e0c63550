#pragma once

// The check every command that writes a file the user names (a bank file, a PDF, a CSV list,
// a backup or transfer archive) makes before it writes: the file must not be one of the
// program's own files or a file of any data root.

#include <QString>

namespace data {

// Refuses an output file that is
// - the program itself (its executable) or the program INI beside it;
// - a file of the data root (the registry, its lock, Orvidan.ini, bank-codes.csv, any table or
//   journal there), or anything inside a data-set folder, the template folder or another folder
//   of the data root that holds tables;
// - the same in any other folder that holds a registry or a data set's tables (another data
//   root, a copy of a data set);
// - an existing path that is not a regular file (a folder, a device, a fifo, a socket) or a
//   symbolic link that leads nowhere.
// Paths reached through symbolic links or "..", and names differing only in letter case, are
// judged by the file they reach. Returns the Czech message, empty when the path is fine.
QString checkOutputPath(const QString &dataRoot, const QString &path);

} // namespace data
