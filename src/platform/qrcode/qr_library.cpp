#include "qr_library.h"

#include "platform/report/picture_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace qrcode {

namespace {

// Pages are rendered at this resolution first and, when that finds nothing, at the finer one.
constexpr int kPageDpi = 150;
constexpr int kFinePageDpi = 300;
// A picture smaller than this (on its longer side) is read enlarged too.
constexpr int kSmallPicture = 800;

void addTexts(const ZXing::Results &results, QStringList &texts)
{
    for (const ZXing::Result &r : results) {
        if (!r.isValid()) continue;
        const QString text = QString::fromStdString(r.text());
        if (!text.isEmpty() && !texts.contains(text)) texts << text;
    }
}

QStringList decode(const QImage &gray)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setTryDownscale(true);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    QStringList texts;
    addTexts(ZXing::ReadBarcodes(view, hints), texts);
    if (texts.isEmpty()) {
        hints.setBinarizer(ZXing::Binarizer::GlobalHistogram);
        addTexts(ZXing::ReadBarcodes(view, hints), texts);
    }
    return texts;
}

QStringList readCodes(const QImage &image)
{
    if (image.isNull()) return {};
    // Transparent parts (a code pasted from a drawing program) count as white paper.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < src.height(); ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            QRgb *out = reinterpret_cast<QRgb *>(flat.scanLine(y));
            for (int x = 0; x < src.width(); ++x) {
                const int a = qAlpha(in[x]);
                auto blend = [a](int c) { return c + (255 - a); };
                out[x] = qRgb(blend(qRed(in[x])), blend(qGreen(in[x])), blend(qBlue(in[x])));
            }
        }
    }
    const QImage gray = flat.convertToFormat(QImage::Format_Grayscale8);
    QStringList texts = decode(gray);
    if (texts.isEmpty() && qMax(gray.width(), gray.height()) < kSmallPicture) {
        for (int factor : {2, 3, 4}) {
            texts = decode(gray.scaled(gray.size() * factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            if (!texts.isEmpty()) break;
        }
    }
    return texts;
}

bool startsAsPdf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

CodeReading readCodesFromFile(const QString &path)
{
    CodeReading r;
    const QFileInfo info(path);
    if (!info.exists()) {
        r.error = QStringLiteral("Soubor %1 neexistuje.").arg(QDir::toNativeSeparators(path));
        return r;
    }
    if (!info.isFile() || !info.isReadable()) {
        r.error = QStringLiteral("Soubor %1 nelze číst.").arg(QDir::toNativeSeparators(path));
        return r;
    }
    if (startsAsPdf(path)) {
        QPdfDocument pdf;
        const QPdfDocument::Error error = pdf.load(path);
        if (error != QPdfDocument::Error::None) {
            r.error = error == QPdfDocument::Error::IncorrectPassword || error == QPdfDocument::Error::UnsupportedSecurityScheme
                          ? QStringLiteral("Soubor PDF %1 je chráněn heslem, QR kód z něj nelze přečíst.")
                          : QStringLiteral("Soubor PDF %1 nelze otevřít, je poškozený.");
            r.error = r.error.arg(QDir::toNativeSeparators(path));
            return r;
        }
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        for (int page = 0; page < pdf.pageCount(); ++page) {
            const QSizeF points = pdf.pagePointSize(page);
            QStringList found;
            for (int dpi : {kPageDpi, kFinePageDpi}) {
                const QSize pixels = (points * dpi / 72.0).toSize();
                if (pixels.isEmpty()) break;
                found = readCodes(pdf.render(page, pixels, options));
                if (!found.isEmpty()) break;
            }
            for (const QString &t : found)
                if (!r.texts.contains(t)) r.texts << t;
        }
        return r;
    }
    const report::PictureFile picture = report::readPictureFile(path);
    if (picture.image.isNull()) {
        r.error = picture.notPicture ? QStringLiteral("Soubor %1 není obrázek (PNG, JPEG, BMP) ani PDF, který by program uměl "
                                                      "přečíst.")
                                           .arg(QDir::toNativeSeparators(path))
                                     : picture.error;
        return r;
    }
    r.texts = readCodes(picture.image);
    return r;
}

const LibraryFunctions kFunctions{kLibraryVersion, sizeof(LibraryFunctions), readCodes, readCodesFromFile};

} // namespace

} // namespace qrcode

extern "C" Q_DECL_EXPORT const qrcode::LibraryFunctions *velorad_qrcode_functions() { return &qrcode::kFunctions; }
