#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <optional>

#include "data/dataset_registry.h"
#include "data/output_path.h"

namespace data {
class TDM1;
}
#include "platform/db/session.h"

#include <functional>
#include <memory>

namespace cli {

// Exit statuses of the subcommands.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFound = 3; // a check found something

// Standard output and standard error of a subcommand, both written as UTF-8.
class Console {
public:
    Console(FILE *out = stdout, FILE *err = stderr);
    QTextStream &out() { return m_out; }
    QTextStream &err() { return m_err; }
    // Writes a message and a line break to standard error.
    void error(const QString &message);

private:
    QTextStream m_out;
    QTextStream m_err;
};

// The arguments of one subcommand: options with a value ("--data-root DIR" or
// "--data-root=DIR"), flags without one, and the positional arguments in order.
class Arguments {
public:
    // Parses the arguments after the subcommand name. Options not named here are refused.
    // On failure returns false and puts a Czech message into error.
    bool parse(const QStringList &args, const QStringList &valueOptions, const QStringList &flags, QString *error);

    bool has(const QString &option) const { return m_given.contains(option); }
    QString value(const QString &option) const;
    const QStringList &positional() const { return m_positional; }

private:
    QStringList m_given;
    QStringList m_values;
    QStringList m_positional;
};

// The data root named by --data-root as an absolute, clean path; empty when the option is
// missing or empty (the error is then written to the console).
QString dataRootOption(const Arguments &args, Console &console);

// " Na disku není místo ...": added to a message that a file could not be written because the
// disk is full.
QString diskFullHint();

// Why a data root cannot be used: it does not exist, or it is a file. Empty when it is a folder.
QString dataRootProblem(const QString &root);

// Options the commands that work on one data set share.
inline const QString kDataRoot = QStringLiteral("--data-root");
inline const QString kDataSet = QStringLiteral("--dataset");
inline const QString kPassword = QStringLiteral("--password");
inline const QString kPasswordStdin = QStringLiteral("--password-stdin");
// Options several commands take: the file read or written, and a run that writes nothing.
inline const QString kFile = QStringLiteral("--file");
inline const QString kDryRun = QStringLiteral("--dry-run");
// The environment variable a password may come from instead of --password.
inline const char *const kPasswordVariable = "VELORAD_PASSWORD";

// The password of a data set: --password, else the first line of standard input with
// --password-stdin, else the environment variable VELORAD_PASSWORD; none when none is given.
std::optional<QString> passwordOption(const Arguments &args);

// Refuses an output file of a headless command that is one of the program's own files or a
// file of a data root, or that exists and is not a regular file (data/output_path.h). Every
// command that writes a file the user names checks it before anything else is written.
using data::checkOutputPath;

// The data set a headless command works on: found by its folder under the data root, after
// the busy and password checks. On refusal error holds the Czech message and exitCode the status.
// The data set's lock is taken in the same step as the busy test and held by the choice
// until it goes, so no other program opens the data set in between.
struct DataSetChoice {
    QString root;
    std::optional<data::DataSetEntry> entry;
    QString error;
    int exitCode = 0;
    std::shared_ptr<db::FolderHold> hold;
};
DataSetChoice chooseDataSet(const QString &rootText, const QString &folderName, const std::optional<QString> &password);

// The data root and data-set folder of a command's --data-root and --dataset, refusing
// positional arguments; empty error when both are given.
struct DataSetOptions {
    QString rootText;
    QString folderName;
    QString error;
};
DataSetOptions dataSetOptions(const Arguments &args);
// Writes a failed command's message to standard error and gives its exit status.
int failed(QTextStream &err, const QString &message, int status);
// A command that works on one data set: parses its own options besides --data-root, --dataset,
// --password and --password-stdin into a, and reads the data set's options into o. False, with
// the message on err and *status the exit status, when they cannot be used.
bool parseDataSetCommand(Arguments &a, DataSetOptions &o, const QStringList &args, const QStringList &ownValues,
                         const QStringList &ownFlags, QTextStream &err, int *status);

// A data set opened for a command as the program opens it: every table rule attached, the
// rules' message boxes collected instead of shown, the data set closed and the message hooks
// restored however the command ends.
class CommandDataSet {
public:
    CommandDataSet();
    ~CommandDataSet();
    CommandDataSet(const CommandDataSet &) = delete;
    CommandDataSet &operator=(const CommandDataSet &) = delete;
    // Opens the chosen data set; the Czech message when it cannot be opened, else empty.
    QString open(const DataSetChoice &choice);
    data::TDM1 &dm() { return *m_dm; }
    // The messages the rules would have shown, in order.
    QStringList messages;

private:
    std::unique_ptr<data::TDM1> m_dm;
    std::function<void(const QString &)> m_savedInformation, m_savedError;
};

} // namespace cli

