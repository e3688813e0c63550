#pragma once

// The book of bank statements (tables Mbv and Mbvp): statements read from the bank's files are
// stored with their movements, and every debit is paired with the obligation it paid (by
// variable symbol, counter-account and amount) and with the book-of-orders row it came from.
// A unique exact pair is applied at once - the obligation marked paid as closing a print run
// marks it; several candidates or a differing amount wait for the user. One statement is
// stored and applied in one transaction over Mbv, Mbvp and Mkd.

#include "statement_reader.h"

#include "platform/db/table.h"

#include <QChar>
#include <QDate>
#include <functional>
#include <memory>
#include <vector>

namespace data {
class TDM1;
}

namespace statements {

// States of a movement (Mbvp.Stav).
namespace state {
constexpr char Paired = 'S';    // "spárováno"
constexpr char Waiting = 'C';   // "čeká"
constexpr char Unpaired = 'N';  // "nespárováno"
constexpr char Income = 'P';    // "příjem"
} // namespace state
QString stateText(QChar code);

// An unpaid or partly paid obligation that a debit may have paid.
struct Candidate {
    qint64 rowId = 0;     // Mkd row
    int pcc = 0;
    QString supplier, vs, account, bank;
    qint64 amount = 0, paid = 0, toPay = 0;   // Ca, Ca1, Caz in hundredths
    QDate due;
    QString kind;         // "přesně", "částečná úhrada", "přeplatek"
};
QString candidateKind(const Candidate &c, qint64 paidNow);

struct MatchedMovement {
    Movement movement;
    char state = state::Unpaired;
    std::vector<Candidate> candidates;
    int pcc = 0;          // the obligation it paid
    qint64 obligationRow = 0;
    qint64 bookRow = 0;   // Mkf.ID of the order it came from
    QString note;
};

struct StatementOutcome {
    Statement statement;
    bool duplicate = false;
    bool foreignAccount = false; // the account is none of the company's own accounts
    qint64 id = 0;        // Mbv.ID once stored
    std::vector<MatchedMovement> movements;
    int count(char s) const;
};

struct ImportOutcome {
    QString error;
    std::vector<StatementOutcome> statements;
    bool ok() const { return error.isEmpty(); }
};

// The tables of the book of statements, on the open data set's folder.
class StatementTables {
public:
    explicit StatementTables(data::TDM1 &dm);
    db::Table Mbv{QStringLiteral("Mbv")};
    db::Table Mbvp{QStringLiteral("Mbvp")};
    data::TDM1 &dm;
};

// Matches the statements read and (unless dryRun) stores and applies each one that is not yet
// in the book. A statement already in the book (same account, number and date) is reported as
// a duplicate and left alone. step(name) is called at the points of the change (tests).
// The notice for a statement of an account the company does not have among its own accounts:
// none of its payments can be paired (a statement of another company, or an account not entered).
QString foreignAccountNotice(const Statement &s);
ImportOutcome importStatements(data::TDM1 &dm, const ReadResult &read, const QString &fileName, const QDate &today, bool dryRun);

// Pairs a stored movement with an obligation chosen by the user (Mkd.Pcc), marking it paid;
// or takes a pairing back (the obligation's paid amount and date as they were before it).
// Both in one transaction; an empty text when done, else why not.
QString pairMovement(data::TDM1 &dm, qint64 movementId, int pcc);
QString unpairMovement(data::TDM1 &dm, qint64 movementId);

// The statements of the book (newest first) and the movements of one, as the window lists them.
struct StoredStatement {
    qint64 id = 0;
    QString account, format, file;
    int number = 0;
    QDate date, imported;
    qint64 opening = 0, closing = 0;
    int waiting = 0;   // debits waiting for the user
};
struct StoredMovementRow {
    qint64 id = 0;
    int line = 0;
    char state = 0;
    qint64 amount = 0;
    QString account, bank, vs, ks, ss, name, message, note, symbolSource;
    QDate posted;
    int pcc = 0;
    qint64 bookRow = 0;
};
std::vector<StoredStatement> storedStatements(data::TDM1 &dm);
std::vector<StoredMovementRow> storedMovements(data::TDM1 &dm, qint64 statementId);

// The candidates of a stored movement as matching would find them now.
std::vector<Candidate> candidatesOf(data::TDM1 &dm, qint64 movementId);

} // namespace statements
