#include "table_check.h"

#include "connection.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace db {

namespace {

// Why the engine could not read the file, by its result code.
QString unreadableText(int rc, const QString &path, sqlite3 *handle)
{
    const QString name = QFileInfo(path).fileName();
    switch (rc & 0xFF) {
    case SQLITE_NOTADB:
        return QStringLiteral("soubor %1 není tabulka programu (je to jiný soubor, například text)").arg(name);
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return QStringLiteral("soubor %1 je poškozený, jeho strukturu nelze přečíst").arg(name);
    default:
        return engineErrorMessage(rc, path, QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc)));
    }
}

} // namespace

QString tableFileProblem(const QString &path, bool indexesRebuilt)
{
    sqlite3 *handle = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    QString problem;
    if (rc != SQLITE_OK) {
        problem = unreadableText(rc, path, handle);
    } else {
        sqlite3_extended_result_codes(handle, 1);
        // The check reads every page once: straight from the file's mapping where it may.
        if (mappableFile(path)) sqlite3_exec(handle, "PRAGMA mmap_size = 67108864", nullptr, nullptr, nullptr);
        // The first value of a statement; false with rc set when it could not be run.
        auto single = [handle, &rc](const char *sql, QString *out) {
            sqlite3_stmt *st = nullptr;
            rc = sqlite3_prepare_v2(handle, sql, -1, &st, nullptr);
            if (rc != SQLITE_OK) return false;
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) *out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            if (rc == SQLITE_ROW) rc = SQLITE_OK;
            return rc == SQLITE_OK;
        };
        QString result;
        if (!single(indexesRebuilt ? "PRAGMA quick_check" : "PRAGMA integrity_check", &result)) {
            problem = unreadableText(rc, path, handle);
        } else if (result != QLatin1String("ok")) {
            // The engine lists what it found in its own words, of use to nobody who reads this.
            problem = QStringLiteral("soubor %1 je poškozený, kontrola jeho struktury našla chyby").arg(QFileInfo(path).fileName());
        } else if (!single("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')", &result)) {
            problem = unreadableText(rc, path, handle);
        } else if (result != QLatin1String("0")) {
            problem = QStringLiteral("tabulka obsahuje spouště nebo pohledy");
        }
    }
    sqlite3_close(handle);
    return problem;
}

} // namespace db
