#include "qr_reading.h"

#include "platform/qrcode/qr_reader.h"

#include <QDir>

namespace orders {

namespace {

// The codes that are QR Platby, read; where ("v souboru x", "v obrázku") is for the messages.
QrFound fromTexts(const QStringList &texts, const QString &where)
{
    QrFound found;
    if (texts.isEmpty()) {
        found.error = QStringLiteral("%1 není žádný čitelný QR kód.").arg(where.left(1).toUpper() + where.mid(1));
        return found;
    }
    for (const QString &text : texts) {
        if (!looksLikeQrPayment(text)) continue;
        const QrReading r = parseQrPayment(text);
        if (r.ok()) found.payments.push_back(*r.payment);
        else found.refused << r.error;
    }
    if (!found.payments.empty()) return found;
    if (found.refused.isEmpty())
        found.error = texts.size() == 1 ? QStringLiteral("QR kód %1 není QR Platba.").arg(where)
                                        : QStringLiteral("Žádný z QR kódů %1 není QR Platba.").arg(where);
    else found.error = found.refused.join(QLatin1Char('\n'));
    return found;
}

} // namespace

QrFound qrPaymentsInFile(const QString &path)
{
    const qrcode::CodeReading reading = qrcode::readCodesFromFile(path);
    if (!reading.error.isEmpty()) {
        QrFound found;
        found.error = reading.error;
        return found;
    }
    return fromTexts(reading.texts, QStringLiteral("v souboru %1").arg(QDir::toNativeSeparators(path)));
}

QrFound qrPaymentsInImage(const QImage &image)
{
    const QString unavailable = qrcode::unavailable();
    if (!unavailable.isEmpty()) {
        QrFound found;
        found.error = unavailable;
        return found;
    }
    return fromTexts(qrcode::readCodes(image), QStringLiteral("v obrázku"));
}

QrFound qrPaymentsInText(const QString &text)
{
    QrFound found;
    const QrReading r = parseQrPayment(text);
    if (r.ok()) found.payments.push_back(*r.payment);
    else found.error = r.error;
    return found;
}

} // namespace orders
