// The program's side of reading PDF attachments: loads libvelorad_pdfattach.so at the first
// reading and calls it through its table of functions. Without the library every reading
// says so.
#include "pdf_library.h"

#include "platform/shell/loaded_library.h"


namespace pdfattach {

namespace {

const shell::LoadedTable<LibraryFunctions> &loaded()
{
    return shell::functionTable<LibraryFunctions>(kLibraryFile, kLibraryEntry, kLibraryVersion, QStringLiteral("Čtení příloh dokumentů PDF"));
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
