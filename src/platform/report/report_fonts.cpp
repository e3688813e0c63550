#include "report_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace report {

namespace {

// What the font database answered, kept: asking it (and the system's font substitution behind
// it) again for every printed text cost most of a report's time. A font registered later
// clears it.
struct FamilyCache {
    QMutex lock;
    QHash<QString, QString> families;
};
FamilyCache &familyCache()
{
    static FamilyCache cache;
    return cache;
}

} // namespace

QString registerFontFile(const QString &path)
{
    {
        FamilyCache &cache = familyCache();
        const QMutexLocker locked(&cache.lock);
        cache.families.clear();
    }
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.value(0);
}

QStringList reportFontFolders()
{
    QStringList folders;
    if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
    folders << QStringLiteral("/usr/share/fonts/truetype/liberation2") << QStringLiteral("/usr/share/fonts/truetype/liberation");
    return folders;
}

QStringList registerReportFonts()
{
    static bool done = false;
    static QStringList registered;
    if (done) return registered;
    done = true;
    for (const QString &folder : reportFontFolders()) {
        const QDir dir(folder);
        const QStringList files = dir.entryList({QStringLiteral("Liberation*.ttf")}, QDir::Files, QDir::Name);
        for (const QString &f : files)
            if (!registerFontFile(dir.filePath(f)).isEmpty()) registered << dir.filePath(f);
        if (!files.isEmpty()) break;
    }
    return registered;
}

QString physicalFamily(const QString &layoutFamily)
{
    FamilyCache &cache = familyCache();
    {
        const QMutexLocker locked(&cache.lock);
        const auto it = cache.families.constFind(layoutFamily);
        if (it != cache.families.constEnd()) return *it;
    }
    QString base = layoutFamily;
    if (base.endsWith(QLatin1String(" CE"))) base.chop(3);
    static const QHash<QString, QString> twins = {
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
    };
    const QString twin = twins.value(base.toLower());
    const QString family = twin.isEmpty() || (!QFontDatabase::hasFamily(twin) && QFontDatabase::hasFamily(base)) ? base : twin;
    const QMutexLocker locked(&cache.lock);
    cache.families.insert(layoutFamily, family);
    return family;
}

QFont physicalFont(const LayoutFont &font)
{
    QFont f(physicalFamily(font.family));
    f.setPixelSize(font.pixelSize);
    f.setBold(font.bold);
    const QString base = font.family.toLower();
    f.setStyleHint(base.startsWith(QLatin1String("courier")) ? QFont::TypeWriter
                   : base.startsWith(QLatin1String("times")) ? QFont::Serif
                                                             : QFont::SansSerif);
    f.setKerning(false);
    return f;
}

} // namespace report
