/*
 * Implements close-run. It parses the shared data-set options plus --write and --form and maps
 * them onto ClosingOptions. It then chooses, locks and opens the data set with its rules, requires
 * both run dates, and reads the fax setting from the data set's ini file. It calls Zrusit1 and
 * prints the number it returns. Wrong arguments exit with 2. Refusals, database errors and aborts
 * exit with 1.
 */
#include "close_run_command.h"

#include "cli_support.h"

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"
#include "print/print_settings.h"
#include "print/report_catalogue.h"
#include "print/report_preparation.h"
#include "print/run_closing.h"

namespace cli {

namespace {

const QString kWrite = QStringLiteral("--write");
const QString kForm = QStringLiteral("--form");

} // namespace

int runCloseRunCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    auto fail = [&err](const QString &message, int status) { return failed(err, message, status); };
    Arguments a;
    DataSetOptions o;
    int refused = 0;
    // When parsing fails, the usage message is already on err and refused holds the status to
    // return.
    if (!parseDataSetCommand(a, o, args, {kWrite, kForm}, {}, err, &refused)) return refused;
    print::ClosingOptions options;
    // A missing --write gives an empty string, which matches none of the three words, so the
    // option is effectively required.
    const QString write = a.value(kWrite).trimmed();
    // "nothing" clears only writeBooks. writeObligations is left at its ClosingOptions default.
    if (write == QLatin1String("orders")) options.writeBooks = true;
    else if (write == QLatin1String("orders+obligations")) options.writeBooks = options.writeObligations = true;
    else if (write == QLatin1String("nothing")) options.writeBooks = false;
    else
        return fail(QStringLiteral("Volba --write musí být orders, orders+obligations nebo nothing, ne „%1“.").arg(write),
                    kExitUsage);
    // Without --form, printedNode keeps its ClosingOptions default.
    if (a.has(kForm)) {
        bool ok = false;
        // The number must parse, name a report on the Orders page, and be an order form. The error
        // lists the valid numbers through reportNames with the same isOrder filter.
        options.printedNode = a.value(kForm).trimmed().toInt(&ok);
        const print::ReportEntry *form = print::findReport(print::ReportPage::Orders, options.printedNode);
        if (!ok || !form || !form->isOrder())
            return fail(QStringLiteral("Volba --form musí být číslo tiskopisu %1, ne „%2“.")
                            .arg(print::reportNames(print::ReportPage::Orders, [](const print::ReportEntry &e) { return e.isOrder(); }),
                                 a.value(kForm)),
                        kExitUsage);
    }

    try {
        const DataSetChoice choice = chooseDataSet(o.rootText, o.folderName, passwordOption(a));
        if (!choice.error.isEmpty()) return fail(choice.error, choice.exitCode);
        // Declared after choice, so it is destroyed first: the data set is closed before the
        // folder lock held by choice is released.
        CommandDataSet set;
        const QString notOpened = set.open(choice);
        if (!notOpened.isEmpty()) return fail(notOpened, kExitFailed);
        data::TDM1 &dm = set.dm();
        // Both the run's Dz and Pc fields must be set before anything is closed.
        if (dm.MttDz->isNull() || dm.MttPc->isNull()) return fail(QStringLiteral("Zadejte datum - Velorad"), kExitFailed);
        // The ini file belongs to the data set's own folder under the root, so the fax setting is
        // the one saved for this data set.
        print::IniSettingsStore ini(print::dataSetIniPath(choice.root, choice.entry->adresar.trimmed()));
        options.faxAutoPicture = print::loadPrintSettings(ini).faxAutoPicture;
        const int closed = print::Zrusit1(dm, options);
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
