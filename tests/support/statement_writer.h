#pragma once

// Bank statement files written by the tests: GPC records as the banks write them (Fio, KB and
// ČSOB differ in the digit order of account numbers and in their text records) and camt.053.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace testsupport {

struct StatementLine {
    QString account;       // counter-account "prefix-number"
    QString bank;          // four digits
    qint64 amount = 0;     // hundredths, negative for a debit
    QString vs, ks, ss;
    QDate posted, valued;
    QString name, message;
    int code = 0;          // GPC posting code; 0: 1 for a debit, 2 for a credit
    QString symbolsIn;     // camt.053: "ref" structured reference, "e2e" EndToEndId, "text" the message
};

struct StatementData {
    QString account;       // own account
    QString bank = QStringLiteral("2010");
    QString name = QStringLiteral("Firma s.r.o.");
    int number = 1;
    QDate date, previous;
    qint64 opening = 0;
    std::optional<qint64> closing;   // the movements' sum when not given
    std::vector<StatementLine> lines;
};

enum class GpcBank { Fio, KB, CSOB };

QByteArray gpcStatements(const std::vector<StatementData> &statements, GpcBank bank);
QByteArray camtStatement(const StatementData &statement);

} // namespace testsupport
