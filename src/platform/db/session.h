#pragma once

#include <QString>
#include <QStringList>
#include "field_def.h"
#include "file_lock.h"
#include <vector>

namespace db {

class Dataset;
class Session;

// A named connection to one folder of table files ("Orvidas", "Nazvy").
// Disconnecting closes every dataset bound to it.
class Database {
public:
    Database(const QString &name, Session *session = nullptr);
    ~Database();
    const QString &name() const { return m_name; }
    Session *session() const { return m_session; }

    void setDirectory(const QString &folder);   // the folder; trailing separators are dropped
    const QString &directory() const { return m_directory; }
    QString pathOf(const QString &fileName) const;

    void open();
    void close();                               // closes every bound dataset
    // Whether opening a table takes the folder's lock (on by default). The registry tables of
    // a data root, which several programs share, are guarded by the registry lock instead.
    void setFolderLock(bool on) { m_folderLock = on; }
    bool folderLock() const { return m_folderLock; }
    bool connected() const { return m_connected; }

    void registerDataset(Dataset *dataset);
    void unregisterDataset(Dataset *dataset);
    const std::vector<Dataset *> &datasets() const { return m_datasets; }

private:
    QString m_name;
    Session *m_session;
    QString m_directory;
    bool m_connected = false;
    bool m_folderLock = true;
    std::vector<Dataset *> m_datasets;
};

// The database session ("OrvSession"): the network control folder and table passwords.
class Session {
public:
    explicit Session(const QString &name = QStringLiteral("OrvSession")) : m_name(name) {}
    void setNetDir(const QString &folder) { m_netDir = folder; }
    const QString &netDir() const { return m_netDir; }
    void setPrivateDir(const QString &folder) { m_privateDir = folder; }
    const QString &privateDir() const { return m_privateDir; }
    void addPassword(const QString &password) { m_passwords << password; }
    void open() { m_active = true; }
    void close() { m_active = false; }
    bool active() const { return m_active; }

private:
    QString m_name, m_netDir, m_privateDir;
    QStringList m_passwords;
    bool m_active = false;
};

// Creates the table file of a layout (and its index descriptor and memo files) in a folder,
// replacing an existing one.
void createTable(const QString &folder, const TableDef &def);
// The fields a table file holds, read from the file itself; throws ErrTableMissing.
TableDef readTableSchema(const QString &dbFilePath, const QString &tableName);
// Writes the index descriptor files (.PX, .Xnn/.Ynn) and the memo-store marker (.MB) of a layout.
void writeIndexDescriptors(const QString &folder, const TableDef &def);
// Regenerates the indexes of a table file nothing else uses (a copy about to be packed, never
// a data set's own file): its named indexes are dropped and those of the layout created from
// the rows, the key's index is rebuilt and the descriptor files are written beside it. It runs
// without a journal and without waiting for the disk, so a failure leaves the copy unusable
// (the caller discards it). Returns 0, or the engine's code when it failed.
int rebuildIndexesOfCopy(const QString &dbFilePath, const TableDef &def);

// The lock of one program on a data-set folder ("Orvidan.lck", see FileLock): taken at once
// and exclusively when the first table of the folder opens (or by hold/reserve), held while
// any of them is open, counted within this program. Exclusive opens need no second lock.
namespace folderlock {
// first: set to true when this opening took the lock (no table of the folder was open here).
LockResult acquire(const QString &folder, bool *first = nullptr);
void release(const QString &folder);
// Takes the lock for an opening that follows (the chooser's busy test): the next acquire of
// the same folder in this program adopts it. A new reservation drops an unused older one.
LockResult reserve(const QString &folder);
void dropReservation();
// True when another program holds the folder (a probe that takes nothing).
bool heldElsewhere(const QString &folder);
bool heldHere(const QString &folder);
QString lockFileName();
QString lockFilePath(const QString &folder);
} // namespace folderlock

// Locks counted within this program, keyed by the lock file: one FileLock per file, so that
// no second descriptor of a locked file is ever opened and closed (which would drop the lock).
namespace heldlocks {
// Takes the lock or counts it once more; waits up to waitMs (polling) while another holds it.
// fresh: set to true when the lock was taken now rather than counted once more.
LockResult acquire(const QString &lockFile, int waitMs = 0, bool *fresh = nullptr);
void release(const QString &lockFile);
bool held(const QString &lockFile);
} // namespace heldlocks

// Keeps a folder's lock from construction to destruction.
class FolderHold {
public:
    explicit FolderHold(const QString &folder);
    ~FolderHold();
    FolderHold(const FolderHold &) = delete;
    FolderHold &operator=(const FolderHold &) = delete;
    LockResult result() const { return m_result; }
    bool taken() const { return m_result == LockResult::Taken; }
    const QString &folder() const { return m_folder; }

private:
    QString m_folder;
    LockResult m_result;
};

} // namespace db
