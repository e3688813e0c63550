#include "journal_recovery.h"

#include "connection.h"
#include "errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif
#include <algorithm>
#include <cstring>
#include <vector>

namespace db {

namespace {

const QLatin1String kJournalSuffix("-journal");

// The name of the super-journal a rollback journal ends with, and where that record starts.
// The record (the engine's documented journal format) is: the lock-byte page number (4 bytes),
// the name, the name's length (4 bytes, big-endian), the sum of the name's bytes (4 bytes) and
// the journal's 8-byte magic.
struct SuperPointer {
    bool present = false;
    qint64 offset = 0; // where the record starts: the journal's length without it
    QString name;
};

quint32 bigEndian32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

SuperPointer readSuperPointer(const QString &journalPath)
{
    static const unsigned char magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    constexpr qint64 headerSize = 28; // the smallest journal header
    constexpr quint32 longestName = 4096;
    SuperPointer p;
    QFile f(journalPath);
    if (!f.open(QIODevice::ReadOnly)) return p;
    const qint64 size = f.size();
    if (size < headerSize + 20 + 1) return p;
    if (!f.seek(size - 16)) return p;
    const QByteArray tail = f.read(16);
    if (tail.size() != 16 || memcmp(tail.constData() + 8, magic, 8) != 0) return p;
    const quint32 length = bigEndian32(tail.constData());
    const quint32 sum = bigEndian32(tail.constData() + 4);
    if (length == 0 || length > longestName || qint64(length) + 20 + headerSize > size) return p;
    if (!f.seek(size - 16 - length)) return p;
    const QByteArray name = f.read(length);
    if (name.size() != qsizetype(length)) return p;
    // The engine sums the name's bytes as chars: signed on some machines, unsigned on others.
    quint32 signedSum = 0, unsignedSum = 0;
    for (char c : name) {
        signedSum += quint32(qint32(static_cast<signed char>(c)));
        unsignedSum += quint32(static_cast<unsigned char>(c));
    }
    if (sum != signedSum && sum != unsignedSum) return p; // a torn record: the engine rolls back without it
    p.present = true;
    p.offset = size - 16 - qint64(length) - 4;
    p.name = QString::fromUtf8(name);
    return p;
}

// The file name of a path as any computer may have written it (/mnt/a/… or X:\…).
QString fileNameOf(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

[[noreturn]] void failOn(const QString &file, const QString &what)
{
    throw DbError(ErrIo, QStringLiteral("Nedokončenou změnu v souboru %1 nelze vrátit (%2). Zkontrolujte oprávnění k souboru "
                                        "a ke složce s daty a spojení se složkou, pak akci opakujte; data nebyla čtena ani měněna.")
                             .arg(QDir::toNativeSeparators(file), what));
}

void syncFile(QFile &f)
{
#ifdef Q_OS_UNIX
    ::fsync(f.handle());
#else
    f.flush();
#endif
}

void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

// Cuts the super-journal record off a journal: what is left is an ordinary journal.
void cutPointer(const QString &journalPath, qint64 offset)
{
    QFile f(journalPath);
    if (!f.open(QIODevice::ReadWrite) || !f.resize(offset)) failOn(journalPath, f.errorString());
    syncFile(f);
}

// Lets the engine roll a journal back into its table file: the first read of the file does it.
void rollBackThroughEngine(const QString &tablePath)
{
    sqlite3 *handle = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(tablePath).constData(), &handle, SQLITE_OPEN_READWRITE, tableFileVfs());
    if (rc == SQLITE_OK) rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    const QString text = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
    const int ext = handle ? sqlite3_extended_errcode(handle) : rc;
    sqlite3_close(handle);
    if (rc != SQLITE_OK) failOn(tablePath, engineErrorMessage(ext, tablePath, text));
}

} // namespace

bool isSuperJournalName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("-mj[0-9A-F]{6}9[0-9A-F]{2}$"));
    return pattern.match(fileName).hasMatch();
}

QStringList unresolvedJournals(const QString &folder)
{
    const QDir dir(folder);
    QStringList found;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isSuperJournalName(name)) found << name;
        else if (name.endsWith(kJournalSuffix) && dir.exists(name.chopped(kJournalSuffix.size()))) found << name;
    }
    return found;
}

void recoverFolder(const QString &folder)
{
    const QDir dir(folder);
    QStringList journals, supers;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isSuperJournalName(name)) supers << name;
        else if (name.endsWith(kJournalSuffix)) journals << name;
    }
    if (journals.isEmpty() && supers.isEmpty()) return;

    // What this program is changing right now is its own business, not a killed program's.
    QSet<QString> busy;
    const QString here = QFileInfo(folder).canonicalFilePath();
    for (const QString &path : FileConnection::filesInTransaction())
        if (QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() == here) busy << QFileInfo(path).fileName();
    if (!busy.isEmpty()) {
        journals.erase(std::remove_if(journals.begin(), journals.end(),
                                      [&](const QString &j) { return busy.contains(j.chopped(kJournalSuffix.size())); }),
                       journals.end());
        supers.erase(std::remove_if(supers.begin(), supers.end(),
                                    [&](const QString &s) {
                                        for (const QString &b : busy)
                                            if (s.startsWith(b + QStringLiteral("-mj"))) return true;
                                        return false;
                                    }),
                     supers.end());
    }

    // 1. Decide every journal against the super-journals as they lie now, then cut or remove.
    const QSet<QString> superSet(supers.begin(), supers.end());
    struct Decision {
        QString journal;
        qint64 cutAt = -1;   // cut the pointer off here
        bool committed = false;
    };
    std::vector<Decision> decisions;
    for (const QString &j : journals) {
        const SuperPointer p = readSuperPointer(dir.filePath(j));
        if (!p.present) continue;
        Decision d;
        d.journal = j;
        if (superSet.contains(fileNameOf(p.name))) d.cutAt = p.offset;
        else d.committed = true;
        decisions.push_back(d);
    }
    for (const Decision &d : decisions)
        if (d.cutAt >= 0) cutPointer(dir.filePath(d.journal), d.cutAt);
    for (const Decision &d : decisions) {
        if (!d.committed) continue;
        if (!QFile::remove(dir.filePath(d.journal)) && dir.exists(d.journal)) failOn(dir.filePath(d.journal), QStringLiteral("soubor nelze smazat"));
        journals.removeOne(d.journal);
    }
    syncFolder(dir.absolutePath());

    // 2. No journal names a super-journal any more.
    for (const QString &s : supers)
        if (!QFile::remove(dir.filePath(s)) && dir.exists(s)) failOn(dir.filePath(s), QStringLiteral("soubor nelze smazat"));
    if (!supers.isEmpty()) syncFolder(dir.absolutePath());

    // 3. The engine rolls back what is left.
    for (const QString &j : journals) {
        const QString table = dir.filePath(j.chopped(kJournalSuffix.size()));
        if (!QFileInfo::exists(table)) continue;
        rollBackThroughEngine(table);
        if (!dir.exists(j)) continue;
        // The engine leaves a journal whose header was never written (it holds nothing to roll
        // back); anything else still there could not be rolled back.
        QFile left(dir.filePath(j));
        char first = 0;
        if (left.open(QIODevice::ReadOnly) && left.read(&first, 1) >= 0 && first == 0) {
            left.close();
            if (QFile::remove(dir.filePath(j))) continue;
        }
        failOn(table, QStringLiteral("soubor %1 zůstal").arg(j));
    }
}

} // namespace db
