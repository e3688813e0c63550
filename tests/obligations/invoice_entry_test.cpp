// Invoices taken into the entry of new obligations: the supplier found by IČO or by account,
// or created on the user's word; one obligation per payment line, each stored only when the
// user saves; the file kept with each one and opened again with "Doklad".
#include "obligations_fixture.h"

#include "obligations/invoice_obligation.h"
#include "obligations/obligation_payment_window.h"
#include "orders/qr_choice_window.h"
#include "support/isdoc_writer.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

namespace {

class InvoiceEntryTest : public ObligationsTest {
protected:
    void TearDown() override
    {
        form.reset();
        obligations::setInvoiceFileChooser({});
        obligations::setDocumentOpener({});
        ObligationsTest::TearDown();
    }
    void open()
    {
        form = std::make_unique<obligations::TEkduForm>(dm);
        showActive(form.get());
    }
    void drop(const QString &file)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        EXPECT_TRUE(orders::isQrCandidate(&mime));   // the window accepts the drop
        form->qrFromMime(&mime);
        settle();
    }
    void save()
    {
        form->SaveButton->click();
        form->UlozitItem->trigger();
        form->PopupMenu1->hide();
        settle();
    }
    QString pdfOf(const testisdoc::Invoice &written)
    {
        const QString path = dir.filePath(QStringLiteral("faktura.pdf"));
        EXPECT_TRUE(testisdoc::writePdfWithAttachment(path, QStringLiteral("faktura.isdoc"), testisdoc::isdocXml(written)));
        return path;
    }
    void supplierWithIco(const char *name, const char *ico, const char *account, int pc)
    {
        supplier({name, pc, 3, 0, "", 0, "", account});
        dm.Maz.edit();
        dm.MazIco->setAsString(QString::fromUtf8(ico));
        dm.MazKb->setAsString(QStringLiteral("0800"));
        dm.Maz.post();
    }
    QTemporaryDir dir;
    std::unique_ptr<obligations::TEkduForm> form;
};

TEST_F(InvoiceEntryTest, TheSupplierIsFoundByIcoThenByAccount)
{
    // The supplier of the IČO pays into another account than the invoice's: found by IČO.
    supplierWithIco("Novák stavby", "25596641", "35-1234562", 2);
    supplierWithIco("Jiný dodavatel", "11111111", "19-2000145399", 1);
    open();
    drop(pdfOf(testisdoc::Invoice()));
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(dm.Mkd.state(), db::DatasetState::Insert);
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Novák stavby"));
    EXPECT_EQ(dm.MkdPc->asInteger(), 2);
    EXPECT_EQ(dm.MkdCu->asString(), QStringLiteral("19-2000145399"));
    EXPECT_EQ(dm.MkdKb->asString(), QStringLiteral("0800"));
    EXPECT_EQ(dm.MkdVs->asString(), QStringLiteral("2026001"));
    EXPECT_DOUBLE_EQ(dm.MkdCaz->asFloat(), 12100);
    EXPECT_EQ(dm.MkdDss->asDate(), QDate(2026, 2, 11));
    EXPECT_EQ(dm.MkdD1->asDate(), QDate(2026, 2, 6)); // three working days early
    form->cancelRecord();

    // Without an IČO in the book: by the account.
    testisdoc::Invoice other;
    other.ico = QStringLiteral("99999999");
    const QString isdocx = dir.filePath(QStringLiteral("faktura.isdocx"));
    ASSERT_TRUE(testisdoc::writeIsdocx(isdocx, other));
    drop(isdocx);
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Jiný dodavatel"));
    EXPECT_EQ(dm.MkdPc->asInteger(), 1);
    form.reset();
    EXPECT_EQ(dm.Mkd.recordCount(), 0);   // nothing stored without a save
}

TEST_F(InvoiceEntryTest, AnInvoiceInInstalmentsOfANewSupplierIsSavedLineByLineAndItsDocumentOpens)
{
    testisdoc::Invoice written;
    testisdoc::Payment a, b;
    a.amount = b.amount = QStringLiteral("6050.00");
    b.due = QStringLiteral("2026-03-11");
    written.payments = {a, b};
    const QString pdf = pdfOf(written);
    obligations::setInvoiceFileChooser([pdf](QWidget *) { return pdf; });
    QStringList opened;
    obligations::setDocumentOpener([&opened](const QString &path) {
        opened << path;
        return true;
    });
    open();
    msg.answer(ui::MsgAnswer::Yes);   // create the supplier
    msg.answer(ui::MsgAnswer::Ok);    // "payment 1 of 2"
    form->FakturaButton->click();
    settle();
    ASSERT_EQ(msg.shown().size(), 2u) << msg.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(msg.shown()[0].text, QStringLiteral("Dodavatel „Stavby Novák s.r.o.“ (IČO 25596641) není v adresáři dodavatelů.\n"
                                                  "Založit ho podle faktury ?"));
    EXPECT_TRUE(msg.shown()[1].text.startsWith(QStringLiteral("Faktura 2026001 od Stavby Novák s.r.o. (IČO 25596641): platba 1 ze 2")));
    ASSERT_TRUE(dm.Maz.findKey({QStringLiteral("Stavby Novák s.r.o.")}));
    EXPECT_EQ(dm.MazIco->asString(), QStringLiteral("25596641"));
    EXPECT_EQ(dm.MazPsc->asString(), QStringLiteral("415 01"));
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Stavby Novák s.r.o."));
    EXPECT_DOUBLE_EQ(dm.MkdCa->asFloat(), 6050);
    EXPECT_EQ(dm.MkdPoz->asString(), QStringLiteral("splátka 1/2"));
    EXPECT_EQ(dm.Mkd.recordCount(), 0);

    // Before saving, "Doklad" opens the file being entered.
    form->DokladButton->click();
    EXPECT_EQ(opened, QStringList{pdf});

    const int first = int(dm.MkdPcc->asInteger());
    save();
    // The second instalment is offered at once.
    ASSERT_EQ(dm.Mkd.state(), db::DatasetState::Insert);
    EXPECT_EQ(dm.MkdPcc->asInteger(), first + 1);
    EXPECT_EQ(dm.MkdDss->asDate(), QDate(2026, 3, 11));
    EXPECT_EQ(dm.MkdPoz->asString(), QStringLiteral("splátka 2/2"));
    EXPECT_TRUE(msg.shown().back().text.endsWith(QStringLiteral("platba 2 ze 2."))) << msg.shown().back().text.toStdString();
    save();
    EXPECT_EQ(dm.MkdNa->asString(), QString());   // the invoice is done: an empty new obligation
    form.reset();
    EXPECT_EQ(dm.Mkd.recordCount(), 2);

    // The kept file of each obligation is what "Doklad" of the payment window opens.
    const QString data = dm.Orvidas.directory();
    for (int pcc : {first, first + 1}) {
        const QString kept = obligations::obligationDocument(data, pcc);
        EXPECT_EQ(QFileInfo(kept).fileName(), QStringLiteral("%1.pdf").arg(pcc));
        QFile k(kept), s(pdf);
        ASSERT_TRUE(k.open(QIODevice::ReadOnly) && s.open(QIODevice::ReadOnly));
        EXPECT_EQ(k.readAll(), s.readAll());
    }
    ASSERT_TRUE(dm.Mkd.findKey({first + 1}));
    obligations::TEkd2uForm paying(dm);
    showActive(&paying);
    ASSERT_NE(paying.DokladButton, nullptr);
    opened.clear();
    paying.DokladButton->click();
    EXPECT_EQ(opened, QStringList{obligations::obligationDocument(data, first + 1)});
}

} // namespace
