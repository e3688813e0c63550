// "Orvidan qr": a QR Platba from a picture or a PDF stored as an obligation or a payment.
#include "cli_run.h"
#include "support/qr_images.h"
#include "support/test_support.h"

#include <QFile>

namespace {

const QString kInvoice = QStringLiteral("SPD*1.0*ACC:CZ6508000000192000145399+GIBACZPX*AM:1250.50*CC:CZK*X-VS:2024001*"
                                        "X-KS:0308*DT:20261231*MSG:Faktura 2024001 – střecha*RN:Stavby Novák s.r.o.");

class QrCommand : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(runOrvidan({"new", "--data-root", root.path(), "Firma"}).exitCode, 0); }
    Result qr(const QString &file, const QStringList &more = {})
    {
        return runOrvidan(QStringList{"qr", "--data-root", root.path(), "--dataset", "D1", "--file", file} + more);
    }
    QString value(const char *table, const QString &statement)
    {
        return testsupport::rawSql(root.path() + QStringLiteral("/D1/") + QLatin1String(table) + QStringLiteral(".DB"), statement);
    }
    QString picture(const QString &text, const char *name = "faktura.png")
    {
        const QString path = files.path() + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(testqr::codeImage(text).save(path));
        return path;
    }
    testsupport::TempDir root;
    testsupport::TempDir files;
};

TEST_F(QrCommand, AnInvoicePictureBecomesAnObligationAndDryRunStoresNothing)
{
    const QString file = picture(kInvoice);
    Result r = qr(file, {"--dry-run"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("závazek (neuloženo, --dry-run)\n"))) << r.out.toStdString();
    EXPECT_EQ(value("Mkd", "SELECT count(*) FROM Mkd"), QStringLiteral("0"));

    r = qr(file);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("závazek uložen\n"
                                    "pořadové číslo\t1\n"
                                    "dodavatel\tStavby Novák s.r.o.\n"
                                    "účet\t19-2000145399/0800\n"
                                    "banka\tČeská spořitelna\n"
                                    "částka\t1250,50\n"
                                    "zaplatit\t1250,50\n"
                                    "VS\t2024001\n"
                                    "KS\t0308\n"
                                    "splatnost\t31.12.2026\n"
                                    "odepsat dne\t31.12.2026\n"
                                    "poznámka\tFaktura 2024001 – střecha\n"));
    EXPECT_EQ(value("Mkd", "SELECT count(*) || ' ' || Na || ' ' || Cu || '/' || Kb || ' ' || Vs || ' ' || Ks || ' ' || "
                           "Dss || ' ' || Poz FROM Mkd"),
              QStringLiteral("1 Stavby Novák s.r.o. 19-2000145399/0800 2024001 0308 2026-12-31 Faktura 2024001 – střecha"));
    EXPECT_EQ(value("Mkd", "SELECT Ca || ' ' || Caz || ' ' || Aa FROM Mkd"), QStringLiteral("125050 125050 1"));
    // The next obligation number moved on, as after saving in the window.
    EXPECT_EQ(value("Mtt", "SELECT Pcc FROM Mtt"), QStringLiteral("2"));
}

TEST_F(QrCommand, OfSeveralCodesTheOneNamedIsStoredAsAOneOffPayment)
{
    const QString pdf = files.path() + QStringLiteral("/faktury.pdf");
    testqr::writeCodePdf(pdf, {kInvoice, QStringLiteral("SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*X-VS:777*RN:Gama")});
    Result r = qr(pdf, {"--as", "payment"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, QStringLiteral("1\t1 250,50 Kč na 19-2000145399/0800, Stavby Novák s.r.o., VS 2024001, splatnost "
                                    "31.12.2026, Faktura 2024001 – střecha\n"
                                    "2\t480,50 Kč na 1265098001/5500, Gama, VS 777\n"));
    EXPECT_EQ(r.err, QStringLiteral("Soubor obsahuje 2 QR Platby; vyberte jednu volbou --code ČÍSLO.\n"));
    EXPECT_EQ(qr(pdf, {"--as", "payment", "--code", "3"}).exitCode, 2);
    EXPECT_EQ(value("Mbz", "SELECT count(*) FROM Mbz"), QStringLiteral("0"));

    r = qr(pdf, {"--as", "payment", "--code", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("platba uložena\nnázev platby\tGama\n"))) << r.out.toStdString();
    EXPECT_EQ(value("Mbz", "SELECT count(*) || ' ' || Na || ' ' || Cu || '/' || Kb || ' ' || Ca || ' ' || Vs || ' ' || O4 "
                           "FROM Mbz"),
              QStringLiteral("1 Gama 1265098001/5500 48050 777 1"));

    // A message for the payee rides in the payer's data, which a new company does not print:
    // kept, and said.
    r = qr(pdf, {"--as", "payment", "--code", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("Zpráva z QR Platby „Faktura 2024001 – střecha“ je uložena v údajích pro potřebu příkazce, "
                                    "které se podle nastavení programu netisknou ani neposílají do banky.\n"));
    EXPECT_EQ(value("Mbz", "SELECT Upp FROM Mbz WHERE Vs = '2024001'"), QStringLiteral("Faktura 2024001 – střecha"));
}

TEST_F(QrCommand, CodesThatCannotBeStoredChangeNothing)
{
    const struct {
        QString text;
        QString error;
    } cases[] = {
        {QStringLiteral("SPD*1.0*ACC:CZ6508000000192000145399*AM:10*CC:EUR"),
         QStringLiteral("Platba je v měně EUR: tuzemský příkaz lze zadat jen v korunách (CZK).\n")},
        {QStringLiteral("SPD*1.0*ACC:DE89370400440532013000*AM:10"),
         QStringLiteral("Účet DE89370400440532013000 je zahraniční (IBAN země DE): tuzemský příkaz lze zadat jen na "
                        "český účet.\n")},
        {QStringLiteral("SPD*1.0*ACC:CZ6508000000192000145399*X-VS:1"),
         QStringLiteral("QR Platba neobsahuje částku; zapište ji v okně programu.\n")},
        {QStringLiteral("SPD*1.0*ACC:CZ9835009345970142503413*AM:10"),
         QStringLiteral("Účet 934597-142503413/3500 z QR Platby nelze použít: Číslo účtu nevyhovuje kontrole modulo 11.\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Result r = qr(picture(c.text));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.error);
    }
    EXPECT_EQ(value("Mkd", "SELECT count(*) FROM Mkd"), QStringLiteral("0"));
    const Result missing = qr(files.path() + QStringLiteral("/nic.pdf"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.endsWith(QStringLiteral("nic.pdf neexistuje.\n"))) << missing.err.toStdString();
    EXPECT_EQ(runOrvidan({"qr", "--data-root", root.path(), "--dataset", "D1"}).exitCode, 2);

    // A bank code missing from the list is stored, and said.
    const Result unknownBank = qr(picture(QStringLiteral("SPD*1.0*ACC:CZ9199990000002000145399*AM:10")));
    EXPECT_EQ(unknownBank.exitCode, 0) << unknownBank.err.toStdString();
    EXPECT_EQ(unknownBank.err, QStringLiteral("Účet 2000145399/9999 z QR Platby: Kód banky 9999 není v seznamu bank.\n"));
    EXPECT_EQ(value("Mkd", "SELECT Cu || '/' || Kb FROM Mkd"), QStringLiteral("2000145399/9999"));
}

} // namespace
