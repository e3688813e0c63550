#include "paradox_archive.h"

#include "data/data_files.h"
#include "data/paradox_import.h"
#include "data/table_layouts.h"
#include "data/template_folder.h"
#include "platform/db/paradox_table.h"

#include <QDir>
#include <QFileInfo>

namespace maintenance {

namespace {

// The archive's name of a wanted file, matched regardless of case (archives written on
// Windows may say MBAN.DB); empty when it has none.
QString entryFor(const QStringList &entries, const QString &name)
{
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return {};
}

} // namespace

ConvertedArchive paradoxArchiveAsOurs(const QString &archivePath, const QString &dataRoot, const QStringList &wanted,
                                      const archive::Progress &progress)
{
    ConvertedArchive out;
    out.path = archivePath;
    const QStringList entries = archive::entryNames(archivePath);
    const QString queue = entryFor(entries, QStringLiteral("Mban.DB"));
    if (queue.isEmpty()) return out;
    // A table file of this program is known by its first bytes, without extracting it.
    if (archive::entryStart(archivePath, queue, 16) == QByteArray("SQLite format 3", 16)) return out;
    auto work = std::make_unique<QTemporaryDir>();
    if (!work->isValid()) return out;
    const QString source = work->filePath(QStringLiteral("paradox"));
    const QString target = work->filePath(QStringLiteral("velorad"));
    QDir().mkpath(source);
    QDir().mkpath(target);
    archive::ExtractResult probe = archive::extractEntries(archivePath, source, {queue});
    if (!probe.error.isEmpty() || probe.extracted.isEmpty() || !db::ParadoxTable::looksLikeParadox(QDir(source).filePath(queue)))
        return out; // this program's own archive (or one the restore judges itself)
    out.converted = true;

    // The tables among the wanted files, and the archive's files that make them up.
    QStringList tables, names;
    for (const db::TableDef *t : data::companyTables()) {
        if (!wanted.contains(t->name + QStringLiteral(".DB"))) continue;
        tables << t->name;
        for (const QString &suffix : {QStringLiteral(".DB"), QStringLiteral(".MB")}) {
            const QString e = entryFor(entries, t->name + suffix);
            if (!e.isEmpty()) names << e;
        }
    }
    const archive::ExtractResult x = archive::extractEntries(archivePath, source, names);
    if (!x.error.isEmpty()) {
        out.error = x.error;
        return out;
    }
    // The names as this program writes them.
    for (const QString &e : x.extracted) {
        for (const QString &t : tables)
            for (const QString &suffix : {QStringLiteral(".DB"), QStringLiteral(".MB")})
                if (e.compare(t + suffix, Qt::CaseInsensitive) == 0 && e != t + suffix)
                    QDir(source).rename(e, t + suffix);
    }
    data::ensureTemplateFolder(dataRoot);
    const bool wholeBackup = wanted.size() == data::dataFiles().size();
    QStringList present;
    for (const QString &t : tables) {
        const bool there = QFileInfo::exists(QDir(source).filePath(t + QStringLiteral(".DB")));
        if (!there && !wholeBackup) continue;
        present << t;
        for (const QString &f : data::layoutByName(t)->fileNames())
            if (!data::copyFromTemplate(dataRoot, f, target)) {
                out.error = QStringLiteral("Soubor %1 vzoru nelze zkopírovat.").arg(f);
                return out;
            }
    }
    data::ParadoxConversion conversion;
    conversion.tables = present;
    conversion.requireCoreTables = wholeBackup;
    if (progress) conversion.progress = [&progress](int done, int total) { progress(total > 0 ? 0.5 * done / total : 0.5); };
    const data::ParadoxCompanyReport report = data::convertParadoxCompany(source, target, conversion);
    if (!report.ok()) {
        out.error = QStringLiteral("Archiv obsahuje tabulky Paradoxu, které nelze převést:\n") + report.problemLines().join(QLatin1Char('\n'));
        return out;
    }
    QStringList files;
    for (const QString &f : wanted)
        if (QFileInfo::exists(QDir(target).filePath(f))) files << f;
    const QString converted = work->filePath(QStringLiteral("prevedeno.zip"));
    const archive::WriteResult w = archive::writeArchive(converted, target, files);
    if (!w.written) {
        out.error = w.error;
        return out;
    }
    out.path = converted;
    out.work = std::move(work);
    return out;
}

} // namespace maintenance
