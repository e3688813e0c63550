#include "session.h"

#include "connection.h"
#include "dataset.h"
#include "errors.h"
#include "sql_dialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <memory>

namespace db {

// --- Database ---------------------------------------------------------------------------------

Database::Database(const QString &name, Session *session) : m_name(name), m_session(session) {}

Database::~Database()
{
    for (Dataset *d : m_datasets) d->m_database = nullptr;
}

void Database::setDirectory(const QString &folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    while (f.size() > 1 && f.endsWith(QLatin1Char('/'))) f.chop(1);
    m_directory = f;
}

QString Database::pathOf(const QString &fileName) const
{
    return m_directory.isEmpty() ? fileName : m_directory + QLatin1Char('/') + fileName;
}

void Database::open() { m_connected = true; }

void Database::close()
{
    for (Dataset *d : std::vector<Dataset *>(m_datasets)) {
        try {
            d->close();
        } catch (...) {
        }
    }
    m_connected = false;
}

void Database::registerDataset(Dataset *dataset)
{
    if (std::find(m_datasets.begin(), m_datasets.end(), dataset) == m_datasets.end()) m_datasets.push_back(dataset);
}

void Database::unregisterDataset(Dataset *dataset)
{
    m_datasets.erase(std::remove(m_datasets.begin(), m_datasets.end(), dataset), m_datasets.end());
}

// --- table files ------------------------------------------------------------------------------

void writeIndexDescriptors(const QString &folder, const TableDef &def)
{
    auto write = [&](const QString &file, const QString &content) {
        QFile f(QDir(folder).filePath(file));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DbError(ErrIo, QStringLiteral("Soubor %1 nelze zapsat.").arg(QDir::toNativeSeparators(f.fileName())));
        f.write(content.toUtf8());
    };
    const QString header = QStringLiteral("# index descriptor; rewritten when the indexes are regenerated\n");
    if (!def.primaryKey.isEmpty())
        write(def.name + QStringLiteral(".PX"), header + QStringLiteral("table=%1\nindex=\nfields=%2\nprimary=1\n")
                                                         .arg(def.name, def.primaryKey.join(QLatin1Char(';'))));
    for (const auto &ix : def.indexes) {
        const QString content = header + QStringLiteral("table=%1\nindex=%2\nfields=%3\nprimary=0\n")
                                             .arg(def.name, ix.name, ix.fields.join(QLatin1Char(';')));
        write(def.name + QLatin1Char('.') + ix.fileSuffix, content);
        QString twin = ix.fileSuffix;
        if (!twin.isEmpty() && twin[0] == QLatin1Char('X')) twin[0] = QLatin1Char('Y');
        write(def.name + QLatin1Char('.') + twin, content);
    }
    if (def.memoStore)
        write(def.name + QStringLiteral(".MB"),
              QStringLiteral("# memo store of table %1; the memo texts are kept in %1.DB\n").arg(def.name));
}

int rebuildIndexesOfCopy(const QString &dbFilePath, const TableDef &def)
{
    sqlite3 *h = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(dbFilePath).constData(), &h, SQLITE_OPEN_READWRITE, tableFileVfs());
    auto run = [&h, &rc](const QString &sql) {
        if (rc == SQLITE_OK) rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    };
    auto names = [&h, &rc](const char *sql, const QString &table) {
        QStringList found;
        sqlite3_stmt *st = nullptr;
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        if (rc != SQLITE_OK) return found;
        const QByteArray t = table.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) found << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_finalize(st);
        return found;
    };
    // A copy of its own: no journal, no syncing. The engine's usual cache (2 MiB): the index
    // entries are sorted in runs of that size and merged, which takes about half the time of
    // sorting one large run in a larger cache (a run that fits the processor's cache is sorted
    // without waiting for memory).
    run(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-2048"));
    if (mappableFile(dbFilePath)) run(QStringLiteral("PRAGMA mmap_size=67108864")); // the rows read where they lie
    run(QStringLiteral("BEGIN"));
    for (const QString &ix : names("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL", def.name))
        run(QStringLiteral("DROP INDEX %1").arg(quoteIdent(ix)));
    for (const auto &ix : def.indexes) {
        QStringList f;
        for (const auto &c : ix.fields) f << quoteIdent(c);
        run(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                .arg(quoteIdent(def.name + QLatin1Char('_') + (ix.name.isEmpty() ? ix.fileSuffix : ix.name)), quoteIdent(def.name),
                     f.join(QStringLiteral(", "))));
    }
    // The key's own index (the created ones are new already).
    for (const QString &ix : names("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NULL", def.name))
        run(QStringLiteral("REINDEX %1").arg(quoteIdent(ix)));
    run(QStringLiteral("COMMIT"));
    const int result = rc == SQLITE_OK ? 0 : (rc & 0xFF) == SQLITE_FULL || (rc & 0xFF) == SQLITE_IOERR ? int(ErrIo) : int(ErrGeneral);
    if (sqlite3_close(h) != SQLITE_OK && result == 0) return ErrIo;
    if (result != 0) return result;
    try {
        writeIndexDescriptors(QFileInfo(dbFilePath).absolutePath(), def);
    } catch (const DbError &e) {
        return e.code();
    }
    return 0;
}

void createTable(const QString &folder, const TableDef &def)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(def.name + QStringLiteral(".DB"));
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    QStringList cols;
    bool pkInline = false;
    for (const auto &f : def.fields) {
        if (!f.isStored()) continue;
        QString col = quoteIdent(f.name) + QLatin1Char(' ') + columnTypeSql(f);
        if (f.type != FieldType::AutoInc && def.primaryKey.contains(f.name)) col += QStringLiteral(" NOT NULL");
        cols << col;
        if (f.type == FieldType::AutoInc) pkInline = true;
    }
    if (!def.primaryKey.isEmpty() && !(pkInline && def.primaryKey.size() == 1 && def.field(def.primaryKey[0]) &&
                                       def.field(def.primaryKey[0])->type == FieldType::AutoInc)) {
        QStringList pk;
        for (const auto &k : def.primaryKey) pk << quoteIdent(k);
        cols << QStringLiteral("PRIMARY KEY (%1)").arg(pk.join(QStringLiteral(", ")));
    }
    {
        auto conn = FileConnection::get(path, true);
        Transaction tx(conn.get());
        conn->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(def.name), cols.join(QStringLiteral(", "))));
        for (const auto &ix : def.indexes) {
            QStringList f;
            for (const auto &c : ix.fields) f << quoteIdent(c);
            conn->exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                           .arg(quoteIdent(def.name + QLatin1Char('_') + (ix.name.isEmpty() ? ix.fileSuffix : ix.name)),
                                quoteIdent(def.name), f.join(QStringLiteral(", "))));
        }
        tx.commit();
    }
    writeIndexDescriptors(folder, def);
}

TableDef readTableSchema(const QString &dbFilePath, const QString &tableName)
{
    if (!QFileInfo::exists(dbFilePath))
        throw DbError(ErrTableMissing, QStringLiteral("Tabulka %1 neexistuje.").arg(QDir::toNativeSeparators(dbFilePath)));
    auto conn = FileConnection::get(dbFilePath);
    TableDef def;
    def.name = tableName;
    struct Col {
        QString name, type;
        int pk;
    };
    std::vector<Col> cols;
    {
        sqlite3_stmt *st = conn->prepare(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"));
        StmtGuard g(st);
        FileConnection::bind(st, 1, tableName);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            cols.push_back({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))),
                            sqlite3_column_int(st, 2)});
        if (rc != SQLITE_DONE) conn->fail(rc);
    }
    if (cols.empty())
        throw DbError(ErrTableMissing, QStringLiteral("Soubor %1 neobsahuje tabulku %2.").arg(QDir::toNativeSeparators(dbFilePath), tableName));
    int pkCount = 0;
    for (const auto &c : cols) pkCount += c.pk > 0 ? 1 : 0;
    std::vector<std::pair<int, QString>> pk;
    for (const auto &c : cols) {
        def.fields.push_back(fieldFromColumn(c.name, c.type, c.pk > 0 && pkCount == 1));
        if (c.pk > 0) pk.emplace_back(c.pk, c.name);
    }
    std::sort(pk.begin(), pk.end());
    for (const auto &p : pk) def.primaryKey << p.second;
    return def;
}

// --- folder locks -----------------------------------------------------------------------------

namespace {
QString keyOf(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}
struct Held {
    std::shared_ptr<FileLock> lock;
    int count = 0;
};
QString &reservedFolder()
{
    static QString r;
    return r;
}
// The locks this process holds. A child made by fork holds none of its parent's locks (record
// locks are not inherited), so it starts with an empty table.
QHash<QString, Held> &heldTable()
{
    static QHash<QString, Held> h;
    static qint64 owner = QCoreApplication::applicationPid();
    if (owner != QCoreApplication::applicationPid()) {
        owner = QCoreApplication::applicationPid();
        h.clear();
        reservedFolder().clear();
    }
    return h;
}
} // namespace

namespace heldlocks {

LockResult acquire(const QString &lockFile, int waitMs, bool *fresh)
{
    auto &h = heldTable();
    const QString key = keyOf(lockFile);
    auto it = h.find(key);
    if (fresh) *fresh = it == h.end();
    if (it != h.end()) {
        ++it->count;
        return LockResult::Taken;
    }
    auto lock = std::make_shared<FileLock>(lockFile);
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const LockResult r = lock->tryLock();
        if (r == LockResult::Taken) break;
        if (r != LockResult::Busy || timer.elapsed() >= waitMs) return r;
        QThread::msleep(5 + QRandomGenerator::global()->bounded(20));
    }
    h.insert(keyOf(lockFile), Held{lock, 1});
    return LockResult::Taken;
}

void release(const QString &lockFile)
{
    auto &h = heldTable();
    auto it = h.find(keyOf(lockFile));
    if (it == h.end()) return;
    if (--it->count <= 0) h.erase(it);
}

bool held(const QString &lockFile) { return heldTable().contains(keyOf(lockFile)); }

} // namespace heldlocks

namespace folderlock {

QString lockFileName() { return QStringLiteral("Orvidan.lck"); }

QString lockFilePath(const QString &folder) { return QDir(folder).filePath(lockFileName()); }

LockResult acquire(const QString &folder, bool *first)
{
    QString &reserved = reservedFolder();
    if (!reserved.isEmpty() && keyOf(reserved) == keyOf(folder) && heldlocks::held(lockFilePath(folder))) {
        reserved.clear(); // the reservation's count becomes this opening's
        if (first) *first = true;
        return LockResult::Taken;
    }
    return heldlocks::acquire(lockFilePath(folder), 0, first);
}

void release(const QString &folder) { heldlocks::release(lockFilePath(folder)); }

LockResult reserve(const QString &folder)
{
    dropReservation();
    const LockResult r = heldlocks::acquire(lockFilePath(folder));
    if (r == LockResult::Taken) reservedFolder() = folder;
    return r;
}

void dropReservation()
{
    QString &reserved = reservedFolder();
    if (reserved.isEmpty()) return;
    release(reserved);
    reserved.clear();
}

bool heldHere(const QString &folder) { return heldlocks::held(lockFilePath(folder)); }

bool heldElsewhere(const QString &folder)
{
    // Never probe a file this program has locked: closing the probe would drop the lock.
    if (heldHere(folder)) return false;
    return FileLock::heldByOther(lockFilePath(folder));
}

} // namespace folderlock

FolderHold::FolderHold(const QString &folder) : m_folder(folder), m_result(folderlock::acquire(folder)) {}

FolderHold::~FolderHold()
{
    if (m_result == LockResult::Taken) folderlock::release(m_folder);
}

} // namespace db
