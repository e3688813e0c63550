#pragma once

#include <QString>

namespace db {

// What an attempt to take a lock found.
enum class LockResult {
    Taken,        // the lock is ours
    Busy,         // another program holds it
    CannotOpen,   // the lock file cannot be created or opened for writing
    Unsupported,  // the file system refuses byte-range locks (e.g. a share mounted with nobrl)
};

// An exclusive lock on the first byte of one lock file, taken in one non-blocking step and
// never converted in place (network file systems cannot convert a lock). It dies with the
// process. POSIX record locks (fcntl) on Unix, LockFileEx on Windows; both reach the server
// on SMB 2/3 and on NFS with its lock manager.
class FileLock {
public:
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    LockResult tryLock();
    void unlock();
    bool locked() const { return m_locked; }
    const QString &path() const { return m_path; }
    // True when another program holds the lock (a probe that takes nothing).
    static bool heldByOther(const QString &path);

private:
    QString m_path;
    bool m_locked = false;
#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

// True when a path lies on a network mount whose byte-range locks stay on this computer and
// never reach the server (SMB mounted with nobrl; NFS with nolock or local_lock=posix/all):
// such a lock would protect nothing against other computers. Read from a mount table in the
// format of /proc/mounts (the longest mount point containing the path counts).
bool locksStayLocal(const QString &path, const QString &mountTable = QStringLiteral("/proc/mounts"));

// The Czech message for a lock that could not be taken for a reason other than Busy.
QString lockFailureMessage(LockResult result, const QString &path);

} // namespace db
