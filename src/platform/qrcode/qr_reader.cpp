// The program's side of QR reading: loads libvelorad_qrcode.so at the first reading and
// calls it through its table of functions. Without the library every reading says so.
#include "qr_library.h"

#include "platform/shell/loaded_library.h"

#include <QFile>

namespace qrcode {

namespace {

const shell::LoadedTable<LibraryFunctions> &loaded()
{
    return shell::functionTable<LibraryFunctions>(kLibraryFile, kLibraryEntry, kLibraryVersion, QStringLiteral("Čtení QR kódů"));
}

} // namespace

QString unavailable() { return loaded().problem; }

QStringList readCodes(const QImage &image)
{
    const LibraryFunctions *f = loaded().functions;
    return f ? f->readCodes(image) : QStringList();
}

CodeReading readCodesFromFile(const QString &path)
{
    if (const LibraryFunctions *f = loaded().functions) return f->readCodesFromFile(path);
    CodeReading r;
    r.error = loaded().problem;
    return r;
}

bool isPdf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

} // namespace qrcode
