/*
 * Implements import-dos, which builds a new data set under the data root from a folder of text
 * files. It validates the root option, the --from folder and a single name, then creates the root
 * folder. It runs importDosDataSet, deleting the source files unless --keep-files is given. It
 * prints the new data set's folder and then a count for each file in the order of dosFileNames.
 * Files that cannot be deleted are warned about on standard error without changing the exit
 * status. An import error exits with 1.
 */
#include "import_dos_command.h"

#include "cli_support.h"

#include "data/dataset_registry.h"
#include "maintenance/dos_import.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

namespace {

const QString kFrom = QStringLiteral("--from");
const QString kKeepFiles = QStringLiteral("--keep-files");

} // namespace

int importDosCommand(const QStringList &args, Console &console)
{
    Arguments a;
    QString error;
    if (!a.parse(args, {kDataRoot, kFrom}, {kKeepFiles}, &error)) {
        console.error(error);
        return kExitUsage;
    }
    const QString root = dataRootOption(a, console);
    if (root.isEmpty()) return kExitUsage;
    const QString from = a.value(kFrom);
    if (from.trimmed().isEmpty()) {
        console.error(QStringLiteral("Chybí volba --from se složkou textových souborů pro převod."));
        return kExitUsage;
    }
    if (a.positional().isEmpty()) {
        console.error(QStringLiteral("Chybí název nových Velorad."));
        return kExitUsage;
    }
    if (a.positional().size() > 1) {
        console.error(QStringLiteral("Nadbytečný argument: %1 (název s mezerami dejte do uvozovek).").arg(a.positional().at(1)));
        return kExitUsage;
    }
    const QString name = a.positional().first();
    if (name.trimmed().isEmpty()) {
        console.error(QStringLiteral("Název nových Velorad nesmí být prázdný."));
        return kExitUsage;
    }
    if (name.size() > data::DatasetRegistry::kNameLength) {
        console.error(QStringLiteral("Název nových Velorad může mít nejvýše %1 znaků, zadaný jich má %2.")
                          .arg(data::DatasetRegistry::kNameLength)
                          .arg(name.size()));
        return kExitUsage;
    }
    // Backslashes become slashes and a relative --from is resolved against the current directory
    // before it is tested.
    const QString folder = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(from)).absoluteFilePath());
    if (!QFileInfo(folder).isDir()) {
        console.error(QStringLiteral("Složka %1 s daty pro převod neexistuje.").arg(QDir::toNativeSeparators(folder)));
        return kExitFailed;
    }
    // mkpath also succeeds when the root folder already exists.
    if (!QDir().mkpath(root)) {
        console.error(QStringLiteral("Adresář s daty %1 nelze vytvořit.").arg(QDir::toNativeSeparators(root)));
        return kExitFailed;
    }
    maintenance::DosImportOptions options;
    // Source files are deleted unless --keep-files is given.
    options.deleteSourceFiles = !a.has(kKeepFiles);
    try {
        const maintenance::DosImportResult r = maintenance::importDosDataSet(root, name, folder, options);
        QTextStream &out = console.out();
        out << r.folder << '\n';
        // Each known file name is printed even when the import reported no count for it, in which
        // case "-" is shown. When a name appears twice in r.counts, the later count wins.
        for (const QString &file : maintenance::dosFileNames()) {
            QString count = QStringLiteral("-");
            for (const auto &c : r.counts)
                if (c.first == file) count = QString::number(c.second);
            out << file << '\t' << count << '\n';
        }
        out.flush();
        // These warnings come after standard output is flushed, and the command still exits with
        // 0.
        for (const QString &f : r.undeletedFiles)
            console.error(QStringLiteral("Upozornění: soubor %1 nelze smazat.").arg(QDir::toNativeSeparators(QDir(folder).filePath(f))));
    } catch (const maintenance::DosImportError &e) {
        console.error(QStringLiteral("Převod dat se nepodařil, nové Velorad nebyly vytvořeny. %1").arg(e.message()));
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace cli
