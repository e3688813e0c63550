#include "check_command.h"

#include "cli_support.h"

#include "data/banking_checks.h"
#include "data/data_set_check.h"
#include "platform/db/errors.h"

namespace cli {

int runCheckCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    auto fail = [&err](const QString &message, int status) { return failed(err, message, status); };
    Arguments a;
    DataSetOptions o;
    int refused = 0;
    if (!parseDataSetCommand(a, o, args, {}, {}, err, &refused)) return refused;
    try {
        const DataSetChoice choice = chooseDataSet(o.rootText, o.folderName, passwordOption(a));
        if (!choice.error.isEmpty()) return fail(choice.error, choice.exitCode);
        data::useBankCodesOf(choice.root);
        CommandDataSet set;
        const QString notOpened = set.open(choice);
        if (!notOpened.isEmpty()) return fail(notOpened, kExitFailed);
        const std::vector<data::CheckFinding> findings = data::checkDataSet(set.dm());
        for (const data::CheckFinding &f : findings) out << f.line() << '\n';
        out.flush();
        return findings.empty() ? kExitOk : kExitFound;
    } catch (const db::DbError &e) {
        return fail(e.message(), kExitFailed);
    }
}

int checkCommand(const QStringList &args, Console &console) { return runCheckCommand(args, console.out(), console.err()); }

} // namespace cli
