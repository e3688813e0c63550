/*
 * Implements the export subcommand, which writes the electronic transfer queue of one data set
 * into a bank file. It parses its own options and chooses and locks the data set. It checks the
 * output path before opening anything, and opens the data set through a local wrapper that also
 * closes the queue. It then runs a TransferSession whose check hook can stop the write. Bank-check
 * findings exit with 3 and are listed on err. A failed run exits with 1. On success it prints the
 * number of rows written, with any warning on err.
 */
#include "export_command.h"

#include "cli_support.h"

#include "data/banking_checks.h"
#include "data/data_set_check.h"

#include "data/dataset_registry.h"
#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"
#include "transfer/transfer_run.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace cli {

namespace {

const QString kFormat = QStringLiteral("--format");
const QString kEmptyQueue = QStringLiteral("--empty-queue");
const QString kForce = QStringLiteral("--force");

// A data module with every table rule whose data set is closed however the command ends.
class OpenDataSet {
public:
    // The rules are attached in the constructor, so they are in place before openDataSet is called
    // on the module.
    OpenDataSet() { data::installTableRules(m_dm); }
    ~OpenDataSet()
    {
        // The queue is closed first and its exceptions are swallowed, so the data set is still
        // closed and no exception leaves the destructor.
        try {
            transfer::closeQueue(m_dm);
        } catch (...) {
        }
        m_dm.closeDataSet();
    }
    data::TDM1 &dm() { return m_dm; }

private:
    data::TDM1 m_dm;
};

} // namespace

int runExportCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    auto fail = [&err](const QString &message, int status) { return failed(err, message, status); };
    Arguments a;
    QString error;
    if (!a.parse(args, {kDataRoot, kDataSet, kFile, kFormat, kPassword}, {kEmptyQueue, kPasswordStdin, kForce}, &error)) return fail(error, kExitUsage);
    if (!a.positional().isEmpty()) return fail(QStringLiteral("Nadbytečný argument: %1").arg(a.positional().first()), kExitUsage);
    const QString rootText = a.value(kDataRoot);
    if (rootText.trimmed().isEmpty()) return fail(QStringLiteral("Chybí volba --data-root s adresářem s daty."), kExitUsage);
    const QString folderName = a.value(kDataSet).trimmed();
    if (folderName.isEmpty()) return fail(QStringLiteral("Chybí volba --dataset se složkou Velorad (např. D1)."), kExitUsage);
    const QString filePath = a.value(kFile);
    if (filePath.trimmed().isEmpty()) return fail(QStringLiteral("Chybí volba --file se souborem pro banku."), kExitUsage);
    // Without --format the format saved in the data set is used when the run starts.
    std::optional<transfer::BankFormat> format;
    if (a.has(kFormat)) {
        // Lowercased, so "ABO" and "Txt" are accepted too.
        const QString f = a.value(kFormat).trimmed().toLower();
        if (f == QLatin1String("abo")) format = transfer::BankFormat::Abo;
        else if (f == QLatin1String("txt")) format = transfer::BankFormat::Text;
        else return fail(QStringLiteral("Volba --format může být abo nebo txt, ne %1.").arg(a.value(kFormat)), kExitUsage);
    }

    try {
        const DataSetChoice choice =
            chooseDataSet(rootText, folderName, passwordOption(a));
        if (!choice.error.isEmpty()) return fail(choice.error, choice.exitCode);
        const QString &root = choice.root;
        const std::optional<data::DataSetEntry> entry = choice.entry;
        // The output path is checked before the data set is opened or any file is written.
        const QString refusal = checkOutputPath(root, filePath);
        if (!refusal.isEmpty()) return fail(refusal, kExitFailed);

        // Declared after choice, so the data set and queue are closed before the folder lock is
        // released.
        OpenDataSet set;
        data::TDM1 &dm = set.dm();
        const data::OpenReport report = data::openDataSet(dm, root, entry->adresar.trimmed());
        if (!report.complete)
            return fail(QStringLiteral("Velorad ve složce %1 nelze otevřít: %2").arg(entry->adresar.trimmed(), report.error),
                        kExitFailed);

        transfer::openQueue(dm);
        // The banks' checks of the rows the run reads, before a byte is written: a mistyped account
        // goes nowhere unless asked.
        data::useBankCodesOf(root);
        std::vector<data::CheckFinding> findings;
        const bool force = a.has(kForce);
        transfer::TransferSession session(dm, root);
        session.emptyAfterWriting = a.has(kEmptyQueue);
        // The hook keeps the findings for reporting afterwards, and returning true lets the run
        // write. With --force, non-blocking findings are dropped. For example, [non-blocking,
        // blocking] becomes [blocking], so the file is still not written. Without --force both are
        // kept.
        session.checkFindings = [&findings, force](const std::vector<data::CheckFinding> &found) {
            findings = found;
            // --force writes past the findings a bank file can carry, never past the others.
            if (force)
                findings.erase(std::remove_if(findings.begin(), findings.end(), [](const data::CheckFinding &f) { return !f.blocking; }),
                               findings.end());
            return findings.empty();
        };
        const transfer::RunOutcome outcome =
            session.run(format.value_or(transfer::formatSetting(dm)), QDir::fromNativeSeparators(filePath), QString());
        // A non-empty list means the hook refused the run, so no file was written.
        if (!findings.empty()) {
            // All findings can be overridden only when none is blocking, which can happen only
            // without --force. In that case the message suggests --force.
            const bool overridable = std::none_of(findings.begin(), findings.end(), [](const data::CheckFinding &f) { return f.blocking; });
            err << (overridable ? QStringLiteral("Fronta elektronického přenosu neprošla kontrolou bank; soubor nebyl zapsán "
                                                 "(zapsat přesto: --force):\n")
                                : QStringLiteral("Fronta elektronického přenosu neprošla kontrolou bank; soubor nebyl zapsán. "
                                                 "Řádky označené „nelze zapsat“ žádný soubor pro banku neunese tak, jak jsou "
                                                 "míněny, a nezapíše je ani --force:\n"));
            for (const data::CheckFinding &f : findings) err << f.line() << '\n';
            err.flush();
            return kExitFound;
        }
        // An empty error means the run was interrupted without a reason. A full disk adds the hint
        // to the run's own error.
        if (!outcome.ok)
            return fail(outcome.error.isEmpty() ? QStringLiteral("Přenos příkazů do souboru byl přerušen.")
                                                : outcome.error + (outcome.diskFull ? diskFullHint() : QString()),
                        kExitFailed);
        // A warning is shown but does not change the exit status.
        if (!outcome.warning.isEmpty()) {
            err << outcome.warning << '\n';
            err.flush();
        }
        out << outcome.rowsWritten << '\n';
        out.flush();
    } catch (const db::DbError &e) {
        return fail(e.message(), kExitFailed);
    }
    return kExitOk;
}

int exportQueue(const QStringList &args, Console &console) { return runExportCommand(args, console.out(), console.err()); }

} // namespace cli
