#pragma once

#include <QString>
#include <QStringList>

namespace db {

// Finishing the changes a killed program left in a folder of table files, whatever path the
// killed program saw the folder by.
//
// A change over several table files commits through a super-journal beside its first file
// ("Mbz.DB-mj…"), and every file's rollback journal ("Mbp.DB-journal") ends with the
// super-journal's name as the killed program's computer spelled it (/mnt/a/…). The engine
// looks for exactly that path: from another computer (or after the data folder moved) it does
// not find it, takes the change for committed and drops the journals, leaving some files
// changed and others not. Here the super-journal is looked up by its file name beside the
// journal instead (every file of such a change lies in one folder):
//   1. a journal whose super-journal lies beside it belongs to a change that did not commit:
//      the pointer is cut off the journal's end, so it is an ordinary journal to roll back;
//      a journal whose super-journal is gone belongs to a committed change and is removed,
//      as the engine itself would;
//   2. the super-journals are removed (no journal names one any more);
//   3. every remaining journal is rolled back by the engine, which opens its table file.
// Each step can be cut off by another kill and the next recovery still ends all-before or
// all-after: a pointer is cut only while its super-journal exists, and the super-journals go
// only when no journal names them.
//
// Call it only while holding the folder's lock (or the registry lock for the data root), so
// that no other program is in the middle of a change. Files this program is changing right
// now are left alone. Throws DbError (ErrIo) with a Czech message naming the file when a
// journal remains that cannot be rolled back (a read-only folder or file, a failing disk).
void recoverFolder(const QString &folder);

// The journal files of table files in a folder ("X.DB-journal" beside an existing "X.DB") and
// the super-journals ("X.DB-mj…"): what a killed change left. Empty when the folder is clean.
QStringList unresolvedJournals(const QString &folder);

// True when a file name is one of the engine's super-journals ("Mbz.DB-mj0A1B2C9D3").
bool isSuperJournalName(const QString &fileName);

} // namespace db
