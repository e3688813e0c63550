#pragma once

#include <QHash>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// One SQLite connection to one table file, shared by every dataset of this process that
// reads that file, with its prepared statements. Created on first use, closed with the last user.
class FileConnection {
public:
    // The shared connection for a file; throws DbError(ErrTableMissing) when the file does
    // not exist and create is false.
    static std::shared_ptr<FileConnection> get(const QString &filePath, bool create = false);
    ~FileConnection();
    // The files this program is changing right now (a transaction is open on them).
    static QStringList filesInTransaction();

    const QString &filePath() const { return m_path; }
    // The SQLite handle this file's work goes through (the carrying connection while a
    // transaction over several files runs).
    sqlite3 *handle() const { return m_delegate ? m_delegate->handle() : m_db; }

    // A prepared statement from the cache, reset and with bindings cleared.
    sqlite3_stmt *prepare(const QString &sql);
    // Runs a statement to completion; returns the number of changed rows.
    int exec(const QString &sql, const QVariantList &binds = {});
    // Throws the DbError for the connection's last error.
    [[noreturn]] void fail(int rc, const QString &context = {}) const;
    void forgetStatements();

    // Transactions: nested calls count; only the outermost commits or rolls back.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_delegate ? m_delegate->inTransaction() : m_txDepth > 0; }

    // A read transaction held over many reads (see ReadTransaction); nested calls count. Nothing
    // is begun inside a transaction of the file (its reads are already in it).
    void beginRead();
    void endRead();
    // Ends a read transaction held now, before the file is changed: a change is never refused for
    // it, and the reads after it each see the file as it then is.
    void suspendRead();
    bool readHeld() const { return m_readOpen; }

    // While a transaction over several files runs, every statement of this file goes through
    // the connection that has the file attached (nullptr: back to its own connection).
    void setDelegate(std::shared_ptr<FileConnection> carrier)
    {
        if (carrier) suspendRead();
        m_delegate = std::move(carrier);
    }
    bool delegated() const { return m_delegate != nullptr; }

    static void bind(sqlite3_stmt *stmt, int index, const QVariant &value);
    static QVariant column(sqlite3_stmt *stmt, int index);

private:
    explicit FileConnection(const QString &path);
    QString m_path;
    QByteArray m_identity; // the file it opened (device and inode); another file under the same name is not this one
    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_stmts;
    int m_txDepth = 0;
    int m_readDepth = 0;
    bool m_readOpen = false; // a read transaction of beginRead is open on m_db
    std::shared_ptr<FileConnection> m_delegate;
};

// Resets a cached statement when it goes out of scope.
class StmtGuard {
public:
    explicit StmtGuard(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    ~StmtGuard();
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt;
};

// The Czech message for an engine failure on a table file: what happened and what to do,
// with the file's name; the engine's own text only for faults it does not classify.
QString engineErrorMessage(int resultCode, const QString &filePath, const QString &engineText);
// The engine's file layer for table files (without its own locks).
const char *tableFileVfs();
// Whether the engine may map a table file into memory for reading it: a file on a disk of this
// computer, never one on a network share.
bool mappableFile(const QString &path);

// Quotes an identifier for SQLite.
QString quoteIdent(const QString &name);

// A transaction on one table file; rolled back when it goes out of scope uncommitted.
class Transaction {
public:
    explicit Transaction(FileConnection *conn) : m_conn(conn) { m_conn->begin(); }
    ~Transaction()
    {
        if (!m_done) m_conn->rollback();
    }
    void commit()
    {
        m_done = true;
        m_conn->commit();
    }

private:
    FileConnection *m_conn;
    bool m_done = false;
};

// One read transaction on a table file while it lives: a walk over many rows (a report, a list
// written as CSV) reads them all from one state of the file, and the engine checks the file for
// other programs' changes (journal, change counter) once instead of before every row, which on a
// network share is a round trip each. Keeps the connection alive. A change of the file made
// meanwhile ends it (FileConnection::suspendRead).
class ReadTransaction {
public:
    explicit ReadTransaction(std::shared_ptr<FileConnection> conn) : m_conn(std::move(conn))
    {
        if (m_conn) m_conn->beginRead();
    }
    ~ReadTransaction()
    {
        if (m_conn) m_conn->endRead();
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    std::shared_ptr<FileConnection> m_conn;
};

// One transaction over several table files: the first file's connection attaches the others
// (SQLite allows at most 10) and, while the transaction lasts, every dataset of those files
// works through it, so the change is written with one commit: after a crash each file is as
// before or as after, never some of them changed. Rolled back when it goes out of scope
// uncommitted. Datasets of these files must be reread afterwards when it was rolled back.
class MultiFileTransaction {
public:
    explicit MultiFileTransaction(const QStringList &filePaths);
    ~MultiFileTransaction();
    MultiFileTransaction(const MultiFileTransaction &) = delete;
    MultiFileTransaction &operator=(const MultiFileTransaction &) = delete;
    void commit();
    void rollback();

private:
    void release();
    std::vector<std::shared_ptr<FileConnection>> m_files;
    bool m_open = false;
};

} // namespace db
