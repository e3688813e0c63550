#include "statement_command.h"

#include "cli_support.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "platform/db/errors.h"
#include "statements/statement_book.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

namespace {


QString plain(QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')); }

} // namespace

int runStatementCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    auto fail = [&err](const QString &message, int status) { return failed(err, message, status); };
    Arguments a;
    DataSetOptions o;
    int refused = 0;
    if (!parseDataSetCommand(a, o, args, {kFile}, {kDryRun}, err, &refused)) return refused;
    if (a.value(kFile).trimmed().isEmpty()) return fail(QStringLiteral("Chybí volba --file s výpisem z banky."), kExitUsage);
    const QString file = QFileInfo(a.value(kFile)).absoluteFilePath();
    // The file is read and checked before the data set is touched.
    const statements::ReadResult read = statements::readStatementFile(file);
    if (!read.ok()) return fail(read.error, kExitFailed);
    int status = kExitOk;
    try {
        const DataSetChoice choice = chooseDataSet(o.rootText, o.folderName, passwordOption(a));
        if (!choice.error.isEmpty()) return fail(choice.error, choice.exitCode);
        CommandDataSet set;
        const QString notOpened = set.open(choice);
        if (!notOpened.isEmpty()) return fail(notOpened, kExitFailed);
        const statements::ImportOutcome r =
            statements::importStatements(set.dm(), read, QDir::toNativeSeparators(file), data::program().today(), a.has(kDryRun));
        if (!r.ok()) return fail(r.error, kExitFailed);
        for (const statements::StatementOutcome &s : r.statements) {
            const QString date = s.statement.date.toString(QStringLiteral("dd.MM.yyyy"));
            if (s.duplicate) {
                out << QStringLiteral("Výpis č. %1 účtu %2 z %3 už je načten, znovu se nezapíše.\n").arg(s.statement.number).arg(s.statement.account, date);
                continue;
            }
            for (const statements::MatchedMovement &m : s.movements) {
                const statements::Movement &v = m.movement;
                QString obligation;
                if (m.pcc) obligation = QString::number(m.pcc);
                else {
                    QStringList numbers;
                    for (const statements::Candidate &c : m.candidates) numbers << QString::number(c.pcc);
                    obligation = numbers.join(QLatin1Char(','));
                }
                const QString counter = v.account.isEmpty() ? QString() : v.account + (v.bank.isEmpty() ? QString() : QLatin1Char('/') + v.bank);
                out << s.statement.number << '\t' << v.line << '\t' << statements::stateText(QLatin1Char(m.state)) << '\t'
                    << statements::amountText(v.amount).replace(QChar(0xA0), QString()) << '\t' << counter << '\t' << v.vs << '\t'
                    << obligation << '\t' << plain(m.note) << '\t' << plain(v.symbolSource) << '\n';
                if (m.state == statements::state::Waiting || m.state == statements::state::Unpaired) status = kExitFound;
            }
            out << QStringLiteral("Výpis č. %1 účtu %2 z %3 (%4): spárováno %5, čeká %6, nespárováno %7, příjem %8%9\n")
                       .arg(s.statement.number)
                       .arg(s.statement.account, date, s.statement.format + (s.statement.layout.isEmpty() ? QString() : QStringLiteral(", ") + s.statement.layout))
                       .arg(s.count(statements::state::Paired))
                       .arg(s.count(statements::state::Waiting))
                       .arg(s.count(statements::state::Unpaired))
                       .arg(s.count(statements::state::Income))
                       .arg(a.has(kDryRun) ? QStringLiteral(" (nic nezapsáno)") : QString());
            if (s.foreignAccount) out << statements::foreignAccountNotice(s.statement) << '\n';
        }
        out.flush();
    } catch (const db::DbError &e) {
        return fail(e.message(), kExitFailed);
    } catch (const db::Abort &) {
        return fail(QStringLiteral("Výpis nelze načíst."), kExitFailed);
    }
    return status;
}

int statementCommand(const QStringList &args, Console &console) { return runStatementCommand(args, console.out(), console.err()); }

} // namespace cli
