#include "file_replacement.h"

#include "data_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace data {

namespace {

void removeFolder(const QString &path)
{
    if (!path.isEmpty() && QFileInfo(path).isDir()) QDir(path).removeRecursively();
}

// The engine's journal files of a table file.
void removeJournalsOf(const QString &file)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"}) QFile::remove(file + QLatin1String(suffix));
}

QString sibling(const QString &dataSetPath, const char *suffix)
{
    return QDir::cleanPath(dataSetPath) + QLatin1String(suffix);
}

} // namespace

QString replacementStagingFolder(const QString &dataSetPath) { return sibling(dataSetPath, ".obnova"); }

QString replacementPreviousFolder(const QString &dataSetPath) { return sibling(dataSetPath, ".puvodni"); }

QString replacementListName() { return QStringLiteral("obnova.txt"); }

void undoReplacement(const QString &dataSetPath)
{
    const QString previous = replacementPreviousFolder(dataSetPath);
    QFile list(QDir(previous).filePath(replacementListName()));
    if (list.open(QIODevice::ReadOnly)) {
        QTextStream in(&list);
        const QDir ds(dataSetPath), prev(previous);
        while (!in.atEnd()) {
            const QStringList parts = in.readLine().split(QLatin1Char('\t'));
            if (parts.size() != 2 || !dataFiles().contains(parts[0])) continue;
            const QString &name = parts[0];
            // A journal beside the replacing file belongs to it (the data set had none when the
            // replacement began): it goes with the file, never into the previous one.
            if (prev.exists(name) || parts[1] == QLatin1String("new")) removeJournalsOf(ds.filePath(name));
            if (prev.exists(name)) {
                QFile::remove(ds.filePath(name));
                QFile::rename(prev.filePath(name), ds.filePath(name));
            } else if (parts[1] == QLatin1String("new")) {
                QFile::remove(ds.filePath(name));
            }
        }
        list.close();
    }
    removeFolder(previous);
}

void finishInterruptedReplacement(const QString &dataSetPath)
{
    if (QFileInfo(replacementPreviousFolder(dataSetPath)).isDir()) undoReplacement(dataSetPath);
    removeFolder(replacementStagingFolder(dataSetPath));
}

} // namespace data
