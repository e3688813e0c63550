#pragma once

// Reading bank statements: the GPC (ABO statement) records of the Czech banks and the ISO 20022
// camt.053 message, recognised by their content. Each statement comes with its own account, its
// number and date, the opening and closing balance and every movement; a statement whose
// movements do not lead from the opening to the closing balance is refused.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

namespace statements {

// How a movement is booked against the own account (GPC posting codes; camt.053 maps onto them).
enum class Posting { Debit = 1, Credit = 2, DebitReversal = 4, CreditReversal = 5 };

// One movement of a statement. Amounts are whole hundredths, signed as they change the balance
// (a debit is negative).
struct Movement {
    int line = 0;          // line of the file (GPC) or entry of the statement (camt.053), 1-based
    QString account;       // counter-account, "prefix-number" or "number", no leading zeros
    QString bank;          // counter-party's bank code (4 digits) when known
    qint64 amount = 0;
    Posting posting = Posting::Debit;
    QString vs, ks, ss;    // symbols without leading zeros
    QString symbolSource;  // where the symbols were read from (camt.053)
    QDate posted, valued;
    QString name, message, document;

    bool isDebit() const { return amount < 0; }
};

// One statement of a file.
struct Statement {
    QString format;        // "GPC" or "camt.053"
    QString layout;        // GPC: the digit order of its account numbers
    QString account;       // own account, as Movement::account
    QString bank;          // own bank code when the file says it
    QString accountName;
    int number = 0;
    QDate date, previousDate;
    qint64 opening = 0, closing = 0, debits = 0, credits = 0;
    std::vector<Movement> movements;
};

struct ReadResult {
    std::vector<Statement> statements;
    QString error;         // empty when every statement was read and adds up
    bool ok() const { return error.isEmpty(); }
};

// Reads a file of either format; the name is used in messages only.
ReadResult readStatements(const QByteArray &bytes, const QString &fileName);
ReadResult readStatementFile(const QString &path);

// Account numbers compared by their digits: "prefix-number" without leading zeros in either part.
QString accountKey(const QString &account);
// Amounts for messages: "1 234,50".
QString amountText(qint64 hundredths);

// The 16 digits of an account in the ABO digit order that some banks write ("internal") and
// back; exposed for the tests' writer.
QString standardToInternal(const QString &sixteen);
QString internalToStandard(const QString &sixteen);

} // namespace statements
