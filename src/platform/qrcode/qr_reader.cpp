// The program's side of QR reading: loads libvelorad_qrcode.so at the first reading and
// calls it through its table of functions. Without the library every reading says so.
#include "qr_library.h"

#include "platform/shell/loaded_library.h"

#include <QFile>
#include <QLibrary>

namespace qrcode {

namespace {

struct Loaded {
    const LibraryFunctions *functions = nullptr;
    QString problem;
};

Loaded load()
{
    Loaded loaded;
    const QString file = QString::fromLatin1(kLibraryFile);
    QString error;
    if (QLibrary *library = shell::loadLibrary(file, true, &error)) {
        const auto entry = reinterpret_cast<LibraryEntry>(library->resolve(kLibraryEntry));
        const LibraryFunctions *f = entry ? entry() : nullptr;
        if (f && f->version == kLibraryVersion && f->size >= sizeof(LibraryFunctions)) {
            loaded.functions = f;
            return loaded;
        }
        error = QStringLiteral("knihovna %1 je z jiného sestavení programu").arg(library->fileName());
    }
    loaded.problem = QStringLiteral("Čtení QR kódů není k dispozici: %1.").arg(error);
    return loaded;
}

const Loaded &loaded()
{
    static const Loaded l = load();
    return l;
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
