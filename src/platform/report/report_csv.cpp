#include "report_csv.h"

#include "report_data.h"
#include "report_layout.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>
#include <QStringList>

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

// One cell: numbers and dates by their value, everything else as the text shown. A text cell
// that a spreadsheet would run gets a leading apostrophe, so that it opens as the text it is;
// the column's kind decides, so an amount of -12,50 stays a number and a note "-12,50" stays text.
QString cell(const QVariant &value, const QString &text)
{
    QString s;
    switch (value.typeId()) {
    case QMetaType::Double:
        s = QString::number(value.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        break;
    case QMetaType::QDate:
        s = value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        s = QString::number(value.toLongLong());
        break;
    default:
        s = value.isValid() && !value.isNull() ? text : QString();
        if (startsLikeFormula(s)) s.prepend(QLatin1Char('\''));
        break;
    }
    if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) ||
        s.contains(QLatin1Char('\r'))) {
        s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        s = QLatin1Char('"') + s + QLatin1Char('"');
    }
    return s;
}

} // namespace

QByteArray csvOf(const ReportLayout &layout, ReportData &rows)
{
    if (layout.csvColumns.empty()) return {};
    const Band *detail = nullptr;
    for (const Band &b : layout.bands)
        if (b.kind == BandKind::Detail) {
            detail = &b;
            break;
        }
    QStringList header;
    for (const auto &c : layout.csvColumns) header << cell(QVariant(c.caption), c.caption);
    QString out = header.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (int i = 0; i < rows.rowCount(); ++i) {
        rows.moveTo(i);
        if (detail && detail->printIf && !detail->printIf(rows)) continue;
        QStringList line;
        for (const auto &c : layout.csvColumns) line << cell(rows.value(c.field), rows.text(c.field));
        out += line.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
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
