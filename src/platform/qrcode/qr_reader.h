#pragma once

// Reads QR codes from pictures and PDF documents: the texts of every code found. The reading
// lives in a library of its own (libvelorad_qrcode.so, the only user of the barcode reader and
// the PDF renderer), loaded at the first call; without it nothing is read and the file
// readings say why.

#include <QImage>
#include <QString>
#include <QStringList>

namespace qrcode {

// What a file held: the texts of its codes (each text once, in the order found, page by
// page) or the Czech message why the file could not be read.
struct CodeReading {
    QStringList texts;
    QString error;
};

// Why codes cannot be read at all ("Čtení QR kódů není k dispozici: chybí knihovna …"); empty
// when the library is there. Loads it at the first call.
QString unavailable();

// The codes in a picture (any rotation, small prints read at a larger scale as well); none
// without the library (see unavailable()).
QStringList readCodes(const QImage &image);
// The codes in a file: a picture (PNG, JPEG, BMP and what else the image reader knows) or
// every page of a PDF, rendered first. A readable file without any code gives no texts and
// no error.
CodeReading readCodesFromFile(const QString &path);
// Whether a file is a PDF (by its first bytes, not by its name).
bool isPdf(const QString &path);

} // namespace qrcode
