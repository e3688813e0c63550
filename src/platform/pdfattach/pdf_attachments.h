#pragma once

// The files embedded in a PDF document (its /EmbeddedFiles name tree): an invoice issued as a
// PDF often carries its ISDOC there. The reading lives in a library of its own
// (libvelorad_pdfattach.so, the only user of the PDF parser), loaded at the first call.

#include <QByteArray>
#include <QString>
#include <vector>

namespace pdfattach {

struct Attachment {
    QString name;      // the file name the document gives it
    QByteArray data;   // its content
};

// What a PDF held: its embedded files in document order (those named *.isdoc or *.xml, and
// others of at most 1 MiB declared; larger ones are left packed), or the Czech message why the file
// could not be read as a PDF. A readable PDF without attachments gives neither.
struct AttachmentReading {
    std::vector<Attachment> files;
    QString error;
};

// Largest attachment taken (an invoice is far smaller).
constexpr qint64 kMaxAttachmentSize = qint64(64) << 20;

// Without the library the error says so ("Čtení příloh dokumentů PDF není k dispozici: chybí
// knihovna …").
AttachmentReading readAttachments(const QString &pdfPath);
// That message, or empty when the library is there. Loads it at the first call.
QString unavailable();

} // namespace pdfattach
