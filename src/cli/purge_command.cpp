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
    auto fail = [&err](const QString &message, int status) {
        err << message << '\n';
        err.flush();
        return status;
    };
    Arguments a;
    QString error;
    if (!a.parse(args, {kDataRoot, kDataSet, kTo, kPassword}, {kPasswordStdin}, &error)) return fail(error, kExitUsage);
    if (!a.positional().isEmpty()) return fail(QStringLiteral("Nadbytečný argument: %1").arg(a.positional().first()), kExitUsage);
    const QString rootText = a.value(kDataRoot);
    if (rootText.trimmed().isEmpty()) return fail(QStringLiteral("Chybí volba --data-root s adresářem s daty."), kExitUsage);
    const QString folderName = a.value(kDataSet).trimmed();
    if (folderName.isEmpty()) return fail(QStringLiteral("Chybí volba --dataset se složkou Velorad (např. D1)."), kExitUsage);
    const QString typed = a.value(kTo).trimmed();
    if (typed.isEmpty()) return fail(QStringLiteral("Zadejte datum."), kExitUsage);
    const QDate today = data::program().today();
    const QDate to = data::readDateText(data::DatumAll(typed, today), today);
    if (!to.isValid()) return fail(QStringLiteral("„%1“ není platné datum.").arg(typed), kExitUsage);

    try {
        const DataSetChoice choice =
            chooseDataSet(rootText, folderName, passwordOption(a));
        if (!choice.error.isEmpty()) return fail(choice.error, choice.exitCode);
        const QString folder = choice.entry->adresar.trimmed();

        data::ProgramState &ps = data::program();
        const auto savedInformation = ps.showInformation, savedError = ps.showError;
        ps.showInformation = {};
        ps.showError = {};
        struct Restore {
            data::ProgramState &ps;
            std::function<void(const QString &)> info, error;
            ~Restore()
            {
                ps.showInformation = info;
                ps.showError = error;
            }
        } restore{ps, savedInformation, savedError};

        data::TDM1 dm;
        data::installTableRules(dm);
        const data::OpenReport report = data::openDataSet(dm, choice.root, folder);
        if (!report.complete)
            return fail(QStringLiteral("Velorad ve složce %1 nelze otevřít: %2").arg(folder, report.error), kExitFailed);
        // The date is kept as the purge window keeps it.
        dm.Mtt.edit();
        dm.MttD->setAsDate(to);
        dm.Mtt.post();
        const obligations::PurgeResult result = obligations::purgeBooks(dm, to);
        dm.closeDataSet();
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
