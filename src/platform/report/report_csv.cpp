#include "report_csv.h"

#include "report_data.h"
#include "report_layout.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QSaveFile>
#include <QStringList>
#include <vector>

namespace report {

namespace {

// A text a spreadsheet would take for a formula (or a DDE call) when a cell begins with it.
bool startsLikeFormula(const QString &s)
{
    if (s.isEmpty()) return false;
    switch (s.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

// dd.mm.yyyy, as QDate::toString gives it for the years of four digits.
void appendDate(QString &line, const QDate &date)
{
    const int y = date.year();
    if (y < 1000 || y > 9999) {
        line += date.toString(QStringLiteral("dd.MM.yyyy"));
        return;
    }
    const int d = date.day(), m = date.month();
    const char16_t text[] = {char16_t(u'0' + d / 10), char16_t(u'0' + d % 10), u'.', char16_t(u'0' + m / 10),
                             char16_t(u'0' + m % 10), u'.', char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10),
                             char16_t(u'0' + y / 10 % 10), char16_t(u'0' + y % 10)};
    line.append(reinterpret_cast<const QChar *>(text), 10);
}

// One cell appended to a line: numbers and dates by their value, everything else as the text
// shown. A text cell that a spreadsheet would run gets a leading apostrophe, so that it opens as
// the text it is; the column's kind decides, so an amount of -12,50 stays a number and a note
// "-12,50" stays text. A cell holding the separator, a quote or a line break goes in quotes.
template <typename Text>
void appendCell(QString &line, const QVariant &value, const Text &text)
{
    QString s;
    bool formula = false;
    switch (value.typeId()) {
    case QMetaType::Double:
        s = QString::number(value.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        break;
    case QMetaType::QDate:
        appendDate(line, value.toDate()); // digits and dots only: never quoted
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
        s = QString::number(value.toLongLong());
        break;
    default:
        if (value.isValid() && !value.isNull()) s = text();
        formula = startsLikeFormula(s);
        break;
    }
    bool quoted = false;
    for (const QChar c : std::as_const(s))
        if (c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            quoted = true;
            break;
        }
    if (!quoted) {
        if (formula) line += QLatin1Char('\'');
        line += s;
        return;
    }
    line += QLatin1Char('"');
    if (formula) line += QLatin1Char('\'');
    for (const QChar c : std::as_const(s)) {
        if (c == QLatin1Char('"')) line += QLatin1Char('"');
        line += c;
    }
    line += QLatin1Char('"');
}

} // namespace

qint64 writeCsv(const ReportLayout &layout, ReportData &rows, QIODevice &device)
{
    if (layout.csvColumns.empty()) return 0;
    const Band *detail = nullptr;
    for (const Band &b : layout.bands)
        if (b.kind == BandKind::Detail) {
            detail = &b;
            break;
        }
    QString line;
    for (const auto &c : layout.csvColumns) {
        if (&c != &layout.csvColumns.front()) line += QLatin1Char(';');
        appendCell(line, QVariant(c.caption), [&c] { return c.caption; });
    }
    line += QStringLiteral("\r\n");
    // The lines go out in pieces of about 64 KiB: the file grows as the rows are read.
    QByteArray pending("\xEF\xBB\xBF");
    pending += line.toUtf8();
    auto flush = [&device, &pending] {
        const bool written = device.write(pending) == pending.size();
        pending.truncate(0);
        return written;
    };
    std::vector<int> keys;
    for (const auto &c : layout.csvColumns) keys.push_back(rows.fieldKey(c.field));
    qint64 written = 0;
    const int count = rows.rowCount();
    for (int i = 0; i < count; ++i) {
        rows.moveTo(i);
        if (detail && detail->printIf && !detail->printIf(rows)) continue;
        line.clear();
        for (size_t k = 0; k < keys.size(); ++k) {
            if (k > 0) line += QLatin1Char(';');
            appendCell(line, rows.valueAt(keys[k]), [&rows, &keys, k] { return rows.textAt(keys[k]); });
        }
        line += QStringLiteral("\r\n");
        pending += line.toUtf8();
        ++written;
        if (pending.size() >= 65536 && !flush()) return -1;
    }
    if (!flush()) return -1;
    return written;
}

QByteArray csvOf(const ReportLayout &layout, ReportData &rows)
{
    if (layout.csvColumns.empty()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeCsv(layout, rows, buffer);
    return bytes;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace report
