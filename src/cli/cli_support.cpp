/*
 * Shared support for the headless subcommands: UTF-8 console streams, an option parser, and
 * helpers that turn the --data-root, --dataset and password options into a locked, opened data
 * set. A data-set command usually calls parseDataSetCommand, which runs Arguments::parse and then
 * dataSetOptions. It then calls chooseDataSet with passwordOption, and finally
 * CommandDataSet::open. Each stage reports a refusal as a message with an exit status instead of
 * throwing. The DataSetChoice keeps the folder lock through its shared FolderHold for as long as
 * the choice or a copy of the hold lives. CommandDataSet replaces the global ProgramState message
 * hooks with collectors for its lifetime and puts the saved hooks back when it is destroyed.
 */
#include "cli_support.h"

#include <QDir>
#include <QFileInfo>
#include <QStringConverter>

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"

namespace cli {

Console::Console(FILE *out, FILE *err) : m_out(out, QIODevice::WriteOnly), m_err(err, QIODevice::WriteOnly)
{
    // UTF-8 is set explicitly on both streams so the Czech messages do not depend on the locale of
    // the console.
    m_out.setEncoding(QStringConverter::Utf8);
    m_err.setEncoding(QStringConverter::Utf8);
}

void Console::error(const QString &message)
{
    m_err << message << '\n';
    // Flushed at once so the message appears even when standard output is still buffered or the
    // process exits right after.
    m_err.flush();
}

// Any argument that does not start with "--", and every argument after a bare "--", is positional.
// Options are recorded in the order given, with m_given and m_values kept index-aligned. For
// example, "--data-root=/d --dataset D1 x" gives the names [--data-root, --dataset], the values
// [/d, D1] and the positional [x]. A single-dash argument such as "-x" is positional, not an
// option.
bool Arguments::parse(const QStringList &args, const QStringList &valueOptions, const QStringList &flags, QString *error)
{
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (optionsEnded || !a.startsWith(QLatin1String("--"))) {
            m_positional << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // The split is at the first '=', so "--file=a=b" gives "--file" the value "a=b".
        const int eq = a.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? a : a.left(eq);
        if (flags.contains(name)) {
            if (eq >= 0) {
                *error = QStringLiteral("Volba %1 nemá žádnou hodnotu.").arg(name);
                return false;
            }
            m_given << name;
            // An empty value is stored for a flag so that m_values stays index-aligned with
            // m_given.
            m_values << QString();
        } else if (valueOptions.contains(name)) {
            QString value;
            if (eq >= 0) {
                value = a.mid(eq + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is consumed as the value whatever it looks like, and i is
                // advanced past it.
                value = args.at(++i);
            } else {
                *error = QStringLiteral("Volba %1 vyžaduje hodnotu.").arg(name);
                return false;
            }
            m_given << name;
            m_values << value;
        } else {
            *error = QStringLiteral("Neznámá volba: %1").arg(name);
            return false;
        }
    }
    return true;
}

QString Arguments::value(const QString &option) const
{
    // lastIndexOf makes a repeated option's last occurrence win. An option that was not given
    // returns a null string, and a flag returns an empty one.
    const int i = m_given.lastIndexOf(option);
    return i < 0 ? QString() : m_values.at(i);
}

QString dataRootOption(const Arguments &args, Console &console)
{
    const QString root = args.value(QStringLiteral("--data-root"));
    // A value made only of whitespace counts as missing.
    if (root.trimmed().isEmpty()) {
        console.error(QStringLiteral("Chybí volba --data-root s adresářem s daty."));
        return {};
    }
    // Backslashes become slashes, a relative path is resolved against the current directory, and
    // "." and ".." segments are removed.
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(root)).absoluteFilePath());
}

QString diskFullHint() { return QStringLiteral(" Na disku není místo; uvolněte místo a akci opakujte."); }

QString dataRootProblem(const QString &root)
{
    const QFileInfo info(root);
    // QFileInfo follows symbolic links, so a link to a folder is accepted as a folder.
    if (info.isDir()) return {};
    if (info.exists())
        return QStringLiteral("%1 není adresář s daty, ale soubor. Zadejte adresář, ve kterém jsou data Velorad.")
            .arg(QDir::toNativeSeparators(root));
    return QStringLiteral("Adresář s daty %1 neexistuje.").arg(QDir::toNativeSeparators(root));
}

std::optional<QString> passwordOption(const Arguments &args)
{
    // --password wins over --password-stdin, which wins over the environment variable.
    if (args.has(kPassword)) return args.value(kPassword);
    if (args.has(kPasswordStdin)) {
        QTextStream in(stdin);
        in.setEncoding(QStringConverter::Utf8);
        // Only the first line is read. An empty standard input still returns a (empty) value, so
        // the environment variable is then not consulted.
        QString line = in.readLine();
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        return line;
    }
    if (qEnvironmentVariableIsSet(kPasswordVariable)) return qEnvironmentVariable(kPasswordVariable);
    return std::nullopt;
}

// The checks run in a fixed order: the root is a folder, the registry exists, the folder is
// listed, the access state allows it, and finally the lock is held. The first failing check stops
// the run.
DataSetChoice chooseDataSet(const QString &rootText, const QString &folderName, const std::optional<QString> &password)
{
    DataSetChoice choice;
    // Every refusal uses kExitFailed and returns a copy of choice with whatever fields were
    // already filled.
    auto refuse = [&choice](const QString &message) {
        choice.error = message;
        choice.exitCode = kExitFailed;
        return choice;
    };
    choice.root = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(rootText)).absoluteFilePath());
    if (const QString problem = dataRootProblem(choice.root); !problem.isEmpty()) return refuse(problem);
    data::DatasetRegistry registry(choice.root);
    if (!registry.exists())
        return refuse(QStringLiteral("V adresáři s daty %1 není seznam Velorad (Data.DB).").arg(QDir::toNativeSeparators(choice.root)));
    // The comparison ignores case and surrounding spaces of the registry entry. The loop does not
    // stop, so when several entries match, the last one is kept.
    for (const data::DataSetEntry &e : registry.list())
        if (e.adresar.trimmed().compare(folderName, Qt::CaseInsensitive) == 0) choice.entry = e;
    // An entry the registry gives no folder path for is refused like a missing one.
    if (!choice.entry || registry.folderPath(choice.entry->cislo).isEmpty())
        return refuse(QStringLiteral("Velorad ve složce %1 nejsou v seznamu Velorad (Data.DB).").arg(folderName));
    switch (registry.checkAccess(choice.entry->cislo)) {
    case data::DatasetRegistry::Access::Busy: return refuse(data::DatasetRegistry::busyMessage());
    case data::DatasetRegistry::Access::LockFailed: return refuse(registry.lockError());
    case data::DatasetRegistry::Access::PasswordRequired:
        // A missing password and a wrong password give the same message.
        if (!password || !registry.checkPassword(choice.entry->cislo, *password))
            return refuse(data::DatasetRegistry::wrongPasswordMessage());
        break;
    case data::DatasetRegistry::Access::Free: break;
    }
    // Adopts the lock the check took (or takes it when the folder had no tables yet).
    choice.hold = std::make_shared<db::FolderHold>(registry.folderPath(choice.entry->cislo));
    // The lock can be lost between the access check and this step, so Busy is tested again here.
    // Any other failure to take the lock is reported with the lock file's path.
    if (choice.hold->result() == db::LockResult::Busy) return refuse(data::DatasetRegistry::busyMessage());
    if (!choice.hold->taken())
        return refuse(db::lockFailureMessage(choice.hold->result(), db::folderlock::lockFilePath(choice.hold->folder())));
    return choice;
}

DataSetOptions dataSetOptions(const Arguments &args)
{
    DataSetOptions o;
    o.rootText = args.value(kDataRoot);
    o.folderName = args.value(kDataSet).trimmed();
    // Only the first problem is reported: extra positional arguments, then the root, then the
    // folder. rootText and folderName are filled even when error is set.
    if (!args.positional().isEmpty()) o.error = QStringLiteral("Nadbytečný argument: %1").arg(args.positional().first());
    else if (o.rootText.trimmed().isEmpty()) o.error = QStringLiteral("Chybí volba --data-root s adresářem s daty.");
    else if (o.folderName.isEmpty()) o.error = QStringLiteral("Chybí volba --dataset se složkou Velorad (např. D1).");
    return o;
}

int failed(QTextStream &err, const QString &message, int status)
{
    err << message << '\n';
    err.flush();
    // The status is returned so that a caller can write "return failed(...)".
    return status;
}

bool parseDataSetCommand(Arguments &a, DataSetOptions &o, const QStringList &args, const QStringList &ownValues,
                         const QStringList &ownFlags, QTextStream &err, int *status)
{
    QString error;
    // The shared options are always accepted and the command's own options are appended to them.
    // Every failure here is a usage error, exit status 2.
    if (!a.parse(args, QStringList{kDataRoot, kDataSet, kPassword} + ownValues, QStringList{kPasswordStdin} + ownFlags, &error)) {
        *status = failed(err, error, kExitUsage);
        return false;
    }
    o = dataSetOptions(a);
    if (!o.error.isEmpty()) {
        *status = failed(err, o.error, kExitUsage);
        return false;
    }
    return true;
}

CommandDataSet::CommandDataSet() : m_dm(std::make_unique<data::TDM1>())
{
    data::ProgramState &ps = data::program();
    // The current hooks are saved before they are replaced so the destructor can restore them.
    m_savedInformation = ps.showInformation;
    m_savedError = ps.showError;
    // The hooks capture this, so they are valid only while the object lives. This is why copying
    // is deleted and why the destructor restores the saved hooks.
    ps.showInformation = [this](const QString &t) { messages << t; };
    ps.showError = [this](const QString &t) { messages << t; };
    // The table rules are attached before any data set is opened on the module.
    data::installTableRules(*m_dm);
}

CommandDataSet::~CommandDataSet()
{
    // The data set is closed before the hooks are restored, so messages raised while closing are
    // still collected.
    m_dm->closeDataSet();
    data::ProgramState &ps = data::program();
    ps.showInformation = m_savedInformation;
    ps.showError = m_savedError;
}

QString CommandDataSet::open(const DataSetChoice &choice)
{
    // Uses the registry entry's folder, trimmed, under the chosen root. An empty result means the
    // open report was complete.
    const QString folder = choice.entry->adresar.trimmed();
    const data::OpenReport report = data::openDataSet(*m_dm, choice.root, folder);
    return report.complete ? QString() : QStringLiteral("Velorad ve složce %1 nelze otevřít: %2").arg(folder, report.error);
}

} // namespace cli

