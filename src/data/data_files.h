#pragma once

#include <QString>
#include <QStringList>

namespace data {

// Number of files that make up a company data set.
constexpr int kDataFileCount = 50;

// The data-file list: the 50 file names of a data set in their binding order
// (index 0 here is entry 1 of the list). Backup, restore, transfer and template copying
// walk it by position. Entries 49 and 50 (the bank statements) came later: an archive
// made before them restores without them.
const QStringList &dataFiles();
// The entries added to the list later (49-50); an archive made before them lacks them.
const QStringList &laterDataFiles();

// The registry files in the data root (and their empty copies in the template folder).
const QStringList &registryFiles();

} // namespace data
