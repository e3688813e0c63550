#include "output_path.h"

#include "data_files.h"
#include "dataset_registry.h"
#include "template_folder.h"

#include "platform/db/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace data {

namespace {

bool isInside(const QString &path, const QString &folder)
{
    return path.compare(folder, Qt::CaseInsensitive) == 0 ||
           path.startsWith(folder + QLatin1Char('/'), Qt::CaseInsensitive) ||
           (folder.endsWith(QLatin1Char('/')) && path.startsWith(folder, Qt::CaseInsensitive));
}

// The path as given made absolute (against the current folder), nothing resolved yet.
QString absoluteAsGiven(const QString &path)
{
    const QString p = QDir::fromNativeSeparators(path);
    return QDir::isAbsolutePath(p) ? p : QDir::currentPath() + QLatin1Char('/') + p;
}

// The file a path reaches: the longest leading part that exists resolved as the system resolves
// it (symbolic links, "." and ".."), the part that does not exist yet appended and cleaned.
QString reachedPath(const QString &absolute)
{
    QString head = absolute;
    QString tail;
    for (;;) {
        const QFileInfo info(head);
        if (info.exists()) {
            const QString real = info.canonicalFilePath();
            return tail.isEmpty() ? real : QDir::cleanPath(real + QLatin1Char('/') + tail);
        }
        const int slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) return QDir::cleanPath(absolute);
        tail = tail.isEmpty() ? head.mid(slash + 1) : head.mid(slash + 1) + QLatin1Char('/') + tail;
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
    }
}

QString canonicalFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(folder);
}

// A file of a data root by its name: the registry (Data.*, Uziv.*), its lock, the program and
// data-set INI files, the list of bank codes, tables and their journals.
bool isRootFileName(const QString &name)
{
    static const QStringList suffixes{QStringLiteral(".db"), QStringLiteral(".px"), QStringLiteral(".mb"),
                                      QStringLiteral(".lck"), QStringLiteral(".ini"), QStringLiteral("-journal"),
                                      QStringLiteral(".part")};
    for (const QString &suffix : suffixes)
        if (name.endsWith(suffix, Qt::CaseInsensitive)) return true;
    static const QRegularExpression own(QStringLiteral("^(Data|Uziv)\\.|\\.db-mj|^bank-codes\\.csv$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return own.match(name).hasMatch();
}

// A folder holding the tables of a data set (a data-set folder, the template folder, a copy).
bool holdsDataSet(const QString &folder)
{
    const QDir dir(folder);
    for (const char *table : {"Modf.DB", "Mtt.DB", "Mban.DB", "Mbz.DB"})
        if (dir.exists(QLatin1String(table))) return true;
    return false;
}

// A folder holding a registry of data sets (a data root).
bool holdsRegistry(const QString &folder)
{
    const QDir dir(folder);
    return dir.exists(QStringLiteral("Data.DB")) || dir.exists(QStringLiteral("Uziv.DB"));
}

QString dataRefusal(const QString &shown, const QString &folder)
{
    return QStringLiteral("Soubor %1 patří k datům programu ve složce %2; výstup do něj by je poškodil. "
                          "Zadejte soubor mimo data Velorad.")
        .arg(shown, QDir::toNativeSeparators(folder));
}

// The refusal when a reached path is a file of the given data root, else empty.
QString rootRefusal(const QString &root, const QString &target, const QString &shown)
{
    if (root.isEmpty() || !isInside(target, root)) return {};
    const QString refusal = dataRefusal(shown, root);
    const QString relative = target.mid(root.size() + (root.endsWith(QLatin1Char('/')) ? 0 : 1));
    if (relative.isEmpty()) return refusal;
    const int slash = relative.indexOf(QLatin1Char('/'));
    if (slash < 0) return isRootFileName(relative) ? refusal : QString();
    // Anything inside a data-set folder, the template folder, the folders a restore or a backup
    // works in (D1.obnova, D1.puvodni, D1.zaloha) or another folder of the program.
    const QString top = relative.left(slash);
    const QString topPath = QDir(root).filePath(top);
    static const QRegularExpression dataSetFolder(QStringLiteral("^D\\d+"), QRegularExpression::CaseInsensitiveOption);
    if (dataSetFolder.match(top).hasMatch() || holdsDataSet(topPath)) return refusal;
    if (top.compare(templateFolderName(), Qt::CaseInsensitive) == 0) return refusal;
    DatasetRegistry registry(root);
    try {
        if (registry.exists())
            for (const DataSetEntry &e : registry.list())
                if (e.adresar.trimmed().compare(top, Qt::CaseInsensitive) == 0) return refusal;
    } catch (const db::DbError &) {
        return refusal; // an unreadable registry: better refuse than guess
    }
    return {};
}

// The refusal when a reached path lies in a folder of data found anywhere (another data root,
// a data set elsewhere), else empty.
QString foreignDataRefusal(const QString &target, const QString &shown)
{
    const QFileInfo info(target);
    const QString parent = info.absolutePath();
    if (holdsRegistry(parent) && isRootFileName(info.fileName())) return dataRefusal(shown, parent);
    for (QDir dir(parent);;) {
        if (holdsDataSet(dir.absolutePath())) return dataRefusal(shown, dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp()) break;
    }
    return {};
}

} // namespace

QString checkOutputPath(const QString &dataRoot, const QString &path)
{
    const QString asGiven = absoluteAsGiven(path);
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(asGiven));
    const QFileInfo info(asGiven);
    if (info.exists() && !info.isFile())
        return QStringLiteral("%1 není obyčejný soubor (je to složka, zařízení nebo jiný zvláštní soubor); "
                              "zadejte soubor nebo nový název.").arg(shown);
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("%1 je odkaz, který nikam nevede; zadejte soubor nebo nový název.").arg(shown);

    QString program, programFolder;
    if (QCoreApplication::instance()) {
        program = canonicalFolder(QCoreApplication::applicationFilePath());
        programFolder = canonicalFolder(QCoreApplication::applicationDirPath());
    }
    const QString root = dataRoot.isEmpty() ? QString() : canonicalFolder(QDir::fromNativeSeparators(dataRoot));
    // The file the system reaches, and the one a writer that cleans the path first would write.
    QStringList targets{reachedPath(asGiven)};
    if (const QString cleaned = reachedPath(QDir::cleanPath(asGiven)); cleaned != targets.first()) targets << cleaned;
    for (const QString &target : targets) {
        if (!program.isEmpty() && target.compare(program, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Soubor %1 je program Velorad; výstup do něj by ho poškodil. Zadejte soubor mimo program a data "
                                  "Velorad.").arg(shown);
        for (const QString &refusal : {rootRefusal(root, target, shown), rootRefusal(programFolder, target, shown),
                                       foreignDataRefusal(target, shown)})
            if (!refusal.isEmpty()) return refusal;
    }
    return {};
}

} // namespace data
