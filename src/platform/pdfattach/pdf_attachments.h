#pragma once

// The files embedded in a PDF document (its /EmbeddedFiles name tree): an invoice issued as a
// PDF often carries its ISDOC there. Kept in a library of its own, as the only user of the PDF
// parser.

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

AttachmentReading readAttachments(const QString &pdfPath);

} // namespace pdfattach
