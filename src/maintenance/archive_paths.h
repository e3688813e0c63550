#pragma once

// The path choice the backup, restore, transfer and merge windows share: the remembered
// paths and own folder in the data-set INI, the default paths of the three path buttons and
// the options of the transfer windows.

#include <QString>
#include <QStringList>

namespace maintenance {

// Which window a path choice belongs to.
enum class ArchiveKind { Backup, Restore, OrdersBackup, OrdersRestore, Merge };

// Most paths a list keeps.
constexpr int kMaxPaths = 20;

// The data-set INI section of a window's paths: "Cesty", "CestyPr" or "Cesty1".
QString pathSection(ArchiveKind kind);

// The remembered paths (keys "0" to "19", non-empty values in order).
QStringList loadPaths(const QString &iniPath, ArchiveKind kind);
// Writes the first 20 paths to keys "0" to "19" (the keys of missing ones are removed).
void savePaths(const QString &iniPath, ArchiveKind kind, const QStringList &paths);
// Moves (or inserts) a path to the top of a list.
void moveToTop(QStringList &paths, const QString &path);

// The own folder (Vlastni), ending in a separator; empty when none is stored.
QString ownFolder(const QString &iniPath, ArchiveKind kind);
void setOwnFolder(const QString &iniPath, ArchiveKind kind, const QString &folder);

// The options of the transfer windows in CestyPr: PrenosVm ("vymazat hotové příkazy po
// uložení") and PrenosT ("po obnovení přejít do tisku příkazů"); a missing key counts as ticked.
bool transferOption(const QString &iniPath, const QString &key);
void setTransferOption(const QString &iniPath, const QString &key, bool on);

// What names the archive file: the data-set folder ("D3"), or for the transfer backup the
// company's archive name.
struct ArchiveNaming {
    QString dataRoot;     // where the program writes: the "Zaloha" and "Prenos" folders live here
    QString folder;       // "D3"
    QString companyName;  // Modf.Fa
    QString fileName(ArchiveKind kind) const;   // without ".zip"
};

// "&pevný disk": <data root>/Zaloha/D3.zip, or /Prenos/D3/<name>.zip for the transfer windows.
QString hardDiskPath(ArchiveKind kind, const ArchiveNaming &naming);
// "&disketa": the same file on removable media (under "Prenos" for the transfer windows).
QString removablePath(ArchiveKind kind, const ArchiveNaming &naming, const QString &mediaRoot);
// "&vlastní": the own folder followed by the file name.
QString ownPath(ArchiveKind kind, const ArchiveNaming &naming, const QString &folder);

// The root of the first removable medium (a floppy, a USB disk or card) mounted now; empty when
// there is none.
QString removableMediaRoot();

} // namespace maintenance
