#pragma once

#include "data/data_files.h"
#include "data/dataset_registry.h"
#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_layouts.h"
#include "data/table_rules.h"
#include "maintenance/data_archive.h"
#include "platform/db/connection.h"
#include "platform/zip/zip_archive.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sqlite3.h>
#include <zip.h>

// The files of a data set by name, byte for byte.
using Snapshot = std::map<QString, QByteArray>;

// Two data sets D1 "Dřevo & kov, s.r.o." and D2 made from the template; D1 is open in a data
// module with every table rule. Today is Monday 12 March 2001.
class MaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::ProgramState &ps = data::program();
        ps.reset();
        ps.setToday(QDate(2001, 3, 12));
        data::DatasetRegistry registry(root.path());
        registry.ensure();
        folder = registry.createDataSet(QStringLiteral("Dřevo"));
        other = registry.createDataSet(QStringLiteral("Druhá"));
        data::installTableRules(dm);
        open();
    }
    void TearDown() override
    {
        maintenance::setRestoreStepHook(nullptr);
        dm.closeDataSet();
        data::program().reset();
    }
    void open(const QString &which = {})
    {
        const data::OpenReport report = data::openDataSet(dm, root.path(), which.isEmpty() ? folder : which);
        ASSERT_TRUE(report.complete) << report.error.toStdString();
    }
    maintenance::DataSetPlace place(const QString &which = {}) const { return {root.path(), which.isEmpty() ? folder : which}; }
    QString dataSet(const QString &which = {}) const { return QDir(root.path()).filePath(which.isEmpty() ? folder : which); }
    QString file(const QString &name) const { return QDir(root.path()).filePath(name); }

    // The 48 files of a data set as they are now.
    Snapshot snapshot(const QString &which = {}) const
    {
        Snapshot s;
        for (const QString &name : data::dataFiles()) {
            QFile f(QDir(dataSet(which)).filePath(name));
            s[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        }
        return s;
    }
    // Every row of every table of a table file, value by value with its storage type (the file's
    // own bytes change whenever its indexes are rebuilt: SQLite counts every change in its header).
    static QByteArray tableDump(const QString &path)
    {
        QByteArray dump;
        sqlite3 *h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(h);
            return "<cannot open>";
        }
        QStringList tables;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, "SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            dump += reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
        }
        sqlite3_finalize(st);
        for (const QString &t : tables) {
            sqlite3_prepare_v2(h, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t).toUtf8().constData(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    dump += char('0' + sqlite3_column_type(st, c));
                    dump += QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
                    dump += '|';
                }
                dump += '\n';
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
        return dump;
    }
    // The number of rows of a table file anywhere.
    static int countIn(const QString &dbPath, const QString &table)
    {
        int n = -1;
        sqlite3 *h = nullptr;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(h, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table).toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(h);
        return n;
    }
    static void expectSame(const Snapshot &a, const Snapshot &b, const std::string &context)
    {
        for (const auto &[name, bytes] : a) {
            auto it = b.find(name);
            EXPECT_TRUE(it != b.end() && it->second == bytes) << context << ": " << name.toStdString() << " differs";
        }
    }

    // A payee and a queue row through the tables (the rules run).
    void addPayee(const QString &name, double amount)
    {
        dm.Mbz.append();
        dm.MbzNa->setAsString(name);
        dm.MbzCu->setAsString(QStringLiteral("19-2000145399"));
        dm.MbzKb->setAsString(QStringLiteral("0800"));
        dm.MbzCa->setAsFloat(amount);
        dm.Mbz.post();
    }
    void addQueueRow(const QString &account, double amount)
    {
        if (!dm.Mban.active()) dm.Mban.open();
        dm.Mban.append();
        dm.MbanCu1->setAsString(QStringLiteral("19-123457"));
        dm.MbanKodi->setAsString(QStringLiteral("0100"));
        dm.MbanCu2->setAsString(account);
        dm.MbanKod->setAsString(QStringLiteral("0300"));
        dm.MbanCa->setAsFloat(amount);
        dm.MbanDs->setAsDate(QDate(2001, 3, 15));
        dm.Mban.post();
    }
    // A statement on one table file of a data set.
    void sql(const QString &table, const QString &statement, const QString &which = {})
    {
        db::FileConnection::get(QDir(dataSet(which)).filePath(table + QStringLiteral(".DB")))->exec(statement);
    }
    // A value read straight from a table file.
    QStringList column(const QString &table, const QString &select, const QString &which = {})
    {
        QStringList values;
        auto conn = db::FileConnection::get(QDir(dataSet(which)).filePath(table + QStringLiteral(".DB")));
        sqlite3_stmt *st = conn->prepare(select);
        db::StmtGuard guard(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            values << (sqlite3_column_type(st, 0) == SQLITE_NULL ? QStringLiteral("<null>")
                                                                 : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
        return values;
    }
    int rows(const QString &table, const QString &which = {})
    {
        return column(table, QStringLiteral("SELECT count(*) FROM %1").arg(table), which).value(0).toInt();
    }

    // An archive written entry by entry with libzip, as another program might write it.
    struct Entry {
        QString name;
        QByteArray bytes;
        bool link = false;
    };
    static void writeZip(const QString &path, const std::vector<Entry> &entries)
    {
        int err = 0;
        zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_TRUE(za);
        for (const Entry &e : entries) {
            void *copy = malloc(size_t(e.bytes.size()) + 1);
            memcpy(copy, e.bytes.constData(), size_t(e.bytes.size()));
            zip_source_t *src = zip_source_buffer(za, copy, zip_uint64_t(e.bytes.size()), 1);
            const zip_int64_t i = zip_file_add(za, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(i, 0) << zip_strerror(za);
            if (e.link) zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
        }
        ASSERT_EQ(zip_close(za), 0);
    }
    // The entries of the data-file list an archive holds, name and bytes, in archive order.
    static std::vector<Entry> unpack(const QString &zipPath)
    {
        testsupport::TempDir out;
        std::vector<Entry> entries;
        for (const QString &name : archive::extractEntries(zipPath, out.path(), data::dataFiles()).extracted)
            entries.push_back({name, readFile(out.file(name))});
        return entries;
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }

    testsupport::TempDir root;
    QString folder, other;
    data::TDM1 dm;
};
