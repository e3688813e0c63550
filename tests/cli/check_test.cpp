// "Orvidan check" on a data set filled by another program.
#include "cli_run.h"
#include "support/test_support.h"

#include <QFile>
#include <sqlite3.h>

namespace {

void raw(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(Check, ListsEveryFindingAndExitsWithThree)
{
    testsupport::TempDir root;
    ASSERT_EQ(runOrvidan({"new", "--data-root", root.path(), "Firma"}).exitCode, 0);
    const QString d1 = root.path() + QStringLiteral("/D1/");
    raw(d1 + "Mbzp.DB", "INSERT INTO Mbzp (Pc, Cu, Kb) VALUES (1, '19-123457', '0100')");
    raw(d1 + "Mbz.DB", "INSERT INTO Mbz (Na, Cu, Kb, Vs, Ks) VALUES ('Dobrá', '2000145399', '0800', '2026001', '0308')");
    raw(d1 + "Mbz.DB", "INSERT INTO Mbz (Na, Cu, Kb, Vs, Ks) VALUES ('Špatná', '123456', '0123', '12a', '0005')");
    const QStringList args{"check", "--data-root", root.path(), "--dataset", "D1"};
    Result r = runOrvidan(args);
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Mbz\t2\tCu\t123456\tČíslo účtu nevyhovuje kontrole modulo 11.\n"
                                    "Mbz\t2\tKb\t0123\tKód banky 0123 není v seznamu bank.\n"
                                    "Mbz\t2\tVs\t12a\tVariabilní symbol smí mít jen číslice.\n"
                                    "Mbz\t2\tKs\t0005\tKonstantní symbol 0005 si banky vyhrazují pro sebe.\n"));
    raw(d1 + "Mbz.DB", "DELETE FROM Mbz WHERE Na = 'Špatná'");
    r = runOrvidan(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QString());
}

// One queue holding every row a bank would misread: `check` lists each once, `export` lists the
// same lines and writes nothing; --force writes past what a bank file can carry as meant, never
// past the rows marked "nelze zapsat".
TEST(Check, CheckAndExportNameTheSameQueueRowsAndForceStopsAtTheBlockingOnes)
{
    testsupport::TempDir root;
    ASSERT_EQ(runOrvidan({"new", "--data-root", root.path(), "Firma"}).exitCode, 0);
    const QString mban = root.path() + QStringLiteral("/D1/Mban.DB");
    struct Row {
        const char *values; // Cu1, Kodi, Cu2, Kod, Vs, Ks, Ca, Ds, Tp, Upp
        const char *finding; // field and text, empty for a row that passes
    } rows[] = {
        {"'19-123457','0100','2000145399','0800','1','0308',10000,'2026-12-15','1','řádek' || char(9) || 'dva' || char(10) || 'konec'", ""},
        {"'19-123457','0100','2000145399',NULL,'2','0308',10000,'2026-12-15','1',NULL",
         "Kod\t\tChybí kód banky protiúčtu: banka by konstantní symbol přečetla jako kód banky.\tnelze zapsat"},
        {"'19-123457','0100',NULL,'0800','3','0308',10000,'2026-12-15','1',NULL", "Cu2\t\tChybí číslo účtu protiúčtu."},
        {"'19-123457','0100','2000145399','0800','4','0308',0,'2026-12-15','1',NULL", "Ca\t0,00\tČástka musí být větší než nula."},
        {"'19-123457','0100','2000145399','0800','5','0308',-500,'2026-12-15','1',NULL", "Ca\t-5,00\tČástka musí být větší než nula."},
        {"'19-123457',NULL,'2000145399','0800','6','0308',10000,'2026-12-15','1',NULL", "Kodi\t\tChybí kód banky účtu příkazce."},
        {"'19-123457','0100','2000145399','0800','7','0308',10000,'2026-12-15',NULL,NULL",
         "Tp\t\tDruh příkazu musí být 1 (úhrada) nebo 2 (inkaso).\tnelze zapsat"},
        {"'19-123457','0100','2000145399','0800','8','0308',10000,'2026-12-15','3',NULL",
         "Tp\t3\tDruh příkazu musí být 1 (úhrada) nebo 2 (inkaso).\tnelze zapsat"},
        {"'19-123457','0100','2000145399','0800','9','0308',10000,NULL,'1',NULL", "Ds\t\tChybí datum splatnosti."},
        {"'19-123457','0100','-2000145399','0800','10','0308',10000,'2026-12-15','1',NULL",
         "Cu2\t-2000145399\tPřed pomlčkou chybí předčíslí účtu."},
        {"'19-123457','0100','2000145399','0800',' 2026011' || char(9),'0308',10000,'2026-12-15','1',NULL",
         "Vs\t 2026011␣\tHodnota má na začátku nebo na konci mezeru, tabulátor nebo jiný neviditelný znak."},
    };
    QStringList expected;
    int id = 0;
    for (const Row &r : rows) {
        ++id;
        raw(mban, QStringLiteral("INSERT INTO Mban (ID, Cu1, Kodi, Cu2, Kod, Vs, Ks, Ca, Ds, Tp, Upp) VALUES (%1, %2)")
                      .arg(id)
                      .arg(QString::fromUtf8(r.values))
                      .toUtf8()
                      .constData());
        if (*r.finding) expected << QStringLiteral("Mban\t%1\t").arg(id) + QString::fromUtf8(r.finding);
    }
    expected.sort();
    auto sortedLines = [](const QString &text) {
        QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.sort();
        return lines;
    };

    const Result check = runOrvidan({"check", "--data-root", root.path(), "--dataset", "D1"});
    EXPECT_EQ(check.exitCode, 3) << check.err.toStdString();
    EXPECT_EQ(sortedLines(check.out), expected);

    const QString file = root.path() + QStringLiteral("/Banka.kpc");
    const QStringList exportArgs{"export", "--data-root", root.path(), "--dataset", "D1", "--file", file};
    Result exported = runOrvidan(exportArgs);
    EXPECT_EQ(exported.exitCode, 3);
    QStringList listed = sortedLines(exported.err);
    ASSERT_FALSE(listed.isEmpty());
    listed.removeFirst(); // the heading sorts before the "Mban" lines
    EXPECT_EQ(listed, expected) << exported.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));

    exported = runOrvidan(exportArgs + QStringList{"--force"});
    EXPECT_EQ(exported.exitCode, 3);
    EXPECT_EQ(sortedLines(exported.err).filter(QStringLiteral("Mban\t")), expected.filter(QStringLiteral("nelze zapsat")));
    EXPECT_FALSE(QFile::exists(file));

    // Without the rows no bank file can carry, --force writes: the note's tab and line break as
    // blanks, the symbol without the blanks around it.
    raw(mban, "DELETE FROM Mban WHERE ID IN (2, 7, 8)");
    exported = runOrvidan(exportArgs + QStringList{"--force"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains(" 2026011 0800")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("AV:\xf8\xe1" "dek dva konec")) << bytes.constData();
}

} // namespace
