#include "test_support.h"

namespace testsupport {

TempDir::TempDir() : m_dir(QDir::tempPath() + QStringLiteral("/velorad-test-XXXXXX")) {}

} // namespace testsupport

#include "platform/db/table.h"
#include "platform/db/session.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

ChildHolder::ChildHolder(const QString &folder, const QString &table)
{
    int ready[2];
    if (pipe(ready) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
        try {
            db::Database d(QStringLiteral("Holder"));
            d.setDirectory(folder);
            db::Table t(table);
            t.setDatabase(&d);
            t.setTableName(table);
            t.open();
            char c = 'x';
            if (write(ready[1], &c, 1) != 1) _exit(2);
            pause(); // holds the table until killed
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    char c = 0;
    close(ready[1]); // a child that fails exits without writing: the read then ends at once
    ready[1] = -1;
    if (child > 0 && read(ready[0], &c, 1) == 1) m_pid = child;
    else if (child > 0) waitpid(child, nullptr, 0);
    close(ready[0]);
}

ChildHolder::~ChildHolder() { kill(); }

void ChildHolder::kill()
{
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

} // namespace testsupport

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace testsupport {

QByteArray tablesState(const QString &folder, const QStringList &tables)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &table : tables) {
        sqlite3 *db = nullptr;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + table + QStringLiteral(".DB"));
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return "cannot open";
        }
        sqlite3_stmt *check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        const bool ok = sqlite3_step(check) == SQLITE_ROW &&
                        QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
        if (!ok) {
            sqlite3_close(db);
            return "damaged";
        }
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, (QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)).toUtf8().constData(), -1, &st,
                           nullptr);
        hash.addData(table.toUtf8());
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                hash.addData(QByteArrayView(text ? text : "\x01NULL"));
                hash.addData(QByteArrayView("|"));
            }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    return hash.result();
}

void copyFolderFiles(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &f : QDir(to).entryList(QDir::Files))
        if (f.endsWith(QStringLiteral("-journal")) || f.contains(QStringLiteral(".DB-mj"))) QFile::remove(to + QLatin1Char('/') + f);
    for (const QString &f : QDir(from).entryList(QDir::Files)) {
        QFile::remove(to + QLatin1Char('/') + f);
        QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f);
    }
}

QString rawSql(const QString &file, const QString &statement)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("open failed");
    }
    sqlite3_stmt *st = nullptr;
    QString result;
    if (sqlite3_prepare_v2(db, statement.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_count(st) > 0) {
            const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            result = t ? QString::fromUtf8(t) : QStringLiteral("NULL");
        }
    } else {
        result = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

} // namespace testsupport
