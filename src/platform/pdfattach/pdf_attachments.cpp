// The program's side of reading PDF attachments: loads libvelorad_pdfattach.so at the first
// reading and calls it through its table of functions. Without the library every reading
// says so.
#include "pdf_library.h"

#include "platform/shell/loaded_library.h"

#include <QLibrary>

namespace pdfattach {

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
    loaded.problem = QStringLiteral("Čtení příloh dokumentů PDF není k dispozici: %1.").arg(error);
    return loaded;
}

const Loaded &loaded()
{
    static const Loaded l = load();
    return l;
}

} // namespace

QString unavailable() { return loaded().problem; }

AttachmentReading readAttachments(const QString &pdfPath)
{
    if (const LibraryFunctions *f = loaded().functions) return f->readAttachments(pdfPath);
    AttachmentReading reading;
    reading.error = loaded().problem;
    return reading;
}

} // namespace pdfattach
