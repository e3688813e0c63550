#include "invoice_obligation.h"

#include "qr_obligation.h"
#include "suppliers.h"

#include "data/data_module.h"
#include "platform/db/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace obligations {

namespace {

bool findSupplierByName(data::TDM1 &dm, const QString &name)
{
    if (!dm.Maz.active() || name.trimmed().isEmpty()) return false;
    KonecSpl(dm);
    return findSupplierWhere(dm, [&] { return dm.MazNa->asString().trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0; });
}

QString postcodeText(const QString &postcode)
{
    QString digits = postcode;
    digits.remove(QLatin1Char(' '));
    if (digits.size() == 5) return digits.left(3) + QLatin1Char(' ') + digits.mid(3);
    return postcode.trimmed();
}

} // namespace

SupplierMatch findInvoiceSupplier(data::TDM1 &dm, const Invoice &invoice)
{
    if (findSupplierByIco(dm, invoice.supplier.ico)) return SupplierMatch::ByIco;
    if (!invoice.lines.empty() && findSupplierByAccount(dm, invoice.lines.front().account, invoice.lines.front().bankCode))
        return SupplierMatch::ByAccount;
    if (findSupplierByName(dm, invoice.supplier.name)) return SupplierMatch::ByName;
    return SupplierMatch::None;
}

QString createInvoiceSupplier(data::TDM1 &dm, const Invoice &invoice)
{
    if (invoice.supplier.name.trimmed().isEmpty())
        return QStringLiteral("Faktura neuvádí název dodavatele; dodavatele založte v adresáři dodavatelů.");
    try {
        KonecSpl(dm);
        dm.Maz.checkBrowseMode();
        dm.Maz.append();
        const InvoiceSupplier &s = invoice.supplier;
        dm.MazNa->setAsString(s.name.trimmed());
        dm.MazIco->setAsString(s.ico);
        dm.MazDic->setAsString(s.dic);
        dm.MazUl->setAsString(s.street);
        dm.MazMi->setAsString(s.city);
        dm.MazPsc->setAsString(postcodeText(s.postcode));
        if (!invoice.lines.empty()) {
            const orders::QrPayment &p = invoice.lines.front();
            dm.MazBa->setAsString(orders::bankNameOf(p.bankCode));
            dm.MazCu->setAsString(p.account);
            dm.MazKb->setAsString(p.bankCode);
        }
        dm.Maz.post();
    } catch (const db::Abort &) {
        if (dm.Maz.isEditing()) dm.Maz.cancel();
        return QStringLiteral("Dodavatele %1 nelze uložit do adresáře dodavatelů.").arg(invoice.supplier.name);
    } catch (const db::DbError &e) {
        if (dm.Maz.isEditing()) dm.Maz.cancel();
        return e.message();
    }
    return {};
}

orders::QrFilled fillObligationFromInvoice(data::TDM1 &dm, const Invoice &invoice, size_t line, bool supplierOnMaz)
{
    const orders::QrPayment &p = invoice.lines.at(line);
    orders::QrFilled filled = fillObligationFromPayment(dm, p, supplierOnMaz);
    if (line == 0) filled.notes = invoice.notes + filled.notes;
    QStringList note;
    if (!invoice.number.isEmpty() && invoice.number != dm.MkdVs->asString().trimmed())
        note << QStringLiteral("faktura %1").arg(invoice.number);
    if (invoice.lines.size() > 1) note << QStringLiteral("splátka %1/%2").arg(line + 1).arg(invoice.lines.size());
    if (!invoice.note.isEmpty()) note << invoice.note;
    else if (!p.message.isEmpty()) note << p.message;
    dm.MkdPoz->setAsString(note.join(QStringLiteral("; ")));
    return filled;
}

QString documentsFolder(const QString &dataSetFolder) { return QDir(dataSetFolder).filePath(QStringLiteral("Doklady")); }

QString obligationDocument(const QString &dataSetFolder, qint64 pcc)
{
    const QDir dir(documentsFolder(dataSetFolder));
    const QStringList found = dir.entryList({QString::number(pcc) + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    for (const QString &name : found)
        if (QFileInfo(name).completeBaseName() == QString::number(pcc)) return dir.filePath(name);
    return {};
}

QString storeObligationDocument(const QString &dataSetFolder, qint64 pcc, const QString &sourcePath)
{
    const QString folder = documentsFolder(dataSetFolder);
    if (!QDir().mkpath(folder)) return QStringLiteral("Složku %1 nelze vytvořit.").arg(QDir::toNativeSeparators(folder));
    QString suffix = QFileInfo(sourcePath).suffix().toLower();
    suffix.remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
    if (suffix.isEmpty() || suffix.size() > 8) suffix = QStringLiteral("bin");
    const QString target = QDir(folder).filePath(QString::number(pcc) + QLatin1Char('.') + suffix);
    QFile in(sourcePath);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Soubor %1 nelze číst: %2").arg(QDir::toNativeSeparators(sourcePath), in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 || !out.commit())
        return QStringLiteral("Doklad %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(target), out.errorString());
    // One document per obligation: one of an earlier obligation of that number goes.
    const QString kept = QFileInfo(target).fileName();
    for (const QString &name : QDir(folder).entryList({QString::number(pcc) + QStringLiteral(".*")}, QDir::Files))
        if (name != kept && QFileInfo(name).completeBaseName() == QString::number(pcc)) QFile::remove(QDir(folder).filePath(name));
    return {};
}

void forgetObligationDocument(const QString &dataSetFolder, qint64 pcc)
{
    const QString kept = obligationDocument(dataSetFolder, pcc);
    if (!kept.isEmpty()) QFile::remove(kept);
}

int pruneObligationDocuments(data::TDM1 &dm)
{
    const QString dataSet = dm.Orvidas.directory();
    const QDir dir(documentsFolder(dataSet));
    if (!dir.exists() || !dm.Mkd.active()) return 0;
    int removed = 0;
    const qint64 back = dm.Mkd.isEmpty() ? -1 : dm.Mkd.rowId();
    dm.Mkd.disableControls();
    try {
        for (const QString &name : dir.entryList(QDir::Files)) {
            bool number = false;
            const qint64 pcc = QFileInfo(name).completeBaseName().toLongLong(&number);
            if (!number || dm.Mkd.findKey({pcc})) continue;
            if (QFile::remove(dir.filePath(name))) ++removed;
        }
        if (back >= 0) dm.Mkd.gotoRowId(back);
    } catch (...) {
        dm.Mkd.enableControls();
        throw;
    }
    dm.Mkd.enableControls();
    return removed;
}

} // namespace obligations
