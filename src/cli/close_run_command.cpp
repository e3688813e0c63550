#include "close_run_command.h"

#include "cli_support.h"

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"
#include "print/print_settings.h"
#include "print/report_preparation.h"
#include "print/run_closing.h"

namespace cli {

namespace {

const QString kWrite = QStringLiteral("--write");
const QString kForm = QStringLiteral("--form");

} // namespace

int runCloseRunCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    auto fail = [&err](const QString &message, int status) {
        err << message << '\n';
        err.flush();
        return status;
    };
    Arguments a;
    QString error;
    if (!a.parse(args, {kDataRoot, kDataSet, kWrite, kForm, kPassword}, {kPasswordStdin}, &error)) return fail(error, kExitUsage);
    if (!a.positional().isEmpty()) return fail(QStringLiteral("Nadbytečný argument: %1").arg(a.positional().first()), kExitUsage);
    const QString rootText = a.value(kDataRoot);
    if (rootText.trimmed().isEmpty()) return fail(QStringLiteral("Chybí volba --data-root s adresářem s daty."), kExitUsage);
    const QString folderName = a.value(kDataSet).trimmed();
    if (folderName.isEmpty()) return fail(QStringLiteral("Chybí volba --dataset se složkou Velorad (např. D1)."), kExitUsage);
    print::ClosingOptions options;
    const QString write = a.value(kWrite).trimmed();
    if (write == QLatin1String("orders")) options.writeBooks = true;
    else if (write == QLatin1String("orders+obligations")) options.writeBooks = options.writeObligations = true;
    else if (write == QLatin1String("nothing")) options.writeBooks = false;
    else
        return fail(QStringLiteral("Volba --write musí být orders, orders+obligations nebo nothing, ne „%1“.").arg(write),
                    kExitUsage);
    if (a.has(kForm)) {
        bool ok = false;
        options.printedNode = a.value(kForm).trimmed().toInt(&ok);
        if (!ok || !print::isOrderNode(options.printedNode))
            return fail(QStringLiteral("Volba --form musí být číslo tiskopisu 1–3 nebo 5–7, ne „%1“.").arg(a.value(kForm)),
                        kExitUsage);
    }

    try {
        const DataSetChoice choice =
            chooseDataSet(rootText, folderName, passwordOption(a));
        if (!choice.error.isEmpty()) return fail(choice.error, choice.exitCode);
        const QString folder = choice.entry->adresar.trimmed();

        data::ProgramState &ps = data::program();
        QStringList messages;
        const auto savedInformation = ps.showInformation, savedError = ps.showError;
        ps.showInformation = [&messages](const QString &t) { messages << t; };
        ps.showError = [&messages](const QString &t) { messages << t; };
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
        if (dm.MttDz->isNull() || dm.MttPc->isNull()) return fail(QStringLiteral("Zadejte datum - Velorad"), kExitFailed);
        print::IniSettingsStore ini(print::dataSetIniPath(choice.root, folder));
        options.faxAutoPicture = print::loadPrintSettings(ini).faxAutoPicture;
        const int closed = print::Zrusit1(dm, options);
        dm.closeDataSet();
        out << closed << '\n';
        out.flush();
    } catch (const db::DbError &e) {
        return fail(e.message(), kExitFailed);
    } catch (const db::Abort &) {
        return fail(QStringLiteral("Tisk nelze uzavřít."), kExitFailed);
    }
    return kExitOk;
}

int closeRunCommand(const QStringList &args, Console &console)
{
    return runCloseRunCommand(args, console.out(), console.err());
}

} // namespace cli
