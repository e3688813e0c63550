#pragma once

// The data root of the backup and restore benchmarks: a company of about 20 MB and one of about
// 100 MB of files.

#include "bench_fill.h"

#include "data/data_files.h"
#include "data/dataset_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <map>

namespace bench {

// The companies "<prefix> 20 MB" and "<prefix> 100 MB" of the root, made and filled once (a
// kept root's companies are used as they are). Returns megabytes -> data-set folder.
inline std::map<int, QString> sizedCompanies(const QString &root, const QString &prefix)
{
    std::map<int, QString> folders;
    data::DatasetRegistry registry(root);
    registry.ensure();
    for (const int megabytes : {20, 100}) {
        const QString name = QStringLiteral("%1 %2 MB").arg(prefix).arg(megabytes);
        for (const data::DataSetEntry &e : registry.list())
            if (e.nazev.trimmed() == name) folders[megabytes] = e.adresar.trimmed();
        if (folders.count(megabytes)) continue;
        folders[megabytes] = registry.createDataSet(name);
        fillCompany(QDir(root).filePath(folders[megabytes]), megabytes);
    }
    return folders;
}

// The bytes of a data set's files.
inline qint64 dataFileBytes(const QString &path)
{
    qint64 bytes = 0;
    for (const QString &f : data::dataFiles()) bytes += QFileInfo(QDir(path).filePath(f)).size();
    return bytes;
}

} // namespace bench
