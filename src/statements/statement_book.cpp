#include "statement_book.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/table_layouts.h"
#include "obligations/obligation_settlement.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"
#include "platform/db/formats.h"
#include "platform/db/session.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace statements {

namespace {

// Money that left the account is always added to what was paid before: an obligation partly paid
// and then paid its whole amount again shows the overpayment.
constexpr obligations::WholePayment kStatementPayment = obligations::WholePayment::Adds;

QString iso(const QDate &d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }
QVariant isoOrNull(const QDate &d) { return d.isValid() ? QVariant(iso(d)) : QVariant(); }

QString stripZeros(const QString &s)
{
    int i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char('0')) ++i;
    return s.mid(i).trimmed();
}

// Rows of a query over one table file, read column by column.
class Rows {
public:
    Rows(const QString &file, const QString &sql, const QVariantList &binds = {})
        : m_conn(db::FileConnection::get(file)), m_stmt(m_conn->prepare(sql)), m_guard(m_stmt)
    {
        for (int i = 0; i < binds.size(); ++i) db::FileConnection::bind(m_stmt, i + 1, binds[i]);
    }
    bool next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) m_conn->fail(rc);
        return false;
    }
    QString text(int i) const
    {
        const unsigned char *t = sqlite3_column_text(m_stmt, i);
        return t ? QString::fromUtf8(reinterpret_cast<const char *>(t)).trimmed() : QString();
    }
    qint64 integer(int i) const { return sqlite3_column_int64(m_stmt, i); }
    qint64 money(int i) const
    {
        return sqlite3_column_type(m_stmt, i) == SQLITE_FLOAT ? qRound64(sqlite3_column_double(m_stmt, i)) : sqlite3_column_int64(m_stmt, i);
    }
    bool isNull(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }
    QDate date(int i) const { return QDate::fromString(text(i), Qt::ISODate); }

private:
    std::shared_ptr<db::FileConnection> m_conn;
    sqlite3_stmt *m_stmt;
    db::StmtGuard m_guard;
};

QString pairKey(const QString &account, const QString &bank, const QString &vs)
{
    return accountKey(account) + QLatin1Char('/') + bank.trimmed() + QLatin1Char('|') + stripZeros(vs);
}

// Unpaid and partly paid obligations of one own account, by counter-account and symbol.
class ObligationIndex {
public:
    // Only the obligations whose variable symbol one of the movements has are indexed.
    ObligationIndex(data::TDM1 &dm, const QString &ownAccount, const QSet<QString> &symbols)
    {
        QHash<qint64, QString> own; // Mbzp.Pc -> account
        for (Rows r(dm.Mbzp.filePath(), QStringLiteral("SELECT Pc, Cu FROM Mbzp")); r.next();) own.insert(r.integer(0), accountKey(r.text(1)));
        const QString wanted = accountKey(ownAccount);
        for (const QString &account : std::as_const(own)) m_ownAccount = m_ownAccount || account == wanted;
        Rows r(dm.Mkd.filePath(), QStringLiteral("SELECT rowid, Pcc, Na, Vs, Ca, Ca1, Caz, Cu, Kb, Cui, Pc, Dss FROM Mkd "
                                                 "WHERE Ca IS NOT NULL AND coalesce(Ca1, 0) < Ca"));
        while (r.next()) {
            if (!symbols.contains(stripZeros(r.text(3)))) continue;
            const QString cui = accountKey(r.text(9));
            if ((cui.isEmpty() ? own.value(r.integer(10)) : cui) != wanted) continue;
            Candidate c;
            c.rowId = r.integer(0);
            c.pcc = int(r.integer(1));
            c.supplier = r.text(2);
            c.vs = r.text(3);
            c.amount = r.money(4);
            c.paid = r.isNull(5) ? 0 : r.money(5);
            c.toPay = r.isNull(6) ? c.amount - c.paid : r.money(6);
            c.account = r.text(7);
            c.bank = r.text(8);
            c.due = r.date(11);
            m_byKey[pairKey(c.account, c.bank, c.vs)].push_back(int(m_all.size()));
            m_all.push_back(std::move(c));
        }
    }
    // The statement's account is one of the company's own accounts (Mbzp).
    bool ownAccount() const { return m_ownAccount; }
    std::vector<Candidate *> candidates(const Movement &m)
    {
        std::vector<Candidate *> out;
        if (m.vs.isEmpty()) return out;
        const auto it = m_byKey.constFind(pairKey(m.account, m.bank, m.vs));
        if (it == m_byKey.cend()) return out;
        for (int i : *it)
            if (m_all[size_t(i)].paid < m_all[size_t(i)].amount) out.push_back(&m_all[size_t(i)]);
        return out;
    }

private:
    bool m_ownAccount = false;
    std::vector<Candidate> m_all;
    QHash<QString, std::vector<int>> m_byKey;
};

// The book-of-orders rows the debits of a statement may have come from.
class BookIndex {
public:
    BookIndex(data::TDM1 &dm, const Statement &s)
    {
        QSet<QString> wanted;
        QSet<qint64> amounts;
        for (const Movement &m : s.movements)
            if (m.isDebit()) {
                wanted.insert(key(s.account, m.account, m.bank, m.vs, -m.amount));
                amounts.insert(-m.amount);
            }
        if (wanted.isEmpty()) return;
        for (Rows r(dm.Mkf.filePath(), QStringLiteral("SELECT ID, Cu1, Cu2, Kb, Vs, Ca, Ds FROM Mkf")); r.next();) {
            if (!amounts.contains(r.money(5))) continue;
            const QString k = key(r.text(1), r.text(2), r.text(3), r.text(4), r.money(5));
            if (wanted.contains(k)) m_rows[k].push_back({r.integer(0), r.date(6)});
        }
    }
    // The row of the latest due date not after the posting (else the earliest one after it).
    qint64 rowOf(const Statement &s, const Movement &m) const
    {
        const auto it = m_rows.constFind(key(s.account, m.account, m.bank, m.vs, -m.amount));
        if (it == m_rows.cend()) return 0;
        qint64 best = 0;
        QDate bestDate;
        bool bestBefore = false;
        for (const auto &[id, due] : *it) {
            const bool before = due.isValid() && due <= m.posted;
            if (!best || (before && (!bestBefore || due > bestDate)) || (!before && !bestBefore && due < bestDate)) {
                best = id;
                bestDate = due;
                bestBefore = before;
            }
        }
        return best;
    }

private:
    static QString key(const QString &own, const QString &account, const QString &bank, const QString &vs, qint64 amount)
    {
        return accountKey(own) + QLatin1Char('>') + pairKey(account, bank, vs) + QLatin1Char('=') + QString::number(amount);
    }
    QHash<QString, std::vector<std::pair<qint64, QDate>>> m_rows;
};

bool exact(const Candidate &c, qint64 paidNow) { return paidNow == c.toPay || paidNow == c.amount - c.paid; }

MatchedMovement matchOne(ObligationIndex &obligations, const BookIndex &book, const Statement &s, const Movement &m)
{
    MatchedMovement out;
    out.movement = m;
    if (!m.isDebit()) {
        out.state = state::Income;
        if (m.posting == Posting::DebitReversal) out.note = QStringLiteral("storno platby");
        return out;
    }
    out.bookRow = book.rowOf(s, m);
    const qint64 paidNow = -m.amount;
    std::vector<Candidate *> found = obligations.candidates(m);
    for (Candidate *c : found) {
        Candidate copy = *c;
        copy.kind = candidateKind(copy, paidNow);
        out.candidates.push_back(std::move(copy));
    }
    if (found.empty()) {
        out.state = state::Unpaired;
        out.note = m.vs.isEmpty() ? QStringLiteral("bez variabilního symbolu") : QStringLiteral("žádný neuhrazený závazek");
        return out;
    }
    if (found.size() == 1 && exact(*found.front(), paidNow)) {
        Candidate &c = *found.front();
        out.state = state::Paired;
        out.pcc = c.pcc;
        out.obligationRow = c.rowId;
        out.note = c.paid > 0 ? QStringLiteral("doplatek") : QStringLiteral("přesně");
        const obligations::Settled after = obligations::settle(c.amount, c.paid, paidNow, kStatementPayment);
        c.paid = after.paid;
        c.toPay = after.toPay;
        return out;
    }
    out.state = state::Waiting;
    out.note = found.size() > 1 ? QStringLiteral("více kandidátů (%1)").arg(found.size()) : out.candidates.front().kind;
    return out;
}

bool alreadyStored(data::TDM1 &dm, const Statement &s)
{
    Rows r(QDir(dm.Orvidas.directory()).filePath(QStringLiteral("Mbv.DB")),
           QStringLiteral("SELECT count(*) FROM Mbv WHERE Cu = ? AND Cis = ? AND Dv = ?"), {s.account, s.number, iso(s.date)});
    return r.next() && r.integer(0) > 0;
}

QStringList changedFiles(StatementTables &t) { return {t.Mbv.filePath(), t.Mbvp.filePath(), t.dm.Mkd.filePath()}; }

void refreshObligations(data::TDM1 &dm)
{
    try {
        if (dm.Mkd.active()) dm.Mkd.refresh();
    } catch (...) {
    }
}

// Stores one statement with its movements and marks the obligations of its pairs paid.
void store(StatementTables &t, StatementOutcome &o, const QString &fileName, const QDate &today)
{
    data::TDM1 &dm = t.dm;
    const Statement &s = o.statement;
    db::MultiFileTransaction tx(changedFiles(t));
    const auto asTyped = data::program().hold(data::Switch::ObligationNumbersAsTyped);
    try {
        if (!dm.Mkd.active()) dm.Mkd.open();
        t.Mbv.open();
        t.Mbv.append();
        t.Mbv.fieldByName(QStringLiteral("Cu")).setAsString(s.account);
        t.Mbv.fieldByName(QStringLiteral("Kb")).setAsString(s.bank);
        t.Mbv.fieldByName(QStringLiteral("Na")).setAsString(s.accountName.left(20));
        t.Mbv.fieldByName(QStringLiteral("Cis")).setValue(s.number);
        t.Mbv.fieldByName(QStringLiteral("Dv")).setValue(s.date);
        if (s.previousDate.isValid()) t.Mbv.fieldByName(QStringLiteral("Dpz")).setValue(s.previousDate);
        t.Mbv.fieldByName(QStringLiteral("Zp")).setAsFloat(db::fromHundredths(s.opening));
        t.Mbv.fieldByName(QStringLiteral("Zk")).setAsFloat(db::fromHundredths(s.closing));
        t.Mbv.fieldByName(QStringLiteral("Od")).setAsFloat(db::fromHundredths(s.debits));
        t.Mbv.fieldByName(QStringLiteral("Ok")).setAsFloat(db::fromHundredths(s.credits));
        t.Mbv.fieldByName(QStringLiteral("Fmt")).setAsString(s.format);
        t.Mbv.fieldByName(QStringLiteral("Sou")).setAsString(fileName.right(80));
        t.Mbv.fieldByName(QStringLiteral("Dim")).setValue(today);
        t.Mbv.post();
        o.id = t.Mbv.rowId();
        t.Mbv.close();

        // The obligations first: each pair keeps the obligation's payment as it was before. Only
        // the paired obligations are read, whatever a window shows of the book.
        std::vector<std::pair<qint64, QDate>> before(o.movements.size(), {0, QDate()});
        std::vector<qint64> paired;
        for (const MatchedMovement &m : o.movements)
            if (m.state == state::Paired) paired.push_back(m.obligationRow);
        if (!paired.empty()) {
            const db::Dataset::Restriction only =
                dm.Mkd.restrictTo(QStringLiteral("rowid IN (SELECT value FROM json_each(?))"), {db::rowIdList(paired)});
            for (size_t i = 0; i < o.movements.size(); ++i) {
                const MatchedMovement &m = o.movements[i];
                if (m.state != state::Paired) continue;
                if (!dm.Mkd.gotoRowId(m.obligationRow))
                    throw db::DbError(db::ErrGeneral, QStringLiteral("Závazek %1 není v knize závazků.").arg(m.pcc));
                before[i] = {db::toHundredths(dm.MkdCa1->asFloat()), dm.MkdDp->asDate()};
                obligations::settleCurrent(dm, m.movement.posted, -m.movement.amount, kStatementPayment);
            }
        }
        t.Mbvp.open();
        const qint64 id = o.id;
        t.Mbvp.appendRows(int(o.movements.size()), [&](int i) {
            const MatchedMovement &m = o.movements[size_t(i)];
            const Movement &v = m.movement;
            auto set = [&](const char *name, const QVariant &value) {
                if (!value.isNull() && !(value.typeId() == QMetaType::QString && value.toString().isEmpty()))
                    t.Mbvp.fieldByName(QLatin1String(name)).setValue(value);
            };
            set("Idv", id);
            set("Rad", v.line);
            set("Cu2", v.account.left(18));
            set("Kb", v.bank.left(4));
            t.Mbvp.fieldByName(QStringLiteral("Ca")).setAsFloat(db::fromHundredths(v.amount));
            set("Ku", int(v.posting));
            set("Vs", v.vs.left(10));
            set("Ks", v.ks.left(4));
            set("Ss", v.ss.left(10));
            set("Zdr", v.symbolSource.left(60));
            set("Dz", isoOrNull(v.posted).isNull() ? QVariant() : QVariant(v.posted));
            set("Dva", v.valued.isValid() ? QVariant(v.valued) : QVariant());
            set("Na", v.name.left(35));
            set("Zpr", v.message.left(140));
            set("Dok", v.document.left(35));
            set("Stav", QString(QLatin1Char(m.state)));
            if (m.pcc) set("Pcc", m.pcc);
            if (m.bookRow) set("Kf", m.bookRow);
            set("Pzn", m.note.left(40));
            if (m.state == state::Paired) {
                t.Mbvp.fieldByName(QStringLiteral("Ca1p")).setAsFloat(db::fromHundredths(before[size_t(i)].first));
                set("Dpp", before[size_t(i)].second.isValid() ? QVariant(before[size_t(i)].second) : QVariant());
            }
        });
        t.Mbvp.close();
        tx.commit();
    } catch (...) {
        for (db::Table *table : {&t.Mbv, &t.Mbvp, &dm.Mkd})
            if (table->active() && table->isEditing()) table->cancel();
        t.Mbv.close();
        t.Mbvp.close();
        tx.rollback();
        refreshObligations(dm);
        throw;
    }
    refreshObligations(dm);
}

struct StoredMovement {
    qint64 id = 0;
    char state = 0;
    qint64 amount = 0;
    int pcc = 0;
    QDate posted;
    qint64 paidBefore = 0;
    QDate paidOnBefore;
    QString account, bank, vs, own;
};

std::optional<StoredMovement> storedMovement(data::TDM1 &dm, qint64 id)
{
    const QString folder = dm.Orvidas.directory();
    Rows r(QDir(folder).filePath(QStringLiteral("Mbvp.DB")),
           QStringLiteral("SELECT Stav, Ca, Pcc, Dz, Ca1p, Dpp, Cu2, Kb, Vs, Idv FROM Mbvp WHERE ID = ?"), {id});
    if (!r.next()) return std::nullopt;
    StoredMovement m;
    m.id = id;
    const QString st = r.text(0);
    m.state = st.isEmpty() ? 0 : st.at(0).toLatin1();
    m.amount = r.money(1);
    m.pcc = int(r.integer(2));
    m.posted = r.date(3);
    m.paidBefore = r.money(4);
    m.paidOnBefore = r.date(5);
    m.account = r.text(6);
    m.bank = r.text(7);
    m.vs = r.text(8);
    const qint64 idv = r.integer(9);
    Rows s(QDir(folder).filePath(QStringLiteral("Mbv.DB")), QStringLiteral("SELECT Cu FROM Mbv WHERE ID = ?"), {idv});
    if (s.next()) m.own = s.text(0);
    return m;
}

// Writes a movement's pairing state (within the caller's transaction).
void writePairing(StatementTables &t, qint64 id, char st, int pcc, const QString &note, std::optional<std::pair<qint64, QDate>> before)
{
    t.Mbvp.open();
    if (!t.Mbvp.gotoRowId(id)) throw db::DbError(db::ErrGeneral, QStringLiteral("Pohyb výpisu už není uložen."));
    t.Mbvp.edit();
    t.Mbvp.fieldByName(QStringLiteral("Stav")).setAsString(QString(QLatin1Char(st)));
    if (pcc) t.Mbvp.fieldByName(QStringLiteral("Pcc")).setValue(pcc);
    else t.Mbvp.fieldByName(QStringLiteral("Pcc")).clear();
    t.Mbvp.fieldByName(QStringLiteral("Pzn")).setAsString(note.left(40));
    if (before) {
        t.Mbvp.fieldByName(QStringLiteral("Ca1p")).setAsFloat(db::fromHundredths(before->first));
        if (before->second.isValid()) t.Mbvp.fieldByName(QStringLiteral("Dpp")).setValue(before->second);
        else t.Mbvp.fieldByName(QStringLiteral("Dpp")).clear();
    }
    t.Mbvp.post();
    t.Mbvp.close();
}

template <typename Work>
QString inTransaction(data::TDM1 &dm, Work work)
{
    StatementTables t(dm);
    try {
        db::MultiFileTransaction tx({t.Mbvp.filePath(), dm.Mkd.filePath()});
        try {
            if (!dm.Mkd.active()) dm.Mkd.open();
            const QString refused = work(t);
            if (!refused.isEmpty()) {
                tx.rollback();
                return refused;
            }
            tx.commit();
        } catch (...) {
            for (db::Table *table : {&t.Mbvp, &dm.Mkd})
                if (table->active() && table->isEditing()) table->cancel();
            t.Mbvp.close();
            tx.rollback();
            throw;
        }
    } catch (const db::DbError &e) {
        refreshObligations(dm);
        return e.message();
    }
    refreshObligations(dm);
    return {};
}

} // namespace

QString stateText(QChar code)
{
    switch (code.toLatin1()) {
    case state::Paired: return QStringLiteral("spárováno");
    case state::Waiting: return QStringLiteral("čeká");
    case state::Unpaired: return QStringLiteral("nespárováno");
    case state::Income: return QStringLiteral("příjem");
    }
    return {};
}

QString candidateKind(const Candidate &c, qint64 paidNow)
{
    if (exact(c, paidNow)) return QStringLiteral("přesně");
    return paidNow < c.amount - c.paid ? QStringLiteral("částečná úhrada") : QStringLiteral("přeplatek");
}

int StatementOutcome::count(char s) const
{
    return int(std::count_if(movements.begin(), movements.end(), [s](const MatchedMovement &m) { return m.state == s; }));
}

StatementTables::StatementTables(data::TDM1 &module) : dm(module)
{
    Mbv.setDatabase(&dm.Orvidas);
    Mbv.setTableName(QStringLiteral("Mbv"));
    Mbv.setDefinition(data::layoutMbv());
    Mbvp.setDatabase(&dm.Orvidas);
    Mbvp.setTableName(QStringLiteral("Mbvp"));
    Mbvp.setDefinition(data::layoutMbvp());
}

QString foreignAccountNotice(const Statement &s)
{
    return QStringLiteral("Účet %1 výpisu č. %2 není mezi bankovními účty firmy, jeho platby se se závazky nespárují.").arg(s.account).arg(s.number);
}

ImportOutcome importStatements(data::TDM1 &dm, const ReadResult &read, const QString &fileName, const QDate &today, bool dryRun)
{
    ImportOutcome out;
    if (!read.ok()) {
        out.error = read.error;
        return out;
    }
    StatementTables tables(dm);
    try {
        std::optional<ObligationIndex> obligations;
        QString indexedAccount;
        for (const Statement &s : read.statements) {
            StatementOutcome o;
            o.statement = s;
            o.duplicate = alreadyStored(dm, s);
            if (!o.duplicate) {
                for (const StatementOutcome &earlier : out.statements)
                    if (!earlier.duplicate && earlier.statement.account == s.account && earlier.statement.number == s.number &&
                        earlier.statement.date == s.date)
                        o.duplicate = true;
            }
            if (o.duplicate) {
                out.statements.push_back(std::move(o));
                continue;
            }
            // One index for the statements of one account in a row (the symbols of all of them).
            if (!obligations || indexedAccount != s.account) {
                QSet<QString> symbols;
                for (const Statement &same : read.statements)
                    if (same.account == s.account)
                        for (const Movement &m : same.movements)
                            if (m.isDebit() && !m.vs.isEmpty()) symbols.insert(m.vs);
                obligations.emplace(dm, s.account, symbols);
                indexedAccount = s.account;
            }
            o.foreignAccount = !obligations->ownAccount();
            const BookIndex book(dm, s);
            o.movements.reserve(s.movements.size());
            for (const Movement &m : s.movements) o.movements.push_back(matchOne(*obligations, book, s, m));
            if (!dryRun) store(tables, o, fileName, today);
            out.statements.push_back(std::move(o));
        }
    } catch (const db::DbError &e) {
        out.error = e.message();
    } catch (const db::Abort &) {
        out.error = QStringLiteral("Výpis nelze uložit.");
    }
    return out;
}

std::vector<StoredStatement> storedStatements(data::TDM1 &dm)
{
    const QDir folder(dm.Orvidas.directory());
    QHash<qint64, int> waiting;
    for (Rows r(folder.filePath(QStringLiteral("Mbvp.DB")), QStringLiteral("SELECT Idv, count(*) FROM Mbvp WHERE Stav = 'C' GROUP BY Idv")); r.next();)
        waiting.insert(r.integer(0), int(r.integer(1)));
    std::vector<StoredStatement> out;
    for (Rows r(folder.filePath(QStringLiteral("Mbv.DB")),
                QStringLiteral("SELECT ID, Cu, Fmt, Sou, Cis, Dv, Dim, Zp, Zk FROM Mbv ORDER BY Dv DESC, Cis DESC, ID DESC"));
         r.next();) {
        StoredStatement s;
        s.id = r.integer(0);
        s.account = r.text(1);
        s.format = r.text(2);
        s.file = r.text(3);
        s.number = int(r.integer(4));
        s.date = r.date(5);
        s.imported = r.date(6);
        s.opening = r.money(7);
        s.closing = r.money(8);
        s.waiting = waiting.value(s.id);
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<StoredMovementRow> storedMovements(data::TDM1 &dm, qint64 statementId)
{
    std::vector<StoredMovementRow> out;
    for (Rows r(QDir(dm.Orvidas.directory()).filePath(QStringLiteral("Mbvp.DB")),
                QStringLiteral("SELECT ID, Rad, Stav, Ca, Cu2, Kb, Vs, Ks, Ss, Na, Zpr, Pzn, Zdr, Dz, Pcc, Kf FROM Mbvp WHERE Idv = ? ORDER BY ID"),
                {statementId});
         r.next();) {
        StoredMovementRow m;
        m.id = r.integer(0);
        m.line = int(r.integer(1));
        const QString st = r.text(2);
        m.state = st.isEmpty() ? 0 : st.at(0).toLatin1();
        m.amount = r.money(3);
        m.account = r.text(4);
        m.bank = r.text(5);
        m.vs = r.text(6);
        m.ks = r.text(7);
        m.ss = r.text(8);
        m.name = r.text(9);
        m.message = r.text(10);
        m.note = r.text(11);
        m.symbolSource = r.text(12);
        m.posted = r.date(13);
        m.pcc = int(r.integer(14));
        m.bookRow = r.integer(15);
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<Candidate> candidatesOf(data::TDM1 &dm, qint64 movementId)
{
    const std::optional<StoredMovement> m = storedMovement(dm, movementId);
    if (!m || m->amount >= 0) return {};
    ObligationIndex index(dm, m->own, {stripZeros(m->vs)});
    Movement v;
    v.account = m->account;
    v.bank = m->bank;
    v.vs = m->vs;
    v.amount = m->amount;
    std::vector<Candidate> out;
    for (Candidate *c : index.candidates(v)) {
        Candidate copy = *c;
        copy.kind = candidateKind(copy, -m->amount);
        out.push_back(std::move(copy));
    }
    return out;
}

QString pairMovement(data::TDM1 &dm, qint64 movementId, int pcc)
{
    const std::optional<StoredMovement> m = storedMovement(dm, movementId);
    if (!m) return QStringLiteral("Pohyb výpisu už není uložen.");
    if (m->amount >= 0) return QStringLiteral("Příjem se se závazkem nepáruje.");
    if (m->state == state::Paired) return QStringLiteral("Pohyb je už spárován se závazkem %1.").arg(m->pcc);
    return inTransaction(dm, [&](StatementTables &t) -> QString {
        const auto asTyped = data::program().hold(data::Switch::ObligationNumbersAsTyped);
        // The obligation whatever a window shows of the book.
        const db::Dataset::Restriction only = dm.Mkd.restrictTo(QStringLiteral("Pcc = ?"), {pcc});
        if (!dm.Mkd.locate(QStringLiteral("Pcc"), pcc)) return QStringLiteral("Závazek %1 není v knize závazků.").arg(pcc);
        const qint64 ca = db::toHundredths(dm.MkdCa->asFloat()), ca1 = db::toHundredths(dm.MkdCa1->asFloat());
        if (ca1 >= ca) return QStringLiteral("Závazek %1 je už uhrazen.").arg(pcc);
        const std::pair<qint64, QDate> before{ca1, dm.MkdDp->asDate()};
        Candidate c;
        c.amount = ca;
        c.paid = ca1;
        c.toPay = db::toHundredths(dm.MkdCaz->asFloat());
        obligations::settleCurrent(dm, m->posted, -m->amount, kStatementPayment);
        writePairing(t, movementId, state::Paired, pcc, candidateKind(c, -m->amount) + QStringLiteral(", ručně"), before);
        return {};
    });
}

QString unpairMovement(data::TDM1 &dm, qint64 movementId)
{
    const std::optional<StoredMovement> m = storedMovement(dm, movementId);
    if (!m) return QStringLiteral("Pohyb výpisu už není uložen.");
    if (m->state != state::Paired) return QStringLiteral("Pohyb není spárován.");
    {
        Rows later(QDir(dm.Orvidas.directory()).filePath(QStringLiteral("Mbvp.DB")),
                   QStringLiteral("SELECT count(*) FROM Mbvp WHERE Pcc = ? AND Stav = 'S' AND ID > ?"), {m->pcc, movementId});
        if (later.next() && later.integer(0) > 0)
            return QStringLiteral("Závazek %1 uhradil i pozdější pohyb; zrušte nejdříve to párování.").arg(m->pcc);
    }
    return inTransaction(dm, [&](StatementTables &t) -> QString {
        const auto asTyped = data::program().hold(data::Switch::ObligationNumbersAsTyped);
        const db::Dataset::Restriction only = dm.Mkd.restrictTo(QStringLiteral("Pcc = ?"), {m->pcc});
        if (dm.Mkd.locate(QStringLiteral("Pcc"), m->pcc)) {
            dm.Mkd.edit();
            dm.MkdCa1->setAsFloat(db::fromHundredths(m->paidBefore));
            if (m->paidOnBefore.isValid()) dm.MkdDp->setValue(m->paidOnBefore);
            else dm.MkdDp->clear();
            dm.Mkd.post();
            obligations::settleCurrent(dm, QVariant(), std::nullopt);
        }
        writePairing(t, movementId, state::Waiting, 0, QStringLiteral("párování zrušeno"), std::nullopt);
        return {};
    });
}

} // namespace statements
