#include "statement_report.h"

#include "statement_book.h"

#include "data/data_module.h"
#include "platform/db/connection.h"
#include "platform/db/formats.h"
#include "platform/report/report_csv.h"
#include "platform/report/report_data.h"
#include "platform/report/report_engine.h"
#include "print/layout_rows.h"

#include <QDir>
#include <QHash>

#include <sqlite3.h>

namespace statements {

namespace {

using report::BandKind;

const char *const kDashes = "-------------------------------------------------------------------------";
const char *const kDots = ".........................................................................";

// The rows of the list for the report engine.
class UnpairedData : public report::ReportData {
public:
    explicit UnpairedData(const std::vector<UnpairedDebit> &rows) : m_rows(rows) {}
    int rowCount() const override { return int(m_rows.size()); }
    void moveTo(int row) override { m_row = row; }
    QVariant value(const QString &field) const override
    {
        if (m_row < 0 || m_row >= rowCount()) return {};
        const UnpairedDebit &r = m_rows[size_t(m_row)];
        if (field == QLatin1String("Cis")) return r.statement;
        if (field == QLatin1String("Dz")) return r.posted;
        if (field == QLatin1String("Cu2")) return r.account;
        if (field == QLatin1String("Kb")) return r.bank;
        if (field == QLatin1String("Vs")) return r.vs;
        if (field == QLatin1String("Na")) return r.name;
        if (field == QLatin1String("Stav")) return r.state;
        if (field == QLatin1String("Pzn")) return r.note;
        if (field == QLatin1String("Ca")) return db::fromHundredths(r.amount);
        return {};
    }
    QString text(const QString &field) const override
    {
        const QVariant v = value(field);
        if (field == QLatin1String("Dz")) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        if (field == QLatin1String("Ca")) return v.isNull() ? QString() : db::formatFloat(v.toDouble(), QStringLiteral("0.00"));
        return v.toString();
    }

private:
    const std::vector<UnpairedDebit> &m_rows;
    int m_row = -1;
};

} // namespace

std::vector<UnpairedDebit> unpairedDebits(data::TDM1 &dm)
{
    std::vector<UnpairedDebit> out;
    const QDir folder(dm.Orvidas.directory());
    QHash<qint64, int> numbers;
    {
        auto conn = db::FileConnection::get(folder.filePath(QStringLiteral("Mbv.DB")));
        sqlite3_stmt *st = conn->prepare(QStringLiteral("SELECT ID, Cis FROM Mbv"));
        db::StmtGuard guard(st);
        while (sqlite3_step(st) == SQLITE_ROW) numbers.insert(sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1));
    }
    auto conn = db::FileConnection::get(folder.filePath(QStringLiteral("Mbvp.DB")));
    sqlite3_stmt *st = conn->prepare(QStringLiteral("SELECT Idv, Dz, Cu2, Kb, Vs, Na, Stav, Pzn, Ca FROM Mbvp "
                                                    "WHERE Ca < 0 AND Stav IN ('C', 'N') ORDER BY Idv, Rad"));
    db::StmtGuard guard(st);
    auto text = [st](int i) {
        const unsigned char *t = sqlite3_column_text(st, i);
        return t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString();
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        UnpairedDebit r;
        r.statement = numbers.value(sqlite3_column_int64(st, 0));
        r.posted = QDate::fromString(text(1), Qt::ISODate);
        r.account = text(2);
        r.bank = text(3);
        r.vs = text(4);
        r.name = text(5);
        r.state = stateText(text(6).isEmpty() ? QChar() : text(6).at(0));
        r.note = text(7);
        r.amount = -sqlite3_column_int64(st, 8);
        out.push_back(std::move(r));
    }
    return out;
}

TRvypReport::TRvypReport()
{
    csvColumns = {{QStringLiteral("výpis"), QStringLiteral("Cis")},     {QStringLiteral("zaúčtováno"), QStringLiteral("Dz")},
                  {QStringLiteral("protiúčet"), QStringLiteral("Cu2")}, {QStringLiteral("kód banky"), QStringLiteral("Kb")},
                  {QStringLiteral("VS"), QStringLiteral("Vs")},         {QStringLiteral("protistrana"), QStringLiteral("Na")},
                  {QStringLiteral("částka"), QStringLiteral("Ca")},     {QStringLiteral("stav"), QStringLiteral("Stav")},
                  {QStringLiteral("poznámka"), QStringLiteral("Pzn")}};
    title = QStringLiteral("Nespárované platby z výpisů");
    printIfEmpty = true;
    print::addRows(addBand(BandKind::Title, 68, QStringLiteral("TitleBand")),
                   {
                       {38, 24, 653, 37, 'R'},
                       {41, 27, 647, 31, 'R'},
                       {108, 34, 513, 17, 'T', "N E S P Á R O V A N É   P L A T B Y   Z   V Ý P I S Ů", 'C'},
                   });
    print::addRows(addBand(BandKind::ColumnHeader, 51, QStringLiteral("HeadingBand")),
                   {
                       {36, 17, 45, 17, 'T', "výpis"},
                       {90, 17, 90, 17, 'T', "zaúčtováno"},
                       {189, 17, 153, 17, 'T', "protiúčet"},
                       {396, 17, 90, 17, 'T', "VS"},
                       {585, 17, 108, 17, 'T', "částka", 'R'},
                       {36, 34, 657, 17, 'T', kDashes},
                   });
    // The note has a line of its own: the program's own notes ("žádný neuhrazený závazek") are
    // read whole.
    print::addRows(addBand(BandKind::Detail, 68, QStringLiteral("RowBand")),
                   {
                       {36, 0, 45, 17, 'F', "Cis"},
                       {90, 0, 90, 17, 'F', "Dz"},
                       {189, 0, 153, 17, 'F', "Cu2"},
                       {351, 0, 36, 17, 'F', "Kb"},
                       {396, 0, 90, 17, 'F', "Vs"},
                       {585, 0, 108, 17, 'F', "Ca", 'R'},
                       {90, 17, 297, 17, 'F', "Na"},
                       {396, 17, 99, 17, 'F', "Stav"},
                       {90, 34, 603, 17, 'F', "Pzn"},
                       {36, 51, 657, 17, 'T', kDots},
                   });
    report::Band &summary = addBand(BandKind::Summary, 34, QStringLiteral("SummaryBand"));
    print::addRows(summary, {{36, 17, 54, 17, 'T', "CELKEM"}});
    summary.sum(585, 17, 108, 17, QStringLiteral("Ca"), QStringLiteral("0.00"));
    print::fixListColumns(*this);
}

print::PrintOutput unpairedDebitsReport(const std::vector<UnpairedDebit> &rows)
{
    TRvypReport layout;
    UnpairedData data(rows);
    print::PrintOutput out;
    out.document = report::runReport(layout, &data);
    UnpairedData csvRows(rows);
    out.csv = report::csvOf(layout, csvRows);
    return out;
}

} // namespace statements
