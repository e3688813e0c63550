#pragma once

// Reading back the CSV files a benchmark's command and floor wrote, to check they hold the same
// rows.

#include <QChar>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

namespace bench {

// The rows of a CSV file: fields split at the separator outside quotes, quotes undone.
inline std::vector<QStringList> readCsv(const QString &path, QChar separator, bool header)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) cell += c, ++i;
            else if (c == QLatin1Char('"')) quoted = false;
            else cell += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            row << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            if (cell.endsWith(QLatin1Char('\r'))) cell.chop(1);
            row << cell;
            cell.clear();
            rows.push_back(row);
            row.clear();
        } else {
            cell += c;
        }
    }
    if (header && !rows.empty()) rows.erase(rows.begin());
    return rows;
}

} // namespace bench
