#include "purge_command.h"

#include "cli_support.h"

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "obligations/obligation_books.h"
#include "platform/db/errors.h"

namespace cli {

namespace {

const QString kTo = QStringLiteral("--to");

} // namespace

int runPurgeCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    auto fail = [&err](const QString &message, int status) { return failed(err, message, status); };
    Arguments a;
    DataSetOptions o;
    int refused = 0;
    if (!parseDataSetCommand(a, o, args, {kTo}, {}, err, &refused)) return refused;
    const QString typed = a.value(kTo).trimmed();
    if (typed.isEmpty()) return fail(QStringLiteral("Zadejte datum."), kExitUsage);
    const QDate today = data::program().today();
    const QDate to = data::readDateText(data::DatumAll(typed, today), today);
    if (!to.isValid()) return fail(QStringLiteral("„%1“ není platné datum.").arg(typed), kExitUsage);

    try {
        const DataSetChoice choice = chooseDataSet(o.rootText, o.folderName, passwordOption(a));
        if (!choice.error.isEmpty()) return fail(choice.error, choice.exitCode);
        CommandDataSet set;
        const QString notOpened = set.open(choice);
        if (!notOpened.isEmpty()) return fail(notOpened, kExitFailed);
        data::TDM1 &dm = set.dm();
        // The date is kept as the purge window keeps it.
        dm.Mtt.edit();
        dm.MttD->setAsDate(to);
        dm.Mtt.post();
        const obligations::PurgeResult result = obligations::purgeBooks(dm, to);
        out << QStringLiteral("kniha příkazů\t") << result.orders << '\n';
        out << QStringLiteral("kniha závazků\t") << result.obligations << '\n';
        out.flush();
    } catch (const db::DbError &e) {
        return fail(e.message(), kExitFailed);
    } catch (const db::Abort &) {
        return fail(QStringLiteral("Knihy nelze odmazat."), kExitFailed);
    }
    return kExitOk;
}

int purgeCommand(const QStringList &args, Console &console) { return runPurgeCommand(args, console.out(), console.err()); }

} // namespace cli
