#include "file_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace db {

FileLock::FileLock(const QString &path) : m_path(path) {}

FileLock::~FileLock() { unlock(); }

#ifdef Q_OS_WIN

LockResult FileLock::tryLock()
{
    if (m_locked) return LockResult::Taken;
    const std::wstring p = QDir::toNativeSeparators(m_path).toStdWString();
    HANDLE h = CreateFileW(p.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LockResult::CannotOpen;
    OVERLAPPED ov{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov)) {
        const DWORD error = GetLastError();
        CloseHandle(h);
        return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? LockResult::Busy : LockResult::Unsupported;
    }
    m_handle = h;
    m_locked = true;
    return LockResult::Taken;
}

void FileLock::unlock()
{
    if (!m_handle) return;
    OVERLAPPED ov{};
    UnlockFileEx(static_cast<HANDLE>(m_handle), 0, 1, 0, &ov);
    CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
    m_locked = false;
}

bool FileLock::heldByOther(const QString &path)
{
    FileLock probe(path);
    const LockResult r = probe.tryLock();
    return r == LockResult::Busy;
}

#else

namespace {
bool setLock(int fd, short type, int *error)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    if (fcntl(fd, F_SETLK, &fl) == 0) return true;
    *error = errno;
    return false;
}
} // namespace

LockResult FileLock::tryLock()
{
    if (m_locked) return LockResult::Taken;
    if (locksStayLocal(QFileInfo(m_path).absolutePath())) return LockResult::Unsupported;
    const QByteArray p = QFile::encodeName(m_path);
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return LockResult::CannotOpen;
    int error = 0;
    if (!setLock(fd, F_WRLCK, &error)) {
        ::close(fd);
        return error == EAGAIN || error == EACCES ? LockResult::Busy : LockResult::Unsupported;
    }
    m_fd = fd;
    m_locked = true;
    return LockResult::Taken;
}

void FileLock::unlock()
{
    if (m_fd < 0) return;
    // Closing the descriptor releases the lock.
    ::close(m_fd);
    m_fd = -1;
    m_locked = false;
}

bool FileLock::heldByOther(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    const bool busy = fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return busy;
}

#endif

bool locksStayLocal(const QString &path, const QString &mountTable)
{
    QFile f(mountTable);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QFileInfo info(path);
    const QString target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    QString bestType, bestOptions;
    qsizetype bestLength = -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 4) continue;
        QString mountPoint = QString::fromUtf8(parts[1]);
        mountPoint.replace(QStringLiteral("\\040"), QStringLiteral(" "));
        const bool under = target == mountPoint || mountPoint == QLatin1String("/") ||
                           target.startsWith(mountPoint.endsWith(QLatin1Char('/')) ? mountPoint : mountPoint + QLatin1Char('/'));
        if (under && mountPoint.size() >= bestLength) {
            bestLength = mountPoint.size();
            bestType = QString::fromUtf8(parts[2]);
            bestOptions = QString::fromUtf8(parts[3]);
        }
    }
    const QStringList options = bestOptions.split(QLatin1Char(','));
    if (bestType == QLatin1String("cifs") || bestType == QLatin1String("smb3") || bestType == QLatin1String("smbfs"))
        return options.contains(QStringLiteral("nobrl"));
    if (bestType == QLatin1String("nfs") || bestType == QLatin1String("nfs4"))
        return options.contains(QStringLiteral("nolock")) || options.contains(QStringLiteral("local_lock=posix")) ||
               options.contains(QStringLiteral("local_lock=all"));
    return false;
}

QString lockFailureMessage(LockResult result, const QString &path)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (result) {
    case LockResult::CannotOpen:
        return QStringLiteral("Soubor zámku %1 nelze otevřít pro zápis (chybí oprávnění, nebo je to složka). "
                              "Bez zámku program s daty nepracuje; požádejte správce o nápravu.")
            .arg(file);
    case LockResult::Unsupported:
        return QStringLiteral("Složka s daty nepodporuje zamykání souborů (%1). Bez zámku program s daty nepracuje; "
                              "požádejte správce, aby sdílenou složku připojil se zamykáním (bez volby nobrl, "
                              "NFS se správcem zámků).")
            .arg(file);
    case LockResult::Busy:
    case LockResult::Taken:
        break;
    }
    return {};
}

} // namespace db
