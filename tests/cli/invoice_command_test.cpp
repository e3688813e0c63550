// "Orvidan invoice": an invoice file entered as obligations, one per payment line, with its
// supplier found or created and the file kept with each obligation.
#include "cli_run.h"
#include "support/isdoc_writer.h"
#include "support/qr_images.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace {

class InvoiceCommand : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(runOrvidan({"new", "--data-root", root.path(), "Firma"}).exitCode, 0); }
    Result invoice(const QString &file, const QStringList &more = {})
    {
        return runOrvidan(QStringList{"invoice", "--data-root", root.path(), "--dataset", "D1", "--file", file} + more);
    }
    QString value(const char *table, const QString &statement)
    {
        return testsupport::rawSql(root.path() + QStringLiteral("/D1/") + QLatin1String(table) + QStringLiteral(".DB"), statement);
    }
    QString documents() { return QDir(root.path() + QStringLiteral("/D1/Doklady")).entryList(QDir::Files).join(QLatin1Char(' ')); }
    testsupport::TempDir root;
    testsupport::TempDir files;
};

TEST_F(InvoiceCommand, APdfInvoiceInTwoInstalmentsBecomesTwoObligationsOfANewSupplier)
{
    testisdoc::Invoice written;
    testisdoc::Payment a, b;
    a.amount = b.amount = QStringLiteral("6050.00");
    b.due = QStringLiteral("2026-03-11");
    written.payments = {a, b};
    const QString pdf = files.path() + QStringLiteral("/faktura.pdf");
    ASSERT_TRUE(testisdoc::writePdfWithAttachment(pdf, QStringLiteral("faktura.isdoc"), testisdoc::isdocXml(written)));

    Result r = invoice(pdf, {"--dry-run"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("adresář dodavatelů\tnení v adresáři, založil by se nový: Stavby Novák s.r.o.\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("závazek 2/2 (neuloženo, --dry-run)\npořadové číslo\t2\n"))) << r.out.toStdString();
    EXPECT_EQ(value("Mkd", "SELECT count(*) FROM Mkd"), QStringLiteral("0"));
    EXPECT_EQ(value("Maz", "SELECT count(*) FROM Maz"), QStringLiteral("0"));
    EXPECT_EQ(documents(), QString());

    r = invoice(pdf);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("faktura\t2026001\n"
                                                "dodavatel\tStavby Novák s.r.o., IČO 25596641, DIČ CZ25596641\n"
                                                "adresa\tDlouhá 12, 41501 Teplice\n"
                                                "vystavena\t12.01.2026\n"
                                                "DUZP\t12.01.2026\n"
                                                "k úhradě\t12100,00 CZK\n"
                                                "platba 1/2\t6 050,00 Kč na 19-2000145399/0800, Stavby Novák s.r.o., VS 2026001, splatnost 11.2.2026\n"
                                                "platba 2/2\t6 050,00 Kč na 19-2000145399/0800, Stavby Novák s.r.o., VS 2026001, splatnost 11.3.2026\n"
                                                "adresář dodavatelů\tnový dodavatel založen v adresáři: Stavby Novák s.r.o.\n"
                                                "závazek 1/2 uložen\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("poznámka\tsplátka 2/2\n"))) << r.out.toStdString();
    EXPECT_EQ(value("Maz", "SELECT count(*) || ' ' || Na || ' ' || Ico || ' ' || Dic || ' ' || Ul || ' ' || Psc || ' ' || Mi "
                           "|| ' ' || Cu || '/' || Kb FROM Maz"),
              QStringLiteral("1 Stavby Novák s.r.o. 25596641 CZ25596641 Dlouhá 12 415 01 Teplice 19-2000145399/0800"));
    EXPECT_EQ(value("Mkd", "SELECT group_concat(Pcc || ' ' || Na || ' ' || Ca || ' ' || Vs || ' ' || Dss || ' ' || Cu || '/' || Kb, '|') "
                           "FROM (SELECT * FROM Mkd ORDER BY Pcc)"),
              QStringLiteral("1 Stavby Novák s.r.o. 605000 2026001 2026-02-11 19-2000145399/0800|"
                             "2 Stavby Novák s.r.o. 605000 2026001 2026-03-11 19-2000145399/0800"));
    // The invoice is kept with both obligations, byte for byte.
    EXPECT_EQ(documents(), QStringLiteral("1.pdf 2.pdf"));
    QFile kept(root.path() + QStringLiteral("/D1/Doklady/2.pdf")), source(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), source.readAll());

    // The next invoice of the same supplier finds it by IČO, also under another account.
    written.id = QStringLiteral("2026002");
    written.payments = {testisdoc::Payment()};
    written.payments[0].account = {QStringLiteral("1265098001"), QStringLiteral("5500"), QString(), QString()};
    written.payments[0].vs = QStringLiteral("2026002");
    const QString isdoc = files.path() + QStringLiteral("/dalsi.isdoc");
    ASSERT_TRUE(testisdoc::writeIsdoc(isdoc, written));
    r = invoice(isdoc);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("adresář dodavatelů\tnalezen podle IČO: Stavby Novák s.r.o.\n"))) << r.out.toStdString();
    EXPECT_EQ(value("Maz", "SELECT count(*) FROM Maz"), QStringLiteral("1"));
    EXPECT_EQ(value("Mkd", "SELECT Cu || '/' || Kb || ' ' || Vs FROM Mkd WHERE Pcc = 3"), QStringLiteral("1265098001/5500 2026002"));
    EXPECT_EQ(documents(), QStringLiteral("1.pdf 2.pdf 3.isdoc"));
}

TEST_F(InvoiceCommand, ARefusedInvoiceExitsWithTheReasonAndStoresNothing)
{
    struct Case {
        const char *name;
        std::function<void(testisdoc::Invoice &)> change;
        const char *reason;
    };
    const std::vector<Case> cases = {
        {"credit note", [](testisdoc::Invoice &i) { i.documentType = 2; }, "dobropis"},
        {"euro", [](testisdoc::Invoice &i) { i.foreignCurrency = QStringLiteral("EUR"); }, "v měně EUR"},
        {"foreign account",
         [](testisdoc::Invoice &i) {
             i.payments[0].account = {QString(), QString(), QStringLiteral("DE89370400440532013000"), QString()};
         },
         "jen zahraniční účet"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testisdoc::Invoice written;
        c.change(written);
        const QString path = files.path() + QStringLiteral("/f.isdocx");
        ASSERT_TRUE(testisdoc::writeIsdocx(path, written));
        const Result r = invoice(path);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << r.err.toStdString();
        EXPECT_EQ(value("Mkd", "SELECT count(*) FROM Mkd"), QStringLiteral("0"));
        EXPECT_EQ(value("Maz", "SELECT count(*) FROM Maz"), QStringLiteral("0"));
        EXPECT_EQ(documents(), QString());
    }
    const Result usage = runOrvidan({"invoice", "--data-root", root.path(), "--dataset", "D1"});
    EXPECT_EQ(usage.exitCode, 2);
}

} // namespace

namespace {

TEST_F(InvoiceCommand, TheKeptInvoicesTravelWithABackupAndComeBackWithARestore)
{
    const QString isdoc = files.path() + QStringLiteral("/faktura.isdoc");
    ASSERT_TRUE(testisdoc::writeIsdoc(isdoc, testisdoc::Invoice()));
    ASSERT_EQ(invoice(isdoc).exitCode, 0);
    ASSERT_EQ(documents(), QStringLiteral("1.isdoc"));
    const QString zip = files.path() + QStringLiteral("/zaloha.zip");
    Result r = runOrvidan({"backup", "--data-root", root.path(), "--dataset", "D1", "--file", zip});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // Changed after the backup: the document removed, another one added.
    ASSERT_TRUE(QFile::remove(root.path() + QStringLiteral("/D1/Doklady/1.isdoc")));
    QFile other(root.path() + QStringLiteral("/D1/Doklady/7.pdf"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    r = runOrvidan({"restore", "--data-root", root.path(), "--dataset", "D1", "--file", zip});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(documents(), QStringLiteral("1.isdoc"));
    QFile kept(root.path() + QStringLiteral("/D1/Doklady/1.isdoc")), source(isdoc);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), source.readAll());
}

} // namespace

namespace {

TEST_F(InvoiceCommand, APurgedObligationTakesItsKeptInvoiceWithIt)
{
    const QString isdoc = files.path() + QStringLiteral("/faktura.isdoc");
    ASSERT_TRUE(testisdoc::writeIsdoc(isdoc, testisdoc::Invoice()));
    ASSERT_EQ(invoice(isdoc).exitCode, 0);
    ASSERT_EQ(documents(), QStringLiteral("1.isdoc"));
    // A document of no obligation stays only until the next purge as well.
    QFile stray(root.path() + QStringLiteral("/D1/Doklady/9.pdf"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    // Received today: a purge to a date before it keeps the obligation and its invoice.
    Result r = runOrvidan({"purge", "--data-root", root.path(), "--dataset", "D1", "--to", "1.1.2001"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(documents(), QStringLiteral("1.isdoc"));
    r = runOrvidan({"purge", "--data-root", root.path(), "--dataset", "D1", "--to", "31.12.2098"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(value("Mkd", "SELECT count(*) FROM Mkd"), QStringLiteral("0"));
    EXPECT_EQ(documents(), QString());
}

} // namespace

namespace {

TEST_F(InvoiceCommand, AQrFakturaFindsItsSupplierByIcoUnderAnotherAccount)
{
    const QString isdoc = files.path() + QStringLiteral("/faktura.isdoc");
    ASSERT_TRUE(testisdoc::writeIsdoc(isdoc, testisdoc::Invoice()));
    ASSERT_EQ(invoice(isdoc).exitCode, 0);
    // A later invoice of the same supplier as a picture of its QR Platba, paid into another
    // account and with another name in RN: the IČO of X-INV names the supplier.
    const QString png = files.path() + QStringLiteral("/qr.png");
    ASSERT_TRUE(testqr::codeImage(QStringLiteral("SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*X-VS:2026077*RN:NOVAK*"
                                                 "X-INV:SID%2A1.0%2AID:2026077%2AINI:25596641%2AVII:CZ25596641"))
                    .save(png));
    for (const char *command : {"qr", "invoice"}) {
        SCOPED_TRACE(command);
        const Result r = runOrvidan({command, "--data-root", root.path(), "--dataset", "D1", "--file", png});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("dodavatel\tStavby Novák s.r.o.\n"))) << r.out.toStdString();
    }
    EXPECT_EQ(value("Mkd", "SELECT group_concat(Na || ' ' || Cu || '/' || Kb || ' ' || Vs, '|') FROM (SELECT * FROM Mkd WHERE Pcc > 1 ORDER BY Pcc)"),
              QStringLiteral("Stavby Novák s.r.o. 1265098001/5500 2026077|Stavby Novák s.r.o. 1265098001/5500 2026077"));
    EXPECT_EQ(value("Maz", "SELECT count(*) FROM Maz"), QStringLiteral("1"));
    EXPECT_EQ(documents(), QStringLiteral("1.isdoc 3.png"));
}

} // namespace
