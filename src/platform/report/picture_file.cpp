#include "picture_file.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace report {

namespace {

// Keeps the standard error quiet for its lifetime: what a decoder prints there itself
// ("libpng error: Read Error") goes nowhere; the reader's error says it in Czech instead.
class QuietStandardError {
public:
    QuietStandardError()
    {
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
#endif
    }
    ~QuietStandardError()
    {
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
#endif
    }
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int m_saved = -1;
};

} // namespace

PictureFile readPictureFile(const QString &path)
{
    PictureFile r;
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists()) {
        r.error = QStringLiteral("Soubor %1 neexistuje.").arg(shown);
        return r;
    }
    if (!info.isFile() || !info.isReadable()) {
        r.error = QStringLiteral("Soubor %1 nelze číst.").arg(shown);
        return r;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImageReader::ImageReaderError error = QImageReader::UnknownError;
    {
        const QuietStandardError quiet;
        r.image = reader.read();
        error = reader.error();
    }
    if (!r.image.isNull()) return r;
    switch (error) {
    case QImageReader::UnsupportedFormatError:
        r.notPicture = true;
        r.error = QStringLiteral("Soubor %1 není obrázek, který by program uměl přečíst (PNG, JPEG, BMP).").arg(shown);
        break;
    case QImageReader::FileNotFoundError:
    case QImageReader::DeviceError:
        r.error = QStringLiteral("Soubor %1 nelze číst.").arg(shown);
        break;
    default:
        r.error = QStringLiteral("Obrázek %1 je poškozený nebo neúplný, nelze jej přečíst.").arg(shown);
        break;
    }
    return r;
}

} // namespace report
