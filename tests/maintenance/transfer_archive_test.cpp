#include "maintenance_fixture.h"

#include "support/commit_kill.h"

namespace {

using maintenance::backupOrders;
using maintenance::mergeOrders;
using maintenance::restoreOrders;

// A layout without some of its newer fields, as older versions of the program stored it.
db::TableDef olderLayout(const db::TableDef &current, const QStringList &missing)
{
    db::TableDef def = data::storedLayout(current);
    std::vector<db::FieldDef> kept;
    for (const auto &f : def.fields)
        if (!missing.contains(f.name)) kept.push_back(f);
    def.fields = kept;
    return def;
}

class TransferArchiveTest : public MaintenanceTest {
protected:
    // Two queue rows and two transferred orders (printed here) with a line each.
    void addOrders()
    {
        addQueueRow(QStringLiteral("1234567890"), 100);
        addQueueRow(QStringLiteral("222-333"), 250.5);
        sql(QStringLiteral("Pmdf"), QStringLiteral("INSERT INTO Pmdf (Cislo, Tisk, Ca) VALUES (1, 1, 10000), (2, 1, 25050)"));
        sql(QStringLiteral("Pbz"), QStringLiteral("INSERT INTO Pbz (Cislo, Na, Ca) VALUES (1, 'Elektrárna', 10000), (2, 'Plyn', 25050)"));
        sql(QStringLiteral("Mban1"), QStringLiteral("INSERT INTO Mban1 (Cu1, Cac) VALUES ('19-123457', 35050)"));
        dm.Pmdf.refresh();
        dm.Pbz.refresh();
    }
};

TEST_F(TransferArchiveTest, TransferBackupStoresTheTenFilesAndClearsOnlyAfterAWholeArchive)
{
    addOrders();
    const QString zipPath = file(QStringLiteral("Prenos/D1/Drevo.zip"));
    auto kept = backupOrders(dm, place(), zipPath, false);
    EXPECT_TRUE(kept.complete());
    EXPECT_EQ(kept.stored, 10);
    EXPECT_FALSE(kept.cleared);
    EXPECT_EQ(maintenance::backupMessage(kept), QStringLiteral("Data byla zazálohována."));
    EXPECT_EQ(archive::entryNames(zipPath),
              QStringList({"Mban.DB", "Mban.PX", "Mban.X09", "Mban.Y09", "Mban1.DB", "Pmt.DB", "Pmdf.DB", "Pmdf.PX", "Pbz.DB", "Pbz.PX"}));
    EXPECT_EQ(rows(QStringLiteral("Mban")), 2);
    EXPECT_EQ(rows(QStringLiteral("Pmdf")), 2);

    // An archive that cannot be written clears nothing.
    const QString folderTarget = file(QStringLiteral("slozka.zip"));
    ASSERT_TRUE(QDir().mkpath(folderTarget + QStringLiteral("/x")));
    const auto failed = backupOrders(dm, place(), folderTarget, true);
    EXPECT_FALSE(failed.complete());
    EXPECT_FALSE(failed.cleared);
    EXPECT_TRUE(maintenance::backupMessage(failed).startsWith(QStringLiteral("Bylo zazálohováno 0 datových souborů z 10.")));
    EXPECT_EQ(rows(QStringLiteral("Mban")), 2);
    EXPECT_EQ(rows(QStringLiteral("Pbz")), 2);

    dm.Mtt.edit();
    dm.MttZa1->setAsBoolean(true);
    dm.Mtt.post();
    const auto cleared = backupOrders(dm, place(), zipPath, true);
    EXPECT_TRUE(cleared.complete());
    EXPECT_TRUE(cleared.cleared);
    for (const char *table : {"Mban", "Mban1", "Pmdf", "Pbz"}) EXPECT_EQ(rows(QString::fromLatin1(table)), 0) << table;
    EXPECT_EQ(column(QStringLiteral("Pmt"), QStringLiteral("SELECT coalesce(Fa, '') || '/' || coalesce(Da, '') || '/' || Za1 FROM Pmt")),
              QStringList{QStringLiteral("//1")});
    // The archive of that backup still holds the orders.
    testsupport::TempDir unpacked;
    archive::extractEntries(zipPath, unpacked.path(), maintenance::transferFiles());
    EXPECT_EQ(countIn(QDir(unpacked.path()).filePath(QStringLiteral("Mban.DB")), QStringLiteral("Mban")), 2);
    EXPECT_EQ(countIn(QDir(unpacked.path()).filePath(QStringLiteral("Pmdf.DB")), QStringLiteral("Pmdf")), 2);
}

TEST_F(TransferArchiveTest, TransferRestoreReplacesTheOrdersWhichCountAsNotPrinted)
{
    addOrders();
    const QString zipPath = file(QStringLiteral("prenos.zip"));
    ASSERT_TRUE(backupOrders(dm, place(), zipPath, false).complete());

    open(other);
    addPayee(QStringLiteral("Platba jiného počítače"), 5);
    addQueueRow(QStringLiteral("999"), 1);
    const QByteArray payeesBefore = tableDump(QDir(dataSet(other)).filePath(QStringLiteral("Mbz.DB")));
    const auto outcome = restoreOrders(dm, place(other), zipPath);
    EXPECT_EQ(maintenance::restoreMessage(outcome), QStringLiteral("Data byla obnovena."));
    EXPECT_EQ(outcome.extracted, 10);
    EXPECT_EQ(column(QStringLiteral("Mban"), QStringLiteral("SELECT Cu2 FROM Mban ORDER BY ID"), other),
              QStringList({QStringLiteral("1234567890"), QStringLiteral("222-333")}));
    EXPECT_EQ(column(QStringLiteral("Pmdf"), QStringLiteral("SELECT Tisk FROM Pmdf ORDER BY Cislo"), other),
              QStringList({QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(rows(QStringLiteral("Mban1"), other), 0);
    EXPECT_EQ(rows(QStringLiteral("Pbz"), other), 2);
    EXPECT_EQ(tableDump(QDir(dataSet(other)).filePath(QStringLiteral("Mbz.DB"))), payeesBefore);
    ASSERT_TRUE(dm.Pmdf.active());
    dm.Pmdf.first();
    EXPECT_FALSE(dm.PmdfTisk->asBoolean());
    EXPECT_EQ(dm.PmdfTisk->displayText(), QStringLiteral("NE"));
}

// A load of orders killed at each of its steps: whoever opens the data set next (any command,
// the window) finds the old orders as they were, or the loaded ones unprinted with no ABO group
// totals left — never the loaded queue with the old marks.
TEST_F(TransferArchiveTest, ALoadKilledAtEachStepIsAllOldOrAllNewAtTheNextOpening)
{
    addOrders();
    const QString zipPath = file(QStringLiteral("prenos.zip"));
    ASSERT_TRUE(backupOrders(dm, place(), zipPath, false).complete());
    open(other);
    addQueueRow(QStringLiteral("999"), 1);
    sql(QStringLiteral("Pmdf"), QStringLiteral("INSERT INTO Pmdf (Cislo, Tisk, Ca) VALUES (7, 1, 100)"), other);
    sql(QStringLiteral("Mban1"), QStringLiteral("INSERT INTO Mban1 (Cu1, Cac) VALUES ('19-123457', 100)"), other);
    dm.closeDataSet();
    const Snapshot before = snapshot(other);
    auto state = [&]() {
        return QStringLiteral("%1 | %2 | %3")
            .arg(column(QStringLiteral("Mban"), QStringLiteral("SELECT Cu2 FROM Mban ORDER BY ID"), other).join(QLatin1Char(',')),
                 column(QStringLiteral("Pmdf"), QStringLiteral("SELECT Cislo || ':' || Tisk FROM Pmdf ORDER BY Cislo"), other)
                     .join(QLatin1Char(',')))
            .arg(rows(QStringLiteral("Mban1"), other));
    };
    const QString old = QStringLiteral("999 | 7:1 | 1");
    const QString loaded = QStringLiteral("1234567890,222-333 | 1:0,2:0 | 0");
    for (const char *point : {"extracted", "checked", "journal", "swapped 1", "swapped 5", "swapped 10", "replaced", ""}) {
        ASSERT_EQ(testsupport::runToStep(QString::fromLatin1(point), maintenance::setRestoreStepHook,
                                         [&] {
                                             data::openDataSet(dm, root.path(), other);
                                             maintenance::restoreOrders(dm, place(other), zipPath);
                                         }),
                  *point ? testsupport::StepRun::Stopped : testsupport::StepRun::Completed)
            << point;
        // The next opening, whatever opens: nothing but the data set's own opening path.
        const data::OpenReport report = data::openDataSet(dm, root.path(), other);
        ASSERT_TRUE(report.complete) << point << report.error.toStdString();
        dm.closeDataSet();
        EXPECT_EQ(state(), *point ? old : loaded) << point;
        EXPECT_FALSE(QFileInfo::exists(file(other + QStringLiteral(".puvodni")))) << point;
        EXPECT_FALSE(QFileInfo::exists(file(other + QStringLiteral(".obnova")))) << point;
        if (*point) {
            expectSame(before, snapshot(other), point);
        } else {
            // Back to the old files for the next round.
            for (const auto &[name, bytes] : before) {
                QFile f(QDir(dataSet(other)).filePath(name));
                if (bytes == "<missing>") f.remove();
                else if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
            }
        }
    }
}

TEST_F(TransferArchiveTest, MergeAppendsTheOtherQueueWithNewNumbersAndRemovesTheWorkFolder)
{
    open(other);
    addQueueRow(QStringLiteral("111"), 11);
    addQueueRow(QStringLiteral("222"), 22);
    const QString zipPath = file(QStringLiteral("Zaloha/D2.zip"));
    ASSERT_TRUE(maintenance::backupDataSet(dm, place(other), zipPath).complete());

    open();
    addQueueRow(QStringLiteral("000"), 1);
    const QString work = QDir(dataSet()).filePath(QStringLiteral("Temp"));
    for (int round = 1; round <= 2; ++round) {
        const auto outcome = mergeOrders(dm, place(), zipPath);
        EXPECT_EQ(maintenance::mergeMessage(outcome), QStringLiteral("Příkazy byly přihrány z jiného počítače."));
        EXPECT_EQ(outcome.appended, 2);
        EXPECT_FALSE(QFileInfo::exists(work)) << round;
    }
    // A folder "Temp" of the user's own keeps its files; only the merge's files leave it.
    ASSERT_TRUE(QDir().mkpath(work));
    {
        QFile mine(QDir(work).filePath(QStringLiteral("moje.txt")));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("poznámka");
    }
    const auto third = mergeOrders(dm, place(), zipPath);
    EXPECT_TRUE(maintenance::mergeSucceeded(third));
    EXPECT_EQ(QDir(work).entryList(QDir::Files), QStringList{QStringLiteral("moje.txt")});
    sql(QStringLiteral("Mban"), QStringLiteral("DELETE FROM Mban WHERE ID > 5"));
    // Merging the same archive twice doubles its rows; every row has a number of its own.
    EXPECT_EQ(column(QStringLiteral("Mban"), QStringLiteral("SELECT ID || ':' || Cu2 FROM Mban ORDER BY ID")),
              QStringList({"1:000", "2:111", "3:222", "4:111", "5:222"}));
}

TEST_F(TransferArchiveTest, MergeUpgradesAQueueOfTheOlderLayout)
{
    testsupport::TempDir old;
    const db::TableDef oldMban = olderLayout(data::layoutMban(), {QStringLiteral("Kodi"), QStringLiteral("Upp"), QStringLiteral("Rd"),
                                                                  QStringLiteral("M1"), QStringLiteral("Cislo")});
    db::createTable(old.path(), oldMban);
    {
        db::Database d(QStringLiteral("Old"));
        d.setDirectory(old.path());
        db::Table t(QStringLiteral("OldMban"));
        t.setDatabase(&d);
        t.setDefinition(oldMban);
        t.open();
        for (const char *account : {"777", "888"}) {
            t.append();
            t.fieldByName(QStringLiteral("Cu2")).setValue(QString::fromLatin1(account));
            t.fieldByName(QStringLiteral("Ca")).setValue(42.5);
            t.post();
        }
    }
    const QString zipPath = file(QStringLiteral("stary.zip"));
    ASSERT_EQ(archive::writeArchive(zipPath, old.path(), maintenance::mergeFiles()).filesStored, 4);

    const auto outcome = mergeOrders(dm, place(), zipPath);
    EXPECT_TRUE(maintenance::mergeSucceeded(outcome)) << maintenance::mergeMessage(outcome).toStdString();
    EXPECT_EQ(outcome.appended, 2);
    EXPECT_EQ(column(QStringLiteral("Mban"),
                     QStringLiteral("SELECT Cu2 || ' ' || Ca || ' ' || coalesce(Kodi, '-') || coalesce(Upp, '-') || coalesce(Cislo, '-') FROM Mban")),
              QStringList({"777 4250 ---", "888 4250 ---"}));
    EXPECT_FALSE(QFileInfo::exists(QDir(dataSet()).filePath(QStringLiteral("Temp"))));
}

TEST_F(TransferArchiveTest, MergeOfAnIncompleteArchiveMergesNothing)
{
    open(other);
    addQueueRow(QStringLiteral("111"), 11);
    dm.closeDataSet();
    const QString zipPath = file(QStringLiteral("neuplny.zip"));
    ASSERT_EQ(archive::writeArchive(zipPath, dataSet(other), maintenance::mergeFiles().mid(0, 3)).filesStored, 3);
    open();
    const auto outcome = mergeOrders(dm, place(), zipPath);
    EXPECT_EQ(maintenance::mergeMessage(outcome), QStringLiteral("Bylo obnoveno 3 datových souborů z 4."));
    EXPECT_EQ(rows(QStringLiteral("Mban")), 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(dataSet()).filePath(QStringLiteral("Temp"))));

    const auto missing = mergeOrders(dm, place(), file(QStringLiteral("nic.zip")));
    EXPECT_FALSE(maintenance::mergeSucceeded(missing));
    EXPECT_FALSE(QFileInfo::exists(QDir(dataSet()).filePath(QStringLiteral("Temp"))));
}

} // namespace
