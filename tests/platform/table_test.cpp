#include "engine_fixture.h"

#include "platform/db/collation.h"
#include "platform/db/connection.h"
#include "platform/db/formats.h"
#include "platform/db/sql_dialect.h"

#include <QFile>
#include <cmath>
#include <csignal>
#include <map>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using db::DbError;

TEST(Collation, CzechAlphabeticalOrder)
{
    const QStringList sorted{QStringLiteral("Adam"),  QStringLiteral("Ádam"), QStringLiteral("beta"), QStringLiteral("Beta"),
                             QStringLiteral("Cyril"), QStringLiteral("Čech"), QStringLiteral("Hora"), QStringLiteral("Chmel"),
                             QStringLiteral("Ivan"),  QStringLiteral("Rys"),  QStringLiteral("Řeka"), QStringLiteral("Zub"),
                             QStringLiteral("Žába")};
    for (int i = 0; i + 1 < sorted.size(); ++i)
        EXPECT_LT(db::czechCompare(sorted[i], sorted[i + 1]), 0) << sorted[i].toStdString() << " < " << sorted[i + 1].toStdString();
    EXPECT_EQ(db::czechCompare(QStringLiteral("Ab"), QStringLiteral("Ab")), 0);
    EXPECT_LT(db::czechCompare(QStringLiteral("Ab"), QStringLiteral("Ab c")), 0);
    EXPECT_LT(db::czechCompare(QStringLiteral("1 Kč"), QStringLiteral("A")), 0);
}

TEST(Formats, DateFormatsOfPrintedOrders)
{
    const QDate d(2004, 3, 5);
    const std::pair<const char *, const char *> cases[] = {{"dd.mm.yy", "05.03.04"},   {"dd.mm.yyyy", "05.03.2004"},
                                                           {"ddmmyy", "050304"},       {"ddmmyyyy", "05032004"},
                                                           {"yymmdd", "040305"},       {"yyyymmdd", "20040305"}};
    for (const auto &[format, expected] : cases) EXPECT_EQ(db::formatDate(d, QString::fromLatin1(format)), QString::fromLatin1(expected));
    EXPECT_EQ(db::parseDate(QStringLiteral("5.3.2004")), d);
    EXPECT_EQ(db::parseDate(QStringLiteral("05.03.04")), d);
    EXPECT_FALSE(db::parseDate(QStringLiteral("31.2.2004")).isValid());
    EXPECT_EQ(db::formatFloat(1234.5, QStringLiteral("0.00")), QStringLiteral("1234,50"));
    EXPECT_EQ(db::formatFloat(-0.001, QStringLiteral("0.00")), QStringLiteral("0,00"));
    const std::pair<double, const char *> amounts[] = {{12.345, "12,35"}, {-12.345, "-12,35"}, {1.005, "1,01"}, {0.05, "0,05"},
                                                       {9999999999.99, "9999999999,99"}, {1000000, "1000000,00"}, {2.675, "2,68"}};
    for (const auto &[v, text] : amounts) EXPECT_EQ(db::formatFloat(v, QStringLiteral("0.00")), QString::fromLatin1(text)) << v;
}

// An event of a dataset has several listeners: the ones that came first run first, a filter
// passes a row only when all pass it, and a subscription ends with its token.
TEST_F(EngineTest, EventsReachEverySubscriberUntilItUnsubscribes)
{
    pay.open();
    QStringList log;
    pay.afterPost.add([&log](db::Dataset &) { log << QStringLiteral("rule"); });
    {
        db::HookSubscription first = pay.afterPost.subscribe([&log](db::Dataset &) { log << QStringLiteral("first"); });
        db::HookSubscription second = pay.afterPost.subscribe([&log](db::Dataset &) { log << QStringLiteral("second"); });
        addPay(QStringLiteral("A"), 1, 10, QStringLiteral("04.03.2004"));
        EXPECT_EQ(log, (QStringList{"rule", "first", "second"}));
        first.reset();
        log.clear();
        addPay(QStringLiteral("B"), 2, 20, QStringLiteral("05.03.2004"));
        EXPECT_EQ(log, (QStringList{"rule", "second"}));
        log.clear();
    }
    addPay(QStringLiteral("C"), 1, 30, QStringLiteral("06.03.2004"));
    EXPECT_EQ(log, QStringList{"rule"});

    // Two filters: both must pass a row; one unsubscribed, the other filters alone.
    pay.onFilterRecord.add([](db::Dataset &d) { return d.fieldByName(QStringLiteral("Ca")).asFloat() > 15; });
    db::HookSubscription notB =
        pay.onFilterRecord.subscribe([](db::Dataset &d) { return d.fieldByName(QStringLiteral("Na")).asString() != QLatin1String("B"); });
    pay.setFiltered(true);
    EXPECT_EQ(names(pay), QStringList{"C"});
    notB.reset();
    pay.setFiltered(false);
    pay.setFiltered(true);
    EXPECT_EQ(names(pay), (QStringList{"B", "C"}));
}

TEST_F(EngineTest, NavigatesInIndexOrderWithBofAndEof)
{
    pay.open();
    for (const char *n : {"Hora", "Čech", "Adam", "Chmel", "Cyril", "beta"}) addPay(QString::fromUtf8(n), 1);
    EXPECT_EQ(names(pay), (QStringList{"Hora", "Čech", "Adam", "Chmel", "Cyril", "beta"})); // entry order
    pay.setIndexName(QStringLiteral("Na"));
    EXPECT_EQ(names(pay), (QStringList{"Adam", "beta", "Cyril", "Čech", "Hora", "Chmel"}));
    pay.first();
    EXPECT_TRUE(pay.bof());
    EXPECT_EQ(pay.recNo(), 1);
    pay.prior();
    EXPECT_TRUE(pay.bof());
    EXPECT_EQ(pay.recNo(), 1);
    pay.last();
    EXPECT_TRUE(pay.eof());
    EXPECT_EQ(pay.recNo(), 6);
    pay.next();
    EXPECT_TRUE(pay.eof());
    EXPECT_EQ(pay.fieldByName(QStringLiteral("Na")).asString(), QStringLiteral("Chmel"));
    EXPECT_EQ(pay.moveBy(-2), -2);
    EXPECT_EQ(pay.fieldByName(QStringLiteral("Na")).asString(), QStringLiteral("Čech"));
    EXPECT_EQ(pay.recordCount(), 6);
}

TEST_F(EngineTest, FindKeyAndNearest)
{
    pay.open();
    for (const char *n : {"Alfa", "Beta", "Gama", "Čáp"}) addPay(QString::fromUtf8(n), 1);
    pay.setIndexName(QStringLiteral("Na"));
    struct Case {
        const char *key;
        const char *nearest;
    } cases[] = {{"Ba", "Beta"}, {"b", "Beta"}, {"be", "Beta"}, {"C", "Čáp"}, {"Alfa", "Alfa"}, {"", "Alfa"}, {"Zet", "Gama"}};
    for (const auto &c : cases) {
        pay.findNearest({QString::fromUtf8(c.key)});
        EXPECT_EQ(pay.fieldByName(QStringLiteral("Na")).asString(), QString::fromUtf8(c.nearest)) << c.key;
    }
    EXPECT_TRUE(pay.eof()); // the last search ran past the end
    EXPECT_TRUE(pay.findKey({QStringLiteral("Gama")}));
    EXPECT_FALSE(pay.findKey({QStringLiteral("Gam")}));
    EXPECT_EQ(pay.fieldByName(QStringLiteral("Na")).asString(), QStringLiteral("Gama")); // stays
}

TEST_F(EngineTest, RangeOnCompositeIndexAndTiesInEntryOrder)
{
    pay.open();
    addPay(QStringLiteral("B"), 2);
    addPay(QStringLiteral("A"), 1);
    addPay(QStringLiteral("C"), 2);
    addPay(QStringLiteral("A"), 2);
    addPay(QStringLiteral("A"), 3);
    pay.setIndexName(QStringLiteral("PcNa"));
    pay.setRange({2}, {2});
    EXPECT_EQ(names(pay), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(pay.recordCount(), 3);
    pay.setRange({2, QStringLiteral("B")}, {3, QStringLiteral("A")});
    EXPECT_EQ(names(pay), (QStringList{"B", "C", "A"}));
    // A row posted outside the range leaves it.
    pay.first();
    pay.edit();
    pay.fieldByName(QStringLiteral("Pc")).setAsInteger(9);
    pay.post();
    EXPECT_EQ(pay.recordCount(), 2);
    pay.cancelRange();
    EXPECT_EQ(pay.recordCount(), 5);
    // Equal keys keep the order of entry.
    pay.setIndexName(QStringLiteral("Na"));
    QStringList ids;
    for (pay.first(); !pay.eof(); pay.next())
        if (pay.fieldByName(QStringLiteral("Na")).asString() == QLatin1String("A")) ids << pay.fieldByName(QStringLiteral("ID")).asString();
    EXPECT_EQ(ids, (QStringList{"2", "4", "5"}));
}

TEST_F(EngineTest, FilterExpressionPredicateAndFlag)
{
    pay.open();
    addPay(QStringLiteral("A"), 1, 10, QStringLiteral("05.03.2004"));
    addPay(QStringLiteral("B"), 2, 20, QStringLiteral("05.03.2004"));
    addPay(QStringLiteral("C"), 1, 30, QStringLiteral("06.03.2004"));
    pay.setFilter(QStringLiteral("D1 = '05.03.2004' and Pc = '1'"));
    EXPECT_EQ(pay.recordCount(), 3); // the flag is still off
    pay.setFiltered(true);
    EXPECT_EQ(names(pay), QStringList{"A"});
    pay.setFilter(QString());
    EXPECT_EQ(pay.recordCount(), 3); // empty text with filtering on passes every row
    pay.onFilterRecord.add([](db::Dataset &d) { return d.fieldByName(QStringLiteral("Ca")).asFloat() > 15; });
    pay.setFilter(QStringLiteral("O5 = False"));
    EXPECT_EQ(names(pay), (QStringList{"B", "C"}));
    pay.setFiltered(false);
    EXPECT_EQ(pay.recordCount(), 3);
    EXPECT_THROW(pay.setFilter(QStringLiteral("Na = ")), DbError);
}

TEST_F(EngineTest, RefusesBadValuesWithEngineMessagesAndStaysInEdit)
{
    pay.open();
    addPay(QStringLiteral("A"), 5, 10, QStringLiteral("05.03.2004"));
    pay.edit();
    struct Case {
        const char *field;
        const char *text;
        const char *message;
    } cases[] = {
        {"Pc", "1000", "1000 není platná hodnota pro pole 'Číslo'. Povolený rozsah je od -999 do 999"},
        {"Pc", "-1000", "-1000 není platná hodnota pro pole 'Číslo'. Povolený rozsah je od -999 do 999"},
        {"Pc", "abc", "'abc' není platné celé číslo pro pole 'Číslo'"},
        {"Ca", "12x", "'12x' není platné reálné číslo pro pole 'Částka'"},
        {"Ca", "10000000000", "10000000000 není platná hodnota pro pole 'Částka'. Povolený rozsah je od -9999999999,99 do 9999999999,99"},
        {"D1", "32.13.2004", "'32.13.2004' není platný datum"},
    };
    for (const auto &c : cases) {
        try {
            pay.fieldByName(QString::fromLatin1(c.field)).setAsString(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), db::ErrInvalidValue);
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(pay.state(), db::DatasetState::Edit);
    EXPECT_EQ(pay.fieldByName(QStringLiteral("Pc")).asInteger(), 5);
    EXPECT_EQ(pay.fieldByName(QStringLiteral("D1")).asDate(), QDate(2004, 3, 5));
    pay.fieldByName(QStringLiteral("Ca")).setAsString(QStringLiteral("12,5"));
    pay.post();
    pay.refresh();
    EXPECT_DOUBLE_EQ(pay.fieldByName(QStringLiteral("Ca")).asFloat(), 12.5);
    EXPECT_EQ(pay.fieldByName(QStringLiteral("Ca")).displayText(), QStringLiteral("12,50"));
}

TEST_F(EngineTest, KeyViolationIsDistinctAndLeavesTheRecordInInsert)
{
    acc.open();
    acc.append();
    acc.fieldByName(QStringLiteral("Pc")).setAsInteger(1);
    acc.post();
    acc.append();
    acc.fieldByName(QStringLiteral("Pc")).setAsInteger(1);
    acc.fieldByName(QStringLiteral("Ba")).setAsString(QStringLiteral("Druhá"));
    try {
        acc.post();
        FAIL() << "duplicate key stored";
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), db::ErrKeyViolation);
    }
    EXPECT_EQ(acc.state(), db::DatasetState::Insert);
    EXPECT_EQ(acc.fieldByName(QStringLiteral("Ba")).asString(), QStringLiteral("Druhá"));
    int seen = 0;
    acc.onPostError.add([&seen](db::Dataset &, const DbError &e, db::PostErrorAction &action) {
        seen = e.code();
        action = db::PostErrorAction::Abort;
    });
    EXPECT_THROW(acc.post(), db::Abort);
    EXPECT_EQ(seen, db::ErrKeyViolation);
    acc.cancel();
    EXPECT_EQ(acc.recordCount(), 1);
}

TEST_F(EngineTest, LookupsFollowTheKeyAndAreEmptyWithoutAMatch)
{
    acc.open();
    for (auto [pc, kb] : {std::pair{1, "0100"}, {2, "0800"}}) {
        acc.append();
        acc.fieldByName(QStringLiteral("Pc")).setAsInteger(pc);
        acc.fieldByName(QStringLiteral("Kb")).setAsString(QString::fromLatin1(kb));
        acc.post();
    }
    pay.open();
    addPay(QStringLiteral("A"), 1);
    db::Field &kbi = pay.fieldByName(QStringLiteral("Kbi"));
    EXPECT_EQ(kbi.asString(), QStringLiteral("0100"));
    pay.edit();
    pay.fieldByName(QStringLiteral("Pc")).setAsInteger(2);
    EXPECT_EQ(kbi.asString(), QStringLiteral("0800"));
    pay.fieldByName(QStringLiteral("Pc")).setAsInteger(7);
    EXPECT_TRUE(kbi.isNull());
    pay.fieldByName(QStringLiteral("Pc")).clear();
    EXPECT_TRUE(kbi.isNull());
    pay.fieldByName(QStringLiteral("Pc")).setAsInteger(1);
    pay.post();
    // A change of the source shows after the source posts.
    acc.first();
    acc.edit();
    acc.fieldByName(QStringLiteral("Kb")).setAsString(QStringLiteral("5500"));
    acc.post();
    pay.refresh();
    EXPECT_EQ(kbi.asString(), QStringLiteral("5500"));
    acc.close();
    pay.refresh();
    EXPECT_TRUE(kbi.isNull());
}

TEST_F(EngineTest, EventsRunInOrderAndRefusalsKeepState)
{
    db::Field *na = nullptr;
    QStringList log;
    pay.onNewRecord.add([&](db::Dataset &d) {
        log << QStringLiteral("new");
        d.fieldByName(QStringLiteral("Na")).setAsString(QStringLiteral("výchozí"));
    });
    pay.beforePost.add([&](db::Dataset &d) {
        log << QStringLiteral("beforePost");
        if (d.fieldByName(QStringLiteral("Na")).asString() == QStringLiteral("zakázáno")) throw db::Abort();
    });
    pay.afterPost.add([&](db::Dataset &) { log << QStringLiteral("afterPost"); });
    pay.beforeDelete.add([&](db::Dataset &) { throw db::Abort(); });
    int calcRuns = 0;
    pay.addField(db::calcField(QStringLiteral("Up"), db::FieldType::Text, 20));
    pay.onCalcFields.add([&](db::Dataset &d) {
        ++calcRuns;
        d.fieldByName(QStringLiteral("Up")).setAsString(d.fieldByName(QStringLiteral("Na")).asString().toUpper());
    });
    pay.open();
    na = &pay.fieldByName(QStringLiteral("Na"));
    pay.insert();
    EXPECT_EQ(na->asString(), QStringLiteral("výchozí"));
    EXPECT_FALSE(pay.modified());
    na->setAsString(QStringLiteral("zakázáno"));
    EXPECT_EQ(pay.fieldByName(QStringLiteral("Up")).asString(), QStringLiteral("ZAKÁZÁNO"));
    EXPECT_THROW(pay.post(), db::Abort);
    EXPECT_EQ(pay.state(), db::DatasetState::Insert);
    na->setAsString(QStringLiteral("dobře"));
    pay.post();
    EXPECT_EQ(log, (QStringList{"new", "beforePost", "beforePost", "afterPost"}));
    EXPECT_THROW(pay.deleteRecord(), db::Abort);
    EXPECT_EQ(pay.recordCount(), 1);
    EXPECT_GT(calcRuns, 0);
    // Validate hook refuses and the old value stays.
    na->onValidate = [](db::Field &f) {
        if (f.asString().isEmpty()) throw DbError(db::ErrInvalidValue, QStringLiteral("prázdné"));
    };
    pay.edit();
    EXPECT_THROW(na->clear(), DbError);
    EXPECT_EQ(na->asString(), QStringLiteral("dobře"));
    pay.cancel();
}

TEST_F(EngineTest, AutoNumbersAreNeverReused)
{
    pay.open();
    addPay(QStringLiteral("A"), 1);
    addPay(QStringLiteral("B"), 1);
    pay.last();
    pay.deleteRecord();
    addPay(QStringLiteral("C"), 1);
    EXPECT_EQ(pay.fieldByName(QStringLiteral("ID")).asInteger(), 3);
    pay.emptyTable();
    EXPECT_TRUE(pay.isEmpty());
    addPay(QStringLiteral("D"), 1);
    EXPECT_EQ(pay.fieldByName(QStringLiteral("ID")).asInteger(), 4);
}

TEST_F(EngineTest, BatchAppendByFieldNamesWithNewNumbers)
{
    pay.open();
    addPay(QStringLiteral("Dlouhý název platby"), 1, 5.5, QStringLiteral("01.02.2005"));
    addPay(QStringLiteral("Krátký"), 2, 7);
    db::TableDef copyDef;
    copyDef.name = QStringLiteral("Copy");
    copyDef.fields = {db::autoIncField(QStringLiteral("ID")), db::textField(QStringLiteral("Na"), 5),
                      db::floatField(QStringLiteral("Ca")), db::dateField(QStringLiteral("D1")), db::textField(QStringLiteral("X"), 3)};
    copyDef.primaryKey = {QStringLiteral("ID")};
    db::createTable(dir.path(), copyDef);
    db::Table copy(QStringLiteral("Copy"));
    copy.setDatabase(&database);
    copy.setDefinition(copyDef);
    copy.open();
    copy.append();
    copy.fieldByName(QStringLiteral("Na")).setAsString(QStringLiteral("x"));
    copy.post();
    EXPECT_EQ(copy.batchAppend(pay), 2);
    EXPECT_EQ(names(copy), (QStringList{"x", "Dlouh", "Krátk"}));
    copy.last();
    EXPECT_EQ(copy.fieldByName(QStringLiteral("ID")).asInteger(), 3);
    EXPECT_DOUBLE_EQ(copy.fieldByName(QStringLiteral("Ca")).asFloat(), 7);
    copy.prior();
    EXPECT_EQ(copy.fieldByName(QStringLiteral("D1")).asDate(), QDate(2005, 2, 1));
}

TEST_F(EngineTest, MissingTableAndMissingFieldAreReportedDistinctly)
{
    db::Table none(QStringLiteral("None"));
    none.setDatabase(&database);
    none.setTableName(QStringLiteral("Nic"));
    try {
        none.open();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), db::ErrTableMissing);
    }
    db::TableDef newer = payDef();
    newer.fields.push_back(db::boolField(QStringLiteral("Zak")));
    db::Table t(QStringLiteral("PayNew"));
    t.setDatabase(&database);
    t.setDefinition(newer);
    try {
        t.open();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.code(), db::ErrFieldMissing);
        EXPECT_TRUE(e.message().contains(QLatin1String("Zak")));
    }
    EXPECT_FALSE(t.active());
    // An object that declares a subset of the fields opens.
    db::Table subset(QStringLiteral("PaySub"));
    subset.setDatabase(&database);
    subset.setTableName(QStringLiteral("Pay"));
    subset.addField(db::autoIncField(QStringLiteral("ID")));
    subset.addField(db::floatField(QStringLiteral("Ca")));
    EXPECT_NO_THROW(subset.open());
}

TEST_F(EngineTest, MasterDetailFollowsTheMaster)
{
    acc.open();
    for (int pc : {1, 2}) {
        acc.append();
        acc.fieldByName(QStringLiteral("Pc")).setAsInteger(pc);
        acc.post();
    }
    pay.setMaster(&acc, {QStringLiteral("Pc")}, {QStringLiteral("Pc")});
    pay.open();
    acc.first();
    addPay(QStringLiteral("A"), 1);
    acc.next();
    EXPECT_TRUE(pay.isEmpty());
    pay.append(); // a new detail row takes the master's value
    EXPECT_EQ(pay.fieldByName(QStringLiteral("Pc")).asInteger(), 2);
    pay.fieldByName(QStringLiteral("Na")).setAsString(QStringLiteral("B"));
    pay.post();
    acc.first();
    EXPECT_EQ(names(pay), QStringList{"A"});
}

// The busy test: a folder held by another process refuses every open, exclusive or not (one
// program per data set), and once that process is killed the folder opens again without any
// clean-up.
TEST_F(EngineTest, OpenIsRefusedWhileAnotherProcessHoldsTheFolder)
{
    testsupport::ChildHolder holder(dir.path(), QStringLiteral("Acc"));
    ASSERT_TRUE(holder.holding());
    EXPECT_TRUE(db::folderlock::heldElsewhere(dir.path()));
    acc.setExclusive(true);
    for (db::Table *t : {&acc, &pay}) {
        try {
            t->open();
            ADD_FAILURE() << "open succeeded while another program holds the folder";
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), db::ErrBusy);
        }
        EXPECT_FALSE(t->active());
    }
    holder.kill();
    EXPECT_FALSE(db::folderlock::heldElsewhere(dir.path()));
    EXPECT_NO_THROW(acc.open());
    EXPECT_TRUE(acc.active());
    // The same program may open other tables of the folder it holds.
    EXPECT_NO_THROW(pay.open());
}

TEST_F(EngineTest, RebuildIndexesRewritesDescriptors)
{
    QFile::remove(dir.file(QStringLiteral("Pay.X02")));
    pay.open();
    addPay(QStringLiteral("A"), 1);
    EXPECT_EQ(pay.rebuildIndexes(), 0);
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("Pay.X02"))));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("Pay.YG0"))));
    EXPECT_EQ(pay.recordCount(), 1);
}

// A share whose locks never reach the server is told apart by its mount options: the program
// refuses to work there rather than work unprotected.
TEST(FileLocks, LocksThatStayOnThisComputerAreRecognisedFromTheMountTable)
{
    testsupport::TempDir dir;
    QFile table(dir.file(QStringLiteral("mounts")));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("/dev/vda1 / ext4 rw,relatime 0 0\n"
                "//nas/data /mnt/smb cifs rw,vers=3.1.1,cache=strict,nobrl,uid=0 0 0\n"
                "//nas/data /mnt/smb2 cifs rw,vers=3.1.1,cache=strict,uid=0 0 0\n"
                "server:/export /mnt/nfs nfs4 rw,vers=4.2,local_lock=none 0 0\n"
                "server:/export /mnt/nfs3 nfs rw,vers=3,nolock 0 0\n"
                "server:/export /mnt/nfs3posix nfs rw,vers=3,local_lock=posix 0 0\n"
                "//nas/other /mnt/smb/inner cifs rw,vers=3.0 0 0\n"
                "//nas/firma\\040s.r.o. /mnt/firma\\040s.r.o. smb3 rw,nobrl 0 0\n");
    table.close();
    struct Case {
        const char *path;
        bool local;
    };
    const Case cases[] = {
        {"/mnt/smb/ORVDATA/D1", true},   {"/mnt/smb2/ORVDATA/D1", false}, {"/mnt/nfs/data", false},
        {"/mnt/nfs3/data", true},        {"/mnt/nfs3posix", true},        {"/mnt/smb/inner/D1", false},
        {"/mnt/smbx/D1", false},         {"/home/ucetni/data", false},     {"/mnt/firma s.r.o./D2", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(db::locksStayLocal(QString::fromUtf8(c.path), table.fileName()), c.local) << c.path;
    EXPECT_FALSE(db::locksStayLocal(dir.path())); // this machine's own mount table: a local folder
    EXPECT_TRUE(db::lockFailureMessage(db::LockResult::Unsupported, QStringLiteral("/mnt/smb/D1/Orvidan.lck"))
                    .contains(QStringLiteral("nobrl")));
}

TEST(Formats, StoredDatesAndAmountsReadFast)
{
    // Stored dates: the plain form digit by digit, anything else as Qt reads an ISO date.
    const std::pair<const char *, QDate> dates[] = {{"2004-03-05", {2004, 3, 5}}, {"2004-02-30", {}},  {"0000-01-01", {}},
                                                    {"2004-3-5", {}},              {"2004/03/05", {2004, 3, 5}},
                                                    {"20040305", {}},              {"", {}},          {"2004-03-05x", {2004, 3, 5}}};
    for (const auto &[text, date] : dates) {
        EXPECT_EQ(db::isoDate(QString::fromLatin1(text)), date) << text;
        EXPECT_EQ(db::isoDate(QString::fromLatin1(text)), QDate::fromString(QString::fromLatin1(text), Qt::ISODate)) << text;
    }
    // Rounding: an amount that is whole hundredths stays as it is; others round as printed.
    for (qint64 h : {0LL, 1LL, 29LL, 1005LL, 123456789LL, -1234LL, 999999999999LL})
        EXPECT_EQ(db::roundDecimal(db::fromHundredths(h), 2), db::fromHundredths(h)) << h;
    const std::pair<double, double> rounded[] = {{12.345, 12.35}, {-12.345, -12.35}, {1.005, 1.01}, {2.675, 2.68}, {0.004, 0}};
    for (const auto &[v, r] : rounded) EXPECT_EQ(db::roundDecimal(v, 2), r) << v;
    EXPECT_FALSE(std::signbit(db::roundDecimal(-0.0, 2)));
}

// Plain decimal numbers are read exactly as Qt reads them, stored dates written as Qt writes them.
TEST(Formats, PlainNumbersAndStoredDatesAsQtHasThem)
{
    QStringList texts{"0",       "-0",        "007",    "12,05",  "-12.05", "0.1",  "1234567.89", "999999999999.99", "123456789012345",
                      "1234567890123456", "0.000000000000001", "5.", ",5", ".5", "-", "", " 1,5", "1 000,5", "1e3", "+2", "1,2,3", "-,5"};
    std::mt19937_64 rng(3);
    for (int i = 0; i < 2000; ++i)
        texts << QStringLiteral("%1%2.%3").arg(i % 3 ? "" : "-").arg(rng() % 10000000000ULL).arg(rng() % 1000, int(rng() % 4) + 1, 10, QLatin1Char('0'));
    for (const QString &t : texts) {
        QString qt = t.trimmed();
        qt.replace(QLatin1Char(','), QLatin1Char('.'));
        qt.remove(QLatin1Char(' '));
        bool qtOk = false, ok = false;
        const double expected = qt.isEmpty() ? 0 : qt.toDouble(&qtOk);
        const double v = db::parseFloat(t, &ok);
        EXPECT_EQ(ok, qtOk) << t.toStdString();
        if (qtOk) {
            EXPECT_EQ(v, expected) << t.toStdString();
            EXPECT_EQ(std::signbit(v), std::signbit(expected)) << t.toStdString();
        }
    }
    const db::FieldDef date = db::dateField(QStringLiteral("D"));
    for (const QDate &d : {QDate(2026, 12, 14), QDate(1, 1, 1), QDate(999, 9, 30), QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-5, 3, 1)})
        EXPECT_EQ(db::toStorage(date, d), QVariant(d.toString(Qt::ISODate))) << d.toString().toStdString();
    EXPECT_FALSE(db::toStorage(date, QDate()).isValid());
}

// Values bound for writing many rows are stored exactly as their stored form would be.
TEST(Formats, BoundValuesAreStoredAsTheirStoredForm)
{
    const db::FieldDef text = db::textField(QStringLiteral("T"), 20), small = db::smallField(QStringLiteral("S"), -999, 999),
                       amount = db::floatField(QStringLiteral("C"), -1e12, 1e12), date = db::dateField(QStringLiteral("D")),
                       flag = db::boolField(QStringLiteral("B"));
    const std::pair<const db::FieldDef *, QVariant> cases[] = {
        {&text, QStringLiteral("Žluťoučký kůň")}, {&text, QString()},           {&text, QStringLiteral("")},
        {&text, QVariant()},                      {&text, QDate(2004, 3, 5)},    {&text, qint64(42)},
        {&text, QStringLiteral("a\0b😀")},      {&small, qint64(-12)},         {&small, 7.0},
        {&small, QVariant()},                     {&amount, 12.34},              {&amount, 0.1 + 0.2},
        {&amount, -12.345},                       {&amount, qint64(5)},          {&amount, QVariant()},
        {&date, QDate(2004, 3, 5)},               {&date, QDate(10000, 1, 1)},   {&date, QStringLiteral("2004-03-05")},
        {&date, QVariant()},                      {&flag, true},                 {&flag, false},
        {&flag, QVariant()},
    };
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT typeof(?1) || ':' || quote(?1)", -1, &st, nullptr), SQLITE_OK);
    auto stored = [st](const std::function<void()> &bind) {
        bind();
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
        const QString out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_reset(st);
        return out;
    };
    for (const auto &[def, value] : cases) {
        SCOPED_TRACE(value.toString().toStdString());
        EXPECT_EQ(stored([&] { db::bindStorage(st, 1, *def, value); }),
                  stored([&] { db::FileConnection::bind(st, 1, db::toStorage(*def, value)); }));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
}

// Many new rows in one go: each through the table's rules as append and post run them, all placed
// in the current order at once; a row that fails stops the batch with the rows before it written.
TEST_F(EngineTest, AppendRowsRunsTheRulesOfEveryRowAndPlacesThemInTheOrder)
{
    QStringList log;
    pay.onNewRecord.add([&](db::Dataset &d) {
        log << QStringLiteral("new");
        d.fieldByName(QStringLiteral("Ca")).setAsFloat(1);
    });
    pay.beforePost.add([&](db::Dataset &d) {
        log << QStringLiteral("beforePost ") + d.fieldByName(QStringLiteral("Na")).asString();
        if (d.fieldByName(QStringLiteral("Na")).asString() == QStringLiteral("zakázáno")) throw db::Abort();
        if (d.fieldByName(QStringLiteral("D1")).isNull()) d.fieldByName(QStringLiteral("D1")).setAsDate(QDate(2026, 1, 2));
    });
    int afterPosts = 0;
    pay.afterPost.add([&](db::Dataset &) { ++afterPosts; });
    pay.open();
    addPay(QStringLiteral("Hora"), 1, 5);
    addPay(QStringLiteral("Adam"), 1, 5);
    pay.setIndexName(QStringLiteral("Na"));
    log.clear();
    afterPosts = 0;
    const QStringList added{QStringLiteral("Čech"), QStringLiteral("beta"), QStringLiteral("Zub")};
    EXPECT_EQ(pay.appendRows(3, [&](int i) {
                  pay.fieldByName(QStringLiteral("Na")).setAsString(added[i]);
                  pay.fieldByName(QStringLiteral("Pc")).setAsInteger(2);
                  if (i == 1) pay.fieldByName(QStringLiteral("Ca")).setAsString(QStringLiteral("7,25"));
              }),
              3);
    EXPECT_EQ(log, (QStringList{"new", "beforePost Čech", "new", "beforePost beta", "new", "beforePost Zub"}));
    EXPECT_EQ(afterPosts, 1);
    EXPECT_EQ(pay.state(), db::DatasetState::Browse);
    EXPECT_EQ(pay.fieldByName(QStringLiteral("Na")).asString(), QStringLiteral("Zub"));   // on the last row
    EXPECT_EQ(names(pay), (QStringList{"Adam", "beta", "Čech", "Hora", "Zub"}));
    ASSERT_TRUE(pay.locate(QStringLiteral("Na"), QStringLiteral("beta")));
    EXPECT_EQ(pay.fieldByName(QStringLiteral("ID")).asInteger(), 4);
    EXPECT_DOUBLE_EQ(pay.fieldByName(QStringLiteral("Ca")).asFloat(), 7.25);
    EXPECT_EQ(pay.fieldByName(QStringLiteral("D1")).asDate(), QDate(2026, 1, 2));
    pay.refresh();   // the key set as the file has it
    EXPECT_EQ(names(pay), (QStringList{"Adam", "beta", "Čech", "Hora", "Zub"}));

    log.clear();
    EXPECT_THROW(pay.appendRows(3, [&](int i) {
                     pay.fieldByName(QStringLiteral("Na")).setAsString(i == 1 ? QStringLiteral("zakázáno") : QStringLiteral("Eva %1").arg(i));
                 }),
                 db::Abort);
    EXPECT_EQ(pay.state(), db::DatasetState::Browse);
    EXPECT_EQ(names(pay), (QStringList{"Adam", "beta", "Čech", "Eva 0", "Hora", "Zub"}));
    EXPECT_EQ(pay.appendRows(0, [](int) {}), 0);
}

// A table nobody has read takes a batch without reading its rows first; a rule that reads the
// table in the middle of the batch (once on the first row, once on a later one) sees the rows
// written so far and leaves the row being filled as it is; afterwards the table holds every row.
TEST_F(EngineTest, AppendRowsToAnUnreadTableKeepsTheRowsARuleReadsDuring)
{
    pay.open();
    addPay(QStringLiteral("Hora"), 1, 5);
    addPay(QStringLiteral("Adam"), 1, 5);
    pay.setIndexName(QStringLiteral("Na"));
    int before = 2;
    for (const int readAt : {-1, 0, 2}) {
        SCOPED_TRACE(readAt);
        pay.close();
        pay.open();
        auto name = [readAt](int i) { return QStringLiteral("Nový %1 %2").arg(readAt).arg(i); };
        int seen = -1;
        db::HookSubscription reading = pay.beforePost.subscribe([&](db::Dataset &d) {
            if (d.fieldByName(QStringLiteral("Na")).asString() == name(readAt)) seen = d.recordCount();
        });
        EXPECT_EQ(pay.appendRows(3, [&](int i) {
                      pay.fieldByName(QStringLiteral("Na")).setAsString(name(i));
                      pay.fieldByName(QStringLiteral("Pc")).setAsInteger(7);
                  }),
                  3);
        reading.reset();
        EXPECT_EQ(seen, readAt < 0 ? -1 : before + readAt);
        EXPECT_EQ(pay.state(), db::DatasetState::Browse);
        EXPECT_EQ(pay.recordCount(), before + 3);
        pay.refresh();
        EXPECT_EQ(pay.recordCount(), before + 3);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(pay.locate(QStringLiteral("Na"), name(i))) << i;
            EXPECT_EQ(pay.fieldByName(QStringLiteral("Pc")).asInteger(), 7);
        }
        before += 3;
    }
    EXPECT_TRUE(pay.locate(QStringLiteral("Na"), QStringLiteral("Adam")));   // the first row as it was
}

// The lookups of a batch's row follow the values filled in, whether a rule reads them while the
// row is filled or at the save rule; a change of the source between two batches shows.
TEST_F(EngineTest, AppendRowsSeesTheLookupsOfTheRowBeingFilled)
{
    acc.open();
    for (auto [pc, kb] : {std::pair{1, "0100"}, {2, "0800"}}) {
        acc.append();
        acc.fieldByName(QStringLiteral("Pc")).setAsInteger(pc);
        acc.fieldByName(QStringLiteral("Kb")).setAsString(QString::fromLatin1(kb));
        acc.post();
    }
    pay.open();
    db::Field &kbi = pay.fieldByName(QStringLiteral("Kbi"));
    QStringList duringFill, atSave;
    const db::HookSubscription saving = pay.beforePost.subscribe([&](db::Dataset &) { atSave << kbi.asString(); });
    auto batch = [&](const std::vector<int> &accounts) {
        duringFill.clear();
        atSave.clear();
        pay.appendRows(int(accounts.size()), [&](int i) {
            pay.fieldByName(QStringLiteral("Pc")).setAsInteger(accounts[size_t(i)]);
            duringFill << kbi.asString();
            pay.fieldByName(QStringLiteral("Pc")).setAsInteger(accounts[size_t(i)] == 7 ? 7 : 3 - accounts[size_t(i)]);
            pay.fieldByName(QStringLiteral("Pc")).setAsInteger(accounts[size_t(i)]);
        });
    };
    batch({1, 1, 2, 7, 2});
    EXPECT_EQ(duringFill, (QStringList{"0100", "0100", "0800", "", "0800"}));
    EXPECT_EQ(atSave, duringFill);
    acc.first();
    acc.edit();
    acc.fieldByName(QStringLiteral("Kb")).setAsString(QStringLiteral("5500"));
    acc.post();
    batch({1, 2});
    EXPECT_EQ(atSave, (QStringList{"5500", "0800"}));
}

// Reading every row with one statement: each visible row once, in the file's order, with its
// place in the current order, lookups and calculated fields as on a move; the cursor stays.
TEST_F(EngineTest, ForEachRecordVisitsTheVisibleRowsWithTheirPlaceInTheOrder)
{
    acc.open();
    acc.append();
    acc.fieldByName(QStringLiteral("Pc")).setAsInteger(2);
    acc.fieldByName(QStringLiteral("Kb")).setAsString(QStringLiteral("0800"));
    acc.post();
    pay.open();
    addPay(QStringLiteral("Cyril"), 2, 10.5, QStringLiteral("05.03.2004"));
    addPay(QStringLiteral("Adam"), 1, 20);
    addPay(QStringLiteral("Čech"), 2, 30);
    addPay(QStringLiteral("Bára"), 3, 40);
    auto visit = [&] {
        std::map<int, QString> seen;
        pay.forEachRecord([&](int position) {
            EXPECT_EQ(seen.count(position), 0u);
            seen[position] = pay.fieldByName(QStringLiteral("Na")).asString() + QLatin1Char('/') +
                             pay.fieldByName(QStringLiteral("Kbi")).asString() + QLatin1Char('/') +
                             pay.fieldByName(QStringLiteral("Ca")).text() + QLatin1Char('/') +
                             pay.fieldByName(QStringLiteral("D1")).asString();
        });
        QStringList list;
        for (const auto &[position, text] : seen) list << QString::number(position) + QLatin1Char(':') + text;
        return list;
    };
    pay.setIndexName(QStringLiteral("Na")); // a text order: the program's collation
    pay.last();
    EXPECT_EQ(visit(), (QStringList{"0:Adam//20,00/", "1:Bára//40,00/", "2:Cyril/0800/10,50/05.03.2004", "3:Čech/0800/30,00/"}));
    EXPECT_EQ(pay.fieldByName(QStringLiteral("Na")).asString(), QStringLiteral("Čech"));
    EXPECT_EQ(pay.recNo(), 4);
    // A range and a record filter: only the visible rows.
    pay.setIndexName(QStringLiteral("PcNa"));
    pay.setRange({2}, {3});
    pay.onFilterRecord.add([](db::Dataset &d) { return d.fieldByName(QStringLiteral("Ca")).asFloat() > 15; });
    pay.setFiltered(true);
    EXPECT_EQ(visit(), (QStringList{"0:Čech/0800/30,00/", "1:Bára//40,00/"}));
    pay.setFiltered(false);
    pay.cancelRange();
    // A row deleted by another program after the rows were listed is left out.
    db::FileConnection::get(pay.filePath())->exec(QStringLiteral("DELETE FROM Pay WHERE Na = 'Adam'"));
    EXPECT_EQ(visit(), (QStringList{"1:Cyril/0800/10,50/05.03.2004", "2:Čech/0800/30,00/", "3:Bára//40,00/"}));
}

// Writing many rows at once: values converted and checked as assignments (all before anything is
// written), the rows' other fields kept, the key set following a written key field.
TEST_F(EngineTest, StoreValuesWritesOnlyTheGivenFieldsOfEachRow)
{
    pay.open();
    addPay(QStringLiteral("A"), 1, 10, QStringLiteral("05.03.2004"));
    addPay(QStringLiteral("B"), 2, 20);
    addPay(QStringLiteral("C"), 3, 30);
    pay.setIndexName(QStringLiteral("PcNa"));
    pay.first();
    db::Field *pc = &pay.fieldByName(QStringLiteral("Pc"));
    db::Field *ca = &pay.fieldByName(QStringLiteral("Ca"));
    db::Field *d1 = &pay.fieldByName(QStringLiteral("D1"));
    db::Field *na = &pay.fieldByName(QStringLiteral("Na"));

    // One value out of range: nothing is written.
    EXPECT_THROW(pay.storeValues({{1, {{ca, 5.0}}}, {2, {{pc, 5000}}}}), DbError);
    EXPECT_EQ(names(pay, QStringLiteral("Ca")), (QStringList{"10", "20", "30"}));

    EXPECT_EQ(pay.storeValues({{1, {{pc, 9}}}, {2, {{ca, QStringLiteral("1,5")}, {d1, QDate(2004, 3, 6)}}}, {3, {{na, QVariant()}}},
                               {77, {{ca, 1.0}}}}),
              3);
    EXPECT_EQ(names(pay), (QStringList{"B", "", "A"})); // ordered by Pc: 2, 3, 9
    pay.last();
    EXPECT_EQ(pay.fieldByName(QStringLiteral("D1")).asString(), QStringLiteral("05.03.2004"));
    pay.setIndexName(QString());
    pay.setRecNo(2);
    EXPECT_EQ(pc->asInteger(), 2);
    EXPECT_EQ(ca->asFloat(), 1.5);
    EXPECT_EQ(d1->asDate(), QDate(2004, 3, 6));
    EXPECT_EQ(pay.recordCount(), 3);
}

// Opening reads no row: the rows are read when the table is first used, as they are then, and
// what changed the table meanwhile (a filter, a range, an index, a refresh) decides what is read.
TEST_F(EngineTest, OpeningReadsTheRowsWhenTheTableIsFirstUsed)
{
    pay.open();
    addPay(QStringLiteral("Bára"), 2, 20);
    addPay(QStringLiteral("Adam"), 1, 10);
    pay.close();
    int calcRuns = 0, filterRuns = 0;
    pay.addField(db::calcField(QStringLiteral("Up"), db::FieldType::Text, 20));
    pay.onCalcFields.add([&](db::Dataset &d) {
        ++calcRuns;
        d.fieldByName(QStringLiteral("Up")).setAsString(d.fieldByName(QStringLiteral("Na")).asString().toUpper());
    });
    pay.onFilterRecord.add([&](db::Dataset &d) {
        ++filterRuns;
        return d.fieldByName(QStringLiteral("Ca")).asFloat() > 5;
    });
    struct Case {
        const char *name;
        std::function<void()> meanwhile; // after opening, before the first use
        std::function<QString()> use;    // the first use
        QString expected;
    };
    db::Field &up = pay.fieldByName(QStringLiteral("Up"));
    const Case cases[] = {
        {"a field's value", [] {}, [&] { return up.asString(); }, QStringLiteral("BÁRA")},
        {"the count", [] {}, [&] { return QString::number(pay.recordCount()); }, QStringLiteral("2")},
        {"eof", [] {}, [&] { return QString::number(pay.eof()); }, QStringLiteral("0")},
        {"a row added by another program",
         [&] { db::FileConnection::get(pay.filePath())->exec(QStringLiteral("INSERT INTO Pay (Na, Ca) VALUES ('Cyril', 100)")); },
         [&] { return QString::number(pay.recordCount()); }, QStringLiteral("3")},
        {"an index", [&] { pay.setIndexName(QStringLiteral("Na")); }, [&] { return up.asString(); }, QStringLiteral("ADAM")},
        {"a range", [&] { pay.setIndexName(QStringLiteral("PcNa")); pay.setRange({2}, {2}); },
         [&] { return names(pay).join(QLatin1Char(',')); }, QStringLiteral("Bára")},
        {"a filter",
         [&] {
             pay.setFilter(QStringLiteral("Pc = 1"));
             pay.setFiltered(true);
             pay.refresh();
         },
         [&] { return names(pay).join(QLatin1Char(',')); }, QStringLiteral("Adam")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pay.open();
        c.meanwhile();
        EXPECT_EQ(calcRuns, 0);
        EXPECT_EQ(filterRuns, 0);
        EXPECT_EQ(c.use(), c.expected);
        EXPECT_GT(calcRuns, 0);
        pay.close();
        pay.setFiltered(false);
        pay.setFilter(QString());
        pay.cancelRange();
        pay.setIndexName(QString());
        calcRuns = filterRuns = 0;
    }
    // What cannot work still fails the opening itself.
    pay.setIndexFieldNames(QStringLiteral("Kbi"));
    EXPECT_THROW(pay.open(), DbError);
    EXPECT_FALSE(pay.active());
}

// Writing values worked out row by row: only rows whose values change are written, every value
// is converted and checked, a refusal leaves nothing written, and the order follows a written key.
TEST_F(EngineTest, StoreComputedWritesTheValuesWorkedOutFromEachStoredRow)
{
    pay.open();
    addPay(QStringLiteral("A"), 1, 10);
    addPay(QStringLiteral("B"), 2, 20);
    addPay(QStringLiteral("C"), 3, 30);
    pay.setIndexName(QStringLiteral("PcNa"));
    db::Field *pc = &pay.fieldByName(QStringLiteral("Pc"));
    db::Field *ca = &pay.fieldByName(QStringLiteral("Ca"));
    const std::vector<qint64> rows{1, 3, 77};
    // A value out of range in the last row: nothing is written.
    EXPECT_THROW(pay.storeComputed(rows, {pc, ca},
                                   [](size_t i, std::vector<QVariant> &v) { v[0] = i == 1 ? 5000 : v[0].toLongLong() + 10; }),
                 DbError);
    EXPECT_EQ(names(pay, QStringLiteral("Pc")), (QStringList{"1", "2", "3"}));
    // Row 1 moves to the end of the order; row 3 keeps what it holds and is not written.
    std::vector<size_t> asked;
    EXPECT_EQ(pay.storeComputed(rows, {pc, ca},
                                [&](size_t i, std::vector<QVariant> &v) {
                                    asked.push_back(i);
                                    EXPECT_EQ(v[1].toDouble(), i == 0 ? 10.0 : 30.0);
                                    if (i == 0) v = {QVariant(qint64(9)), QStringLiteral("1,5")};
                                }),
              1);
    EXPECT_EQ(asked, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(names(pay), (QStringList{"B", "C", "A"}));
    pay.last();
    EXPECT_EQ(ca->asFloat(), 1.5);
}

// Work on a few rows of a large table: only the rows the condition selects are the table's rows,
// whatever filter, range or record predicate a window has set (a row hidden there is still worked
// on), an edit is written through the rules, a row that stops matching stays, and when the scope
// ends the table is read again as the window had it.
TEST_F(EngineTest, ARestrictionWorksOnTheRowsItsConditionSelectsWhateverTheWindowsShow)
{
    pay.open();
    addPay(QStringLiteral("A"), 1, 10);
    addPay(QStringLiteral("B"), 2, 20);
    addPay(QStringLiteral("C"), 1, 30);
    addPay(QStringLiteral("D"), 2, 40);
    pay.setIndexName(QStringLiteral("PcNa"));
    pay.setRange({2}, {2});
    pay.onFilterRecord.add([](db::Dataset &d) { return d.fieldByName(QStringLiteral("Na")).asString() != QLatin1String("D"); });
    pay.setFiltered(true);
    ASSERT_EQ(names(pay), QStringList{"B"});
    int posts = 0;
    pay.beforePost.add([&](db::Dataset &) { ++posts; });
    {
        const db::Dataset::Restriction only = pay.restrictTo(QStringLiteral("Ca >= ? OR Na = ?"), {25.0 * 100, QStringLiteral("A")});
        EXPECT_EQ(names(pay), (QStringList{"A", "C", "D"})); // in the index's order, the range and the predicate set aside
        EXPECT_EQ(pay.recordCount(), 3);
        pay.first();
        pay.edit();
        pay.fieldByName(QStringLiteral("Ca")).setAsFloat(11);
        pay.post(); // A still matches by its name
        pay.next();
        pay.edit();
        pay.fieldByName(QStringLiteral("Ca")).setAsFloat(5);
        pay.post(); // C no longer matches, and stays
        EXPECT_EQ(names(pay), (QStringList{"A", "C", "D"}));
        EXPECT_THROW(static_cast<void>(pay.restrictTo(QStringLiteral("1"))), DbError);
        pay.last();
        pay.edit();
        pay.fieldByName(QStringLiteral("Ca")).setAsFloat(41); // left open: the scope's end does not write it
    }
    EXPECT_EQ(posts, 2);
    EXPECT_FALSE(pay.isEditing());
    EXPECT_EQ(names(pay), QStringList{"B"}); // the window's view again
    pay.setFiltered(false);
    pay.cancelRange();
    EXPECT_EQ(names(pay, QStringLiteral("Ca")), (QStringList{"11", "5", "20", "40"})); // A C B D, the open edit of D not written
}
