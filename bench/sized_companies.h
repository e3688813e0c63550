#pragma once

// The data root of the backup and restore benchmarks: a company of about 20 MB and one of about
// 100 MB of files.

#include "bench_fill.h"

#include "data/data_files.h"
#include "data/dataset_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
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

// The data root of a benchmark with its two sized companies, made at the first make() and
// removed when the program ends (unless kept with VELORAD_BENCH_KEEP).
class SizedRoot {
public:
    explicit SizedRoot(QString prefix) : m_prefix(std::move(prefix)) {}
    ~SizedRoot() { delete m_temp; }
    SizedRoot(const SizedRoot &) = delete;
    SizedRoot &operator=(const SizedRoot &) = delete;

    void make()
    {
        if (!m_root.isEmpty()) return;
        m_root = benchRoot(m_temp);
        m_folders = sizedCompanies(m_root, m_prefix);
    }
    const QString &root() const { return m_root; }
    const QString &folder(int megabytes) const { return m_folders.at(megabytes); }
    QString path(int megabytes) const { return QDir(m_root).filePath(folder(megabytes)); }
    qint64 bytes(int megabytes) const { return dataFileBytes(path(megabytes)); }

private:
    QString m_prefix;
    QTemporaryDir *m_temp = nullptr;
    QString m_root;
    std::map<int, QString> m_folders; // megabytes -> data-set folder
};

} // namespace bench
