#pragma once

// What libvelorad_pdfattach.so gives the program: one C entry returning a table of its
// functions. The program loads the library at the first reading (pdf_attachments.cpp) and
// refuses a table of another version or a shorter one (a library left from another build).

#include "pdf_attachments.h"

namespace pdfattach {

// Raised whenever the table or a type passed through it changes.
constexpr quint32 kLibraryVersion = 1;

struct LibraryFunctions {
    quint32 version;
    quint32 size; // sizeof(LibraryFunctions) as the library was built
    AttachmentReading (*readAttachments)(const QString &pdfPath);
};

constexpr char kLibraryFile[] = "libvelorad_pdfattach.so";
constexpr char kLibraryEntry[] = "velorad_pdfattach_functions";

} // namespace pdfattach
