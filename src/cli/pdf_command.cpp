#include "pdf_command.h"

#include "cli_support.h"

#include "data/dataset_registry.h"
#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/ini/ini_file.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/report_fonts.h"
#include "orders/payments.h"
#include "platform/db/field.h"
#include "platform/report/report_csv.h"
#include "print/obligation_reports.h"
#include "print/print_settings.h"
#include "print/report_catalogue.h"
#include "print/report_preparation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <optional>

namespace cli {

namespace {

const QString kReport = QStringLiteral("--report");
const QString kOut = QStringLiteral("--out");
// The settings of the print centre's pages, posted into Mtt before the report.
const QString kRunDate = QStringLiteral("--run-date");
const QString kAccount = QStringLiteral("--account");
const QString kFrom = QStringLiteral("--from");
const QString kTo = QStringLiteral("--to");
const QString kObligationsFrom = QStringLiteral("--obligations-from");
const QString kObligationsTo = QStringLiteral("--obligations-to");
const QString kCopies = QStringLiteral("--copies");
const QString kSupplier = QStringLiteral("--supplier");
const QString kNumbers = QStringLiteral("--numbers");
// The transferred orders: re-printed ones (a number or "all"), and whether a PDF of them counts
// as their print.
const QString kTransferred = QStringLiteral("--transferred");
const QString kMarkPrinted = QStringLiteral("--mark-printed");
const QString kTransferredList = QStringLiteral("transferred-list");

// A report of the print centre named on the command line by its name in the report catalogue:
// "1" … "13" on the orders page, "z1" … "z18" on the obligations page.
struct ReportName {
    const print::ReportEntry *entry = nullptr;
    bool obligations = false;
    int node = -1;
    bool transferredList = false; // "transferred-list": the list of the transferred orders
    bool isOrder() const { return entry && entry->isOrder(); }
};

std::optional<ReportName> parseReport(const QString &text)
{
    QString t = text.trimmed().toLower();
    ReportName r;
    if (t == kTransferredList) {
        r.transferredList = true;
        return r;
    }
    const bool obligations = t.startsWith(QLatin1Char('z'));
    bool ok = false;
    const int number = (obligations ? t.mid(1) : t).toInt(&ok);
    if (!ok) return std::nullopt;
    r.entry = print::reportNamed((obligations ? QStringLiteral("z") : QString()) + QString::number(number));
    if (!r.entry) return std::nullopt;
    r.obligations = r.entry->page == print::ReportPage::Obligations;
    r.node = r.entry->node;
    return r;
}

// The reports that are lists (their rows can be written as CSV).
bool isListReport(const ReportName &r) { return r.transferredList || (r.entry && r.entry->isList()); }

// The data set open as the print centre has it: rules attached, the print centre marked open
// (so the date checks of Mtt run) and its messages collected; everything undone at the end.
class PrintCentreSession {
public:
    PrintCentreSession()
    {
        data::ProgramState &ps = data::program();
        m_savedInformation = ps.showInformation;
        m_savedError = ps.showError;
        m_wasOpen = ps.isOpen(data::WindowId::PrintCentre);
        ps.showInformation = [this](const QString &t) { messages << t; };
        ps.showError = [this](const QString &t) { messages << t; };
        ps.setWindowOpen(data::WindowId::PrintCentre, true);
        data::installTableRules(m_dm);
    }
    ~PrintCentreSession()
    {
        m_dm.closeDataSet();
        data::ProgramState &ps = data::program();
        ps.setWindowOpen(data::WindowId::PrintCentre, m_wasOpen);
        ps.showInformation = m_savedInformation;
        ps.showError = m_savedError;
    }
    data::TDM1 &dm() { return m_dm; }
    QStringList messages;

private:
    data::TDM1 m_dm;
    std::function<void(const QString &)> m_savedInformation, m_savedError;
    bool m_wasOpen = false;
};

// The program-wide font family choice: "TypPisma" of the program INI beside the program.
bool ceFontsChosen()
{
    ini::IniFile programIni(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Orvidan.ini")));
    programIni.load();
    return programIni.integer(QStringLiteral("Orvidan"), QStringLiteral("TypPisma"), 0) == 1;
}

// The transferred orders re-printed one after another into one document, as "&Tisk" prints
// them: number 0 all of them, else the one with that number. refusal says why there is none.
print::PrintOutput printTransferred(data::TDM1 &dm, qint64 number, const print::PrintOptions &options,
                                   std::vector<QVariant> *orders, QString *refusal)
{
    print::PrintOutput all;
    if (!dm.Pmdf.active()) dm.Pmdf.open();
    if (number == 0) {
        *orders = print::transferredOrdersToPrint(dm, print::TransferredChoice::All);
        if (orders->empty()) *refusal = QStringLiteral("Ve výběru není žádný příkaz.");
    } else if (dm.Pmdf.locate(QStringLiteral("Cislo"), number)) {
        *orders = {dm.PmdfCislo->value()};
    } else {
        *refusal = QStringLiteral("Přenesený příkaz číslo %1 neexistuje.").arg(number);
    }
    all.document.title = QStringLiteral("Přenos příkazů");
    for (const QVariant &cislo : *orders) {
        if (!dm.Pmdf.locate(QStringLiteral("Cislo"), cislo)) continue;
        const print::PrintOutput one = print::printTransferredOrder(dm, options);
        print::appendDocument(all.document, one.document);
    }
    if (refusal->isEmpty() && all.document.pageCount() == 0)
        *refusal = QStringLiteral("Přenesený příkaz nemá tiskopis, na který by se dal vytisknout.");
    return all;
}

// --mark-printed: the orders written into the PDF count as printed (Tisk), all in one change.
void markPrinted(data::TDM1 &dm, const std::vector<QVariant> &orders)
{
    db::MultiFileTransaction tx({dm.Pmdf.filePath()});
    for (const QVariant &cislo : orders) {
        if (!dm.Pmdf.locate(QStringLiteral("Cislo"), cislo)) continue;
        dm.Pmdf.edit();
        dm.PmdfTisk->setAsBoolean(true);
        dm.Pmdf.post();
    }
    tx.commit();
}

} // namespace

namespace {

enum class Format { Pdf, Csv };

int runReportCommand(const QStringList &args, QTextStream &out, QTextStream &err, Format format)
{
    auto fail = [&err](const QString &message, int status) { return failed(err, message, status); };
    Arguments a;
    QString error;
    if (!a.parse(args,
                 {kDataRoot, kDataSet, kReport, kOut, kPassword, kRunDate, kAccount, kFrom, kTo, kObligationsFrom,
                  kObligationsTo, kCopies, kSupplier, kNumbers, kTransferred},
                 {kPasswordStdin, kMarkPrinted}, &error))
        return fail(error, kExitUsage);
    if (!a.positional().isEmpty()) return fail(QStringLiteral("Nadbytečný argument: %1").arg(a.positional().first()), kExitUsage);
    const QString rootText = a.value(kDataRoot);
    if (rootText.trimmed().isEmpty()) return fail(QStringLiteral("Chybí volba --data-root s adresářem s daty."), kExitUsage);
    const QString folderName = a.value(kDataSet).trimmed();
    if (folderName.isEmpty()) return fail(QStringLiteral("Chybí volba --dataset se složkou Velorad (např. D1)."), kExitUsage);
    // The transferred orders re-printed: "all" or the number of one order.
    std::optional<qint64> transferredNumber; // 0: all of them
    if (a.has(kTransferred)) {
        if (format == Format::Csv) return fail(QStringLiteral("Volba --transferred patří jen k příkazu pdf."), kExitUsage);
        if (a.has(kReport)) return fail(QStringLiteral("Volby --transferred a --report nelze zadat zároveň."), kExitUsage);
        const QString t = a.value(kTransferred).trimmed();
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (t.compare(QStringLiteral("all"), Qt::CaseInsensitive) == 0) transferredNumber = 0;
        else if (ok && n > 0) transferredNumber = n;
        else
            return fail(QStringLiteral("Volba --transferred musí být číslo přeneseného příkazu nebo all, ne „%1“.").arg(t),
                        kExitUsage);
    } else if (a.has(kMarkPrinted)) {
        return fail(QStringLiteral("Volba --mark-printed patří jen k volbě --transferred."), kExitUsage);
    }
    const std::optional<ReportName> chosen =
        transferredNumber ? std::optional<ReportName>(ReportName{}) : parseReport(a.value(kReport));
    if (!chosen || (format == Format::Csv && !isListReport(*chosen))) {
        const QString which = format == Format::Pdf
                                  ? QStringLiteral("číslo sestavy 1–3, 5–7, 9–13, sestava závazků z1–z3, z5–z8, z10–z13, z15–z18 "
                                                   "nebo transferred-list")
                                  : QStringLiteral("seznam 9–13, sestava závazků z2, z3, z5–z8, z10–z13, z15–z18 nebo "
                                                   "transferred-list");
        return fail(QStringLiteral("Volba --report musí být %1, ne „%2“.").arg(which, a.value(kReport)), kExitUsage);
    }
    const ReportName name = *chosen;
    const int node = name.node;
    std::optional<std::pair<QString, QString>> numbers;
    if (a.has(kNumbers)) {
        const QStringList parts = a.value(kNumbers).split(QLatin1Char('-'));
        bool ok1 = false, ok2 = false;
        if (parts.size() == 2) {
            parts[0].trimmed().toLongLong(&ok1);
            parts[1].trimmed().toLongLong(&ok2);
        }
        if (!ok1 || !ok2)
            return fail(QStringLiteral("Volba --numbers musí být rozsah pořadových čísel, např. 1-250, ne „%1“.").arg(a.value(kNumbers)),
                        kExitUsage);
        numbers = std::make_pair(parts[0].trimmed(), parts[1].trimmed());
    }
    const QString outPath = a.value(kOut);
    if (outPath.trimmed().isEmpty())
        return fail(format == Format::Pdf ? QStringLiteral("Chybí volba --out se souborem PDF.")
                                          : QStringLiteral("Chybí volba --out se souborem CSV."),
                    kExitUsage);
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return fail(QStringLiteral("Příkaz potřebuje grafickou část programu (QGuiApplication)."), kExitFailed);

    try {
        const DataSetChoice choice =
            chooseDataSet(rootText, folderName, passwordOption(a));
        if (!choice.error.isEmpty()) return fail(choice.error, choice.exitCode);
        const QString &root = choice.root;
        const std::optional<data::DataSetEntry> entry = choice.entry;
        const QString refusal = checkOutputPath(root, outPath);
        if (!refusal.isEmpty()) return fail(refusal, kExitFailed);

        const QString folder = entry->adresar.trimmed();
        PrintCentreSession session;
        data::TDM1 &dm = session.dm();
        const data::OpenReport report = data::openDataSet(dm, root, folder);
        if (!report.complete)
            return fail(QStringLiteral("Velorad ve složce %1 nelze otevřít: %2").arg(folder, report.error), kExitFailed);
        // Empty periods get the current year, as the print centre gives them when it opens;
        // stored with the other settings, or not at all when the report is refused.
        try {
            dm.Mtt.edit();
            print::fillEmptyPeriods(dm, data::program().today());
        } catch (const db::DbError &e) {
            return fail(e.message(), kExitFailed);
        } catch (const db::Abort &) {
            return fail(QStringLiteral("Nastavení tisku nelze uložit."), kExitFailed);
        }
        // What the pages of the print centre would have been given, typed as a user types it.
        const std::pair<QString, db::Field *> typed[] = {
            {kRunDate, dm.MttDz}, {kFrom, dm.MttDs}, {kTo, dm.MttDk},
            {kObligationsFrom, dm.MttDzh}, {kObligationsTo, dm.MttDkh}, {kCopies, dm.MttKop}};
        bool anySetting = a.has(kAccount) || a.has(kSupplier) || numbers.has_value();
        for (const auto &t : typed) anySetting = anySetting || a.has(t.first);
        // The transferred orders carry their own dates: the print run's date checks are not theirs.
        const bool transferred = transferredNumber.has_value() || name.transferredList;
        std::optional<data::ProgramState::Hold> transferredChecks;
        transferredChecks.emplace(data::Switch::PrintCentreChecksSuspended, transferred);
        if (anySetting) {
            try {
                dm.Mtt.edit();
                for (const auto &t : typed)
                    if (a.has(t.first)) t.second->setText(a.value(t.first).trimmed());
                if (a.has(kSupplier)) dm.MttNah->setText(a.value(kSupplier).trimmed());
                if (numbers) {
                    dm.MttPcc1->setText(numbers->first);
                    dm.MttPcc2->setText(numbers->second);
                }
                if (a.has(kAccount)) {
                    const QString number = a.value(kAccount).trimmed();
                    dm.MttPc->setText(number);
                    // The own-account pick: the account's bank name, branch and number.
                    if (dm.MttPc->isNull() || !dm.Mbzp.findKey({dm.MttPc->value()})) {
                        dm.Mtt.cancel();
                        return fail(QStringLiteral("Vlastní účet číslo %1 není v údajích pro platby z účtu.").arg(number),
                                    kExitFailed);
                    }
                    orders::VyberMbzp(dm);
                }
            } catch (const db::DbError &e) {
                dm.Mtt.cancel();
                return fail(e.message(), kExitFailed);
            } catch (const db::Abort &) {
                dm.Mtt.cancel();
                return fail(session.messages.isEmpty() ? QStringLiteral("Nastavení tisku nelze uložit.") : session.messages.last(),
                            kExitFailed);
            }
        }
        if (transferred && dm.Mtt.isEditing()) {
            try {
                dm.Mtt.post();
            } catch (const db::Abort &) {
                dm.Mtt.cancel();
                return fail(session.messages.isEmpty() ? QStringLiteral("Nastavení tisku nelze uložit.") : session.messages.last(),
                            kExitFailed);
            }
        }
        // The date checks of the print run, as the print centre makes them before each report;
        // only an order needs the run date (a list of the book of orders or of obligations does not).
        const bool needsRunDate = name.entry && name.entry->printsHandOverDate();
        transferredChecks.reset();
        bool posted = transferred;
        if (!posted) {
            const auto noRunDate =
                data::program().hold(data::Switch::PrintCentreChecksSuspended, !needsRunDate && dm.MttDz->isNull());
            posted = print::postPrintRunSettings(dm);
        }
        if (!posted) {
            const QString message = session.messages.isEmpty() ? QStringLiteral("Zadejte datum - Velorad") : session.messages.last();
            return fail(message, kExitFailed);
        }

        if (name.isOrder() && print::printRunCount(dm) == 0)
            return fail(QStringLiteral("Ve výběru není žádný příkaz."), kExitFailed);

        print::IniSettingsStore ini(print::dataSetIniPath(root, folder));
        print::PrintSettings settings = print::loadPrintSettings(ini);
        settings.ceFonts = ceFontsChosen();
        report::registerReportFonts();
        print::PrintOptions options = print::PrintOptions::fromSettings(settings, print::loadOrderPicture(settings));
        // The picture of the orders that cannot be read is told; the orders print without it.
        const bool ordersPrinted = transferredNumber.has_value() || name.isOrder();
        if (ordersPrinted && dm.MttObr->asBoolean() && !options.picture.error.isEmpty()) {
            err << QStringLiteral("Upozornění: %1 Příkazy se vytisknou bez obrázku.").arg(options.picture.error) << '\n';
            err.flush();
        }
        if (name.transferredList && print::transferredOrdersToPrint(dm, print::TransferredChoice::All).empty())
            return fail(QStringLiteral("Ve výběru není žádný příkaz."), kExitFailed);
        // A list as CSV goes into the file row after row as it is read, without pages; a PDF
        // needs the pages alone. The file takes the place of an old one only when it is whole.
        const QString path = QDir::fromNativeSeparators(outPath);
        QSaveFile csvFile(path);
        auto csvRefused = [&] {
            return fail(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(path), csvFile.errorString()),
                        kExitFailed);
        };
        if (format == Format::Csv) {
            if (!csvFile.open(QIODevice::WriteOnly)) return csvRefused();
            options.listOutput = print::PrintOptions::ListOutput::CsvOnly;
            options.csvTo = &csvFile;
        } else {
            options.listOutput = print::PrintOptions::ListOutput::Pages;
        }
        print::PrintOutput output;
        std::vector<QVariant> printedOrders;
        if (transferredNumber) {
            QString refusal;
            output = printTransferred(dm, *transferredNumber, options, &printedOrders, &refusal);
            if (!refusal.isEmpty()) return fail(refusal, kExitFailed);
        } else if (name.transferredList) {
            output = print::printTransferredList(dm, options);
        } else {
            output = name.obligations ? print::printObligationNode(dm, node, options) : print::printNode(dm, node, options);
        }
        if (format == Format::Csv && csvFile.error() != QFileDevice::NoError) return csvRefused();
        if (format == Format::Csv ? output.csvRows < 0 : output.document.pageCount() == 0)
            return fail(QStringLiteral("Pro sestavu podle pořadového čísla zadejte rozsah čísel (--numbers)."), kExitFailed);
        if (format == Format::Pdf) {
            if (!report::writePdf(output.document, path, &error)) return fail(error, kExitFailed);
            if (a.has(kMarkPrinted)) markPrinted(dm, printedOrders);
            out << output.document.pageCount() << '\n';
        } else {
            if (!csvFile.commit()) return csvRefused();
            out << output.csvRows << '\n';
        }
        out.flush();
    } catch (const db::DbError &e) {
        return fail(e.message(), kExitFailed);
    }
    return kExitOk;
}

} // namespace

int runPdfCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return runReportCommand(args, out, err, Format::Pdf);
}

int runCsvCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return runReportCommand(args, out, err, Format::Csv);
}

int pdfCommand(const QStringList &args, Console &console) { return runPdfCommand(args, console.out(), console.err()); }

int csvCommand(const QStringList &args, Console &console) { return runCsvCommand(args, console.out(), console.err()); }

} // namespace cli
