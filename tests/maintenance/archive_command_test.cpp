#include "maintenance_fixture.h"
#include "data/data_files.h"

#include <QProcess>
#include <sys/mount.h>

namespace {

// The headless commands run through the built program, on data sets no program has open.
class ArchiveCommandTest : public MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        addPayee(QStringLiteral("Elektrárna"), 100);
        addQueueRow(QStringLiteral("123"), 10);
        dm.closeDataSet();
    }
    struct Result {
        int status;
        QString out, err;
    };
    Result run(const QString &verb, const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral(ORVIDAN_EXE), QStringList{verb, QStringLiteral("--data-root"), root.path()} << args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(ArchiveCommandTest, BackupRestoreAndOrdersThroughTheProgram)
{
    const QString zip = file(QStringLiteral("noc/D1.zip"));
    const QStringList d1{QStringLiteral("--dataset"), QStringLiteral("D1"), QStringLiteral("--file")};
    Result r = run(QStringLiteral("backup"), d1 + QStringList{zip});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Zazálohováno %1 datových souborů do %2.\n").arg(data::kDataFileCount).arg(QDir::toNativeSeparators(zip)));
    EXPECT_EQ(archive::entryNames(zip).size(), data::kDataFileCount);

    sql(QStringLiteral("Mbz"), QStringLiteral("DELETE FROM Mbz"));
    r = run(QStringLiteral("restore"), d1 + QStringList{zip});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Obnoveno %1 datových souborů ze souboru %2.\n").arg(data::kDataFileCount).arg(QDir::toNativeSeparators(zip)));
    EXPECT_EQ(rows(QStringLiteral("Mbz")), 1);

    r = run(QStringLiteral("orders-merge"), QStringList{QStringLiteral("--dataset"), QStringLiteral("D2"), QStringLiteral("--file"), zip});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(rows(QStringLiteral("Mban"), other), 1);

    const QString orders = file(QStringLiteral("prenos.zip"));
    r = run(QStringLiteral("orders-save"), d1 + QStringList{orders, QStringLiteral("--clear")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Zazálohováno 10 datových souborů do %1.\nHotové příkazy byly vymazány.\n")
                         .arg(QDir::toNativeSeparators(orders)));
    EXPECT_EQ(rows(QStringLiteral("Mban")), 0);
    r = run(QStringLiteral("orders-load"), d1 + QStringList{orders});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(rows(QStringLiteral("Mban")), 1);
}

TEST_F(ArchiveCommandTest, RefusalsExitNonZeroWithTheCzechMessage)
{
    data::DatasetRegistry(root.path()).setPassword(2, QStringLiteral("heslo"));
    const QString zip = file(QStringLiteral("D1.zip"));
    const QString garbage = file(QStringLiteral("smeti.zip"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2000, 'x'));
    }
    const Snapshot before = snapshot();
    struct Case {
        QString verb;
        QStringList args;
        int status;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("backup"), {"--dataset", "D2", "--file", zip}, 1, QStringLiteral("Neplatné heslo pro tyto Velorad.")},
        {QStringLiteral("restore"), {"--dataset", "D2", "--file", zip, "--password", "HESLO"}, 1, QStringLiteral("Neplatné heslo pro tyto Velorad.")},
        {QStringLiteral("restore"), {"--dataset", "D1", "--file", zip}, 1,
         QStringLiteral("Soubor D1.zip nebyl nalezen, zkontrolujte správnost cesty.")},
        {QStringLiteral("restore"), {"--dataset", "D1", "--file", garbage}, 1, QStringLiteral("Chyba při obnově datových souborů.")},
        {QStringLiteral("orders-merge"), {"--dataset", "D1", "--file", garbage}, 1, QStringLiteral("Žádné příkazy nebyly přihrány.")},
        {QStringLiteral("backup"), {"--dataset", "D1"}, 2, QStringLiteral("Chybí volba --file")},
        {QStringLiteral("restore"), {"--dataset", "D1", "--file", zip, "--clear"}, 2, QStringLiteral("Neznámá volba: --clear")},
    };
    for (const Case &c : cases) {
        const Result r = run(c.verb, c.args);
        EXPECT_EQ(r.status, c.status) << c.verb.toStdString() << ' ' << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << c.verb.toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, QString());
    }
    EXPECT_FALSE(QFileInfo::exists(zip));
    expectSame(before, snapshot(), "after refusals");

    testsupport::ChildHolder holder(dataSet(), QStringLiteral("Modf"));
    ASSERT_TRUE(holder.holding());
    const Result busy = run(QStringLiteral("backup"), {"--dataset", "D1", "--file", zip});
    holder.kill();
    EXPECT_EQ(busy.status, 1);
    EXPECT_EQ(busy.err, QStringLiteral("Tyto Velorad právě zpracovává jiný uživatel.\n"));
    EXPECT_FALSE(QFileInfo::exists(zip));
}

// A backup whose archive cannot be written is refused before any table is touched: the data
// set's files stay byte for byte as they were, and --clear clears nothing.
TEST_F(ArchiveCommandTest, ATargetThatCannotBeWrittenTouchesNothing)
{
    const QString notAFolder = file(QStringLiteral("poznamky.txt"));
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("poznámky\n");
    }
    const QString folderTarget = file(QStringLiteral("slozka.zip"));
    ASSERT_TRUE(QDir().mkpath(folderTarget));
    // A file system mounted read-only (mountable only with the right to mount).
    testsupport::TempDir elsewhere;
    const QByteArray readOnly = QFile::encodeName(elsewhere.file(QStringLiteral("ro")));
    QDir().mkpath(elsewhere.file(QStringLiteral("ro")));
    const bool mounted = mount("tmpfs", readOnly.constData(), "tmpfs", MS_RDONLY, "size=100k") == 0;
    struct Unmount {
        bool on;
        QByteArray path;
        ~Unmount()
        {
            if (on) umount(path.constData());
        }
    } unmount{mounted, readOnly};

    struct Case {
        QString target;
        int status;
        QString reason;
    };
    std::vector<Case> cases{
        {notAFolder + QStringLiteral("/D1.zip"), 1, QStringLiteral("je soubor, ne složka")},
        {notAFolder + QStringLiteral("/noc/D1.zip"), 1, QStringLiteral("je soubor, ne složka")},
        {folderTarget, 2, QStringLiteral("je složka")},
    };
    if (mounted) cases.push_back({elsewhere.file(QStringLiteral("ro/zalohy/D1.zip")), 1, QStringLiteral("nelze zapisovat")});
    const Snapshot before = snapshot();
    for (const Case &c : cases) {
        for (const QStringList &verb : {QStringList{QStringLiteral("backup")}, QStringList{QStringLiteral("orders-save"), QStringLiteral("--clear")}}) {
            const Result r = run(verb.first(), verb.mid(1) + QStringList{"--dataset", "D1", "--file", c.target});
            const std::string what = verb.join(' ').toStdString() + " " + c.target.toStdString();
            EXPECT_EQ(r.status, c.status) << what << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(c.reason)) << what << ": " << r.err.toStdString();
            if (c.status == 1 && verb.size() > 1) {
                EXPECT_TRUE(r.err.contains(QStringLiteral("Hotové příkazy nebyly vymazány."))) << what;
            }
            EXPECT_EQ(r.out, QString()) << what;
            expectSame(before, snapshot(), what);
            EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("D1.zaloha")))) << what;
        }
    }
    EXPECT_EQ(rows(QStringLiteral("Mban")), 1);
    EXPECT_TRUE(QFileInfo(notAFolder).isFile());
    EXPECT_EQ(QDir(folderTarget).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
