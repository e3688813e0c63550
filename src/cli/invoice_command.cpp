#include "invoice_command.h"

#include "cli_support.h"
#include "record_lines.h"

#include "data/banking_checks.h"
#include "data/data_module.h"
#include "obligations/invoice_obligation.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"

#include <QDir>

namespace cli {

namespace {


QString supplierText(const obligations::InvoiceSupplier &s)
{
    QStringList parts{s.name.isEmpty() ? QStringLiteral("(bez názvu)") : s.name};
    if (!s.ico.isEmpty()) parts << QStringLiteral("IČO ") + s.ico;
    if (!s.dic.isEmpty()) parts << QStringLiteral("DIČ ") + s.dic;
    return parts.join(QStringLiteral(", "));
}

void printInvoice(const obligations::Invoice &inv, QTextStream &out)
{
    line(out, QStringLiteral("faktura"), inv.number);
    line(out, QStringLiteral("dodavatel"), supplierText(inv.supplier));
    QStringList address;
    for (const QString &part : {inv.supplier.street, (inv.supplier.postcode + QLatin1Char(' ') + inv.supplier.city).trimmed()})
        if (!part.isEmpty()) address << part;
    line(out, QStringLiteral("adresa"), address.join(QStringLiteral(", ")));
    line(out, QStringLiteral("vystavena"), dateText(inv.issueDate));
    line(out, QStringLiteral("DUZP"), dateText(inv.taxDate));
    if (inv.payable) line(out, QStringLiteral("k úhradě"), QString::number(*inv.payable, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char(' ') + inv.currency);
    line(out, QStringLiteral("poznámka"), inv.note);
    for (size_t i = 0; i < inv.lines.size(); ++i)
        out << QStringLiteral("platba %1/%2").arg(i + 1).arg(inv.lines.size()) << '\t' << inv.lines[i].summary() << '\n';
}

} // namespace

int runInvoiceCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    auto fail = [&err](const QString &message, int status) { return failed(err, message, status); };
    Arguments a;
    DataSetOptions o;
    int refused = 0;
    if (!parseDataSetCommand(a, o, args, {kFile}, {kDryRun}, err, &refused)) return refused;
    const QString file = a.value(kFile).trimmed();
    if (file.isEmpty())
        return fail(QStringLiteral("Zadejte volbou --file fakturu (ISDOC, ISDOCX, PDF nebo obrázek s QR Platbou)."), kExitUsage);
    const bool dryRun = a.has(kDryRun);
    const QString path = QDir::current().absoluteFilePath(file);

    try {
        const DataSetChoice choice = chooseDataSet(o.rootText, o.folderName, passwordOption(a));
        if (!choice.error.isEmpty()) return fail(choice.error, choice.exitCode);
        data::useBankCodesOf(choice.root);
        const obligations::InvoiceReading reading = obligations::readInvoiceFile(path);
        if (!reading.ok()) return fail(reading.error, kExitFailed);
        const obligations::Invoice &inv = *reading.invoice;
        for (const orders::QrPayment &p : inv.lines)
            if (!p.amount) return fail(QStringLiteral("QR Platba neobsahuje částku; zapište ji v okně programu."), kExitFailed);

        CommandDataSet set;
        const QString notOpened = set.open(choice);
        if (!notOpened.isEmpty()) return fail(notOpened, kExitFailed);
        data::TDM1 &dm = set.dm();
        const QString dataSet = dm.Orvidas.directory();
        printInvoice(inv, out);

        QStringList stored;   // the numbers of the obligations stored
        QString supplierSaid;
        try {
            db::MultiFileTransaction tx({dm.Mkd.filePath(), dm.Maz.filePath(), dm.Mtt.filePath()});
            try {
                obligations::SupplierMatch match = obligations::findInvoiceSupplier(dm, inv);
                switch (match) {
                case obligations::SupplierMatch::ByIco: supplierSaid = QStringLiteral("nalezen podle IČO: "); break;
                case obligations::SupplierMatch::ByAccount: supplierSaid = QStringLiteral("nalezen podle účtu: "); break;
                case obligations::SupplierMatch::ByName: supplierSaid = QStringLiteral("nalezen podle názvu: "); break;
                case obligations::SupplierMatch::None: break;
                }
                if (match == obligations::SupplierMatch::None) {
                    if (dryRun) {
                        supplierSaid = QStringLiteral("není v adresáři, založil by se nový: ");
                    } else {
                        const QString notCreated = obligations::createInvoiceSupplier(dm, inv);
                        if (!notCreated.isEmpty()) {
                            tx.rollback();
                            return fail(notCreated, kExitFailed);
                        }
                        supplierSaid = QStringLiteral("nový dodavatel založen v adresáři: ");
                        match = obligations::SupplierMatch::ByName;
                    }
                }
                out << QStringLiteral("adresář dodavatelů") << '\t' << supplierSaid
                    << (match == obligations::SupplierMatch::None ? inv.supplier.name : dm.MazNa->asString()) << '\n';
                QStringList notes;
                qint64 firstPcc = 0;
                for (size_t i = 0; i < inv.lines.size(); ++i) {
                    const orders::QrFilled filled =
                        obligations::fillObligationFromInvoice(dm, inv, i, match != obligations::SupplierMatch::None);
                    notes << filled.notes;
                    if (filled.dueDateRefused) notes << set.messages;
                    // Without storing, every line would show the same next number.
                    if (dryRun && i == 0) firstPcc = dm.MkdPcc->asInteger();
                    if (dryRun && i > 0) dm.MkdPcc->setAsInteger(firstPcc + qint64(i));
                    if (!dryRun) dm.Mkd.post();
                    out << (dryRun ? QStringLiteral("závazek %1/%2 (neuloženo, --dry-run)\n")
                                   : QStringLiteral("závazek %1/%2 uložen\n"))
                               .arg(i + 1)
                               .arg(inv.lines.size());
                    printObligation(dm, out);
                    if (dryRun) dm.Mkd.cancel();
                    else stored << dm.MkdPcc->asString();
                    // The supplier stays the current one of Maz for the next line.
                    if (match != obligations::SupplierMatch::None && i + 1 < inv.lines.size())
                        obligations::findInvoiceSupplier(dm, inv);
                }
                if (dryRun) tx.rollback();
                else tx.commit();
                for (const QString &m : notes) err << m << '\n';
            } catch (...) {
                for (db::Table *t : {&dm.Mkd, &dm.Maz})
                    if (t->active() && t->isEditing()) t->cancel();
                tx.rollback();
                throw;
            }
        } catch (const db::Abort &) {
            out.flush();
            return fail(set.messages.isEmpty() ? QStringLiteral("Závazek nelze uložit; nic nebylo uloženo.")
                                               : set.messages.join(QLatin1Char('\n')) + QStringLiteral("\nNic nebylo uloženo."),
                        kExitFailed);
        }
        // The invoice is kept with every obligation it became.
        for (const QString &pcc : stored) {
            const QString problem = obligations::storeObligationDocument(dataSet, pcc.toLongLong(), path);
            if (!problem.isEmpty()) err << problem << '\n';
            else out << QStringLiteral("doklad") << '\t' << QDir::toNativeSeparators(obligations::obligationDocument(dataSet, pcc.toLongLong())) << '\n';
        }
        out.flush();
        err.flush();
    } catch (const db::DbError &e) {
        out.flush();
        return fail(e.message(), kExitFailed);
    }
    return kExitOk;
}

int invoiceCommand(const QStringList &args, Console &console) { return runInvoiceCommand(args, console.out(), console.err()); }

} // namespace cli
