#include "cli_run.h"
#include "data/data_files.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>

namespace {

QStringList sortedFiles(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.sort();
    return files;
}

TEST(Cli, NewCreatesTheDataRootAndDataSetsAndListShowsThem)
{
    testsupport::TempDir dir;
    const QString root = dir.file(QStringLiteral("nová data"));

    const Result first = runOrvidan({QStringLiteral("new"), QStringLiteral("--data-root"), root, QStringLiteral("Firma A")});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, QStringLiteral("D1\n"));
    EXPECT_EQ(first.err, QString());
    QStringList expected = data::dataFiles();
    expected.sort();
    EXPECT_EQ(sortedFiles(root + QStringLiteral("/D1")), expected);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Data/Mbz.DB")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Data.DB")));

    const Result second =
        runOrvidan({QStringLiteral("new"), QStringLiteral("--data-root=") + root, QStringLiteral("Škoda, Žďár n. S.")});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, QStringLiteral("D2\n"));
    EXPECT_EQ(sortedFiles(root + QStringLiteral("/D2")), expected);

    const Result list = runOrvidan({QStringLiteral("list"), QStringLiteral("--data-root"), root});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, QStringLiteral("1\tFirma A\tD1\n2\tŠkoda, Žďár n. S.\tD2\n"));
    EXPECT_EQ(list.err, QString());
}

TEST(Cli, HelpListsTheSubcommandsInCzech)
{
    const Result help = runOrvidan({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("Použití: Orvidan PŘÍKAZ")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("Orvidan list --data-root ADRESÁŘ")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("Orvidan new --data-root ADRESÁŘ NÁZEV")));
}

TEST(Cli, VersionIsPrintedWithoutStartingTheWindow)
{
    const Result r = runOrvidan({QStringLiteral("--version")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Orvidan (Velorad) "))) << r.out.toStdString();
    const Result help = runOrvidan({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(QStringLiteral("--password-stdin")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("VELORAD_PASSWORD")));
}

TEST(Cli, ErrorsGoToStandardErrorInCzechWithNonZeroStatus)
{
    testsupport::TempDir dir;
    const QString root = dir.path();
    const QString aFile = dir.file(QStringLiteral("soubor"));
    {
        QFile f(aFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString dr = QStringLiteral("--data-root");
    struct Case {
        QStringList args;
        int exitCode;
        QString message;
    };
    const Case cases[] = {
        {{QStringLiteral("vypis")}, 2, QStringLiteral("Neznámý příkaz: vypis")},
        {{QStringLiteral("list")}, 2, QStringLiteral("Chybí volba --data-root")},
        {{QStringLiteral("new"), QStringLiteral("Firma")}, 2, QStringLiteral("Chybí volba --data-root")},
        {{QStringLiteral("list"), dr}, 2, QStringLiteral("Volba --data-root vyžaduje hodnotu.")},
        {{QStringLiteral("list"), QStringLiteral("--root"), root}, 2, QStringLiteral("Neznámá volba: --root")},
        {{QStringLiteral("new"), dr, root}, 2, QStringLiteral("Chybí název")},
        {{QStringLiteral("new"), dr, root, QStringLiteral("  ")}, 2, QStringLiteral("nesmí být prázdný")},
        {{QStringLiteral("new"), dr, root, QStringLiteral("Příliš dlouhý název 21")}, 2, QStringLiteral("nejvýše 20 znaků")},
        {{QStringLiteral("new"), dr, aFile + QStringLiteral("/data"), QStringLiteral("Firma")}, 1,
         QStringLiteral("nelze vytvořit")},
        {{QStringLiteral("list"), dr, root + QStringLiteral("/chybí")}, 1, QStringLiteral("neexistuje")},
        {{QStringLiteral("list"), dr, root}, 1, QStringLiteral("není seznam Velorad")},
        {{QStringLiteral("list"), dr, aFile}, 1, QStringLiteral("není adresář s daty, ale soubor")},
        {{QStringLiteral("new"), dr, aFile, QStringLiteral("Firma")}, 1, QStringLiteral("není adresář s daty, ale soubor")},
        {{QStringLiteral("new"), dr, root, QStringLiteral("Firma\tA")}, 2, QStringLiteral("řídicí znaky")},
        {{QStringLiteral("new"), dr, root, QStringLiteral("Firma\nA")}, 2, QStringLiteral("řídicí znaky")},
        {{QStringLiteral("--list")}, 2, QStringLiteral("Neznámý příkaz: --list")},
        {{QStringLiteral("-x")}, 2, QStringLiteral("Neznámý příkaz: -x")},
        {{QStringLiteral("--data-root"), root}, 2, QStringLiteral("Neznámý příkaz: --data-root")},
    };
    for (const Case &c : cases) {
        const Result r = runOrvidan(c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << what;
        EXPECT_TRUE(r.err.contains(c.message)) << what << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, QString()) << what;
    }
    // Nothing was created by the refused commands.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("soubor")});
}

// A full disk is told as such, and the refused creation leaves nothing behind. Needs a small
// file system of its own (a tmpfs, mountable only with the right to mount).
TEST(Cli, AFullDiskIsToldAsSuchAndLeavesNothing)
{
    testsupport::TempDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.file(QStringLiteral("disk")));
    QDir().mkpath(dir.file(QStringLiteral("disk")));
    if (mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=600k") != 0) GTEST_SKIP() << "no right to mount a tmpfs";
    const QString root = dir.file(QStringLiteral("disk/data"));
    const Result r = runOrvidan({QStringLiteral("new"), QStringLiteral("--data-root"), root, QStringLiteral("Firma")});
    const Result list = runOrvidan({QStringLiteral("list"), QStringLiteral("--data-root"), root});
    QStringList left = QDir(root).entryList({QStringLiteral("D*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    left.removeAll(QStringLiteral("Data")); // the template folder

    // A bank file onto a full disk: told as such, no file left.
    const QString elsewhere = dir.file(QStringLiteral("data"));
    ASSERT_EQ(runOrvidan({QStringLiteral("new"), QStringLiteral("--data-root"), elsewhere, QStringLiteral("Firma")}).exitCode, 0);
    sqlite3 *handle = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(elsewhere + QStringLiteral("/D1/Mban.DB")).constData(), &handle), SQLITE_OK);
    sqlite3_exec(handle, "INSERT INTO Mban (Cu1, Cu2, Kod, Ca, Ds, Tp, Kodi, Upp) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                         "SELECT i + 1 FROM n WHERE i < 20000) SELECT '19-123457', '123', '0100', i, '2001-03-15', '1', "
                         "'0100', 'dlouhý text pro potřebu příkazce' FROM n", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    const QString bankFile = dir.file(QStringLiteral("disk/Banka.txt"));
    const Result exported = runOrvidan({QStringLiteral("export"), QStringLiteral("--data-root"), elsewhere, QStringLiteral("--dataset"),
                                        QStringLiteral("D1"), QStringLiteral("--file"), bankFile, QStringLiteral("--format"),
                                        QStringLiteral("txt")});
    const bool bankFileLeft = QFile::exists(bankFile);
    umount(mountPoint.constData());
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_TRUE(exported.err.contains(QStringLiteral("není místo"))) << exported.err.toStdString();
    EXPECT_FALSE(bankFileLeft);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("není místo"))) << r.err.toStdString();
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, QString());
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

} // namespace
