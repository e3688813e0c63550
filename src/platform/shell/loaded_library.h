#pragma once

#include <QString>
#include <QStringList>

class QLibrary;

namespace shell {

// Libraries that only a few commands and windows need are loaded when first used, so that
// starting the program does not map them. The program's own ones (libvelorad_*.so) are looked
// for beside the program, then in <program folder>/../lib/velorad (where an installation puts
// them), then in the build folder. With the environment variable VELORAD_LIBRARY_PATH set,
// every library loaded this way (the program's own and the system's) is looked for in that
// folder only.

// The folders searched for the program's own libraries, in order.
QStringList ownLibraryFolders();

// Loads a library once and keeps it loaded: one of the program's own by its file name
// ("libvelorad_qrcode.so"), or a system library by its file name ("libpx.so.0", found by the
// system's loader). nullptr when it cannot be loaded; *error then says why in Czech
// ("chybí knihovna …", "knihovnu … nelze načíst (…)").
QLibrary *loadLibrary(const QString &fileName, bool ownLibrary, QString *error);

// Parts of loadFunctionTable.
QFunctionPointer resolveEntry(QLibrary *library, const char *entry);
QString anotherBuild(QLibrary *library);

// An own library's table of functions, from its one C entry, taken only when the library is of
// this build (the table starts with its version and its size, and is of this version and not
// shorter than this program knows it). nullptr otherwise, *problem then says why in Czech
// ("<feature> není k dispozici: …").
template <typename Functions>
const Functions *loadFunctionTable(const char *fileName, const char *entry, quint32 version, const QString &feature, QString *problem)
{
    QString error;
    if (QLibrary *library = loadLibrary(QString::fromLatin1(fileName), true, &error)) {
        using Entry = const Functions *(*)();
        const auto get = reinterpret_cast<Entry>(resolveEntry(library, entry));
        const Functions *f = get ? get() : nullptr;
        if (f && f->version == version && f->size >= sizeof(Functions)) return f;
        error = anotherBuild(library);
    }
    *problem = QStringLiteral("%1 není k dispozici: %2.").arg(feature, error);
    return nullptr;
}

// An own library's table of functions, loaded at the first use and kept: the table, or why
// there is none.
template <typename Functions>
struct LoadedTable {
    const Functions *functions = nullptr;
    QString problem;
};
template <typename Functions>
const LoadedTable<Functions> &functionTable(const char *fileName, const char *entry, quint32 version, const QString &feature)
{
    static const LoadedTable<Functions> table = [&] {
        LoadedTable<Functions> t;
        t.functions = loadFunctionTable<Functions>(fileName, entry, version, feature, &t.problem);
        return t;
    }();
    return table;
}

} // namespace shell
