#include "connection.h"

#include "errors.h"
#include "journal_recovery.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <sqlite3.h>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <algorithm>
#include <memory>

namespace db {

namespace {
QHash<QString, std::weak_ptr<FileConnection>> &pool()
{
    static QHash<QString, std::weak_ptr<FileConnection>> p;
    return p;
}
} // namespace

QString quoteIdent(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

StmtGuard::~StmtGuard()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

namespace {

// Which file a path names now: a file renamed away and replaced by another (a restore) must not
// be reached through the connection of the old one.
QByteArray fileIdentity(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino));
#else
    Q_UNUSED(path);
    return {};
#endif
}

} // namespace

std::shared_ptr<FileConnection> FileConnection::get(const QString &filePath, bool create)
{
    const QFileInfo info(filePath);
    const QString key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    auto &p = pool();
    if (auto existing = p.value(key).lock()) {
        if (existing->m_identity.isEmpty() || existing->m_identity == fileIdentity(key)) return existing;
        // The name now holds another file: a new connection; the old one serves its holders only.
    }
    if (!info.exists() && !create)
        throw DbError(ErrTableMissing, QStringLiteral("Tabulka %1 neexistuje.").arg(QDir::toNativeSeparators(filePath)));
    std::shared_ptr<FileConnection> conn(new FileConnection(info.absoluteFilePath()));
    p.insert(create ? QFileInfo(filePath).canonicalFilePath() : key, conn);
    return conn;
}

const char *tableFileVfs()
{
    // The table files are opened without the engine's own file locks: the folder lock keeps
    // every other program out of a data set and the registry lock serialises the registry, and
    // the engine's lock upgrades cannot be carried over network shares (SMB cannot convert a
    // byte-range lock). A hot journal left by a crash is still rolled back on the next read.
#ifdef Q_OS_WIN
    return "win32-none";
#else
    return "unix-none";
#endif
}

// Whether a file lies on a disk of this computer, where the engine may map it into memory: a
// walk in an order of its own then reads its pages where they are instead of copying each into
// the cache first. Never on a network share (a connection lost under a mapped file ends the
// program instead of failing a read) nor where the kind of disk cannot be told.
bool mappableFile(const QString &path)
{
#ifdef Q_OS_LINUX
    const QByteArray type = QStorageInfo(QFileInfo(path).absolutePath()).fileSystemType();
    for (const char *local : {"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "tmpfs"})
        if (type == local) return true;
    return false;
#else
    Q_UNUSED(path);
    return false;
#endif
}

QString engineErrorMessage(int rc, const QString &filePath, const QString &engineText)
{
    const QString file = QDir::toNativeSeparators(filePath);
    switch (rc & 0xFF) {
    case SQLITE_READONLY:
        return QStringLiteral("Do souboru %1 nelze zapisovat (je jen pro čtení). Zkontrolujte oprávnění k souboru a ke složce "
                              "s daty.").arg(file);
    case SQLITE_FULL:
        return QStringLiteral("Na disku není místo pro zápis do souboru %1. Uvolněte místo na disku a akci opakujte; "
                              "uložená data zůstala beze změny.").arg(file);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Soubor %1 nelze otevřít. Zkontrolujte, že existuje a že k němu máte oprávnění.").arg(file);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("K souboru %1 nemáte oprávnění. Požádejte správce o přístup.").arg(file);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return QStringLiteral("Soubor %1 je poškozen nebo to není tabulka programu. Obnovte jej ze zálohy.").arg(file);
    case SQLITE_IOERR:
        return QStringLiteral("Při čtení nebo zápisu souboru %1 selhal disk nebo síť. Zkontrolujte spojení se složkou s daty "
                              "a akci opakujte.").arg(file);
    case SQLITE_NOMEM:
        return QStringLiteral("Pro práci se souborem %1 není dost paměti. Zavřete jiné programy a akci opakujte.").arg(file);
    default:
        break;
    }
    return QStringLiteral("Chyba databáze v tabulce %1: %2").arg(QFileInfo(filePath).completeBaseName(), engineText);
}

QStringList FileConnection::filesInTransaction()
{
    QStringList files;
    for (const auto &weak : std::as_const(pool()))
        if (auto conn = weak.lock(); conn && conn->inTransaction()) files << conn->filePath();
    return files;
}

FileConnection::FileConnection(const QString &path) : m_path(path), m_identity(fileIdentity(path))
{
    // A journal beside the file: a change a killed program left. It is finished in the whole
    // folder before the engine reads the file, so that it is undone in every file it touched
    // whatever path the killed program saw the folder by.
    if (QFileInfo::exists(path + QStringLiteral("-journal"))) recoverFolder(QFileInfo(path).absolutePath());
    const QByteArray p = path.toUtf8();
    // A connection is used by the thread of the program's work alone: the engine need not lock
    // it around every call (a column of a row read is a call).
    const int rc = sqlite3_open_v2(p.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   tableFileVfs());
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError(ErrIo, engineErrorMessage(rc == SQLITE_ERROR ? SQLITE_CANTOPEN : rc, path, msg));
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
}

FileConnection::~FileConnection()
{
    forgetStatements();
    if (m_db) sqlite3_close(m_db);
    auto &p = pool();
    for (auto it = p.begin(); it != p.end();) {
        if (it.value().expired()) it = p.erase(it);
        else ++it;
    }
}

void FileConnection::forgetStatements()
{
    for (auto *s : std::as_const(m_stmts)) sqlite3_finalize(s);
    m_stmts.clear();
}

sqlite3_stmt *FileConnection::prepare(const QString &sql)
{
    if (m_delegate) return m_delegate->prepare(sql);
    auto it = m_stmts.constFind(sql);
    if (it != m_stmts.constEnd()) return it.value();
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
    m_stmts.insert(sql, stmt);
    return stmt;
}

int FileConnection::exec(const QString &sql, const QVariantList &binds)
{
    if (m_delegate) return m_delegate->exec(sql, binds);
    suspendRead(); // a change is not kept back in a read transaction until the walk ends
    sqlite3_stmt *stmt = prepare(sql);
    StmtGuard guard(stmt);
    for (int i = 0; i < binds.size(); ++i) bind(stmt, i + 1, binds[i]);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) fail(rc, sql);
    return sqlite3_changes(m_db);
}

void FileConnection::fail(int rc, const QString &context) const
{
    if (m_delegate) m_delegate->fail(rc, context);
    const int ext = m_db ? sqlite3_extended_errcode(m_db) : rc;
    const QString msg = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
    if (ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_UNIQUE)
        throw DbError(ErrKeyViolation, QStringLiteral("Porušení klíče."));
    if (ext == SQLITE_CONSTRAINT_NOTNULL) {
        const QString field = msg.section(QLatin1Char('.'), -1);
        throw DbError(ErrGeneral, QStringLiteral("Je vyžadována hodnota pole '%1'.").arg(field));
    }
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        throw DbError(ErrBusy, QStringLiteral("Tabulka %1 je uzamčena jiným uživatelem.")
                                   .arg(QFileInfo(m_path).completeBaseName()));
    Q_UNUSED(context);
    const int primary = ext & 0xFF;
    const bool io = primary == SQLITE_READONLY || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN ||
                    primary == SQLITE_PERM || primary == SQLITE_IOERR || primary == SQLITE_CORRUPT ||
                    primary == SQLITE_NOTADB || primary == SQLITE_NOMEM;
    throw DbError(io ? ErrIo : ErrSql, engineErrorMessage(ext, m_path, msg));
}

void FileConnection::begin()
{
    if (m_delegate) return m_delegate->begin();
    if (m_txDepth == 0) suspendRead();
    if (m_txDepth++ == 0) exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void FileConnection::beginRead()
{
    if (m_readDepth++ > 0 || m_delegate || m_txDepth > 0 || !m_db || !sqlite3_get_autocommit(m_db)) return;
    // Deferred: the engine takes the file's state with the first read and keeps it to the end.
    m_readOpen = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    // A walk in an order of its own reaches the pages of the file out of their order: a larger
    // cache (16 MiB, whatever the file's size) while it lasts reads fewer of them twice.
    if (m_readOpen) sqlite3_exec(m_db, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
    // The first 32 MiB of a file on a local disk are read through a mapping (pages of the file
    // the system keeps anyway; more would count as the program's memory in a large book).
    if (m_readOpen && mappableFile(m_path)) sqlite3_exec(m_db, "PRAGMA mmap_size = 33554432", nullptr, nullptr, nullptr);
}

void FileConnection::endRead()
{
    if (m_readDepth == 0) return;
    if (--m_readDepth == 0) suspendRead();
}

void FileConnection::suspendRead()
{
    if (!m_readOpen) return;
    m_readOpen = false;
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA cache_size = -2000; PRAGMA mmap_size = 0", nullptr, nullptr, nullptr); // the engine's usual reading again
}

void FileConnection::commit()
{
    if (m_delegate) return m_delegate->commit();
    if (m_txDepth == 0) return;
    if (--m_txDepth == 0) {
        try {
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            // A commit that failed (a busy or failing disk) leaves no transaction open behind it:
            // the change is undone whole, not committed by whatever runs next.
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

void FileConnection::rollback()
{
    if (m_delegate) return m_delegate->rollback();
    if (m_txDepth == 0) return;
    if (--m_txDepth == 0) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void FileConnection::bind(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

QVariant FileConnection::column(sqlite3_stmt *stmt, int index)
{
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, index));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, index)),
                                          sqlite3_column_bytes(stmt, index)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, index)),
                                   sqlite3_column_bytes(stmt, index)));
    default:
        return {};
    }
}

MultiFileTransaction::MultiFileTransaction(const QStringList &filePaths)
{
    if (filePaths.isEmpty()) return;
    if (filePaths.size() > 10) throw DbError(ErrGeneral, QStringLiteral("Změna více než deseti tabulek najednou není možná."));
    // The engine puts the super-journal beside the first file, and recovery looks for it beside
    // each journal: the files of one change lie in one folder.
    for (const QString &path : filePaths)
        if (QFileInfo(path).absolutePath() != QFileInfo(filePaths.first()).absolutePath())
            throw DbError(ErrGeneral, QStringLiteral("Změna tabulek z různých složek najednou není možná."));
    for (const QString &path : filePaths) {
        auto conn = FileConnection::get(path);
        if (conn->inTransaction() || conn->delegated())
            throw DbError(ErrGeneral, QStringLiteral("Tabulka %1 je uprostřed jiné změny.").arg(QFileInfo(path).completeBaseName()));
        conn->suspendRead(); // files are attached outside any transaction
        if (std::find(m_files.begin(), m_files.end(), conn) == m_files.end()) m_files.push_back(conn);
    }
    FileConnection &carrier = *m_files.front();
    try {
        for (size_t i = 1; i < m_files.size(); ++i) {
            const QString schema = QStringLiteral("f%1").arg(i);
            carrier.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema), {m_files[i]->filePath()});
            sqlite3_exec(carrier.handle(),
                         QStringLiteral("PRAGMA %1.journal_mode=DELETE; PRAGMA %1.synchronous=FULL;").arg(schema).toUtf8().constData(),
                         nullptr, nullptr, nullptr);
            m_files[i]->setDelegate(m_files.front());
        }
        carrier.begin();
        m_open = true;
    } catch (...) {
        release();
        throw;
    }
}

MultiFileTransaction::~MultiFileTransaction()
{
    if (m_open) m_files.front()->rollback();
    m_open = false;
    release();
}

void MultiFileTransaction::commit()
{
    if (!m_open) return;
    m_files.front()->commit();
    m_open = false;
    release();
}

void MultiFileTransaction::rollback()
{
    if (!m_open) return;
    m_files.front()->rollback();
    m_open = false;
    release();
}

void MultiFileTransaction::release()
{
    if (m_files.empty()) return;
    FileConnection &carrier = *m_files.front();
    for (size_t i = 1; i < m_files.size(); ++i) m_files[i]->setDelegate(nullptr);
    // Statements of the carrier may name the attached files; they go before the files do.
    carrier.forgetStatements();
    for (size_t i = 1; i < m_files.size(); ++i)
        sqlite3_exec(carrier.handle(), QStringLiteral("DETACH DATABASE f%1").arg(i).toUtf8().constData(), nullptr, nullptr,
                     nullptr);
    m_files.clear();
}

} // namespace db
