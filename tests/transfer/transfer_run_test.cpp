#include "transfer_fixture.h"

#include "platform/db/errors.h"
#include "support/commit_kill.h"
#include "transfer/abo_writer.h"
#include "transfer/text_writer.h"

namespace {

using transfer::BankFormat;
using transfer::TransferSession;

class TransferRunTest : public TransferTest {
protected:
    TestRow dated(const char *cu2, const QDate &ds)
    {
        TestRow r;
        r.cu2 = QString::fromUtf8(cu2);
        r.kod = QStringLiteral("0300");
        r.amount = 100;
        r.ds = ds;
        return r;
    }
    QList<QByteArray> lines(const QString &path) const
    {
        QList<QByteArray> l = readFile(path).split('\n');
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        for (QByteArray &s : l) s.chop(1); // the CR
        return l;
    }
};

TEST_F(TransferRunTest, EveryRowIsWrittenOnceWithItsDateWhenTheRunBeganThoughSavingMovesIt)
{
    // Queued on earlier days; by the time of the run "Změnit starší datum na aktuální" is on.
    const qint64 a = add(dated("11", QDate(2001, 3, 1)));
    const qint64 b = add(dated("22", QDate(2001, 3, 5)));
    const qint64 c = add(dated("33", QDate(2001, 3, 20)));
    const qint64 d = add(dated("44", QDate(2001, 3, 2)));
    setMtt([this] { dm.MttZa1->setAsBoolean(true); });
    auto resetDates = [&] {
        sql(QStringLiteral("UPDATE Mban SET Ds = '2001-03-01' WHERE ID = ?"), {a});
        sql(QStringLiteral("UPDATE Mban SET Ds = '2001-03-05' WHERE ID = ?"), {b});
        sql(QStringLiteral("UPDATE Mban SET Ds = '2001-03-02' WHERE ID = ?"), {d});
    };

    for (BankFormat format : {BankFormat::Abo, BankFormat::Text}) {
        resetDates();
        TransferSession session(dm, root.path());
        const QString file = output(QStringLiteral("Banka"));
        const transfer::RunOutcome r = session.run(format, file, QString());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.rowsWritten, 4);
        const QList<QByteArray> l = lines(file);
        if (format == BankFormat::Abo) {
            // One block per date as the rows had them, in due-date order.
            QList<QByteArray> headers;
            for (const QByteArray &s : l)
                if (s.startsWith("2 ")) headers << s;
            EXPECT_EQ(headers, (QList<QByteArray>{"2 19-123457 10000 010301", "2 19-123457 10000 020301",
                                                  "2 19-123457 10000 050301", "2 19-123457 10000 200301"}));
            EXPECT_EQ(l.size(), 24);
            const std::map<qint64, Numbers> n = numbers();
            EXPECT_EQ(n.at(a), (Numbers{4, 1}));
            EXPECT_EQ(n.at(d), (Numbers{10, 2}));
            EXPECT_EQ(n.at(b), (Numbers{16, 3}));
            EXPECT_EQ(n.at(c), (Numbers{22, 4}));
        } else {
            ASSERT_EQ(l.size(), 4);
            QList<QByteArray> dates;
            for (const QByteArray &s : l) dates << s.mid(78, 6);
            EXPECT_EQ(dates, (QList<QByteArray>{"010301", "010302", "010305", "010320"}));
            const std::map<qint64, Numbers> n = numbers();
            EXPECT_EQ(n.at(a).rd, 1);
            EXPECT_EQ(n.at(d).rd, 2);
            EXPECT_EQ(n.at(b).rd, 3);
            EXPECT_EQ(n.at(c).rd, 4);
        }
        // The save of Rd moved the older dates to today.
        EXPECT_EQ(storedDate(a), QStringLiteral("2001-03-10"));
        EXPECT_EQ(storedDate(b), QStringLiteral("2001-03-10"));
        EXPECT_EQ(storedDate(c), QStringLiteral("2001-03-20"));
    }
}

TEST_F(TransferRunTest, AnEmptyQueueLeavesNoFile)
{
    writeIni("[BankaABO]\r\nUcetniSoubory=1\r\nCisloProPrikaz=5\r\n");
    for (BankFormat format : {BankFormat::Abo, BankFormat::Text}) {
        const QString file = output(QStringLiteral("stary.kpc"));
        QDir().mkpath(QFileInfo(file).absolutePath());
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("soubor z minulého přenosu\r\n");
        }
        TransferSession session(dm, root.path());
        const transfer::RunOutcome r = session.run(format, file, QString());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.rowsWritten, 0);
        EXPECT_FALSE(r.fileKept);
        EXPECT_FALSE(QFile::exists(file));
    }
    EXPECT_EQ(iniNumber(QStringLiteral("CisloProPrikaz")), 5);
}

TEST_F(TransferRunTest, TheOutputFolderChainIsCreated)
{
    add(firstExampleRow());
    const QString file = output(QStringLiteral("a/b/c/Banka.kpc"));
    TransferSession session(dm, root.path());
    ASSERT_TRUE(session.PrenosDoBankyAbo(file, QString()).ok);
    EXPECT_EQ(readFile(file).left(6), QByteArray("UHL1\r\n"));
}

TEST_F(TransferRunTest, AFileThatCannotBeCreatedLeavesQueueAndNumberAlone)
{
    const qint64 id = add(firstExampleRow());
    writeIni("[BankaABO]\r\nUcetniSoubory=1\r\nCisloProPrikaz=5\r\n");
    const QString blocker = entry(QStringLiteral("soubor"));
    const QString file = blocker + QStringLiteral("/Banka.kpc"); // a folder that is a file
    TransferSession session(dm, root.path());
    QStringList started;
    session.openProgram = [&](const QString &p) { started << p; };
    const transfer::RunOutcome r = session.PrenosDoBankyAbo(file, root.path());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Soubor %1 nelze vytvořit.").arg(file));
    EXPECT_EQ(numbers().at(id), (Numbers{0, 0}));
    EXPECT_EQ(iniNumber(QStringLiteral("CisloProPrikaz")), 5);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(dm.Mban.recordCount(), 1);
}

TEST_F(TransferRunTest, ARunWhoseNumbersCannotBeSavedKeepsTheEarlierNumbersAndTheEarlierFile)
{
    const qint64 a = add(firstExampleRow());
    const qint64 b = add(secondExampleRow());
    const qint64 c = add(dated("3", QDate(2001, 3, 15)));
    TransferSession session(dm, root.path());
    const QString file = output(QStringLiteral("Banka"));
    ASSERT_TRUE(session.PrenosDoBankyTxt(file, QString()).ok); // Rd 1, 2, 3 from an earlier run
    QFile earlier(file);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray earlierBytes = earlier.readAll();
    earlier.close();
    writeIni("[BankaABO]\r\nUcetniSoubory=1\r\nCisloProPrikaz=5\r\n");

    // Saving the number of the third row fails as a full disk would make it fail.
    sql(QStringLiteral("CREATE TRIGGER Plny BEFORE UPDATE ON Mban WHEN NEW.ID = %1 "
                       "BEGIN SELECT RAISE(ABORT, 'Na disku není místo.'); END")
            .arg(c));
    const transfer::RunOutcome r = session.PrenosDoBankyAbo(file, QString());
    sql(QStringLiteral("DROP TRIGGER Plny"));

    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("Na disku není místo."))) << r.error.toStdString();
    // The numbers are saved all together or not at all: every row keeps those of the earlier run.
    const std::map<qint64, Numbers> n = numbers();
    EXPECT_EQ(n.at(a), (Numbers{1, 0}));
    EXPECT_EQ(n.at(b), (Numbers{2, 0}));
    EXPECT_EQ(n.at(c), (Numbers{3, 0}));
    // No half-written file under the name: the earlier one is there byte for byte, nothing beside it.
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), earlierBytes);
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(iniNumber(QStringLiteral("CisloProPrikaz")), 5);
    EXPECT_EQ(dm.Mban.state(), db::DatasetState::Browse);
    EXPECT_EQ(dm.Mban.recordCount(), 3);
}

// A run that empties the queue with the file (the headless --empty-queue): when the emptying
// fails, or the program is killed anywhere before the end, the earlier bank file and the queue
// are as they were, byte for byte; only a finished run leaves the new file and an empty queue.
TEST_F(TransferRunTest, AnEmptyingRunThatFailsOrIsKilledLeavesTheEarlierFileAndTheQueue)
{
    add(firstExampleRow());
    add(secondExampleRow());
    const QString file = output(QStringLiteral("Banka"));
    {
        TransferSession session(dm, root.path());
        ASSERT_TRUE(session.PrenosDoBankyTxt(file, QString()).ok); // the earlier file; Rd 1, 2
    }
    add(dated("3", QDate(2001, 3, 15)));
    const QByteArray earlier = readFile(file);
    const QString mban = QDir(dataSetFolder()).filePath(QStringLiteral("Mban.DB"));
    const QByteArray queueBefore = readFile(mban);
    // The emptying fails as a full disk would make it fail.
    sql(QStringLiteral("CREATE TRIGGER Plny BEFORE DELETE ON Mban BEGIN SELECT RAISE(ABORT, 'Na disku není místo.'); END"));
    {
        TransferSession session(dm, root.path());
        session.emptyAfterWriting = true;
        const transfer::RunOutcome r = session.PrenosDoBankyAbo(file, QString());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QStringLiteral("Na disku není místo."))) << r.error.toStdString();
    }
    sql(QStringLiteral("DROP TRIGGER Plny"));
    const QByteArray queueNow = readFile(mban); // the trigger's own change of the file
    transfer::closeQueue(dm);
    dm.closeDataSet();
    EXPECT_EQ(readFile(file), earlier);

    // Killed at each point of the run, the data set then opened and the next run begun.
    for (const char *point : {"numbered", "aside", "placed"}) {
        ASSERT_EQ(testsupport::runToStep(QString::fromLatin1(point), transfer::setTransferStepHook,
                                         [&] {
                                             data::openDataSet(dm, root.path(), folder);
                                             transfer::openQueue(dm);
                                             TransferSession session(dm, root.path());
                                             session.emptyAfterWriting = true;
                                             session.PrenosDoBankyAbo(file, QString());
                                         }),
                  testsupport::StepRun::Stopped)
            << point;
        ASSERT_TRUE(data::openDataSet(dm, root.path(), folder).complete) << point;
        transfer::finishInterruptedTransfer(dm);
        dm.closeDataSet();
        EXPECT_EQ(readFile(mban), queueNow) << point;
        EXPECT_EQ(readFile(file), earlier) << point;
        EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("Banka")}) << point;
        EXPECT_FALSE(QFileInfo::exists(QDir(dataSetFolder()).filePath(QStringLiteral("Prenos.zapis")))) << point;
    }

    // To the end: the new file, the queue empty.
    ASSERT_TRUE(data::openDataSet(dm, root.path(), folder).complete);
    transfer::openQueue(dm);
    TransferSession session(dm, root.path());
    session.emptyAfterWriting = true;
    const transfer::RunOutcome r = session.PrenosDoBankyAbo(file, QString());
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.queueEmptied);
    EXPECT_EQ(dm.Mban.recordCount(), 0);
    EXPECT_TRUE(lines(file).contains(QByteArray("3 10000  0300"))) << readFile(file).constData();
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("Banka")});
}

TEST_F(TransferRunTest, TheBankProgramStartsOncePerOpeningInItsOwnFolder)
{
    add(firstExampleRow());
    const QString before = QDir::currentPath();
    const QString programFolder = entry(QStringLiteral("Home Bank"), true);
    const QString program = programFolder + QStringLiteral("/HomeBank.exe");
    QStringList calls;
    TransferSession session(dm, root.path());
    session.openProgram = [&](const QString &p) { calls << p + QLatin1Char('@') + QDir::currentPath(); };
    ASSERT_TRUE(session.PrenosDoBankyAbo(output(QStringLiteral("1.kpc")), program).ok);
    ASSERT_TRUE(session.PrenosDoBankyTxt(output(QStringLiteral("2.txt")), program).ok);
    EXPECT_EQ(calls, QStringList{program + QLatin1Char('@') + QDir(programFolder).canonicalPath()});
    EXPECT_TRUE(session.bankProgramStarted());
    EXPECT_EQ(QDir::currentPath(), QDir(root.path()).canonicalPath());

    // A new opening of the window starts it again; without a program path nothing starts.
    TransferSession next(dm, root.path());
    next.openProgram = session.openProgram;
    ASSERT_TRUE(next.PrenosDoBankyAbo(output(QStringLiteral("3.kpc")), QString()).ok);
    EXPECT_EQ(calls.size(), 1);
    ASSERT_TRUE(next.PrenosDoBankyAbo(output(QStringLiteral("4.kpc")), program).ok);
    EXPECT_EQ(calls.size(), 2);
    QDir::setCurrent(before);
}

TEST_F(TransferRunTest, TransferModeWritesInEntryOrderWithTheAmountFormOfTheTransferredOrders)
{
    add(dated("1", QDate(2001, 3, 20)));
    add(dated("2", QDate(2001, 3, 15)));
    setMtt([this] { dm.MttZak->setAsBoolean(true); });
    dm.Pmt.edit();
    dm.PmtOdl->setAsBoolean(true);
    dm.Pmt.post();
    transfer::closeQueue(dm);
    transfer::openQueue(dm);
    TransferSession session(dm, root.path());
    const QString file = output(QStringLiteral("Banka.txt"));
    ASSERT_TRUE(session.PrenosDoBankyTxt(file, QString()).ok);
    const QList<QByteArray> l = lines(file);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].mid(18, 1) + l[0].mid(64, 20), QByteArray("1         10000010320"));
    EXPECT_EQ(l[1].mid(18, 1) + l[1].mid(64, 20), QByteArray("2         10000010315"));
}

TEST_F(TransferRunTest, YesEmptiesTheQueue)
{
    add(firstExampleRow());
    add(secondExampleRow());
    TransferSession session(dm, root.path());
    ASSERT_TRUE(session.PrenosDoBankyAbo(output(QStringLiteral("Banka.kpc")), QString()).ok);
    transfer::emptyQueue(dm);
    EXPECT_TRUE(dm.Mban.active());
    EXPECT_TRUE(dm.Mban.isEmpty());
    EXPECT_TRUE(numbers().empty());
}

} // namespace

namespace {

// Every stored value of every queue row, exactly as stored (SQLite's quote()), read with a
// connection of its own.
QStringList storedQueue(const QString &mbanFile)
{
    QStringList rows;
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(mbanFile).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        const char *sql = "SELECT quote(ID) || '|' || quote(Cu1) || '|' || quote(Cu2) || '|' || quote(Kod) || '|' || quote(Ss) "
                          "|| '|' || quote(Vs) || '|' || quote(Ks) || '|' || quote(Ca) || '|' || quote(Ds) || '|' || quote(Tp) "
                          "|| '|' || quote(Kodi) || '|' || quote(Upp) || '|' || quote(Rd) || '|' || quote(M1) || '|' || "
                          "quote(Cislo) FROM Mban ORDER BY ID";
        if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) rows << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return rows;
}

} // namespace

// A run saves every row's numbers at once. What it stores must be what saving the rows one by one
// through the queue table stores (its save rule moving past dates to today with Mtt.Za1, giving a
// row without date today's date and an empty amount 0), here on a queue long enough for line
// numbers beyond what Rd holds, with numbers from earlier runs on some rows.
TEST_F(TransferRunTest, TheNumbersSavedAtOnceAreWhatSavingEachRowThroughTheTableGives)
{
    const QString mban = QDir(dataSetFolder()).filePath(QStringLiteral("Mban.DB"));
    sql(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32800) "
        "INSERT INTO Mban (Cu1, Kodi, Cu2, Kod, Vs, Ca, Ds, Tp, Upp, Rd, M1) SELECT "
        "CASE WHEN i % 7 = 0 THEN '19-2000000002' ELSE '19-123457' END, '0100', '1' || i, '0300', i, "
        "CASE WHEN i % 97 = 0 THEN NULL ELSE i * 7 END, "
        "CASE i % 6 WHEN 0 THEN NULL WHEN 1 THEN '2001-03-01' WHEN 2 THEN '2001-03-10' WHEN 3 THEN '2001-03-20' "
        "WHEN 4 THEN '2001-03-09' ELSE '2001-02-28' END, "
        "CASE WHEN i % 3 = 0 THEN '2' ELSE '1' END, CASE WHEN i % 5 = 0 THEN 'faktura ' || i END, "
        "CASE WHEN i % 11 = 0 THEN i % 30000 END, CASE WHEN i % 13 = 0 THEN 1 END FROM n"));
    setMtt([this] { dm.MttZa1->setAsBoolean(true); });
    transfer::closeQueue(dm);
    const QByteArray before = readFile(mban);

    for (BankFormat format : {BankFormat::Abo, BankFormat::Text}) {
        SCOPED_TRACE(format == BankFormat::Abo ? "ABO" : "text");
        auto restore = [&] {
            transfer::closeQueue(dm);
            QFile f(mban);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(before);
            f.close();
            transfer::openQueue(dm);
        };

        restore();
        TransferSession session(dm, root.path());
        const transfer::RunOutcome r = session.run(format, output(QStringLiteral("Banka")), QString());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(r.rowsWritten, 32800);
        ASSERT_GT(r.linesWritten, 32767);
        transfer::closeQueue(dm);
        const QStringList atOnce = storedQueue(mban);

        // The same lines, their rows saved one by one in ID order as the run used to save them.
        restore();
        const std::vector<transfer::QueueRow> rows = transfer::readQueue(dm);
        std::vector<transfer::BankLine> lines;
        if (format == BankFormat::Abo) {
            transfer::AboNumbering numbering;
            lines = transfer::aboLines(rows, transfer::aboGroups(rows), numbering, data::program().today());
        } else {
            for (int i = 0; i < int(rows.size()); ++i) lines.push_back({QByteArray(), i, 0});
        }
        std::map<qint64, std::pair<int, int>> numberOf; // ID: line, group
        for (int i = 0; i < int(lines.size()); ++i)
            if (lines[size_t(i)].row >= 0) numberOf[rows[size_t(lines[size_t(i)].row)].rowId] = {i + 1, lines[size_t(i)].group};
        dm.Mban.setIndexName(QString());
        {
            db::Transaction tx(dm.Mban.connection());
            for (dm.Mban.first(); !dm.Mban.eof(); dm.Mban.next()) {
                const auto [line, group] = numberOf.at(dm.Mban.rowId());
                dm.Mban.edit();
                if (line <= 32767) dm.MbanRd->setAsInteger(line);
                else dm.MbanRd->clear();
                if (format == BankFormat::Abo) dm.MbanM1->setAsInteger(group);
                dm.Mban.post();
            }
            tx.commit();
        }
        transfer::closeQueue(dm);
        const QStringList oneByOne = storedQueue(mban);

        ASSERT_EQ(atOnce.size(), 32800);
        EXPECT_EQ(atOnce, oneByOne);
        // Not a comparison of nothing: the rule moved dates and filled empty ones and amounts,
        // and the last lines had no room in Rd.
        EXPECT_TRUE(atOnce.filter(QStringLiteral("'2001-03-01'")).isEmpty());
        EXPECT_TRUE(atOnce.filter(QStringLiteral("|NULL|'1'|'0100'")).isEmpty()); // no row without date
        EXPECT_EQ(atOnce.filter(QStringLiteral("'0300'|NULL|'97'|NULL|0|")).size(), 1);  // row 97: empty amount saved as 0
        EXPECT_TRUE(atOnce.last().contains(QStringLiteral("|NULL|")));
        transfer::openQueue(dm);
    }
}

namespace {

class TransferOrderTest : public TransferRunTest {};

// The file and the numbers a run saves are what the lines of the queue read whole give, in
// whatever order the queue is: due dates and entry order (written through a scratch file, block
// by block) and an order the blocks cannot follow (written from memory).
TEST_F(TransferOrderTest, TheFileIsTheQueuesLinesInEveryOrderOfTheQueue)
{
    sql(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO Mban (Cu1, Kodi, Cu2, Kod, Vs, Ca, Ds, Tp, Upp) SELECT "
        "CASE i % 3 WHEN 0 THEN '19-2000000002' WHEN 1 THEN '19-123457' ELSE '35-123457' END, '0100', "
        "'1' || ((i * 37) % 301), '0300', i, i * 7, "
        "CASE i % 4 WHEN 0 THEN '2001-03-20' WHEN 1 THEN '2001-03-12' WHEN 2 THEN '2001-04-02' ELSE '2001-03-12' END, "
        "CASE WHEN i % 5 = 0 THEN '2' ELSE '1' END, CASE WHEN i % 4 = 0 THEN 'faktura ' || i END FROM n"));
    struct Order {
        const char *name;
        std::function<void()> set;
    };
    const Order orders[] = {{"due dates", [this] { dm.Mban.setIndexName(QStringLiteral("Ds")); }},
                            {"entry order", [this] { dm.Mban.setIndexName(QString()); }},
                            {"counter-accounts", [this] { dm.Mban.setIndexFieldNames(QStringLiteral("Cu2")); }}};
    for (const Order &o : orders) {
        for (BankFormat format : {BankFormat::Abo, BankFormat::Text}) {
            SCOPED_TRACE(std::string(o.name) + (format == BankFormat::Abo ? " ABO" : " text"));
            o.set();
            const std::vector<transfer::QueueRow> rows = transfer::bankValues(transfer::readQueue(dm));
            ASSERT_EQ(rows.size(), 300u);
            std::vector<transfer::BankLine> lines;
            if (format == BankFormat::Abo) {
                transfer::AboNumbering numbering;
                lines = transfer::aboLines(rows, transfer::aboGroups(rows), numbering, data::program().today());
            } else {
                for (int i = 0; i < int(rows.size()); ++i) lines.push_back({transfer::textLine(rows[size_t(i)], transfer::amountWithoutSeparator(dm)), i, 0});
            }
            QByteArray expected;
            std::map<qint64, Numbers> expectedNumbers;
            for (int i = 0; i < int(lines.size()); ++i) {
                expected += lines[size_t(i)].bytes + "\r\n";
                if (lines[size_t(i)].row >= 0)
                    expectedNumbers[rows[size_t(lines[size_t(i)].row)].rowId] = {i + 1, lines[size_t(i)].group};
            }
            sql(QStringLiteral("UPDATE Mban SET M1 = NULL"));
            TransferSession session(dm, root.path());
            const transfer::RunOutcome r = session.run(format, output(QStringLiteral("Banka")), QString());
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(readFile(output(QStringLiteral("Banka"))), expected);
            EXPECT_EQ(r.linesWritten, int(lines.size()));
            std::vector<qint64> inOrder;
            for (const transfer::QueueRow &row : rows) inOrder.push_back(row.rowId);
            std::sort(inOrder.begin(), inOrder.end());
            EXPECT_EQ(r.writtenRowIds, inOrder);
            EXPECT_EQ(numbers(), expectedNumbers);
        }
    }
}

} // namespace
