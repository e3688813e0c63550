// Backups and transfer archives holding Paradox tables (written here with pxlib's own writer):
// restored, loaded and merged as the archives of this program are.
#include "maintenance_fixture.h"

#include "support/paradox_writer.h"

#include <QDate>

namespace {

using testsupport::paradoxColumns;
using testsupport::writeParadoxTable;

class ParadoxArchiveTest : public MaintenanceTest {
protected:
    // The company tables of an old data set in a folder, encrypted, with the engine's index
    // files beside them (garbage here: they are never read), packed as the old program packs.
    QString paradoxArchive(const QString &name, const QStringList &members)
    {
        const QString src = file(QStringLiteral("px-") + name);
        testsupport::PxOptions enc{QStringLiteral("471174")};
        testsupport::writeParadoxCompany(
            src,
            {{QStringLiteral("Mbz"), {{{QStringLiteral("ID"), 3}, {QStringLiteral("Na"), QStringLiteral("Nájem – Paradox")}, {QStringLiteral("Ca"), 1200.5}}}},
             {QStringLiteral("Mban"),
              {{{QStringLiteral("ID"), 1}, {QStringLiteral("Cu2"), QStringLiteral("777-888")}, {QStringLiteral("Ca"), 99.99},
                {QStringLiteral("Ds"), QDate(2001, 3, 15)}, {QStringLiteral("Upp"), QStringLiteral("Záloha č. 1")}},
               {{QStringLiteral("ID"), 2}, {QStringLiteral("Cu2"), QStringLiteral("999")}, {QStringLiteral("Ca"), 0.01}}}},
             {QStringLiteral("Pmdf"), {{{QStringLiteral("Cislo"), 5}, {QStringLiteral("Tisk"), true}, {QStringLiteral("Ca"), 10.0}}}},
             {QStringLiteral("Pbz"), {{{QStringLiteral("ID"), 1}, {QStringLiteral("Cislo"), 5}, {QStringLiteral("Na"), QStringLiteral("Řádek")}}}},
             {QStringLiteral("Mban1"), {{{QStringLiteral("Cu1"), QStringLiteral("19-123457")}, {QStringLiteral("Cac"), 100.0}}}},
             {QStringLiteral("Mtt"), {{{QStringLiteral("Pc"), 1}, {QStringLiteral("Fa"), QStringLiteral("Stará firma")}}}}},
            enc);
        for (const QString &f : data::dataFiles()) {
            if (f.endsWith(QLatin1String(".DB")) || f.endsWith(QLatin1String(".MB"))) continue;
            QFile x(QDir(src).filePath(f));
            x.open(QIODevice::WriteOnly);
            x.write("index of the old engine");
        }
        const QString zipPath = file(name + QStringLiteral(".zip"));
        EXPECT_TRUE(archive::writeArchive(zipPath, src, members).written);
        return zipPath;
    }
};

} // namespace

TEST_F(ParadoxArchiveTest, ABackupOfParadoxTablesIsRestoredIntoTheOpenDataSet)
{
    addPayee(QStringLiteral("Dnešní platba"), 5);
    const QString zipPath = paradoxArchive(QStringLiteral("zaloha"), data::dataFiles());
    const auto outcome = maintenance::restoreDataSet(dm, place(), zipPath);
    EXPECT_EQ(maintenance::restoreMessage(outcome), QStringLiteral("Data byla obnovena."));
    EXPECT_EQ(column(QStringLiteral("Mbz"), QStringLiteral("SELECT ID || ':' || Na || ':' || Ca FROM Mbz")),
              QStringList{QStringLiteral("3:Nájem – Paradox:120050")});
    EXPECT_EQ(column(QStringLiteral("Mban"), QStringLiteral("SELECT Cu2 || ':' || Ca || ':' || ifnull(Ds, '') || ':' || ifnull(Upp, '') FROM Mban ORDER BY ID")),
              QStringList({QStringLiteral("777-888:9999:2001-03-15:Záloha č. 1"), QStringLiteral("999:1::")}));
    EXPECT_EQ(column(QStringLiteral("Mtt"), QStringLiteral("SELECT Fa FROM Mtt")), QStringList{QStringLiteral("Stará firma")});
    ASSERT_TRUE(dm.Mbz.active());
    EXPECT_EQ(dm.Mbz.recordCount(), 1);

    // A value the tables cannot hold leaves the data set as it was.
    const Snapshot before = snapshot();
    const QString src = file(QStringLiteral("px-zaloha"));
    writeParadoxTable(QDir(src).filePath(QStringLiteral("Mzak.DB")), paradoxColumns(data::layoutMzak()),
                      {{{QStringLiteral("Czak"), 4000}}}, {QStringLiteral("471174")});
    ASSERT_TRUE(archive::writeArchive(zipPath, src, data::dataFiles()).written);
    const auto refused = maintenance::restoreDataSet(dm, place(), zipPath);
    EXPECT_FALSE(maintenance::restoreSucceeded(refused));
    EXPECT_TRUE(refused.error.contains(QStringLiteral("Tabulka Mzak, řádek 1, pole Czak: povolený rozsah je od -999 do 999 (hodnota „4000“)")))
        << refused.error.toStdString();
    expectSame(before, snapshot(), "refused");
}

TEST_F(ParadoxArchiveTest, AParadoxTransferArchiveIsLoadedAndMerged)
{
    const QStringList transfer{"Mban.DB", "Mban.PX", "Mban.X09", "Mban.Y09", "Mban1.DB", "Pmt.DB", "Pmdf.DB", "Pmdf.PX", "Pbz.DB", "Pbz.PX"};
    const QString zipPath = paradoxArchive(QStringLiteral("prenos"), transfer);
    const auto loaded = maintenance::restoreOrders(dm, place(), zipPath);
    EXPECT_EQ(maintenance::restoreMessage(loaded), QStringLiteral("Data byla obnovena."));
    EXPECT_EQ(column(QStringLiteral("Mban"), QStringLiteral("SELECT Cu2 FROM Mban ORDER BY ID")),
              QStringList({QStringLiteral("777-888"), QStringLiteral("999")}));
    EXPECT_EQ(column(QStringLiteral("Pmdf"), QStringLiteral("SELECT Cislo || ':' || Tisk FROM Pmdf")), QStringList{QStringLiteral("5:0")});
    EXPECT_EQ(rows(QStringLiteral("Pbz")), 1);
    EXPECT_EQ(rows(QStringLiteral("Mban1")), 0);

    open(other);
    addQueueRow(QStringLiteral("000"), 1);
    for (int round = 1; round <= 2; ++round) {
        const auto merged = maintenance::mergeOrders(dm, place(other), zipPath);
        EXPECT_EQ(maintenance::mergeMessage(merged), QStringLiteral("Příkazy byly přihrány z jiného počítače.")) << merged.error.toStdString();
        EXPECT_EQ(merged.appended, 2);
    }
    EXPECT_EQ(column(QStringLiteral("Mban"), QStringLiteral("SELECT ID || ':' || Cu2 || ':' || Ca FROM Mban ORDER BY ID"), other),
              QStringList({"1:000:100", "2:777-888:9999", "3:999:1", "4:777-888:9999", "5:999:1"}));
    EXPECT_FALSE(QFileInfo::exists(QDir(dataSet(other)).filePath(QStringLiteral("Temp"))));
}
