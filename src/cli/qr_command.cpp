#include "qr_command.h"

#include "cli_support.h"
#include "record_lines.h"

#include "data/banking_checks.h"
#include "data/data_module.h"
#include "obligations/qr_obligation.h"
#include "orders/qr_entry.h"
#include "orders/qr_reading.h"
#include "platform/db/errors.h"

#include <QDir>

namespace cli {

namespace {

const QString kAs = QStringLiteral("--as");
const QString kCode = QStringLiteral("--code");

void printPayment(data::TDM1 &dm, QTextStream &out)
{
    line(out, QStringLiteral("název platby"), dm.MbzNa->asString());
    line(out, QStringLiteral("účet"), dm.MbzCu->asString() + QLatin1Char('/') + dm.MbzKb->asString());
    line(out, QStringLiteral("banka"), dm.MbzBa->asString());
    line(out, QStringLiteral("částka"), amountText(dm.MbzCa));
    line(out, QStringLiteral("VS"), dm.MbzVs->asString());
    line(out, QStringLiteral("KS"), dm.MbzKs->asString());
    line(out, QStringLiteral("SS"), dm.MbzSs->asString());
    line(out, QStringLiteral("splatnost"), dateText(dm.MbzD1));
    line(out, QStringLiteral("z účtu"), dm.MbzCui->asString().trimmed().isEmpty() ? QString() : dm.MbzPc->asString() + QLatin1Char(' ') + dm.MbzCui->asString());
    line(out, QStringLiteral("vystavení"), dateText(dm.MbzD3));
    line(out, QStringLiteral("údaje pro potřebu příkazce"), dm.MbzUpp->asString());
}

} // namespace

int runQrCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    auto fail = [&err](const QString &message, int status) { return failed(err, message, status); };
    Arguments a;
    DataSetOptions o;
    int refused = 0;
    if (!parseDataSetCommand(a, o, args, {kFile, kAs, kCode}, {kDryRun}, err, &refused)) return refused;
    const QString file = a.value(kFile).trimmed();
    if (file.isEmpty()) return fail(QStringLiteral("Zadejte volbou --file obrázek nebo PDF s QR Platbou."), kExitUsage);
    const QString as = a.has(kAs) ? a.value(kAs).trimmed() : QStringLiteral("obligation");
    if (as != QLatin1String("obligation") && as != QLatin1String("payment"))
        return fail(QStringLiteral("Volba --as je obligation (závazek) nebo payment (platba), ne „%1“.").arg(as), kExitUsage);
    const bool dryRun = a.has(kDryRun);

    const orders::QrFound found = orders::qrPaymentsInFile(QDir::current().absoluteFilePath(file));
    if (found.payments.empty()) return fail(found.error, kExitFailed);
    size_t chosen = 0;
    if (a.has(kCode)) {
        bool ok = false;
        const int n = a.value(kCode).trimmed().toInt(&ok);
        if (!ok || n < 1 || size_t(n) > found.payments.size())
            return fail(QStringLiteral("Volba --code je číslo QR Platby v souboru, 1 až %1.").arg(found.payments.size()),
                        kExitUsage);
        chosen = size_t(n - 1);
    } else if (found.payments.size() > 1) {
        for (size_t i = 0; i < found.payments.size(); ++i) out << (i + 1) << '\t' << found.payments[i].summary() << '\n';
        out.flush();
        return fail(QStringLiteral("Soubor obsahuje %1 QR Platby; vyberte jednu volbou --code ČÍSLO.")
                        .arg(found.payments.size()),
                    kExitUsage);
    }
    const orders::QrPayment &payment = found.payments[chosen];
    if (!payment.amount && !dryRun)
        return fail(QStringLiteral("QR Platba neobsahuje částku; zapište ji v okně programu."), kExitFailed);

    try {
        const DataSetChoice choice = chooseDataSet(o.rootText, o.folderName, passwordOption(a));
        if (!choice.error.isEmpty()) return fail(choice.error, choice.exitCode);
        data::useBankCodesOf(choice.root);
        CommandDataSet set;
        const QString notOpened = set.open(choice);
        if (!notOpened.isEmpty()) return fail(notOpened, kExitFailed);
        data::TDM1 &dm = set.dm();
        const bool obligation = as == QLatin1String("obligation");
        db::Table &table = obligation ? dm.Mkd : dm.Mbz;
        orders::QrFilled filled;
        try {
            if (obligation) filled = obligations::fillObligationFromQr(dm, payment);
            else filled = orders::fillPaymentFromQr(dm, payment);
            if (!dryRun) table.post();
        } catch (const db::Abort &) {
            if (table.active() && table.isEditing()) table.cancel();
            return fail(set.messages.isEmpty() ? QStringLiteral("Záznam nelze uložit.") : set.messages.join(QLatin1Char('\n')),
                        kExitFailed);
        } catch (const db::DbError &e) {
            if (table.active() && table.isEditing()) table.cancel();
            return fail(e.message(), kExitFailed);
        }
        if (obligation) {
            out << (dryRun ? QStringLiteral("závazek (neuloženo, --dry-run)\n") : QStringLiteral("závazek uložen\n"));
            printObligation(dm, out);
        } else {
            out << (dryRun ? QStringLiteral("platba (neuloženo, --dry-run)\n") : QStringLiteral("platba uložena\n"));
            printPayment(dm, out);
        }
        out.flush();
        if (dryRun) table.cancel();
        for (const QString &m : set.messages) err << m << '\n';
        for (const QString &m : filled.notes) err << m << '\n';
        err.flush();
    } catch (const db::DbError &e) {
        return fail(e.message(), kExitFailed);
    }
    return kExitOk;
}

int qrCommand(const QStringList &args, Console &console) { return runQrCommand(args, console.out(), console.err()); }

} // namespace cli
