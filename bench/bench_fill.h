#pragma once

// Filling a table file of a benchmark data set with generated rows, in one transaction.

#include "platform/db/connection.h"

#include <QDate>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <random>

namespace bench {

// The data root of a benchmark: a new temporary folder (removed with temp), or the folder
// VELORAD_BENCH_KEEP names, kept there with what an earlier run made in it (for timing the
// commands with other tools: perf, strace, another build).
inline QString benchRoot(QTemporaryDir *&temp)
{
    const QString keep = qEnvironmentVariable("VELORAD_BENCH_KEEP");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        return QDir(keep).absolutePath();
    }
    temp = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velorad-bench-XXXXXX"));
    return temp->path();
}

inline void fill(const QString &folder, const QString &table, int rows, const QString &columns,
                 const std::function<QVariantList(int)> &row)
{
    auto conn = db::FileConnection::get(QDir(folder).filePath(table + QStringLiteral(".DB")));
    db::Transaction tx(conn.get());
    const int n = int(columns.count(QLatin1Char(','))) + 1;
    QStringList marks;
    for (int i = 0; i < n; ++i) marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, marks.join(QLatin1Char(',')));
    for (int i = 0; i < rows; ++i) conn->exec(sql, row(i));
    tx.commit();
}

inline QString word(std::mt19937 &rng, int length)
{
    static const QString letters = QStringLiteral("abcdeéěfghiíjklmnňoópqrřsštťuúůvwxyýzž      ");
    QString w;
    for (int i = 0; i < length; ++i) w += letters.at(int(rng() % letters.size()));
    return w;
}

inline QString account(std::mt19937 &rng) { return QStringLiteral("%1-%2").arg(rng() % 999).arg(rng() % 9999999999LL); }

// A company of about that many megabytes of files: payees, the book of orders, obligations,
// suppliers, the queue and transferred orders in proportion (the same rows for the same size).
inline void fillCompany(const QString &path, int megabytes)
{
    const int k = megabytes * 3 / 2;   // rows per megabyte of files, roughly
    std::mt19937 rng(uint(7 + megabytes));
    auto date = [&rng](int year, int span) { return QDate(year, 1, 1).addDays(int(rng() % uint(span))).toString(Qt::ISODate); };
    bench::fill(path, QStringLiteral("Mbzp"), 5, QStringLiteral("Pc,Na,Ba,Cu,Kb,P"), [&](int i) {
        return QVariantList{i + 1, word(rng, 20), word(rng, 15), account(rng), QStringLiteral("0100"), 0};
    });
    bench::fill(path, QStringLiteral("Mbz"), 480 * k, QStringLiteral("Na,Ba,Cu,Kb,Vs,O1,Ca,D1,D3,Pc,Upp"), [&](int) {
        return QVariantList{word(rng, 30), word(rng, 15), account(rng), QStringLiteral("0800"), QString::number(rng() % 9999999999LL),
                            QStringLiteral("F"), qint64(rng() % 100000000), date(2030, 365), date(2030, 365), 1, word(rng, 20)};
    });
    bench::fill(path, QStringLiteral("Mkf"), 2000 * k, QStringLiteral("Na,Cu2,Cu1,Vs,Ca,Dv,Ds,Kb,Kbi,Ss,Upp,M"), [&](int) {
        return QVariantList{word(rng, 30), account(rng), QStringLiteral("19-123457"), QString::number(rng() % 9999999999LL),
                            qint64(rng() % 100000000), date(2020, 3650), date(2020, 3650), QStringLiteral("0800"),
                            QStringLiteral("0100"), QString::number(rng() % 999999), word(rng, 25), QStringLiteral("Kč")};
    });
    bench::fill(path, QStringLiteral("Mkd"), 300 * k, QStringLiteral("Pcc,Vs,Na,Ca,Caz,Ca1,Dp,Poz,Dss,Do1,D1,D3,Pc,Cu,Kb,Neh"),
                [&](int i) {
                    const qint64 ca = 100 + rng() % 10000000;
                    return QVariantList{i + 1, QString::number(rng() % 99999999), word(rng, 30), ca, ca, 0, date(2024, 700),
                                        word(rng, 40), date(2024, 700), date(2024, 700), date(2024, 700), date(2024, 700), 1,
                                        account(rng), QStringLiteral("0300"), QStringLiteral("N")};
                });
    bench::fill(path, QStringLiteral("Maz"), 40 * k, QStringLiteral("Na,Ico,Ul,Mi,Psc,Pp,Cu,Kb"), [&](int i) {
        return QVariantList{QStringLiteral("%1 %2").arg(word(rng, 25)).arg(i), QString::number(10000000 + rng() % 89999999),
                            word(rng, 20), word(rng, 15), QStringLiteral("11000"), word(rng, 80), account(rng), QStringLiteral("0300")};
    });
    bench::fill(path, QStringLiteral("Mban"), 100 * k, QStringLiteral("Cu1,Cu2,Kod,Vs,Ca,Ds,Tp,Kodi,Upp"), [&](int) {
        return QVariantList{QStringLiteral("19-123457"), account(rng), QStringLiteral("0800"), QString::number(rng() % 9999999999LL),
                            qint64(rng() % 10000000), date(2030, 60), QStringLiteral("1"), QStringLiteral("0100"), word(rng, 30)};
    });
    bench::fill(path, QStringLiteral("Pmdf"), 20 * k, QStringLiteral("Cislo,Cu1,Kodi,Cu2,Kod,Vs,Ca,D1,D3,Tpr"), [&](int i) {
        return QVariantList{i + 1, QStringLiteral("19-123457"), QStringLiteral("0100"), account(rng), QStringLiteral("0800"),
                            QString::number(rng() % 999999999), qint64(rng() % 10000000), date(2029, 300), date(2029, 300),
                            QStringLiteral("Příkaz k úhradě")};
    });
    bench::fill(path, QStringLiteral("Pbz"), 100 * k, QStringLiteral("Cislo,Na,Ba,Cu,Kb,Vs,Ca,D1,D3,Cui,Upp"), [&](int i) {
        return QVariantList{i / 5 + 1, word(rng, 30), word(rng, 15), account(rng), QStringLiteral("0800"),
                            QString::number(rng() % 9999999999LL), qint64(rng() % 10000000), date(2029, 300), date(2029, 300),
                            QStringLiteral("19-123457"), word(rng, 20)};
    });
}

} // namespace bench
