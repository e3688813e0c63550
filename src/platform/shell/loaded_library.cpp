#include "loaded_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

namespace shell {

namespace {

QString overrideFolder() { return qEnvironmentVariable("VELORAD_LIBRARY_PATH"); }

// The program's folder, also without a QCoreApplication (a test, the manual page's writer).
QString programFolder()
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
}

QString nativeList(const QStringList &folders)
{
    QStringList shown;
    for (const QString &f : folders) shown << QDir::toNativeSeparators(f);
    return shown.join(QStringLiteral(", "));
}

} // namespace

QStringList ownLibraryFolders()
{
    const QString forced = overrideFolder();
    if (!forced.isEmpty()) return {QDir::cleanPath(forced)};
    QStringList folders;
    const QString program = programFolder();
    if (!program.isEmpty()) {
        folders << program;
        for (const QString &libdir : {QStringLiteral(VELORAD_INSTALL_LIBDIR), QStringLiteral("lib")}) {
            const QString installed = QDir::cleanPath(program + QStringLiteral("/../") + libdir + QStringLiteral("/velorad"));
            if (!folders.contains(installed)) folders << installed;
        }
    }
    const QString build = QDir::cleanPath(QStringLiteral(VELORAD_BUILD_LIBRARY_DIR));
    if (!folders.contains(build)) folders << build;
    return folders;
}

QLibrary *loadLibrary(const QString &fileName, bool ownLibrary, QString *error)
{
    const QString forced = overrideFolder();
    QString path;
    QStringList searched;
    if (ownLibrary || !forced.isEmpty()) {
        searched = ownLibrary ? ownLibraryFolders() : QStringList{QDir::cleanPath(forced)};
        for (const QString &folder : searched) {
            const QString candidate = QDir(folder).filePath(fileName);
            if (QFileInfo(candidate).isFile()) {
                path = candidate;
                break;
            }
        }
        if (path.isEmpty()) {
            if (error) *error = QStringLiteral("chybí knihovna %1 (hledána v: %2)").arg(fileName, nativeList(searched));
            return nullptr;
        }
    } else {
        path = fileName;
    }
    auto *library = new QLibrary(path);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (library->load()) return library;
    if (error)
        *error = ownLibrary || !forced.isEmpty()
                     ? QStringLiteral("knihovnu %1 nelze načíst (%2)").arg(QDir::toNativeSeparators(path), library->errorString())
                     : QStringLiteral("chybí knihovna %1 (%2)").arg(fileName, library->errorString());
    delete library;
    return nullptr;
}

QFunctionPointer resolveEntry(QLibrary *library, const char *entry) { return library->resolve(entry); }

QString anotherBuild(QLibrary *library)
{
    return QStringLiteral("knihovna %1 je z jiného sestavení programu").arg(QDir::toNativeSeparators(library->fileName()));
}

} // namespace shell
