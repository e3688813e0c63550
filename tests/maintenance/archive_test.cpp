#include "maintenance_fixture.h"
#include "data/data_files.h"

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
    EXPECT_EQ(outcome.stored, data::kDataFileCount);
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
    ASSERT_EQ(all.extracted.size(), data::kDataFileCount);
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
    EXPECT_EQ(restored.extracted, data::kDataFileCount);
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

TEST_F(MaintenanceTest, ABackupOfAllFilesButOneSaysHowManyWereStored)
{
    const QString zipPath = file(QStringLiteral("D1.zip"));
    dm.closeDataSet();
    QFile::remove(QDir(dataSet()).filePath(QStringLiteral("Mbp.DB")));   // a file no index rebuild recreates
    open();
    const auto outcome = backupDataSet(dm, place(), zipPath);
    EXPECT_EQ(outcome.stored, data::kDataFileCount - 1);
    EXPECT_TRUE(outcome.archiveExists);
    EXPECT_EQ(maintenance::backupMessage(outcome), QStringLiteral("Bylo zazálohováno %1 datových souborů z %2.").arg(data::kDataFileCount - 1).arg(data::kDataFileCount));
    EXPECT_EQ(archive::entryNames(zipPath).size(), data::kDataFileCount - 1);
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
    EXPECT_TRUE(maintenance::backupMessage(outcome).startsWith(QStringLiteral("Bylo zazálohováno 0 datových souborů z %1.\n").arg(data::kDataFileCount)))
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
        ASSERT_EQ(testsupport::runToStep(QString::fromLatin1(point), maintenance::setRestoreStepHook,
                                         [&] {
                                             data::openDataSet(dm, root.path(), folder);
                                             maintenance::restoreDataSet(dm, place(), zipPath);
                                         }),
                  testsupport::StepRun::Stopped)
            << point;
        // The next program that opens the data set, whatever it is, puts the previous files back.
        ASSERT_TRUE(data::openDataSet(dm, root.path(), folder).complete) << point;
        dm.closeDataSet();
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
        testsupport::CountFrom::Start);
    // Every write of the table files comes before the restore is kept.
    testsupport::expectWhole(r, false);
    open();
}

} // namespace

namespace {

// Makes an entry of an archive declare another uncompressed size (in its local header and in
// the central directory), as a crafted archive would.
void declareSize(const QString &zipPath, const QString &name, quint32 size)
{
    QFile f(zipPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray b = f.readAll();
    f.close();
    auto get = [&b](int at, int bytes) {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i) v |= quint32(quint8(b[at + i])) << (8 * i);
        return v;
    };
    auto put = [&b](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
    };
    bool found = false;
    for (int at = b.indexOf(QByteArray("PK\x01\x02", 4)); at >= 0; at = b.indexOf(QByteArray("PK\x01\x02", 4), at + 46)) {
        const int length = int(get(at + 28, 2));
        if (b.mid(at + 46, length) != name.toUtf8()) continue;
        put(at + 24, size);                         // central directory: uncompressed size
        put(int(get(at + 42, 4)) + 22, size);       // local header: uncompressed size
        found = true;
    }
    ASSERT_TRUE(found) << name.toStdString();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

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
    ASSERT_EQ(archive::extractEntries(zipPath, unpacked.path(), data::dataFiles()).extracted.size(), data::kDataFileCount);
    const QString packed = unpacked.file(QStringLiteral("Mbz.DB"));
    EXPECT_EQ(testsupport::rawSql(packed, QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master "
                                                         "WHERE type = 'index' ORDER BY name)")),
              QStringLiteral("Mbz_Cu Mbz_Na Mbz_Ospl"));
    EXPECT_EQ(testsupport::rawSql(packed, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(tableDump(packed), tableDump(QDir(dataSet()).filePath(QStringLiteral("Mbz.DB"))));
    EXPECT_EQ(readFile(unpacked.file(QStringLiteral("Mbz.X02"))), readFile(unpacked.file(QStringLiteral("Mbz.Y02"))));
    EXPECT_FALSE(QFileInfo::exists(file(folder + QStringLiteral(".zaloha"))));
}

// Only a whole backup replaces a data set, and only a whole transfer archive the orders; what
// an archive's directory shows to be larger than the data can be is refused before anything is
// extracted. The data set stays as it was.
TEST_F(MaintenanceTest, OnlyAWholeBackupOfFilesTheDataCanHoldIsRestored)
{
    addPayee(QStringLiteral("Elektrárna"), 1500.5);
    addQueueRow(QStringLiteral("123"), 10);
    const QString full = file(QStringLiteral("D1.zip"));
    const QString orders = file(QStringLiteral("prenos.zip"));
    ASSERT_TRUE(backupDataSet(dm, place(), full).complete());
    ASSERT_TRUE(maintenance::backupOrders(dm, place(), orders, false).complete());
    addPayee(QStringLiteral("Po záloze"), 1);
    const std::vector<Entry> fullEntries = unpack(full);
    const std::vector<Entry> orderEntries = unpack(orders);
    auto without = [](std::vector<Entry> entries, const QString &name) {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.name == name; }), entries.end());
        return entries;
    };
    auto replaced = [](std::vector<Entry> entries, const QString &name, const QByteArray &bytes) {
        for (Entry &e : entries)
            if (e.name == name) e.bytes = bytes;
        return entries;
    };
    constexpr quint32 k900MB = 900u * 1000u * 1000u;
    struct Case {
        const char *name;
        bool orders;                 // restored as the transferred orders
        std::vector<Entry> entries;
        std::vector<std::pair<QString, quint32>> declared;
        QString message;
        bool extracted;              // the refusal comes after the extraction
    };
    const Case cases[] = {
        {"a transfer archive", false, orderEntries, {},
         QStringLiteral("Archiv hostile.zip není úplná záloha dat Velorad: chybí Mbp.DB, Mbz.DB, Mbzp.DB, Mkf.DB, Modf.DB, "
                        "Mtt.DB, Maz.DB, Mkd.DB, Mzak.DB."),
         true},
        {"a backup without one table", false, without(fullEntries, QStringLiteral("Mtt.DB")), {},
         QStringLiteral("Archiv hostile.zip není úplná záloha dat Velorad: chybí Mtt.DB."), true},
        {"a transfer archive without one table", true, without(orderEntries, QStringLiteral("Pmdf.DB")), {},
         QStringLiteral("Archiv hostile.zip není úplná záloha přenosu příkazů: chybí Pmdf.DB."), true},
        {"a settings table of 900 MB", false, fullEntries, {{QStringLiteral("Mtt.DB"), k900MB}},
         QStringLiteral("Soubor Mtt.DB v archivu je větší (900000000 bajtů), než může být tento soubor dat Velorad."), false},
        {"an index descriptor of 100 kB", false, replaced(fullEntries, QStringLiteral("Mbz.PX"), QByteArray(100000, '#')), {},
         QStringLiteral("Soubor Mbz.PX v archivu je větší (100000 bajtů), než může být tento soubor dat Velorad."), false},
        {"books of 2.7 GB together", false, fullEntries,
         {{QStringLiteral("Mkf.DB"), k900MB}, {QStringLiteral("Mbz.DB"), k900MB}, {QStringLiteral("Mkd.DB"), k900MB}},
         QStringLiteral("Soubory v archivu hostile.zip mají dohromady"), false},
    };
    for (const Case &c : cases) {
        const QString path = file(QStringLiteral("hostile.zip"));
        QFile::remove(path);
        writeZip(path, c.entries);
        for (const auto &[name, size] : c.declared) declareSize(path, name, size);
        QStringList steps;
        maintenance::setRestoreStepHook([&steps](const QString &step) { steps << step; });
        const Snapshot before = snapshot();
        const auto outcome = c.orders ? maintenance::restoreOrders(dm, place(), path) : restoreDataSet(dm, place(), path);
        maintenance::setRestoreStepHook(nullptr);
        const QString message = maintenance::restoreMessage(outcome);
        EXPECT_FALSE(maintenance::restoreSucceeded(outcome)) << c.name;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Chyba při obnově datových souborů.\n") + c.message)) << c.name << ": " << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("Data zůstala beze změny."))) << c.name;
        EXPECT_EQ(steps.contains(QStringLiteral("extracted")), c.extracted) << c.name << ": " << steps.join(' ').toStdString();
        expectSame(before, snapshot(), c.name);
        EXPECT_FALSE(QFileInfo::exists(file(folder + QStringLiteral(".obnova")))) << c.name;
        EXPECT_EQ(dm.Mbz.recordCount(), 2) << c.name;
    }
    // A whole backup holding the transfer files is a whole source of the orders too.
    EXPECT_TRUE(maintenance::restoreSucceeded(maintenance::restoreOrders(dm, place(), full)));
}

// A table file of the archive that carries other tables (here a second book of orders with its
// sequence number) gives the data set only its own table: the others are not in the restored
// file, not even as unused pages.
TEST_F(MaintenanceTest, ATableFileCarryingOtherTablesIsRestoredAsItsTableAlone)
{
    addPayee(QStringLiteral("Elektrárna"), 1500.5);
    const QString good = file(QStringLiteral("D1.zip"));
    ASSERT_TRUE(backupDataSet(dm, place(), good).complete());
    testsupport::TempDir work;
    std::vector<Entry> entries = unpack(good);
    const QString carrier = work.file(QStringLiteral("Mbz.DB"));
    for (const Entry &e : entries) {
        if (e.name != QLatin1String("Mbz.DB")) continue;
        QFile f(carrier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(e.bytes);
    }
    for (const char *statement : {"CREATE TABLE Mkf (ID INTEGER PRIMARY KEY AUTOINCREMENT, Na TEXT)", "CREATE INDEX Mkf_Na ON Mkf (Na)",
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                  "INSERT INTO Mkf (Na) SELECT 'podvržený řádek ' || printf('%05d', i) FROM n"})
        ASSERT_EQ(testsupport::rawSql(carrier, QString::fromUtf8(statement)), QString()) << statement;
    for (Entry &e : entries)
        if (e.name == QLatin1String("Mbz.DB")) e.bytes = readFile(carrier);
    const QString crafted = file(QStringLiteral("navic.zip"));
    writeZip(crafted, entries);
    addPayee(QStringLiteral("Po záloze"), 1);

    const auto outcome = restoreDataSet(dm, place(), crafted);
    EXPECT_TRUE(maintenance::restoreSucceeded(outcome)) << maintenance::restoreMessage(outcome).toStdString();
    const QString restored = QDir(dataSet()).filePath(QStringLiteral("Mbz.DB"));
    EXPECT_EQ(testsupport::rawSql(restored, QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master "
                                                           "WHERE type = 'table' ORDER BY name)")),
              QStringLiteral("Mbz sqlite_sequence"));
    EXPECT_EQ(testsupport::rawSql(restored, QStringLiteral("SELECT group_concat(name, ' ') FROM sqlite_sequence")), QStringLiteral("Mbz"));
    EXPECT_FALSE(readFile(restored).contains(QStringLiteral("podvržený řádek").toUtf8()));
    EXPECT_EQ(dm.Mbz.recordCount(), 1);
    EXPECT_EQ(rows(QStringLiteral("Mkf")), 0);
}

// What a backup or a merge killed half-way left (the backup's copies beside the data set, the
// queue files in "Temp") is gone once the next program works on the data set; the data set is as
// before and a file of the user's own in "Temp" stays.
TEST_F(MaintenanceTest, WhatAKilledBackupOrMergeLeftGoesWithTheNextArchiveCommand)
{
    addQueueRow(QStringLiteral("123"), 10);
    const QString zipPath = file(QStringLiteral("D1.zip"));
    ASSERT_TRUE(backupDataSet(dm, place(), zipPath).complete());
    dm.closeDataSet();
    const QString temp = QDir(dataSet()).filePath(QStringLiteral("Temp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    {
        QFile own(QDir(temp).filePath(QStringLiteral("poznamka.txt")));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("moje\n");
    }
    const Snapshot before = snapshot();
    struct Case {
        const char *point;
        QString left;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"packing", file(folder + QStringLiteral(".zaloha/Mbz.DB")), [&] { backupDataSet(dm, place(), file(QStringLiteral("jiny.zip"))); }},
        {"merging", QDir(temp).filePath(QStringLiteral("Mban.DB")), [&] { maintenance::mergeOrders(dm, place(), zipPath); }},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(testsupport::runToStep(QString::fromLatin1(c.point), maintenance::setRestoreStepHook,
                                         [&] {
                                             data::openDataSet(dm, root.path(), folder);
                                             c.run();
                                         }),
                  testsupport::StepRun::Stopped)
            << c.point;
        EXPECT_TRUE(QFileInfo::exists(c.left)) << c.point;
        // What the archive commands and the chooser do before they work on a data set.
        maintenance::finishInterruptedRestore(root.path(), folder);
        EXPECT_FALSE(QFileInfo::exists(c.left)) << c.point;
        EXPECT_FALSE(QFileInfo::exists(file(folder + QStringLiteral(".zaloha")))) << c.point;
        EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("poznamka.txt")}) << c.point;
        expectSame(before, snapshot(), c.point);
    }
    open();
    EXPECT_EQ(rows(QStringLiteral("Mban")), 1);
}

} // namespace
