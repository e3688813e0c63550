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

} // namespace
