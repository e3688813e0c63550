#include "archive_paths.h"

#include "archive_name.h"

#include "platform/ini/ini_file.h"

#include <QDir>
#include <QStorageInfo>

namespace maintenance {

namespace {

const QString kOwn = QStringLiteral("Vlastni");

QString joined(const QString &folder, const QString &rest)
{
    QString f = QDir::fromNativeSeparators(folder);
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return QDir::toNativeSeparators(f + rest);
}

bool isTransfer(ArchiveKind kind) { return kind == ArchiveKind::OrdersBackup || kind == ArchiveKind::OrdersRestore; }

} // namespace

QString pathSection(ArchiveKind kind)
{
    switch (kind) {
    case ArchiveKind::Backup:
    case ArchiveKind::Restore: return QStringLiteral("Cesty");
    case ArchiveKind::OrdersBackup:
    case ArchiveKind::OrdersRestore: return QStringLiteral("CestyPr");
    case ArchiveKind::Merge: return QStringLiteral("Cesty1");
    }
    return {};
}

QStringList loadPaths(const QString &iniPath, ArchiveKind kind)
{
    ini::IniFile ini(iniPath);
    ini.load();
    QStringList paths;
    for (int i = 0; i < kMaxPaths; ++i) {
        const QString p = ini.value(pathSection(kind), QString::number(i));
        if (!p.isEmpty()) paths << p;
    }
    return paths;
}

void savePaths(const QString &iniPath, ArchiveKind kind, const QStringList &paths)
{
    if (iniPath.isEmpty()) return;
    ini::IniFile ini(iniPath);
    ini.load();
    for (int i = 0; i < kMaxPaths; ++i) {
        if (i < paths.size()) ini.setValue(pathSection(kind), QString::number(i), paths.at(i));
        else ini.removeKey(pathSection(kind), QString::number(i));
    }
    ini.save();
}

void moveToTop(QStringList &paths, const QString &path)
{
    paths.removeAll(path);
    paths.prepend(path);
}

QString ownFolder(const QString &iniPath, ArchiveKind kind)
{
    ini::IniFile ini(iniPath);
    ini.load();
    return ini.value(pathSection(kind), kOwn);
}

void setOwnFolder(const QString &iniPath, ArchiveKind kind, const QString &folder)
{
    if (iniPath.isEmpty()) return;
    QString f = QDir::toNativeSeparators(folder);
    if (!f.endsWith(QDir::separator())) f += QDir::separator();
    ini::IniFile ini(iniPath);
    ini.load();
    ini.setValue(pathSection(kind), kOwn, f);
    ini.save();
}

bool transferOption(const QString &iniPath, const QString &key)
{
    ini::IniFile ini(iniPath);
    ini.load();
    return ini.value(pathSection(ArchiveKind::OrdersBackup), key, QStringLiteral("1")) != QLatin1String("0");
}

void setTransferOption(const QString &iniPath, const QString &key, bool on)
{
    if (iniPath.isEmpty()) return;
    ini::IniFile ini(iniPath);
    ini.load();
    ini.setValue(pathSection(ArchiveKind::OrdersBackup), key, on ? QStringLiteral("1") : QStringLiteral("0"));
    ini.save();
}

QString ArchiveNaming::fileName(ArchiveKind kind) const
{
    return kind == ArchiveKind::OrdersBackup ? companyArchiveName(companyName, folder) : folder;
}

QString hardDiskPath(ArchiveKind kind, const ArchiveNaming &naming)
{
    const QString file = naming.fileName(kind) + QStringLiteral(".zip");
    if (isTransfer(kind)) return joined(naming.dataRoot, QStringLiteral("Prenos/") + naming.folder + QLatin1Char('/') + file);
    return joined(naming.dataRoot, QStringLiteral("Zaloha/") + file);
}

QString removablePath(ArchiveKind kind, const ArchiveNaming &naming, const QString &mediaRoot)
{
    const QString file = naming.fileName(kind) + QStringLiteral(".zip");
    return joined(mediaRoot, isTransfer(kind) ? QStringLiteral("Prenos/") + file : file);
}

QString ownPath(ArchiveKind kind, const ArchiveNaming &naming, const QString &folder)
{
    return joined(folder, naming.fileName(kind) + QStringLiteral(".zip"));
}

QString removableMediaRoot()
{
    for (const QStorageInfo &s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady() || s.isReadOnly()) continue;
        const QString root = s.rootPath();
        if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")) ||
            root.startsWith(QLatin1String("/Volumes/")))
            return root;
    }
    return {};
}

} // namespace maintenance
