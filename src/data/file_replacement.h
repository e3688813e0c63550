#pragma once

// A replacement of a data set's files (a restore from a backup, a load of transferred orders)
// is recorded beside the data set, so that a program killed in the middle of it leaves a state
// the next opening can undo: the folder "D1.obnova" holds the files extracted for it, the
// folder "D1.puvodni" the data set's previous files and the list of the files being replaced
// ("obnova.txt": name, tab, "old" or "new"). The replacement is kept once "D1.puvodni" is gone.

#include <QString>

namespace data {

// "ROOT/D1.obnova" and "ROOT/D1.puvodni" for the data set "ROOT/D1".
QString replacementStagingFolder(const QString &dataSetPath);
QString replacementPreviousFolder(const QString &dataSetPath);
// The list of the files being replaced, in the previous folder.
QString replacementListName();

// Puts the previous files back (the replacement did not finish) and removes the previous
// folder; a journal of the engine beside a replaced file goes with that file.
void undoReplacement(const QString &dataSetPath);

// Undoes a replacement a killed program left unfinished and removes its extracted files.
// Call it only while holding the data set's folder lock, before any table of it is opened
// (data::openDataSet does so on the first opening of the folder in this program).
void finishInterruptedReplacement(const QString &dataSetPath);

} // namespace data
