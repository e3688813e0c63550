#include "archive_commands.h"

#include "cli_support.h"

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/table_rules.h"
#include "maintenance/data_archive.h"
#include "platform/db/errors.h"
#include "transfer/transferred_orders.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace cli {

namespace {

const QString kClear = QStringLiteral("--clear");

// A data module with every table rule whose data set is closed however the command ends.
class OpenDataSet {
public:
    OpenDataSet() { data::installTableRules(m_dm); }
    ~OpenDataSet() { m_dm.closeDataSet(); }
    data::TDM1 &dm() { return m_dm; }

private:
    data::TDM1 m_dm;
};

} // namespace

int runArchiveCommand(ArchiveVerb verb, const QStringList &args, QTextStream &out, QTextStream &err)
{
    auto fail = [&err](const QString &message, int status) { return failed(err, message, status); };
    Arguments a;
    QString error;
    const QStringList flags = verb == ArchiveVerb::OrdersSave ? QStringList{kClear, kPasswordStdin} : QStringList{kPasswordStdin};
    if (!a.parse(args, {kDataRoot, kDataSet, kFile, kPassword}, flags, &error)) return fail(error, kExitUsage);
    if (!a.positional().isEmpty()) return fail(QStringLiteral("Nadbytečný argument: %1").arg(a.positional().first()), kExitUsage);
    const QString rootText = a.value(kDataRoot);
    if (rootText.trimmed().isEmpty()) return fail(QStringLiteral("Chybí volba --data-root s adresářem s daty."), kExitUsage);
    const QString folderName = a.value(kDataSet).trimmed();
    if (folderName.isEmpty()) return fail(QStringLiteral("Chybí volba --dataset se složkou Velorad (např. D1)."), kExitUsage);
    const QString fileText = a.value(kFile);
    if (fileText.trimmed().isEmpty()) return fail(QStringLiteral("Chybí volba --file se souborem ZIP."), kExitUsage);
    const QString archivePath = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(fileText)).absoluteFilePath());

    try {
        const DataSetChoice choice =
            chooseDataSet(rootText, folderName, passwordOption(a));
        if (!choice.error.isEmpty()) return fail(choice.error, choice.exitCode);
        const maintenance::DataSetPlace place{choice.root, choice.entry->adresar.trimmed()};
        const bool saving = verb == ArchiveVerb::Backup || verb == ArchiveVerb::OrdersSave;
        if (!saving && !QFileInfo(archivePath).isFile()) return fail(maintenance::missingArchiveMessage(archivePath), kExitFailed);
        if (saving) {
            if (QFileInfo(archivePath).isDir())
                return fail(QStringLiteral("%1 je složka, zadejte cestu s názvem souboru.").arg(QDir::toNativeSeparators(archivePath)),
                            kExitUsage);
            // Before anything else: neither the program's nor a data root's own file is ever
            // overwritten by an archive, and an archive that cannot be written touches nothing.
            if (const QString refusal = maintenance::backupTargetProblem(place.dataRoot, archivePath); !refusal.isEmpty())
                return fail(refusal + QStringLiteral("\nData nebyla zazálohována.") +
                                (a.has(kClear) ? QStringLiteral("\nHotové příkazy nebyly vymazány.") : QString()),
                            kExitFailed);
        }

        maintenance::finishInterruptedRestore(place.dataRoot, place.folder);
        const QString shownPath = QDir::toNativeSeparators(archivePath);
        if (saving) {
            // The files are packed from the held data set without opening its tables; only
            // clearing the finished orders needs them.
            const maintenance::BackupOutcome o = verb == ArchiveVerb::Backup ? maintenance::backupDataSet(place, archivePath)
                                                                             : maintenance::backupOrders(place, archivePath);
            if (!maintenance::backupSucceeded(o)) {
                QString text = maintenance::backupMessage(o);
                if (a.has(kClear) && o.refusal.isEmpty()) text += QStringLiteral("\nHotové příkazy nebyly vymazány.");
                return fail(text, kExitFailed);
            }
            out << QStringLiteral("Zazálohováno %1 datových souborů do %2.\n").arg(o.stored).arg(shownPath);
            out.flush();
            if (a.has(kClear)) {
                OpenDataSet set;
                const data::OpenReport report = data::openDataSet(set.dm(), place.dataRoot, place.folder);
                if (!report.complete)
                    return fail(QStringLiteral("Velorad ve složce %1 nelze otevřít: %2\nHotové příkazy nebyly vymazány.")
                                    .arg(place.folder, report.error),
                                kExitFailed);
                transfer::VymazatVsePr1(set.dm());
                out << QStringLiteral("Hotové příkazy byly vymazány.\n");
                out.flush();
            }
            return kExitOk;
        }

        OpenDataSet set;
        data::TDM1 &dm = set.dm();
        // A restore or a load replaces the tables and opens them afterwards (the previous files
        // come back when they do not open): the tables it replaces are not opened before. A
        // merge works in the open data set.
        if (verb == ArchiveVerb::OrdersMerge) {
            const data::OpenReport report = data::openDataSet(dm, place.dataRoot, place.folder);
            if (!report.complete)
                return fail(QStringLiteral("Velorad ve složce %1 nelze otevřít: %2").arg(place.folder, report.error), kExitFailed);
        }

        switch (verb) {
        case ArchiveVerb::Backup:
        case ArchiveVerb::OrdersSave:
            break;
        case ArchiveVerb::Restore:
        case ArchiveVerb::OrdersLoad: {
            const maintenance::RestoreOutcome o = verb == ArchiveVerb::Restore ? maintenance::restoreDataSet(dm, place, archivePath)
                                                                              : maintenance::restoreOrders(dm, place, archivePath);
            if (!maintenance::restoreSucceeded(o)) return fail(maintenance::restoreMessage(o), kExitFailed);
            out << QStringLiteral("Obnoveno %1 datových souborů ze souboru %2.\n").arg(o.extracted).arg(shownPath);
            break;
        }
        case ArchiveVerb::OrdersMerge: {
            const maintenance::MergeOutcome o = maintenance::mergeOrders(dm, place, archivePath);
            if (!maintenance::mergeSucceeded(o)) return fail(maintenance::mergeMessage(o), kExitFailed);
            out << QStringLiteral("Přihráno %1 příkazů ze souboru %2.\n").arg(o.appended).arg(shownPath);
            break;
        }
        }
        out.flush();
    } catch (const db::DbError &e) {
        return fail(e.message(), kExitFailed);
    }
    return kExitOk;
}

int backupCommand(const QStringList &args, Console &c) { return runArchiveCommand(ArchiveVerb::Backup, args, c.out(), c.err()); }
int restoreCommand(const QStringList &args, Console &c) { return runArchiveCommand(ArchiveVerb::Restore, args, c.out(), c.err()); }
int ordersSaveCommand(const QStringList &args, Console &c) { return runArchiveCommand(ArchiveVerb::OrdersSave, args, c.out(), c.err()); }
int ordersLoadCommand(const QStringList &args, Console &c) { return runArchiveCommand(ArchiveVerb::OrdersLoad, args, c.out(), c.err()); }
int ordersMergeCommand(const QStringList &args, Console &c) { return runArchiveCommand(ArchiveVerb::OrdersMerge, args, c.out(), c.err()); }

} // namespace cli
