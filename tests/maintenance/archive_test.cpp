#include "maintenance_fixture.h"

#include "maintenance/archive_name.h"
#include "support/commit_kill.h"

#include <QProcess>
#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using maintenance::backupDataSet;
using maintenance::restoreDataSet;

TEST(ArchiveNameTest, MakesTheCompanyNameSafeForAFileName)
{
    struct Case {
        const char *name;
        const char *expected;
    } cases[] = {
        {"Dřevo & kov, s.r.o.", "Drevo & kov, sro"},
        {"", "D3"},
        {"...", "D3"},
        {"Žluťoučký kůň úpěl ďábelské ódy", "Zlutoucky kun upel dabelske ody"},
        {"ÁÄČĎÉĚËÍŇÓÖŘŠŤÚŮÜÝŽ", "AACDEEEINOORSTUUUYZ"},
        {"Straße a/b\\c:d*e?f\"g<h>i|j", "StraSe abcdefghij"},
        {"  mezery  zůstanou ", "  mezery  zustanou "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(maintenance::companyArchiveName(QString::fromUtf8(c.name), QStringLiteral("D3")), QString::fromUtf8(c.expected)) << c.name;
}

TEST_F(MaintenanceTest, BackupAndRestoreRoundTripByteForByte)
{
    addPayee(QStringLiteral("Elektrárna"), 1500.5);
    addQueueRow(QStringLiteral("1234567890"), 200);
    const QString zipPath = file(QStringLiteral("Zaloha/nová/D1.zip"));   // the folder chain is created
    const Snapshot atBackup = snapshot();
    std::vector<double> progress;
    const auto outcome = backupDataSet(dm, place(), zipPath, [&progress](double f) { progress.push_back(f); });
    EXPECT_TRUE(outcome.complete());
    EXPECT_EQ(outcome.stored, 48);
    EXPECT_EQ(maintenance::backupMessage(outcome), QStringLiteral("Data byla zazálohována."));
    ASSERT_FALSE(progress.empty());   // counted in bytes, rising to the end
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_EQ(archive::entryNames(zipPath), data::dataFiles());   // bare names in list order
    // The data set's own files are only read (the indexes are rebuilt on the copies packed).
    expectSame(atBackup, snapshot(), "after the backup");
    EXPECT_FALSE(QFileInfo::exists(file(folder + QStringLiteral(".zaloha"))));
    testsupport::TempDir unpacked;
    const auto all = archive::extractEntries(zipPath, unpacked.path(), data::dataFiles());
    ASSERT_EQ(all.extracted.size(), 48);
    // Tables row for row and value for value, the other files byte for byte.
    for (const QString &name : data::dataFiles()) {
        const QString packed = QDir(unpacked.path()).filePath(name);
        if (name.endsWith(QLatin1String(".DB")))
            EXPECT_EQ(tableDump(packed), tableDump(QDir(dataSet()).filePath(name))) << name.toStdString();
        else
            EXPECT_EQ(readFile(packed), atBackup.at(name)) << name.toStdString();
    }
    EXPECT_TRUE(dm.Mbz.active());   // the data set stays open

    addPayee(QStringLiteral("Plynárna"), 99);
    addQueueRow(QStringLiteral("222"), 300);
    EXPECT_EQ(rows(QStringLiteral("Mbz")), 2);
    const auto restored = restoreDataSet(dm, place(), zipPath);
    EXPECT_EQ(maintenance::restoreMessage(restored), QStringLiteral("Data byla obnovena."));
    EXPECT_EQ(restored.extracted, 48);
    // Tables row for row and value for value, the other files byte for byte.
    for (const QString &name : data::dataFiles()) {
        const QString path = QDir(dataSet()).filePath(name);
        if (name.endsWith(QLatin1String(".DB")))
            EXPECT_EQ(tableDump(path), tableDump(QDir(unpacked.path()).filePath(name))) << name.toStdString();
        else
            EXPECT_EQ(readFile(path), atBackup.at(name)) << name.toStdString();
    }
    EXPECT_EQ(dm.Mbz.recordCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(file(folder + QStringLiteral(".obnova"))));
    EXPECT_FALSE(QFileInfo::exists(file(folder + QStringLiteral(".puvodni"))));
}

TEST_F(MaintenanceTest, ABackupOfFortySevenFilesSaysHowManyWereStored)
{
    const QString zipPath = file(QStringLiteral("D1.zip"));
    dm.closeDataSet();
    QFile::remove(QDir(dataSet()).filePath(QStringLiteral("Mbp.DB")));   // a file no index rebuild recreates
    open();
    const auto outcome = backupDataSet(dm, place(), zipPath);
    EXPECT_EQ(outcome.stored, 47);
    EXPECT_TRUE(outcome.archiveExists);
    EXPECT_EQ(maintenance::backupMessage(outcome), QStringLiteral("Bylo zazálohováno 47 datových souborů z 48."));
    EXPECT_EQ(archive::entryNames(zipPath).size(), 47);
}

TEST_F(MaintenanceTest, AFailedBackupKeepsTheEarlierArchive)
{
    const QString zipPath = file(QStringLiteral("D1.zip"));
    ASSERT_TRUE(backupDataSet(dm, place(), zipPath).complete());
    const QByteArray earlier = readFile(zipPath);
    // Nothing to store (a folder that lost its files): the earlier archive stays as it was.
    testsupport::TempDir empty;
    const archive::WriteResult nothing = archive::writeArchive(zipPath, empty.path(), data::dataFiles());
    EXPECT_FALSE(nothing.written);
    EXPECT_EQ(readFile(zipPath), earlier);
    // An archive that cannot be written (its target is a folder) reports the archiver's reason.
    const QString folderTarget = file(QStringLiteral("slozka.zip"));
    ASSERT_TRUE(QDir().mkpath(folderTarget + QStringLiteral("/obsah")));
    const auto outcome = backupDataSet(dm, place(), folderTarget);
    EXPECT_FALSE(outcome.complete());
    EXPECT_TRUE(maintenance::backupMessage(outcome).startsWith(QStringLiteral("Bylo zazálohováno 0 datových souborů z 48.\n")))
        << maintenance::backupMessage(outcome).toStdString();
    EXPECT_TRUE(QFileInfo(folderTarget + QStringLiteral("/obsah")).isDir());
    EXPECT_TRUE(dm.Mbz.active());
}

TEST_F(MaintenanceTest, AMissingArchiveIsNamedWithoutItsFolder)
{
    const auto outcome = restoreDataSet(dm, place(), file(QStringLiteral("Zaloha/D9.zip")));
    EXPECT_FALSE(maintenance::restoreSucceeded(outcome));
    EXPECT_EQ(maintenance::missingArchiveMessage(file(QStringLiteral("Zaloha/D9.zip"))),
              QStringLiteral("Soubor D9.zip nebyl nalezen, zkontrolujte správnost cesty."));
    EXPECT_EQ(outcome.error, QStringLiteral("Soubor D9.zip nebyl nalezen, zkontrolujte správnost cesty."));
}

TEST_F(MaintenanceTest, HostileAndDamagedArchivesLeaveTheDataSetUnchanged)
{
    addPayee(QStringLiteral("Elektrárna"), 1500.5);
    const QString good = file(QStringLiteral("good.zip"));
    ASSERT_TRUE(backupDataSet(dm, place(), good).complete());
    addPayee(QStringLiteral("Po záloze"), 1);
    const QByteArray goodBytes = readFile(good);
    QByteArray otherMbz = readFile(QDir(dataSet(other)).filePath(QStringLiteral("Mbz.DB")));

    // A zip bomb: one entry that declares 3 GB (sizes patched in the local and central headers).
    const QString bomb = file(QStringLiteral("bomb.zip"));
    writeZip(bomb, {{QStringLiteral("Mbz.DB"), QByteArray(4096, '\0')}});
    {
        QByteArray b = readFile(bomb);
        const quint32 huge = 3000000000u;
        auto put = [&b](int at, quint32 v) {
            for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
        };
        put(22, huge);                                    // local header: uncompressed size
        const int central = b.indexOf(QByteArray("PK\x01\x02", 4));
        ASSERT_GT(central, 0);
        put(central + 24, huge);                          // central directory: uncompressed size
        QFile f(bomb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }

    struct Case {
        const char *name;
        std::function<void(const QString &)> make;
    };
    const Case cases[] = {
        {"truncated", [&](const QString &p) { QFile f(p); f.open(QIODevice::WriteOnly); f.write(goodBytes.left(goodBytes.size() / 2)); }},
        {"random bytes", [&](const QString &p) {
             QFile f(p); f.open(QIODevice::WriteOnly);
             QByteArray b; for (int i = 0; i < 5000; ++i) b += char((i * 7919 + 13) % 251);
             f.write(b); }},
        {"paths outside", [&](const QString &p) {
             writeZip(p, {{QStringLiteral("../Mbz.DB"), otherMbz}, {QStringLiteral("/tmp/Mbz.DB"), otherMbz},
                          {QStringLiteral("D1/Mbz.DB"), otherMbz}, {QStringLiteral("..\\Mbz.DB"), otherMbz},
                          {QStringLiteral("mbz.db"), otherMbz}, {QStringLiteral("MBZ.DB"), otherMbz}}); }},
        {"link", [&](const QString &p) { writeZip(p, {{QStringLiteral("Mbz.DB"), QByteArray("/etc/passwd"), true}}); }},
        {"zip bomb", [&](const QString &p) { QFile::copy(bomb, p); }},
        {"not a table", [&](const QString &p) { writeZip(p, {{QStringLiteral("Mbz.DB"), QByteArray(8192, 'x')}}); }},
        {"empty archive entry list", [&](const QString &p) { writeZip(p, {{QStringLiteral("jiny.txt"), QByteArray("x")}}); }},
    };
    for (const Case &c : cases) {
        const QString path = file(QStringLiteral("hostile.zip"));
        QFile::remove(path);
        c.make(path);
        const Snapshot before = snapshot();
        const auto outcome = restoreDataSet(dm, place(), path);
        const QString message = maintenance::restoreMessage(outcome);
        EXPECT_FALSE(maintenance::restoreSucceeded(outcome)) << c.name;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Chyba při obnově datových souborů.\n"))) << c.name << ": " << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("Data zůstala beze změny."))) << c.name;
        expectSame(before, snapshot(), c.name);
        EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Mbz.DB")))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(file(folder + QStringLiteral(".obnova")))) << c.name;
        EXPECT_TRUE(dm.Mbz.active()) << c.name;
        EXPECT_EQ(dm.Mbz.recordCount(), 2) << c.name;
    }
}

TEST_F(MaintenanceTest, ARestoreKilledHalfWayLeavesTheDataSetAsBefore)
{
    addPayee(QStringLiteral("V záloze"), 1);
    const QString zipPath = file(QStringLiteral("D1.zip"));
    ASSERT_TRUE(backupDataSet(dm, place(), zipPath).complete());
    addPayee(QStringLiteral("Až po záloze"), 2);
    addQueueRow(QStringLiteral("333"), 3);
    dm.closeDataSet();   // the child process works on the data set alone
    const Snapshot before = snapshot();
    for (const char *point : {"extracted", "checked", "journal", "swapped 1", "swapped 7", "swapped 30", "swapped 48", "replaced"}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const QString stop = QString::fromLatin1(point);
            maintenance::setRestoreStepHook([stop](const QString &step) {
                if (step == stop) _exit(7);
            });
            data::openDataSet(dm, root.path(), folder);
            maintenance::restoreDataSet(dm, place(), zipPath);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << point;
        // The next program that works on the data set puts the previous files back.
        maintenance::finishInterruptedRestore(root.path(), folder);
        expectSame(before, snapshot(), point);
        EXPECT_FALSE(QFileInfo::exists(file(folder + QStringLiteral(".puvodni")))) << point;
        EXPECT_FALSE(QFileInfo::exists(file(folder + QStringLiteral(".obnova")))) << point;
    }
    open();
    EXPECT_EQ(dm.Mbz.recordCount(), 2);
}

} // namespace

namespace {

// A restore killed at each write of the table files (the rebuilt indexes of the restored
// tables among them), the data root then seen by another path: the next program finds the
// data set as before the restore or as the archive has it, never a table of one with the
// journal of the other.
TEST_F(MaintenanceTest, ARestoreKilledAtEachTableWriteIsWholeFromAnyPath)
{
    EXPECT_EQ(testsupport::rawSql(QDir(dataSet()).filePath(QStringLiteral("Mkd.DB")),
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                                  "INSERT INTO Mkd (Pcc, Na, Ca, Do1) SELECT i, 'Závazek ' || i, i, '2001-01-01' FROM n"),
              QString());
    addPayee(QStringLiteral("V záloze"), 1);
    const QString zipPath = file(QStringLiteral("D1.zip"));
    ASSERT_TRUE(backupDataSet(dm, place(), zipPath).complete());
    addPayee(QStringLiteral("Až po záloze"), 2);
    EXPECT_EQ(testsupport::rawSql(QDir(dataSet()).filePath(QStringLiteral("Mkd.DB")), "DELETE FROM Mkd WHERE Pcc > 10"), QString());
    dm.closeDataSet();
    const QString dataSetName = folder;
    const QString zip = zipPath;
    const testsupport::KillReport r = testsupport::killAtEachStep(
        root.path(), folder, {"Maz", "Mban", "Mbz", "Mbzp", "Mkd", "Mkf", "Mzak", "Pmdf", "Pbz"},
        [&](data::TDM1 &d, const QString &at) {
            if (!maintenance::restoreSucceeded(maintenance::restoreDataSet(d, {at, dataSetName}, zip)))
                throw std::runtime_error("restore");
        },
        testsupport::CountFrom::Start,
        // What the archive commands and the chooser do before they open a data set.
        [&](const QString &at) { maintenance::finishInterruptedRestore(at, dataSetName); });
    // Every write of the table files comes before the restore is kept.
    testsupport::expectWhole(r, false);
    open();
}

} // namespace

namespace {

// The backup packs copies of the files whose indexes it rebuilt there: an index dropped and its
// descriptor lost in the data set are whole again in the archive, and the data set's own files
// are left exactly as they were.
TEST_F(MaintenanceTest, TheIndexesAreRebuiltOnTheCopiesThatArePacked)
{
    addPayee(QStringLiteral("Elektrárna"), 1500.5);
    dm.closeDataSet();
    sql(QStringLiteral("Mbz"), QStringLiteral("DROP INDEX Mbz_Cu"));
    QFile::remove(QDir(dataSet()).filePath(QStringLiteral("Mbz.X02")));
    const Snapshot before = snapshot();
    const QString zipPath = file(QStringLiteral("D1.zip"));
    const auto outcome = maintenance::backupDataSet(place(), zipPath);   // as the headless backup: the tables not opened
    EXPECT_TRUE(outcome.complete()) << maintenance::backupMessage(outcome).toStdString();
    expectSame(before, snapshot(), "the data set after the backup");
    testsupport::TempDir unpacked;
    ASSERT_EQ(archive::extractEntries(zipPath, unpacked.path(), data::dataFiles()).extracted.size(), 48);
    const QString packed = unpacked.file(QStringLiteral("Mbz.DB"));
    EXPECT_EQ(testsupport::rawSql(packed, QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master "
                                                         "WHERE type = 'index' ORDER BY name)")),
              QStringLiteral("Mbz_Cu Mbz_Na Mbz_Ospl"));
    EXPECT_EQ(testsupport::rawSql(packed, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(tableDump(packed), tableDump(QDir(dataSet()).filePath(QStringLiteral("Mbz.DB"))));
    EXPECT_EQ(readFile(unpacked.file(QStringLiteral("Mbz.X02"))), readFile(unpacked.file(QStringLiteral("Mbz.Y02"))));
    EXPECT_FALSE(QFileInfo::exists(file(folder + QStringLiteral(".zaloha"))));
}

} // namespace
