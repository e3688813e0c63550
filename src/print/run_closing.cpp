#include "run_closing.h"

#include "report_preparation.h"

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "obligations/obligation_settlement.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/formats.h"
#include "platform/db/session.h"
#include "platform/db/sql_dialect.h"
#include "transfer/transferred_orders.h"

#include <QStringList>

#include <algorithm>
#include <sqlite3.h>
#include <functional>
#include <limits>

namespace print {

namespace {

qint64 cents(const db::Field *f) { return db::toHundredths(f->asFloat()); }

// Step 2: the obligations paid by the run get their payment date and paid amount; every
// obligation's amount to pay is recomputed (Ca when paid in full, else Ca - Ca1). Only the rows
// that change are visited: those of the run, and those whose amount to pay is not what it
// should be (amounts are whole hundredths in the file).
void markObligations(data::TDM1 &dm, const QVariant &runDate, const QVariant &runAccount)
{
    const auto asTyped = data::program().hold(data::Switch::ObligationNumbersAsTyped);
    db::Table &mkd = dm.Mkd;
    if (!mkd.active()) mkd.open();
    const QDate dz = runDate.toDate();
    const bool runKnown = !runAccount.isNull() && dz.isValid();
    // Only these rows are read (not the keys of the whole book), whatever the windows show of it.
    const db::Dataset::Restriction only = mkd.restrictTo(
        QStringLiteral("(Pc = ? AND D3 = ?) OR Ca IS NULL OR Ca1 IS NULL OR Caz IS NULL OR "
                       "Caz <> CASE WHEN Ca1 = Ca THEN Ca ELSE Ca - Ca1 END"),
        {runKnown ? runAccount : QVariant(), runKnown ? QVariant(dz) : QVariant()});
    std::vector<qint64> rows;
    for (mkd.first(); !mkd.eof(); mkd.next()) rows.push_back(mkd.rowId());
    for (qint64 row : rows) {
        if (!mkd.gotoRowId(row)) continue;
        const bool inRun = runKnown && !dm.MkdPc->isNull() && dm.MkdPc->value() == runAccount && dm.MkdD3->asDate() == dz;
        obligations::settleCurrent(dm, dm.MkdD1->value(), inRun ? std::optional<qint64>(cents(dm.MkdCaz)) : std::nullopt);
    }
}

// A payment's name in messages.
QString paymentName(const QVariant &na)
{
    const QString name = na.toString().trimmed();
    return name.isEmpty() ? QStringLiteral("bez názvu") : name;
}

// A payment of the run as the books take it.
struct RunPayment {
    QVariant na, cu, cui, kb, vs, ks, ss, ca, d1, d3, upp;
    QString ss10, vs10;
    bool ik = false;
};

// The fields of the run's payments the books take.
std::vector<db::Field *> paymentFields(data::TDM1 &dm)
{
    return {dm.MbzQrNa, dm.MbzQrCu, dm.MbzQrCui, dm.MbzQrKb, dm.MbzQrVs, dm.MbzQrKs,
            dm.MbzQrSs, dm.MbzQrCa, dm.MbzQrD1, dm.MbzQrD3, dm.MbzQrUpp, dm.MbzQrIk};
}

RunPayment runPayment(data::TDM1 &dm)
{
    RunPayment p;
    p.na = dm.MbzQrNa->value();
    p.cu = dm.MbzQrCu->value();
    p.cui = dm.MbzQrCui->value();
    p.kb = dm.MbzQrKb->value();
    p.vs = dm.MbzQrVs->value();
    p.ks = dm.MbzQrKs->value();
    p.ss = dm.MbzQrSs->value();
    p.ca = dm.MbzQrCa->value();
    p.d1 = dm.MbzQrD1->value();
    p.d3 = dm.MbzQrD3->value();
    p.upp = dm.MbzQrUpp->value();
    p.ss10 = dm.MbzQrSs->asString().left(10);
    p.vs10 = dm.MbzQrVs->asString().left(10);
    p.ik = dm.MbzQrIk->asBoolean();
    return p;
}

// A stored value of one column as reading it into a field and writing that field into another
// table stores it (what Table::batchAppend does row by row), as an SQL expression.
QString copiedValue(const QString &table, const QString &column, const db::FieldDef &def)
{
    const QString c = db::quoteIdent(table) + QLatin1Char('.') + db::quoteIdent(column);
    switch (def.type) {
    case db::FieldType::Text:
    case db::FieldType::Memo: return QStringLiteral("NULLIF(CAST(%1 AS TEXT), '')").arg(c);
    case db::FieldType::Small:
    case db::FieldType::Integer:
    case db::FieldType::AutoInc: return QStringLiteral("CAST(%1 AS INTEGER)").arg(c);
    case db::FieldType::Float:
        return QStringLiteral("CASE typeof(%1) WHEN 'null' THEN NULL WHEN 'real' THEN CAST(round(%1) AS INTEGER) ELSE CAST(%1 AS INTEGER) END")
            .arg(c);
    case db::FieldType::Date: return QStringLiteral("CASE WHEN date(%1) IS %1 THEN %1 END").arg(c);
    case db::FieldType::Boolean: return QStringLiteral("CASE WHEN CAST(%1 AS INTEGER) <> 0 THEN 1 ELSE 0 END").arg(c);
    }
    return c;
}

// The number of characters a table keeps of a text column as the file declares it: its layout's
// size for a text field, none (-1) for a memo.
int textLimit(const db::Table &table, const db::FieldDef &column)
{
    const db::FieldDef *def = table.definition().field(column.name);
    if (!def || def->type != column.type) def = &column;
    return def->type == db::FieldType::Text ? def->effectiveSize() : -1;
}

// A column of from as reading it into a field and setting that value into the field of column
// col of to stores it: converted by the source's type, a text cut to the target's size.
QString storedValueOf(const db::Table &from, const db::FieldDef &src, const db::Table &to, const db::FieldDef &col)
{
    const bool textual = col.type == db::FieldType::Text || col.type == db::FieldType::Memo;
    const int limit = textual ? textLimit(to, col) : -1;
    QString value = copiedValue(from.sqlTableName(), src.name, src);
    if (limit >= 0) value = QStringLiteral("NULLIF(substr(%1, 1, %2), '')").arg(value).arg(limit);
    if (limit >= 0 && (src.type == db::FieldType::Text || src.type == db::FieldType::Memo)) {
        // A text of 1 to limit characters is kept as it is without being made again (a byte
        // count within the limit is a character count within it).
        const QString c = db::quoteIdent(from.sqlTableName()) + QLatin1Char('.') + db::quoteIdent(src.name);
        value = QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN typeof(%1) = 'text' AND length(CAST(%1 AS BLOB)) BETWEEN 1 AND %2"
                               " THEN %1 ELSE %3 END")
                    .arg(c)
                    .arg(limit)
                    .arg(value);
    }
    return value;
}

// The stored form of a value set into a field.
QVariant storedAs(const db::Field *f, const QVariant &value) { return db::toStorage(f->def(), f->convert(value)); }

// Step 3 by statements: the queue's and the book's rows of the run, in the run's order, as the
// row-by-row way writes them through the tables' rules: the queue's save rule makes the amount
// whole haléř (none: 0) and the due date today when there is none or, with "Za1", when it is past;
// the book's makes the amount whole haléř; the new-record rules set nothing a payment does not
// set again. Taken only while the tables' rules alone write their new rows and every column is
// of the payments' type; returns false without writing anything otherwise.
bool writeBooksBySql(data::TDM1 &dm, const std::vector<qint64> &runRows, const QVariant &kbi, const QVariant &mi,
                     const QVariant &order, bool transfer)
{
    if (!dm.Mban.newRowsFollowOnlyTheRules() || !dm.Mkf.newRowsFollowOnlyTheRules()) return false;
    const db::Table &mbz = dm.Mbz;
    const db::TableDef payments = db::readTableSchema(mbz.filePath(), mbz.sqlTableName());
    struct Insert {
        db::Table &to;
        db::TableDef target;
        QStringList columns, values;
        QVariantList binds;
        bool fits = true;
        // The target column from a payment's column, as setting its value stores it.
        QString from(const db::Table &source, const db::TableDef &sourceDef, const char *column, const char *targetColumn)
        {
            const db::FieldDef *src = sourceDef.field(QLatin1String(column));
            const db::FieldDef *col = target.field(QLatin1String(targetColumn));
            if (!src || !col || src->type != col->type) {
                fits = false;
                return {};
            }
            return storedValueOf(source, *src, to, *col);
        }
        QString bound(const QVariant &v)
        {
            binds << v;
            return QStringLiteral("?");
        }
        void set(const char *column, const QString &value)
        {
            if (!target.field(QLatin1String(column))) fits = false; // a file of another layout
            columns << db::quoteIdent(QLatin1String(column));
            values << value;
        }
    };
    Insert ban{dm.Mban, db::readTableSchema(dm.Mban.filePath(), dm.Mban.sqlTableName())};
    Insert kf{dm.Mkf, db::readTableSchema(dm.Mkf.filePath(), dm.Mkf.sqlTableName())};
    auto pay = [&](Insert &in, const char *column, const char *target) { return in.from(mbz, payments, column, target); };

    const db::FieldDef *ik = payments.field(QStringLiteral("Ik"));
    if (!ik || ik->type != db::FieldType::Boolean) return false;
    const QString today = db::toStorage(dm.MbanDs->def(), data::program().today()).toString();
    const bool pastToToday = data::queueSaveRule(dm).pastDatesToToday;
    ban.set("Cu1", pay(ban, "Cui", "Cu1"));
    ban.set("Cu2", pay(ban, "Cu", "Cu2"));
    ban.set("Kod", pay(ban, "Kb", "Kod"));
    ban.set("Ss", pay(ban, "Ss", "Ss"));
    ban.set("Vs", pay(ban, "Vs", "Vs"));
    ban.set("Ks", pay(ban, "Ks", "Ks"));
    ban.set("Ca", QStringLiteral("IFNULL(%1, 0)").arg(pay(ban, "Ca", "Ca")));
    {
        const QString d = pay(ban, "D1", "Ds");
        QString past = QStringLiteral("0");
        if (pastToToday) past = d + QStringLiteral(" < ") + ban.bound(today);
        const QString when = QStringLiteral("CASE WHEN %1 IS NULL OR %2 THEN ").arg(d, past);
        ban.set("Ds", when + ban.bound(today) + QStringLiteral(" ELSE %1 END").arg(d));
    }
    {
        const QString collects = copiedValue(mbz.sqlTableName(), ik->name, *ik);
        const QString start = QStringLiteral("CASE WHEN %1 = 1 THEN ").arg(collects);
        const QString collection = ban.bound(storedAs(dm.MbanTp, dm.ModfIk->value()));
        const QString payment = ban.bound(storedAs(dm.MbanTp, dm.ModfUh->value()));
        ban.set("Tp", start + collection + QStringLiteral(" ELSE ") + payment + QStringLiteral(" END"));
    }
    ban.set("Kodi", ban.bound(storedAs(dm.MbanKodi, kbi)));
    if (dm.ModfBupp->asBoolean()) ban.set("Upp", pay(ban, "Upp", "Upp"));
    if (transfer) ban.set("Cislo", ban.bound(storedAs(dm.MbanCislo, order)));

    kf.set("Na", pay(kf, "Na", "Na"));
    kf.set("Cu2", pay(kf, "Cu", "Cu2"));
    kf.set("Cu1", pay(kf, "Cui", "Cu1"));
    kf.set("Vs", pay(kf, "Vs", "Vs"));
    kf.set("Ca", QStringLiteral("IFNULL(%1, 0)").arg(pay(kf, "Ca", "Ca")));
    kf.set("Dv", pay(kf, "D3", "Dv"));
    kf.set("Ds", pay(kf, "D1", "Ds"));
    kf.set("Kb", pay(kf, "Kb", "Kb"));
    kf.set("Kbi", kf.bound(storedAs(dm.MkfKbi, kbi)));
    kf.set("Ss", pay(kf, "Ss", "Ss"));
    kf.set("Upp", pay(kf, "Upp", "Upp"));
    kf.set("M", kf.bound(storedAs(dm.MkfM, mi)));
    if (!ban.fits || !kf.fits) return false;

    const QString ids = db::rowIdList(runRows);
    auto conn = db::FileConnection::get(dm.Mban.filePath());
    // An amount stored other than as whole haléř, or one the books' fields refuse (another program
    // stored it), goes the rules' way: they read it as they read it and refuse what they refuse,
    // naming its payment.
    for (const db::Field *f : {dm.MbanCa, dm.MkfCa}) {
        const QString ca = db::quoteIdent(mbz.sqlTableName()) + QStringLiteral(".\"Ca\"");
        sqlite3_stmt *st = conn->prepare(QStringLiteral("SELECT count(*) FROM %1 JOIN json_each(?) AS run ON %1.rowid = run.value"
                                                        " WHERE typeof(%2) NOT IN ('integer', 'null') OR %2 NOT BETWEEN ? AND ?")
                                             .arg(db::quoteIdent(mbz.sqlTableName()), ca));
        db::StmtGuard guard(st);
        db::FileConnection::bind(st, 1, ids);
        sqlite3_bind_int64(st, 2, f->def().hasRange ? db::toHundredths(f->def().minValue) : std::numeric_limits<qint64>::min());
        sqlite3_bind_int64(st, 3, f->def().hasRange ? db::toHundredths(f->def().maxValue) : std::numeric_limits<qint64>::max());
        if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int64(st, 0) > 0) return false;
    }
    for (Insert *in : {&ban, &kf}) {
        in->binds << ids;
        conn->exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 JOIN json_each(?) AS run ON %4.rowid = run.value ORDER BY run.key")
                       .arg(db::quoteIdent(in->to.sqlTableName()), in->columns.join(QStringLiteral(", ")),
                            in->values.join(QStringLiteral(", ")), db::quoteIdent(mbz.sqlTableName())),
                   in->binds);
    }
    if (dm.Mkf.active()) dm.Mkf.refresh();
    return true;
}

// Step 3: the queue row and the book row of every payment (and the transferred order). The
// payments are read once; each book takes its rows in one go through its rules (the new-record
// and save rules run for every row) and one reused statement. A row that cannot be written
// names its payment.
void writeBooks(data::TDM1 &dm, int printedNode, std::vector<qint64> &runRows)
{
    db::Dataset &run = dm.MbzQr;
    const bool transfer = dm.MttZak->asBoolean();
    std::vector<RunPayment> payments;
    payments.reserve(size_t(run.recordCount()));
    size_t current = 0;
    auto named = [&](const std::function<void()> &work) {
        try {
            work();
        } catch (const db::DbError &e) {
            const QString name = paymentName(current < payments.size() ? payments[current].na : dm.MbzQrNa->value());
            throw db::DbError(e.code(), QStringLiteral("Platbu „%1“ nelze zapsat: %2").arg(name, e.message()));
        } catch (const db::Abort &) {
            const QString name = paymentName(current < payments.size() ? payments[current].na : dm.MbzQrNa->value());
            throw db::DbError(db::ErrGeneral, QStringLiteral("Platbu „%1“ nelze zapsat.").arg(name));
        }
    };
    // The own account's bank code and currency: every payment of the run is of the run's account.
    run.first();
    const QVariant kbi = dm.MbzQrKbi->value(), mi = dm.MbzQrMi->value();
    // The payments are read for the rules only when the books take them row by row.
    const bool rulesOnly = dm.Mban.newRowsFollowOnlyTheRules() && dm.Mkf.newRowsFollowOnlyTheRules();
    // Read with one statement; the run's order is kept by each row's place in it.
    auto readRun = [&](bool values) {
        std::vector<std::pair<int, qint64>> order;
        std::vector<RunPayment> read;
        read.reserve(size_t(run.recordCount()));
        run.forEachRecord(
            [&](int position) {
                order.emplace_back(position, run.rowId());
                if (values) read.push_back(runPayment(dm));
            },
            values ? paymentFields(dm) : std::vector<db::Field *>{dm.MbzQrIk});
        std::vector<size_t> byPosition(order.size());
        for (size_t i = 0; i < order.size(); ++i) byPosition[i] = i;
        std::sort(byPosition.begin(), byPosition.end(), [&order](size_t a, size_t b) { return order[a].first < order[b].first; });
        runRows.clear();
        for (size_t i : byPosition) {
            runRows.push_back(order[i].second);
            if (values) payments.push_back(std::move(read[i]));
        }
    };
    if (transfer) {
        if (!run.isEmpty()) transfer::PrenosP1(dm, printedNode, Celkem1(dm));
        for (run.first(); !run.eof(); run.next()) {
            current = payments.size();
            runRows.push_back(run.rowId());
            named([&] { transfer::PrenosP2(dm); });
            payments.push_back(runPayment(dm));
        }
    } else {
        readRun(!rulesOnly);
    }
    if (!dm.Mban.active()) dm.Mban.open();
    if (!dm.Mkf.active()) dm.Mkf.open();
    const QVariant order = transfer ? dm.PmdfCislo->value() : QVariant();
    if (rulesOnly && writeBooksBySql(dm, runRows, kbi, mi, order, transfer)) {
        dm.Mban.close();
        return;
    }
    if (payments.size() != runRows.size()) readRun(true);
    const bool payerData = dm.ModfBupp->asBoolean();
    const QVariant collection = dm.ModfIk->value(), payment = dm.ModfUh->value();
    const int count = int(payments.size());
    named([&] {
        dm.Mban.appendRows(count, [&](int i) {
            current = size_t(i);
            const RunPayment &p = payments[current];
            dm.MbanCu1->setValue(p.cui);
            dm.MbanCu2->setValue(p.cu);
            dm.MbanKod->setValue(p.kb);
            dm.MbanSs->setAsString(p.ss10);
            dm.MbanVs->setAsString(p.vs10);
            dm.MbanKs->setValue(p.ks);
            dm.MbanCa->setValue(p.ca);
            dm.MbanDs->setValue(p.d1);
            dm.MbanTp->setValue(p.ik ? collection : payment);
            dm.MbanKodi->setValue(kbi);
            if (payerData) dm.MbanUpp->setValue(p.upp);
            if (transfer) dm.MbanCislo->setValue(order);
        });
    });
    named([&] {
        dm.Mkf.appendRows(count, [&](int i) {
            current = size_t(i);
            const RunPayment &p = payments[current];
            dm.MkfNa->setValue(p.na);
            dm.MkfCu2->setValue(p.cu);
            dm.MkfCu1->setValue(p.cui);
            dm.MkfVs->setValue(p.vs);
            dm.MkfCa->setValue(p.ca);
            dm.MkfDv->setValue(p.d3);
            dm.MkfDs->setValue(p.d1);
            dm.MkfKb->setValue(p.kb);
            dm.MkfKbi->setValue(kbi);
            dm.MkfSs->setValue(p.ss);
            dm.MkfUpp->setValue(p.upp);
            dm.MkfM->setValue(mi);
        });
    });
    dm.Mban.close();
}

// "INSERT INTO to (...) SELECT ... FROM from": every column of the target but its automatic
// number, taken by name from the source, as batchAppend matches them. With origin, every row of
// from was written by this statement from origin: a column of the same type in all three files,
// whose text from keeps no longer than to, already holds what the conversion would make of it
// (each conversion gives a value it leaves as it is) and is taken as it is.
QString copySql(const db::Table &to, const db::Table &from, const db::Table *origin = nullptr)
{
    const db::TableDef target = db::readTableSchema(to.filePath(), to.sqlTableName());
    const db::TableDef source = db::readTableSchema(from.filePath(), from.sqlTableName());
    const db::TableDef first = origin ? db::readTableSchema(origin->filePath(), origin->sqlTableName()) : db::TableDef();
    QStringList columns, values;
    for (const db::FieldDef &col : target.fields) {
        const db::FieldDef *src = source.field(col.name);
        if (col.type == db::FieldType::AutoInc || !src) continue;
        const bool textual = col.type == db::FieldType::Text || col.type == db::FieldType::Memo;
        const int limit = textual ? textLimit(to, col) : -1;
        columns << db::quoteIdent(col.name);
        const db::FieldDef *o = origin ? first.field(col.name) : nullptr;
        if (o && o->type == src->type && src->type == col.type) {
            const int kept = textual ? textLimit(from, *src) : -1;
            if (limit < 0 || (kept >= 0 && kept <= limit)) {
                values << db::quoteIdent(from.sqlTableName()) + QLatin1Char('.') + db::quoteIdent(col.name);
                continue;
            }
        }
        values << storedValueOf(from, *src, to, col);
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
        .arg(db::quoteIdent(to.sqlTableName()), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
             db::quoteIdent(from.sqlTableName()));
}

// Steps 4 and 5: the run's payments rewritten as templates for their next use, and put back.
// Written by statements over the files of the closing's transaction (the templates table has no
// rules of its own; the payments are put back without events, as a batch append would).
void replaceRun(data::TDM1 &dm, const QVariant &runDate, const QVariant &runAccount, const std::vector<qint64> &runRows)
{
    db::Table &mbp = dm.Mbp;
    mbp.close();
    mbp.emptyTable();
    auto conn = db::FileConnection::get(mbp.filePath());
    // The run's rows in the run's order: the row ids as a list the statement walks.
    conn->exec(copySql(mbp, dm.Mbz) + QStringLiteral(" JOIN json_each(?) AS run ON %1.rowid = run.value ORDER BY run.key")
                                          .arg(db::quoteIdent(dm.Mbz.sqlTableName())),
               {db::rowIdList(runRows)});
    conn->exec(QStringLiteral("UPDATE %1 SET Ca = CASE WHEN Cab = 1 THEN Ca ELSE 0 END, Vs = CASE WHEN Vsb = 1 THEN Vs END, D1 = NULL,"
                              " D3 = NULL, O1 = CASE WHEN Spl > 0 THEN 'T' ELSE O1 END")
                   .arg(db::quoteIdent(mbp.sqlTableName())));
    db::Query &q = dm.PrevodQr;
    auto run = [&q](const QString &sql, const QVariantMap &params = {}) {
        q.close();
        q.clearParams();
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
        q.execSql();
        q.close();
    };
    run(QStringLiteral("Delete From Mbz where D3 = :dz and Pc = :pc and O5 = False"),
        {{QStringLiteral("dz"), runDate}, {QStringLiteral("pc"), runAccount}});
    run(QStringLiteral("Delete From Mbp where O4 = True"));
    // Every template row was written by the copy above (the update keeps each value as the copy
    // makes it: whole hundredths, no text longer than it was, empty dates).
    conn->exec(copySql(dm.Mbz, mbp, &dm.Mbz) + QStringLiteral(" ORDER BY rowid"));
    // Every payment unmarked ("Update Mbz set O5 = False"): only the rows not already stored as
    // false are written again.
    db::FileConnection::get(dm.Mbz.filePath())
        ->exec(QStringLiteral("UPDATE %1 SET O5 = 0 WHERE O5 IS NOT 0").arg(db::quoteIdent(dm.Mbz.sqlTableName())));
}

QStringList filesOf(data::TDM1 &dm, const ClosingOptions &o)
{
    std::vector<db::Table *> tables{&dm.Mbz, &dm.Mbp, &dm.Mtt};
    if (o.writeObligations) tables.push_back(&dm.Mkd);
    if (o.writeBooks) {
        tables.push_back(&dm.Mkf);
        tables.push_back(&dm.Mban);
        if (dm.MttZak->asBoolean()) {
            tables.push_back(&dm.Pmt);
            tables.push_back(&dm.Pmdf);
            tables.push_back(&dm.Pbz);
        }
    }
    QStringList paths;
    for (db::Table *t : tables) paths << t->filePath();
    return paths;
}

// The tables the closing worked on, open again as the program keeps them. The book tables
// were written through their objects and are current; after an undone closing every table
// the closing touched is read again from its file.
void reopen(data::TDM1 &dm, bool undone)
{
    dm.MbzQr.close();
    for (db::Table *t : {&dm.Mbp, &dm.Mban, &dm.Mtt}) t->close();
    dm.Mbz.open();
    dm.Mtt.open();
    for (db::Table *t : {&dm.Pmt, &dm.Pmdf, &dm.Pbz}) {
        t->close();
        t->open();
    }
    dm.Pmdf.last();
    if (undone) data::Obnovit1(dm);
}

} // namespace

int Zrusit1(data::TDM1 &dm, const ClosingOptions &options)
{
    const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
    int count = 0;
    try {
        if (dm.Mtt.isEditing()) dm.Mtt.post();
        const QVariant runDate = dm.MttDz->value();
        const QVariant runAccount = dm.MttPc->value();
        {
            db::MultiFileTransaction tx(filesOf(dm, options));
            try {
                // 1.
                dm.Mbz.close();
                PrikazVyber(dm);
                dm.MbzQr.open();
                count = dm.MbzQr.recordCount();
                // 2. and 3.
                if (options.writeObligations) markObligations(dm, runDate, runAccount);
                std::vector<qint64> runRows;
                runRows.reserve(size_t(count));
                if (options.writeBooks) writeBooks(dm, options.printedNode, runRows);
                else
                    for (dm.MbzQr.first(); !dm.MbzQr.eof(); dm.MbzQr.next()) runRows.push_back(dm.MbzQr.rowId());
                // 4. and 5.
                replaceRun(dm, runDate, runAccount, runRows);
                // 6.
                dm.Mtt.edit();
                if (!dm.MttKod->asString().trimmed().isEmpty() && options.faxAutoPicture) dm.MttObr->setAsBoolean(false);
                dm.MttKod->clear();
                dm.Mtt.post();
                dm.MbzQr.close();
                dm.Mbp.close();
                tx.commit();
            } catch (...) {
                for (db::Table *t : {&dm.Mban, &dm.Mkf, &dm.Mkd, &dm.Mtt, &dm.Pmt, &dm.Pmdf, &dm.Pbz, &dm.Mbp})
                    if (t->active() && t->isEditing()) t->cancel();
                tx.rollback();
                throw;
            }
        }
        // 7.
        reopen(dm, false);
    } catch (...) {
        try {
            reopen(dm, true);
        } catch (...) {
        }
        throw;
    }
    return count;
}

QString closingDoneText(const ClosingOptions &options)
{
    if (!options.writeBooks) return QStringLiteral("Tisk byl zrušen.");
    return options.writeObligations ? QStringLiteral("Tisk byl zapsán do knihy příkazů a do knihy závazků.")
                                    : QStringLiteral("Tisk byl zapsán do knihy příkazů.");
}

} // namespace print
