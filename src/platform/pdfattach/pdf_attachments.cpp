// The program's side of reading PDF attachments: loads libvelorad_pdfattach.so at the first
// reading and calls it through its table of functions. Without the library every reading
// says so.
#include "pdf_library.h"

#include "platform/shell/loaded_library.h"


namespace pdfattach {

namespace {

struct Loaded {
    const LibraryFunctions *functions = nullptr;
    QString problem;
};

const Loaded &loaded()
{
    static const Loaded l = [] {
        Loaded l;
        l.functions = shell::loadFunctionTable<LibraryFunctions>(kLibraryFile, kLibraryEntry, kLibraryVersion,
                                                                 QStringLiteral("Čtení příloh dokumentů PDF"), &l.problem);
        return l;
    }();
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
