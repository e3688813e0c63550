#pragma once

// What libvelorad_qrcode.so gives the program: one C entry returning a table of its functions.
// The program loads the library at the first reading (qr_reader.cpp) and refuses a table of
// another version or a shorter one (a library left from another build).

#include "qr_reader.h"

namespace qrcode {

// Raised whenever the table or a type passed through it changes.
constexpr quint32 kLibraryVersion = 1;

struct LibraryFunctions {
    quint32 version;
    quint32 size; // sizeof(LibraryFunctions) as the library was built
    QStringList (*readCodes)(const QImage &image);
    CodeReading (*readCodesFromFile)(const QString &path);
};

constexpr char kLibraryFile[] = "libvelorad_qrcode.so";
constexpr char kLibraryEntry[] = "velorad_qrcode_functions";

} // namespace qrcode
