#pragma once

// A data set with own account 1 (19-2000145399/2010), obligations paid from it and one paid
// from another account, the book-of-orders rows of the first one, and a statement that pays
// them in every way a movement can.

#include "data/data_module.h"
#include "data/dataset_registry.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "statements/statement_book.h"
#include "support/statement_writer.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace statementtest {

using testsupport::GpcBank;
using testsupport::StatementData;
using testsupport::StatementLine;
using testsupport::rawSql;

inline const QString kOwn = QStringLiteral("19-2000145399");

// A data set with own account 1 (19-2000145399/2010), obligations paid from it and one paid
// from another account, and the book-of-orders row of the first one.
class StatementBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::program().reset();
        data::program().setToday(QDate(2026, 12, 12));
        data::DatasetRegistry registry(root.path());
        registry.ensure();
        folder = registry.createDataSet(QStringLiteral("Firma"));
        d = QDir(root.path()).filePath(folder) + QLatin1Char('/');
        rawSql(d + "Mbzp.DB", "INSERT INTO Mbzp (Pc, Ba, Na, Cu, Kb, P) VALUES (1, 'Fio', 'Praha', '19-2000145399', '2010', 0), "
                              "(2, 'Jiná', 'Brno', '1000000005', '0100', 0)");
        const char *rows[] = {
            "(1, 'Přesná', '111', 100000, 0, 100000, '1234567899', '0100', 1, '19-2000145399')",
            "(2, 'Částečná', '222', 50000, 0, 50000, '987654319', '0300', 1, '19-2000145399')",
            "(3, 'Přeplacená', '333', 30000, 0, 30000, '107', '0800', 1, '19-2000145399')",
            "(4, 'Dvojí A', '444', 10000, 0, 10000, '115', '2010', 1, '19-2000145399')",
            "(5, 'Dvojí B', '444', 10000, 0, 10000, '115', '2010', 1, NULL)",
            "(6, 'Doplatek', '555', 100000, 40000, 60000, '123', '0100', 1, '19-2000145399')",
            "(7, 'Jiný účet', '111', 100000, 0, 100000, '1234567899', '0100', 2, '1000000005')",
            "(8, 'Zálohovaná', '666', 100000, 40000, 60000, '139', '0100', 1, '19-2000145399')",
        };
        for (const char *row : rows)
            rawSql(d + "Mkd.DB", QStringLiteral("INSERT INTO Mkd (Pcc, Na, Vs, Ca, Ca1, Caz, Cu, Kb, Pc, Cui) VALUES ") + row);
        rawSql(d + "Mkf.DB", "INSERT INTO Mkf (Na, Cu1, Cu2, Kb, Vs, Ca, Ds) VALUES ('Přesná', '19-2000145399', '1234567899', '0100', '111', "
                             "100000, '2026-12-09'), ('Přesná', '19-2000145399', '1234567899', '0100', '111', 100000, '2025-12-09')");
    }
    void TearDown() override
    {
        dm.closeDataSet();
        data::program().reset();
    }
    void open()
    {
        data::installTableRules(dm);
        const data::OpenReport report = data::openDataSet(dm, root.path(), folder);
        ASSERT_TRUE(report.complete) << report.error.toStdString();
    }
    static StatementData statement(int number = 1)
    {
        StatementData s;
        s.account = kOwn;
        s.number = number;
        s.date = QDate(2026, 12, 10);
        s.opening = 10000000;
        const QDate day(2026, 12, 10);
        auto line = [&](const char *account, const char *bank, qint64 amount, const char *vs) {
            StatementLine l;
            l.account = QString::fromLatin1(account);
            l.bank = QString::fromLatin1(bank);
            l.amount = amount;
            l.vs = QString::fromLatin1(vs);
            l.posted = l.valued = day;
            l.name = QStringLiteral("Protistrana");
            return l;
        };
        s.lines = {line("1234567899", "0100", -100000, "111"), line("987654319", "0300", -20000, "222"),
                   line("107", "0800", -35000, "333"),         line("115", "2010", -10000, "444"),
                   line("123", "0100", -60000, "555"),         line("131", "0100", -5000, "999"),
                   line("158", "0300", 200000, "12")};
        return s;
    }
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("vypis.gpc"))
    {
        const QString path = files.file(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    QString obligation(int pcc, const char *columns = "Ca1 || ' ' || Caz || ' ' || coalesce(Dp, '-')")
    {
        return rawSql(d + "Mkd.DB", QStringLiteral("SELECT %1 FROM Mkd WHERE Pcc = %2").arg(QLatin1String(columns)).arg(pcc));
    }
    testsupport::TempDir root, files;
    QString folder, d;
    data::TDM1 dm;
};

} // namespace statementtest
