/*
 * Implements two subcommands on a data root's registry, each parsing only --data-root.
 * listDataSets needs an existing root folder and registry, and prints one tab-separated line per
 * entry: number, name, folder. newDataSet takes exactly one positional name and validates it. It
 * creates the root and any missing parent folders, ensures the registry, creates the data set and
 * prints what createDataSet returns. If the database step fails, it removes the folders it made,
 * as far as they are empty.
 */
#include "dataset_commands.h"

#include "cli_support.h"

#include "data/dataset_registry.h"
#include "platform/db/errors.h"
#include "platform/db/file_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cli {

namespace {

const QStringList kDataRootOption{QStringLiteral("--data-root")};

} // namespace

int listDataSets(const QStringList &args, Console &console)
{
    Arguments a;
    QString error;
    if (!a.parse(args, kDataRootOption, {}, &error)) {
        console.error(error);
        return kExitUsage;
    }
    // Listing takes no positional arguments.
    if (!a.positional().isEmpty()) {
        console.error(QStringLiteral("Nadbytečný argument: %1").arg(a.positional().first()));
        return kExitUsage;
    }
    const QString root = dataRootOption(a, console);
    if (root.isEmpty()) return kExitUsage;
    if (const QString problem = dataRootProblem(root); !problem.isEmpty()) {
        console.error(problem);
        return kExitFailed;
    }
    data::DatasetRegistry registry(root);
    // Listing never creates a registry. A root without one is refused.
    if (!registry.exists()) {
        console.error(QStringLiteral("V adresáři s daty %1 není seznam Velorad (Data.DB).").arg(QDir::toNativeSeparators(root)));
        return kExitFailed;
    }
    try {
        for (const data::DataSetEntry &e : registry.list())
            console.out() << e.cislo << '\t' << e.nazev << '\t' << e.adresar << '\n';
    } catch (const db::DbError &e) {
        // Output is flushed before the error so any lines already listed come out ahead of the
        // message.
        console.out().flush();
        console.error(e.message());
        return kExitFailed;
    }
    console.out().flush();
    return kExitOk;
}

int newDataSet(const QStringList &args, Console &console)
{
    Arguments a;
    QString error;
    if (!a.parse(args, kDataRootOption, {}, &error)) {
        console.error(error);
        return kExitUsage;
    }
    const QString root = dataRootOption(a, console);
    if (root.isEmpty()) return kExitUsage;
    if (a.positional().isEmpty()) {
        console.error(QStringLiteral("Chybí název nových Velorad."));
        return kExitUsage;
    }
    if (a.positional().size() > 1) {
        // An unquoted name containing spaces arrives as several positionals, hence the hint about
        // quotes.
        console.error(QStringLiteral("Nadbytečný argument: %1 (název s mezerami dejte do uvozovek).").arg(a.positional().at(1)));
        return kExitUsage;
    }
    const QString name = a.positional().first();
    if (name.trimmed().isEmpty()) {
        console.error(QStringLiteral("Název nových Velorad nesmí být prázdný."));
        return kExitUsage;
    }
    if (data::DatasetRegistry::hasControlCharacters(name)) {
        console.error(QStringLiteral("Název nových Velorad nesmí obsahovat tabulátor, konec řádku ani jiné řídicí znaky."));
        return kExitUsage;
    }
    // Length is counted in QString units, UTF-16 code units, against kNameLength.
    if (name.size() > data::DatasetRegistry::kNameLength) {
        console.error(QStringLiteral("Název nových Velorad může mít nejvýše %1 znaků, zadaný jich má %2.")
                          .arg(data::DatasetRegistry::kNameLength)
                          .arg(name.size()));
        return kExitUsage;
    }
    // A root that does not exist is allowed here, because it is created below. Only an existing
    // non-folder is refused.
    if (QFileInfo::exists(root) && !QFileInfo(root).isDir()) {
        console.error(dataRootProblem(root));
        return kExitFailed;
    }
    // The folders this command makes for a data root that does not exist yet, deepest first:
    // a refused creation takes them away again.
    QStringList madeFolders;
    // Walks up from the root until a folder that exists is reached. For example, with only /a
    // present, a root /a/b/c gives [/a/b/c, /a/b].
    for (QString f = QDir::cleanPath(QFileInfo(root).absoluteFilePath()); !QFileInfo::exists(f);
         f = QFileInfo(f).absolutePath())
        madeFolders << f;
    if (!QDir().mkpath(root)) {
        console.error(QStringLiteral("Adresář s daty %1 nelze vytvořit.").arg(QDir::toNativeSeparators(root)));
        return kExitFailed;
    }
    try {
        data::DatasetRegistry registry(root);
        registry.ensure();
        // The line printed is whatever createDataSet returns for the new data set.
        console.out() << registry.createDataSet(name) << '\n';
    } catch (const db::DbError &e) {
        console.error(e.message());
        // Only a root left empty goes, with the folders made for it: a registry lock file tried
        // on it is not a content unless another program holds it (then the root is in use).
        if (!madeFolders.isEmpty()) {
            // Only the deepest made folder, the root itself, is inspected. If its one entry is the
            // registry lock file and no other process holds that lock, the file is removed so the
            // folders can go.
            const QDir made(madeFolders.first());
            const QString lock = made.filePath(data::DatasetRegistry::lockFileName());
            if (made.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) ==
                    QStringList{data::DatasetRegistry::lockFileName()} &&
                !db::FileLock::heldByOther(lock))
                QFile::remove(lock);
        }
        // Removal goes deepest first and stops at the first folder that cannot be removed, because
        // its parents are then not empty either. When the root existed beforehand, madeFolders is
        // empty and nothing is removed.
        for (const QString &f : std::as_const(madeFolders))
            if (!QDir().rmdir(f)) break;
        return kExitFailed;
    }
    console.out().flush();
    return kExitOk;
}

} // namespace cli
