// "Orvidan import-dos" as a script runs it.
#include "cli/cli_run.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <sys/stat.h>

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

// A file of zero bytes of the given size that takes no room on the disk.
bool sparseFile(const QString &path, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

// What no DOS export can be is refused at once, before it is read, naming the file: a pipe (that
// would wait for a writer for ever), a device behind a link named like a DOS file, a file far
// larger than the records of its layout; a very long line inside the bound is read in pieces,
// never whole (the program has less memory than the line). Nothing is created, nothing deleted.
TEST(ImportDosCommand, FilesNoDosExportCanBeAreRefusedBeforeReading)
{
    struct Case {
        const char *name;
        std::function<bool(const QString &path)> make;
        const char *message;
    };
    const Case cases[] = {
        {"Mkd.txt", [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         "Soubor Mkd.txt: není obyčejný soubor"},
        {"Mbz.txt", [](const QString &path) { return QFile::link(QStringLiteral("/dev/zero"), path); },
         "Soubor Mbz.txt: není obyčejný soubor"},
        {"Mkd.txt", [](const QString &path) { return sparseFile(path, qint64(4) << 30); },
         "Soubor Mkd.txt: má 4294967296 bajtů, víc, než může mít soubor z převodu z DOS"},
        {"Mkd.txt", [](const QString &path) { return sparseFile(path, qint64(600) << 20); }, // one line of 600 MB
         "Soubor Mkd.txt, řádek 1: řádek obsahuje znak, který není textem v kódu 852"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        testsupport::TempDir root;
        const QString from = root.file(QStringLiteral("disketa"));
        copyFixture(QStringLiteral("realistic"), from);
        const QString special = QDir(from).filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QFile::remove(special));
        ASSERT_TRUE(c.make(special));
        const Result r = runOrvidan({"import-dos", "--data-root", root.file("data"), "--from", from, "Zvláštní"},
                                    RunLimits{20000, qint64(300) << 20});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("Převod dat se nepodařil, nové Velorad nebyly vytvořeny. ") +
                                     QString::fromUtf8(c.message)))
            << r.err.toStdString();
        EXPECT_EQ(runOrvidan({"list", "--data-root", root.file("data")}).out, QString());
        EXPECT_EQ(QDir(from).entryList(QDir::Files | QDir::System).size(), 9);
    }
}

} // namespace
