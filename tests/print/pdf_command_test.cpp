// The headless "pdf" subcommand, run in this test program.
#include "print_fixture.h"

#include "cli/pdf_command.h"
#include "platform/db/collation.h"
#include "platform/db/connection.h"
#include "platform/ini/ini_file.h"
#include "print/list_layouts.h"
#include "print/print_settings.h"
#include "print/run_closing.h"
#include "transfer/transferred_orders.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// What one run of the subcommand printed and returned.
struct Result {
    int status = -1;
    QString out;
    QString err;
};

class PdfCommand : public PrintTest {
protected:
    Result run(const QStringList &extra)
    {
        QString out, err;
        QTextStream o(&out), e(&err);
        Result r;
        r.status = cli::runPdfCommand(QStringList{"--data-root", root.path(), "--dataset", folder} + extra, o, e);
        o.flush();
        e.flush();
        r.out = out;
        r.err = err;
        return r;
    }
    QString pdf() const { return root.file(QStringLiteral("příkaz.pdf")); }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(PdfCommand, WritesTheReportOfANodeAndPrintsItsPageCount)
{
    addStandardRun();
    struct Case {
        const char *node;
        QString pages;
    } cases[] = {{"1", "1\n"}, {"5", "1\n"}, {"9", "1\n"}, {"13", "1\n"}};
    for (const Case &c : cases) {
        QFile::remove(pdf());
        const Result r = run({"--report", QString::fromLatin1(c.node), "--out", pdf()});
        EXPECT_EQ(r.status, 0) << c.node << r.err.toStdString();
        EXPECT_EQ(r.out, c.pages) << c.node;
        EXPECT_EQ(r.err, QString());
        const QByteArray bytes = readAll(pdf());
        EXPECT_TRUE(bytes.startsWith("%PDF-")) << c.node;
    }
    EXPECT_FALSE(data::program().isOpen(data::WindowId::PrintCentre));
}

TEST_F(PdfCommand, WrongArgumentsAreUsageErrors)
{
    const QList<QStringList> wrong = {
        {"--report", "4", "--out", "x.pdf"},
        {"--report", "14", "--out", "x.pdf"},
        {"--report", "jedna", "--out", "x.pdf"},
        {"--report", "1"},
        {"--report", "1", "--out", "x.pdf", "navíc"},
        {"--report", "1", "--out", "x.pdf", "--format", "abo"},
    };
    for (const QStringList &args : wrong) {
        const Result r = run(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}

TEST_F(PdfCommand, RefusesLikeThePrintCentre)
{
    addStandardRun();
    // An empty run date: the date check of the print centre.
    setMtt([&] { dm.MttDz->clear(); });
    Result r = run({"--report", "1", "--out", pdf()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QStringLiteral("Zadejte datum - Velorad\n"));
    EXPECT_FALSE(QFile::exists(pdf()));
    // A list needs no run date: the book of orders prints.
    r = run({"--report", "9", "--out", pdf()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QFile::remove(pdf());
    setMtt([&] { dm.MttDz->setAsDate(QDate(2004, 3, 30)); });
    // A run without payments prints no order.
    r = run({"--report", "5", "--out", pdf()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QStringLiteral("Ve výběru není žádný příkaz.\n"));
    EXPECT_FALSE(QFile::exists(pdf()));
    // A data set that is not in the registry.
    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(cli::runPdfCommand({"--data-root", root.path(), "--dataset", "D9", "--report", "9", "--out", pdf()}, o, e), 1);
}

// A company as "new" makes it: no periods, no run date. An order prints with the run date and
// the own account alone; the periods become the current year's, stored.
TEST_F(PdfCommand, ANewCompanyPrintsAnOrderWithTheRunDateAndTheAccountAlone)
{
    addStandardRun();
    setMtt([&] {
        for (db::Field *f : {dm.MttDz, dm.MttDs, dm.MttDk, dm.MttDzh, dm.MttDkh}) f->clear();
    });
    const Result r = run({"--report", "1", "--out", pdf(), "--run-date", "23.3.2004", "--account", "1"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(readAll(pdf()).startsWith("%PDF-"));
    dm.Mtt.refresh();
    EXPECT_EQ(dm.MttDs->asDate(), QDate(2004, 1, 1));
    EXPECT_EQ(dm.MttDk->asDate(), QDate(2004, 12, 31));
    EXPECT_EQ(dm.MttDzh->asDate(), QDate(2004, 1, 1));
    EXPECT_EQ(dm.MttDkh->asDate(), QDate(2004, 12, 31));
    // A period already given stays.
    setMtt([&] { dm.MttDs->setAsDate(QDate(2004, 3, 1)); });
    print::fillEmptyPeriods(dm, QDate(2026, 6, 1));
    dm.Mtt.refresh();
    EXPECT_EQ(dm.MttDs->asDate(), QDate(2004, 3, 1));
}

TEST_F(PdfCommand, PasswordMustBeGivenAndRight)
{
    data::DatasetRegistry registry(root.path());
    registry.setPassword(1, QStringLiteral("tajné"));
    const QString wrong = data::DatasetRegistry::wrongPasswordMessage() + QLatin1Char('\n');
    EXPECT_EQ(run({"--report", "12", "--out", pdf()}).err, wrong);
    EXPECT_EQ(run({"--report", "12", "--out", pdf(), "--password", "Tajné"}).err, wrong);
    EXPECT_FALSE(QFile::exists(pdf()));
    const Result r = run({"--report", "12", "--out", pdf(), "--password", "tajné"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(pdf()));
}

TEST_F(PdfCommand, AFileThatCannotBeWrittenFails)
{
    addStandardRun();
    const QString bad = root.file(QStringLiteral("není/příkaz.pdf"));
    const Result r = run({"--report", "1", "--out", bad});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QStringLiteral("Soubor %1 nelze vytvořit.\n").arg(bad));
}

// The picture of the orders cannot be read: the command says so naming the file, and the orders
// print without it.
TEST_F(PdfCommand, AnOrderPictureThatCannotBeReadIsToldAndLeftOut)
{
    addStandardRun();
    setMtt([&] { dm.MttObr->setAsBoolean(true); });
    const QString picture = root.file(QStringLiteral("razítko.png"));
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16)); // cut off in its header
    }
    ini::IniFile settings(print::dataSetIniPath(root.path(), folder));
    settings.load();
    settings.setInteger(print::kPictureSection, QStringLiteral("Pocet"), 1);
    settings.setValue(print::kPictureSection, QStringLiteral("0"), picture);
    ASSERT_TRUE(settings.save());
    const Result r = run({"--report", "1", "--out", pdf()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\n"));
    EXPECT_EQ(r.err, QStringLiteral("Upozornění: Obrázek %1 je poškozený nebo neúplný, nelze jej přečíst. Příkazy se vytisknou "
                                    "bez obrázku.\n")
                         .arg(picture));
}

TEST_F(PdfCommand, ThePrintCentreSettingsAreGivenAsOptionsAndStored)
{
    addStandardRun();
    // A company as new: none of the dates the print centre checks.
    setMtt([&] {
        for (db::Field *f : {dm.MttDz, dm.MttDs, dm.MttDk, dm.MttDzh, dm.MttDkh, dm.MttPc, dm.MttBa, dm.MttNa, dm.MttCu})
            f->clear();
    });
    EXPECT_EQ(run({"--report", "1", "--out", pdf()}).err, QStringLiteral("Zadejte datum - Velorad\n"));
    dm.Mtt.refresh();
    EXPECT_TRUE(dm.MttDs->isNull()); // a refused command stores not even the periods it would give
    const QStringList dates = {"--run-date", "23.3", "--account", "1", "--from", "1.3.", "--to", "31.3.2004"};

    // Refused values change nothing.
    struct Bad {
        QStringList args;
        QString message;
    } bad[] = {
        {{"--account", "7"}, QStringLiteral("Vlastní účet číslo 7 není v údajích pro platby z účtu.\n")},
        {{"--run-date", "31.2.2004"}, QString()},
        {{"--copies", "tři"}, QString()},
    };
    for (const Bad &b : bad) {
        const Result r = run(QStringList{"--report", "1", "--out", pdf()} + dates + b.args);
        EXPECT_EQ(r.status, 1) << b.args.join(' ').toStdString();
        if (!b.message.isEmpty()) {
            EXPECT_EQ(r.err, b.message);
        }
        EXPECT_FALSE(r.err.isEmpty());
        dm.Mtt.close();
        dm.Mtt.open();
        EXPECT_TRUE(dm.MttDz->isNull()) << b.args.join(' ').toStdString();
    }

    const Result r = run(QStringList{"--report", "1", "--out", pdf(), "--obligations-from", "1.1.", "--obligations-to",
                                     "31.12.", "--copies", "2"} +
                         dates);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\n"));
    dm.Mtt.close();
    dm.Mtt.open();
    EXPECT_EQ(dm.MttDz->asDate(), QDate(2004, 3, 23));
    EXPECT_EQ(dm.MttDs->asDate(), QDate(2004, 3, 1));
    EXPECT_EQ(dm.MttDk->asDate(), QDate(2004, 3, 31));
    EXPECT_EQ(dm.MttDkh->asDate(), QDate(2004, 12, 31));
    EXPECT_EQ(dm.MttKop->asInteger(), 2);
    EXPECT_EQ(dm.MttBa->asString(), QStringLiteral("Komerční banka"));
    EXPECT_EQ(dm.MttCu->asString(), QStringLiteral("19-123457"));
}

TEST_F(PdfCommand, RefusesOutputIntoTheProgramsOwnDataAndSpecialFiles)
{
    addStandardRun();
    const QString fifo = root.file(QStringLiteral("roura.pdf"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dataSet = QDir(root.path()).filePath(folder);
    const QStringList own = {root.file(QStringLiteral("Data.DB")), root.file(QStringLiteral("Uziv.DB")),
                             dataSet + QStringLiteral("/Mkd.DB"), dataSet + QStringLiteral("/Orvidan.lck"),
                             dataSet + QStringLiteral("/tisk.pdf")};
    QMap<QString, QByteArray> before;
    for (const QString &p : own) before.insert(p, readAll(p));
    for (const QString &p : own) {
        const Result r = run({"--report", "1", "--out", p});
        EXPECT_EQ(r.status, 1) << p.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("patří k datům programu"))) << r.err.toStdString();
    }
    for (auto it = before.begin(); it != before.end(); ++it) EXPECT_EQ(readAll(it.key()), it.value()) << it.key().toStdString();
    for (const QString &p : {fifo, root.path()}) {
        const Result r = run({"--report", "1", "--out", p});
        EXPECT_EQ(r.status, 1) << p.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("není obyčejný soubor"))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}

// The transferred orders: one or all re-printed as "&Tisk" prints them, the list, the refusals.
TEST_F(PdfCommand, TransferredOrdersAndTheirList)
{
    setMtt([&] { dm.MttZak->setAsBoolean(true); });
    for (int i = 0; i < 3; ++i) {
        addPayment({QStringLiteral("Platba %1").arg(i), QStringLiteral("%1").arg(1000 + i), QStringLiteral("0100"),
                    QString::number(i), 100.0 + i});
        print::ClosingOptions o;
        o.printedNode = 1;
        print::Zrusit1(dm, o);
    }
    // The run date is not theirs to check.
    setMtt([&] { dm.MttDz->clear(); });
    Result r = run({"--transferred", "2", "--out", pdf()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\n"));
    EXPECT_TRUE(readAll(pdf()).startsWith("%PDF-"));
    r = run({"--transferred", "all", "--out", pdf(), "--mark-printed"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("3\n"));
    dm.Pmdf.refresh();
    for (dm.Pmdf.first(); !dm.Pmdf.eof(); dm.Pmdf.next()) EXPECT_TRUE(dm.PmdfTisk->asBoolean());
    r = run({"--report", "transferred-list", "--out", pdf()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\n"));
    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(cli::runCsvCommand({"--data-root", root.path(), "--dataset", folder, "--report", "transferred-list", "--out",
                                  root.file(QStringLiteral("seznam.csv"))},
                                 o, e),
              0)
        << err.toStdString();
    o.flush();
    EXPECT_EQ(out, QStringLiteral("3\n"));

    QFile::remove(pdf());
    struct Case {
        QStringList args;
        int status;
        QString err;
    } cases[] = {
        {{"--transferred", "9"}, 1, QStringLiteral("Přenesený příkaz číslo 9 neexistuje.\n")},
        {{"--transferred", "nula"}, 2, QStringLiteral("Volba --transferred musí být číslo přeneseného příkazu nebo all, ne „nula“.\n")},
        {{"--transferred", "1", "--report", "1"}, 2, QStringLiteral("Volby --transferred a --report nelze zadat zároveň.\n")},
        {{"--report", "1", "--mark-printed"}, 2, QStringLiteral("Volba --mark-printed patří jen k volbě --transferred.\n")},
    };
    for (const Case &c : cases) {
        r = run(c.args + QStringList{"--out", pdf()});
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(QFile::exists(pdf()));
    }
    transfer::VymazatVsePr1(dm);
    for (const QStringList &args : {QStringList{"--transferred", "all"}, QStringList{"--report", "transferred-list"}}) {
        r = run(args + QStringList{"--out", pdf()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, QStringLiteral("Ve výběru není žádný příkaz.\n"));
    }
}

namespace {

// A cell of the book's CSV made from a stored value, as a spreadsheet must read it.
QString csvCell(const QString &text, bool isText)
{
    QString s = text;
    if (isText && !s.isEmpty() && QStringLiteral("=+-@\t\r").contains(s.front())) s.prepend(QLatin1Char('\''));
    if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')))
        s = QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return s;
}

} // namespace

// The book of orders as CSV over thousands of rows: every stored row of the period in the
// book's order (date, then the payment in Czech order), each cell as stored, texts a spreadsheet
// would run opened as text, and all of it read in one read transaction of the book's file.
TEST_F(PdfCommand, TheBookAsCsvHoldsEveryRowOfThePeriodAsStored)
{
    const QString texts[] = {QStringLiteral("Čistírna; \"U Šlechtů\""), QStringLiteral("=1+2"), QStringLiteral("-12,50"),
                             QStringLiteral("+420 777"), QStringLiteral("@SUM(A1)"), QStringLiteral("chata Hradec"),
                             QStringLiteral("cihelna"), QStringLiteral("Řeznictví"), QStringLiteral("\tzáložka"), QString()};
    struct Row {
        qint64 id;
        QDate ds;
        QString na, cu2, vs, ss, upp, p;
        qint64 ca;
    };
    std::vector<Row> rows;
    {
        auto conn = db::FileConnection::get(root.file(folder + QStringLiteral("/Mkf.DB")));
        db::Transaction tx(conn.get());
        for (int i = 0; i < 3000; ++i) {
            Row r{i + 1,
                  QDate(2004, 2, 25).addDays((i * 7919) % 40),
                  texts[i % 10] + (i % 3 ? QString::number(i % 17) : QString()),
                  QStringLiteral("%1-%2").arg(i % 99).arg(1234567 + i),
                  QString::number(1000000 + i),
                  i % 4 ? QString() : QString::number(i),
                  texts[(i + 3) % 10],
                  texts[(i + 7) % 10],
                  qint64(i % 5 == 0 ? -1250 : i * 101)};
            conn->exec(QStringLiteral("INSERT INTO Mkf (ID, Na, Cu2, Cu1, Vs, Ca, Dv, Ds, Kb, Kbi, Ss, Upp, P, M) "
                                      "VALUES (?, ?, ?, '19-123457', ?, ?, ?, ?, '0800', '0100', ?, ?, ?, 'Kč')"),
                       {r.id, r.na.isEmpty() ? QVariant() : QVariant(r.na), r.cu2, r.vs, r.ca, r.ds.toString(Qt::ISODate),
                        r.ds.toString(Qt::ISODate), r.ss.isEmpty() ? QVariant() : QVariant(r.ss),
                        r.upp.isEmpty() ? QVariant() : QVariant(r.upp), r.p.isEmpty() ? QVariant() : QVariant(r.p)});
            rows.push_back(r);
        }
        tx.commit();
    }
    // The period of March: the rows of February are left out.
    std::vector<Row> expected;
    for (const Row &r : rows)
        if (r.ds >= QDate(2004, 3, 1) && r.ds <= QDate(2004, 3, 31)) expected.push_back(r);
    std::sort(expected.begin(), expected.end(), [](const Row &a, const Row &b) {
        if (a.ds != b.ds) return a.ds < b.ds;
        if (a.na.isEmpty() != b.na.isEmpty()) return a.na.isEmpty();
        const int c = db::czechCompare(a.na, b.na);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    QString want = QStringLiteral("dne;platba;z účtu;kód banky;na účet;kód banky;VS;SS;částka;údaje pro potřebu příkazce;poznámka\r\n");
    for (const Row &r : expected)
        want += QStringList{r.ds.toString(QStringLiteral("dd.MM.yyyy")), csvCell(r.na, true), QStringLiteral("19-123457"),
                            QStringLiteral("0100"), csvCell(r.cu2, true), QStringLiteral("0800"), csvCell(r.vs, true),
                            csvCell(r.ss, true), QString::number(r.ca / 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')),
                            csvCell(r.upp, true), csvCell(r.p, true)}
                    .join(QLatin1Char(';')) +
                QStringLiteral("\r\n");
    ASSERT_GT(expected.size(), size_t(2000));

    const QString csv = root.file(QStringLiteral("kniha.csv"));
    QString out, err;
    QTextStream o(&out), e(&err);
    ASSERT_EQ(cli::runCsvCommand({"--data-root", root.path(), "--dataset", folder, "--report", "9", "--out", csv}, o, e), 0)
        << err.toStdString();
    o.flush();
    EXPECT_EQ(out, QString::number(expected.size()) + QLatin1Char('\n'));
    const QByteArray bytes = readAll(csv);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList got = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    const QStringList wanted = want.split(QStringLiteral("\r\n"));
    ASSERT_EQ(got.size(), wanted.size());
    for (qsizetype i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], wanted[i]) << "line " << i;

    // The preview's CSV is the same text, and each row is read inside the one read transaction.
    dm.Mkf.refresh();
    bool everyRowInTheTransaction = true;
    int rowsRead = 0;
    print::TRkfReport layout;
    report::Band *detail = layout.firstBand(report::BandKind::Detail);
    const auto printIf = detail->printIf;
    detail->printIf = [&](const report::ReportData &d) {
        ++rowsRead;
        everyRowInTheTransaction = everyRowInTheTransaction && dm.MkfQr.connection()->readHeld() &&
                                   !sqlite3_get_autocommit(dm.MkfQr.connection()->handle());
        return printIf(d);
    };
    const print::PrintOutput preview = print::printListReport(
        dm, layout, dm.MkfQr, QStringLiteral("Select * From Mkf where Ds >= :ds and Ds <= :dk order by Ds, Na"), {});
    EXPECT_EQ(preview.csv, bytes);
    EXPECT_GE(rowsRead, int(expected.size()));
    EXPECT_TRUE(everyRowInTheTransaction);
    EXPECT_FALSE(dm.MkfQr.active());
    EXPECT_FALSE(db::FileConnection::get(root.file(folder + QStringLiteral("/Mkf.DB")))->readHeld());
}
