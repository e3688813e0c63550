// "Orvidan import-dos" as a script runs it.
#include "cli/cli_run.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

namespace {

const QString kFixtures = QStringLiteral(VELORAD_FIXTURES "/dos/");

void copyFixture(const QString &fixture, const QString &to)
{
    QDir().mkpath(to);
    const QDir from(kFixtures + fixture);
    for (const QString &f : from.entryList(QDir::Files)) {
        QFile::remove(QDir(to).filePath(f));
        QFile::copy(from.filePath(f), QDir(to).filePath(f));
    }
}

TEST(ImportDosCommand, CreatesTheDataSetAndPrintsTheRecordsOfEachFile)
{
    testsupport::TempDir root;
    const QString from = root.file(QStringLiteral("disketa"));
    copyFixture(QStringLiteral("realistic"), from);
    QFile::remove(QDir(from).filePath(QStringLiteral("Mdh.txt")));
    const Result r = runOrvidan({"import-dos", "--data-root", root.file("data"), "--from", from, "--keep-files", "Kovovýroba Šimůnek"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("D1\nMzak.txt\t3\nMtt.txt\t1\nMkf.txt\t2\nMkd.txt\t3\nMhf.txt\t1\nMdh.txt\t-\n"
                                    "Mbzp.txt\t2\nMbz.txt\t2\nMaz.txt\t3\n"));
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(QDir(from).entryList(QDir::Files).size(), 8); // --keep-files
    EXPECT_EQ(runOrvidan({"list", "--data-root", root.file("data")}).out, QStringLiteral("1\tKovovýroba Šimůnek\tD1\n"));
    // Without --keep-files the files are used up.
    EXPECT_EQ(runOrvidan({"import-dos", "--data-root", root.file("data"), "--from", from, "Druhá"}).exitCode, 0);
    EXPECT_TRUE(QDir(from).entryList(QDir::Files).isEmpty());
}

TEST(ImportDosCommand, ABadLineIsNamedAndNothingIsCreated)
{
    testsupport::TempDir root;
    const QString from = root.file(QStringLiteral("disketa"));
    copyFixture(QStringLiteral("realistic"), from);
    copyFixture(QStringLiteral("broken/letters_in_amount"), from);
    const Result r = runOrvidan({"import-dos", "--data-root", root.path(), "--from", from, "Vadná"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, QStringLiteral("Převod dat se nepodařil, nové Velorad nebyly vytvořeny. Soubor Mkd.txt, řádek 2: "
                                    "v údaji Ca (sloupce 67–80) není číslo s desetinnou tečkou, ale „25O000.0“\n"));
    EXPECT_EQ(runOrvidan({"list", "--data-root", root.path()}).out, QString());
    EXPECT_EQ(QDir(from).entryList(QDir::Files).size(), 9);
    EXPECT_EQ(runOrvidan({"import-dos", "--data-root", root.path(), "Bez složky"}).exitCode, 2);
    EXPECT_EQ(runOrvidan({"import-dos", "--data-root", root.path(), "--from", root.file("nic"), "Nic"}).exitCode, 1);
}

} // namespace
