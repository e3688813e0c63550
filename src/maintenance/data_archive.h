#pragma once

// Backup and restore of a data set, and moving orders between computers: the work of the
// backup, restore, transfer backup, transfer restore and merge windows without the windows
// (the headless commands run the same functions).

#include "platform/zip/zip_archive.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace data {
class TDM1;
}
namespace db {
class Table;
}

namespace maintenance {

// Files of the data-file list an operation works on.
const QStringList &backupFiles();     // all 50
const QStringList &transferFiles();   // the queue, Mban1, Pmt and the transferred orders (10)
const QStringList &mergeFiles();      // the queue's four files

// Index rebuild of one table (RebuildIndexes): the table is opened exclusively, its indexes
// regenerated and it is closed. Returns the engine's result (0 when done).
int RebuildIndexes(db::Table &table);
// The text of an index rebuild's result; empty for 0.
QString rebuildIndexesText(int code);

// The data set an operation works on: the data module with that data set open (it is closed
// during the operation and opened again, with the upgrade checks, before it returns).
struct DataSetPlace {
    QString dataRoot;
    QString folder;      // "D3"
    QString path() const;
};

// What a backup did.
struct BackupOutcome {
    int stored = 0;            // files in the archive
    int expected = 0;          // files of the list (48 or 10)
    bool archiveExists = false;
    QString refusal;           // the data set could not be held (another program uses it): nothing was written
    QString detail;            // the archiver's message when the archive was not written
    bool cleared = false;      // transfer backup: the transferred orders were cleared
    bool complete() const { return refusal.isEmpty() && archiveExists && stored == expected; }
};

// Backup (ZalohaButtonClick) of a data set this program holds, open or not: the target is
// checked first (a path that is one of the program's or a data root's files, or whose folder
// cannot be created or written, touches nothing); the data set's company lock is taken (another
// program using the data set is refused); the files of the list that exist are copied into a
// packing folder beside the data set, the indexes of its nine tables are rebuilt on those
// copies, and the copies are written under their bare names into the archive, which is
// written beside the target and renamed over it only when complete. The data set's own files
// are never written.
BackupOutcome backupDataSet(const DataSetPlace &place, const QString &archivePath, const archive::Progress &progress = {});
// Transfer backup (Zálohování - Přenos příkazů): the same for the 10 transfer files with the
// indexes of Mban, Pmdf and Pbz.
BackupOutcome backupOrders(const DataSetPlace &place, const QString &archivePath, const archive::Progress &progress = {});
// The same for the data set open in a data module (the windows): an interrupted restore is
// undone first; the data set stays open. With clearAfter the transferred orders are cleared
// afterwards, but only when the archive holds all 10 files.
BackupOutcome backupDataSet(data::TDM1 &dm, const DataSetPlace &place, const QString &archivePath,
                            const archive::Progress &progress = {});
BackupOutcome backupOrders(data::TDM1 &dm, const DataSetPlace &place, const QString &archivePath, bool clearAfter,
                           const archive::Progress &progress = {});
// Why an archive cannot be written to a path: it is one of the program's or a data root's own
// files (data::checkOutputPath), or the folder it would be written in cannot be created or
// written. Empty when the path can take the archive.
QString backupTargetProblem(const QString &dataRoot, const QString &archivePath);
// "Data byla zazálohována." or "Bylo zazálohováno N datových souborů z 48." (with the reason
// on a second line when there is one).
QString backupMessage(const BackupOutcome &outcome);
bool backupSucceeded(const BackupOutcome &outcome);

// What a restore did.
struct RestoreOutcome {
    int extracted = 0;         // files taken from the archive
    bool replaced = false;     // the data set's files were replaced
    QString error;             // why nothing was replaced (the data set is as before)
};

// Restore (ObnovaButtonClick): what the archive's directory declares is judged before anything
// is extracted (an entry larger than that file of a data set can be, more than a data set holds
// in all, more than the free space). The archive's files of the list are extracted into a work
// folder beside the data set and checked: every table opens and passes the integrity check, of
// a table file only its own table is taken (other tables it carries are dropped), and every
// table file of the list must have come out of the archive (only a whole backup replaces the
// data; the message names the missing table files). Only then the data set's files are
// replaced by them in one step, keeping the previous files until the data set opened again.
// On any failure the data set is exactly as before.
RestoreOutcome restoreDataSet(data::TDM1 &dm, const DataSetPlace &place, const QString &archivePath,
                              const archive::Progress &progress = {});
// Transfer restore: the same for the 10 transfer files (a whole transfer archive or backup: the
// tables Mban, Mban1, Pmt, Pmdf and Pbz); afterwards Mban1 is emptied and every transferred
// order counts as not yet printed (Pmdf.Tisk false).
RestoreOutcome restoreOrders(data::TDM1 &dm, const DataSetPlace &place, const QString &archivePath,
                             const archive::Progress &progress = {});
// "Data byla obnovena." or "Chyba při obnově datových souborů." with the reason.
QString restoreMessage(const RestoreOutcome &outcome);
bool restoreSucceeded(const RestoreOutcome &outcome);

// What a merge did.
struct MergeOutcome {
    int extracted = 0;         // of the queue's four files
    int appended = 0;          // queue rows added
    QString error;             // the engine's message when the extracted queue could not be read
};

// Merge (Přihrání příkazů z jiného počítače): the queue's four files are extracted into the
// work folder "Temp" of the data set, an older layout of that queue is upgraded there, and all
// its rows are appended to this data set's queue with new entry numbers. The work folder is
// removed in every case, after a killed merge by finishInterruptedRestore. Nothing is merged
// unless all four files came out of the archive.
MergeOutcome mergeOrders(data::TDM1 &dm, const DataSetPlace &place, const QString &archivePath,
                         const archive::Progress &progress = {});
// "Příkazy byly přihrány z jiného počítače." or "Bylo obnoveno N datových souborů z 4.".
QString mergeMessage(const MergeOutcome &outcome);
bool mergeSucceeded(const MergeOutcome &outcome);

// "Soubor " + the file's name without its folder + " nebyl nalezen, zkontrolujte správnost cesty."
QString missingArchiveMessage(const QString &archivePath);

// A restore that was interrupted while it replaced the files (a crash, a power cut) is
// undone: the previous files go back into the data set. What a killed backup or merge left
// goes too: the backup's packing folder and the queue files the merge put into "Temp" (the
// folder itself when nothing else is in it). Runs before every operation of this module, when
// the chooser opens a data set and before an archive command works on one; harmless when there
// is nothing to do. Call it while holding the data set.
void finishInterruptedRestore(const QString &dataRoot, const QString &folder);

// Test hook: called at the named points of a restore ("extracted", "checked", "journal",
// "swapped N", "replaced"), a backup ("packing") and a merge ("merging"); a test ends the
// process there to prove the data set survives.
void setRestoreStepHook(std::function<void(const QString &step)> hook);

} // namespace maintenance
