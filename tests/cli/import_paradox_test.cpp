// "Orvidan import-paradox" as a script runs it, on fixtures written with pxlib's own writer.
#include "cli_run.h"

#include "data/table_layouts.h"
#include "support/paradox_writer.h"
#include "support/test_support.h"

#include <QDate>
#include <QDir>

namespace {

void writeOldRoot(const QString &old)
{
    using testsupport::writeParadoxCompany;
    writeParadoxCompany(QDir(old).filePath(QStringLiteral("D1")),
                        {{QStringLiteral("Mbz"),
                          {{{QStringLiteral("ID"), 1}, {QStringLiteral("Na"), QStringLiteral("Nájem")}, {QStringLiteral("Ca"), 1500.5}},
                           {{QStringLiteral("ID"), 2}, {QStringLiteral("Na"), QStringLiteral("Plyn")}}}},
                         {QStringLiteral("Mkd"), {{{QStringLiteral("Pcc"), 1}, {QStringLiteral("Dss"), QDate(2026, 1, 15)}}}}},
                        {QStringLiteral("101325")});
    writeParadoxCompany(QDir(old).filePath(QStringLiteral("D2")), {}, {QStringLiteral("101325")});
    testsupport::writeParadoxRegistry(old, {{1, 1, QStringLiteral("Pekařství Čížek"), QStringLiteral("D1"), QStringLiteral("rohlik")},
                                            {2, 2, QStringLiteral("Obec Lhota"), QStringLiteral("D2"), QString()}});
}

const QString kTables = QStringLiteral("  Mban\t0\n  Mbp\t0\n  Mbz\t%1\n  Mbzp\t0\n  Mkf\t0\n  Modf\t1\n  Mtt\t1\n  Maz\t0\n"
                                       "  Mkd\t%2\n  Mzak\t0\n  Mban1\t0\n  Pmt\t1\n  Pmdf\t0\n  Pbz\t0\n");

} // namespace

TEST(ImportParadoxCommand, TakesEveryCompanyOnceAndADryRunWritesNothing)
{
    testsupport::TempDir dir;
    const QString old = dir.file(QStringLiteral("stara"));
    const QString root = dir.file(QStringLiteral("nova"));
    writeOldRoot(old);

    const Result dry = runOrvidan({"import-paradox", "--from", old, "--data-root", root, "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_EQ(dry.out, QStringLiteral("Pekařství Čížek\tzkouška, nic nezapsáno\n") + kTables.arg(2).arg(1) +
                           QStringLiteral("Obec Lhota\tzkouška, nic nezapsáno\n") + kTables.arg(0).arg(0));
    EXPECT_FALSE(QFileInfo::exists(root));

    const Result r = runOrvidan({"import-paradox", "--from", old, "--data-root", root});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Pekařství Čížek\tD1\n") + kTables.arg(2).arg(1) + QStringLiteral("Obec Lhota\tD2\n") +
                         kTables.arg(0).arg(0));
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(runOrvidan({"list", "--data-root", root}).out, QStringLiteral("1\tPekařství Čížek\tD1\n2\tObec Lhota\tD2\n"));
    // The password came along: without it the data set does not open.
    EXPECT_EQ(runOrvidan({"check", "--data-root", root, "--dataset", "D1", "--password", "chleba"}).exitCode, 1);
    const int opened = runOrvidan({"check", "--data-root", root, "--dataset", "D1", "--password", "rohlik"}).exitCode;
    EXPECT_TRUE(opened == 0 || opened == 3) << opened;

    const Result again = runOrvidan({"import-paradox", "--from", old, "--data-root", root});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.out, QString());
    EXPECT_TRUE(again.err.contains(QStringLiteral("Firma „Pekařství Čížek“"))) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QStringLiteral("už byla převzata do Velorad č. 2 „Obec Lhota“"))) << again.err.toStdString();
    EXPECT_EQ(runOrvidan({"list", "--data-root", root}).out.count(QLatin1Char('\n')), 2);
}

TEST(ImportParadoxCommand, ABadValueIsNamedAndOnlyThatCompanyIsLeftOut)
{
    testsupport::TempDir dir;
    const QString old = dir.file(QStringLiteral("stara"));
    const QString root = dir.file(QStringLiteral("nova"));
    writeOldRoot(old);
    testsupport::writeParadoxTable(QDir(old).filePath(QStringLiteral("D1/Mzak.DB")), testsupport::paradoxColumns(data::layoutMzak()),
                                   {{{QStringLiteral("Czak"), 5000}, {QStringLiteral("Nzak"), QStringLiteral("Velká")}}},
                                   {QStringLiteral("101325")});
    const Result r = runOrvidan({"import-paradox", "--from", old, "--data-root", root});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Pekařství Čížek\tnepřevzato\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Obec Lhota\tD1\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Tabulka Mzak, řádek 1, pole Czak: povolený rozsah je od -999 do 999 (hodnota „5000“)."))) << r.err.toStdString();
    EXPECT_EQ(runOrvidan({"list", "--data-root", root}).out, QStringLiteral("1\tObec Lhota\tD1\n"));

    EXPECT_EQ(runOrvidan({"import-paradox", "--data-root", root}).exitCode, 2);
    const Result none = runOrvidan({"import-paradox", "--from", dir.file("nic"), "--data-root", root});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("neexistuje"))) << none.err.toStdString();
}
