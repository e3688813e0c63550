#pragma once

// Filling a table file of a benchmark data set with generated rows, in one transaction.

#include "platform/db/connection.h"

#include <QDir>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace bench {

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

} // namespace bench
