#include "pdf_library.h"

#include <QDir>
#include <poppler-qt6.h>

namespace pdfattach {

namespace {

AttachmentReading readAttachments(const QString &pdfPath)
{
    AttachmentReading reading;
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdfPath);
    if (!doc) {
        reading.error = QStringLiteral("Soubor %1 není čitelný dokument PDF.").arg(QDir::toNativeSeparators(pdfPath));
        return reading;
    }
    if (doc->isLocked()) {
        reading.error = QStringLiteral("Dokument PDF %1 je chráněn heslem.").arg(QDir::toNativeSeparators(pdfPath));
        return reading;
    }
    if (!doc->hasEmbeddedFiles()) return reading;
    for (Poppler::EmbeddedFile *file : doc->embeddedFiles()) {
        if (!file || !file->isValid()) continue;
        if (file->size() > kMaxAttachmentSize) continue;
        // Only what can be an invoice's data is unpacked: a file named so, or a small one.
        const QString name = file->name().toLower();
        const bool named = name.endsWith(QLatin1String(".isdoc")) || name.endsWith(QLatin1String(".xml"));
        if (!named && (file->size() < 0 || file->size() > (qint64(1) << 20))) continue;
        Attachment a;
        a.name = file->name();
        a.data = file->data();
        if (a.data.size() > kMaxAttachmentSize) continue;
        reading.files.push_back(std::move(a));
    }
    return reading;
}

const LibraryFunctions kFunctions{kLibraryVersion, sizeof(LibraryFunctions), readAttachments};

} // namespace

} // namespace pdfattach

extern "C" Q_DECL_EXPORT const pdfattach::LibraryFunctions *velorad_pdfattach_functions() { return &pdfattach::kFunctions; }
