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

} // namespace shell
