#pragma once

// ZIP archives of table files: files stored under their bare names with deflate level 6, and
// extraction of exactly the bare names a caller expects. Every failure is told in Czech: the
// archiver's own English texts never reach a message.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace archive {

// Why no archive can be read or written ("chybí knihovna libzip.so.4 (…)": the archiver is
// loaded at the first use); empty when it is there. Without it writeArchive and extractEntries
// fail with this reason and the readings below find nothing.
QString unavailable();

// Progress of one archive operation, 0.0 to 1.0, as the archiver reports it.
using Progress = std::function<void(double fraction)>;

// What writing an archive did.
struct WriteResult {
    int filesStored = 0;       // files in the archive when it was written
    bool written = false;      // the archive file was written completely
    QString error;             // why not: a Czech sentence naming the archive
};

// Writes an archive of the named files of a folder, each under its bare name, compressed
// with deflate at level 6, in the order given. Names whose file does not exist are skipped.
// The archive is written to a temporary file beside the target and renamed over it only when
// complete: a failure leaves an earlier archive of that name untouched. The target's folder
// must exist.
WriteResult writeArchive(const QString &archivePath, const QString &folder, const QStringList &names,
                         const Progress &progress = {});

// What extracting did.
struct ExtractResult {
    bool opened = false;       // the file is a readable archive
    QStringList extracted;     // names written into the target folder, in archive order
    QStringList ignored;       // entries that are not one of the wanted names (or were refused)
    QString error;             // why the extraction stopped, in Czech (a damaged entry named with
                               // the archive); empty when it ran to the end
};

// Largest size one extracted file may declare (a table of a data set is far smaller).
constexpr qint64 kMaxEntrySize = qint64(1) << 30;

// Extracts from an archive the entries whose name is exactly one of the wanted bare names
// (same letter case, no folder part) into a folder, overwriting. Entries with a folder part,
// "..", an absolute path, a symbolic link, a directory, a second entry of the same name or a
// name differing only in case are ignored. An entry declaring more than kMaxEntrySize, or
// wanted entries declaring more than the free space of the target, stop the extraction before
// anything is written; a damaged entry (wrong size or checksum) stops it with an error. The
// caller extracts into a folder of its own and discards it on error.
ExtractResult extractEntries(const QString &archivePath, const QString &folder, const QStringList &wanted,
                             const Progress &progress = {});

// The entry names of an archive (for checks); empty when it cannot be read.
QStringList entryNames(const QString &archivePath);

// One entry of an archive as its directory declares it.
struct EntryInfo {
    QString name;
    qint64 size = -1;          // the uncompressed size it declares; -1 when unknown
};
// The entries of an archive in archive order, read from its directory without extracting
// anything (for checks before an extraction); opened is false when the file is not a readable
// archive.
std::vector<EntryInfo> listEntries(const QString &archivePath, bool *opened = nullptr);

// The first bytes (at most that many) of the entry of that exact name, decompressed; empty when
// the archive, the entry or its data cannot be read. For telling what kind of file it holds.
QByteArray entryStart(const QString &archivePath, const QString &name, int bytes);

} // namespace archive
