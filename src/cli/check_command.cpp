#include "check_command.h"

#include "cli_support.h"

#include "data/banking_checks.h"
#include "data/data_module.h"
#include "data/data_set_check.h"
#include "data/open_dataset.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"

namespace cli {

int runCheckCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    auto fail = [&err](const QString &message, int status) {
        err << message << '\n';
        err.flush();
        return status;
    };
    Arguments a;
    QString error;
    if (!a.parse(args, {kDataRoot, kDataSet, kPassword}, {kPasswordStdin}, &error)) return fail(error, kExitUsage);
    if (!a.positional().isEmpty()) return fail(QStringLiteral("Nadbytečný argument: %1").arg(a.positional().first()), kExitUsage);
    if (a.value(kDataRoot).trimmed().isEmpty()) return fail(QStringLiteral("Chybí volba --data-root s adresářem s daty."), kExitUsage);
    const QString folderName = a.value(kDataSet).trimmed();
    if (folderName.isEmpty()) return fail(QStringLiteral("Chybí volba --dataset se složkou Velorad (např. D1)."), kExitUsage);
    try {
        const DataSetChoice choice = chooseDataSet(a.value(kDataRoot), folderName,
                                                   passwordOption(a));
        if (!choice.error.isEmpty()) return fail(choice.error, choice.exitCode);
        data::useBankCodesOf(choice.root);
        data::TDM1 dm;
        data::installTableRules(dm);
        const data::OpenReport report = data::openDataSet(dm, choice.root, choice.entry->adresar.trimmed());
        if (!report.complete)
            return fail(QStringLiteral("Velorad ve složce %1 nelze otevřít: %2").arg(folderName, report.error), kExitFailed);
        const std::vector<data::CheckFinding> findings = data::checkDataSet(dm);
        dm.closeDataSet();
        for (const data::CheckFinding &f : findings) out << f.line() << '\n';
        out.flush();
        return findings.empty() ? kExitOk : kExitFound;
    } catch (const db::DbError &e) {
        return fail(e.message(), kExitFailed);
    }
}

int checkCommand(const QStringList &args, Console &console) { return runCheckCommand(args, console.out(), console.err()); }

} // namespace cli
