#pragma once

#include "bank_lines.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace data {
class TDM1;
struct CheckFinding;
}

namespace transfer {

struct AboGroup;
struct AboNumbering;
struct StoredRow;

// What one transfer run did.
struct RunOutcome {
    bool ok = false;
    // Why the run stopped (shown as an error): "Soubor " + path + " nelze vytvořit." when the
    // file cannot be created or written, otherwise the engine's message. Empty when a table
    // rule refused a save silently (it has told the user itself).
    QString error;
    // Shown after a run that succeeded, when the next accounting-file number could not be saved.
    QString warning;
    int rowsWritten = 0;      // queue rows in the file
    std::vector<qint64> writtenRowIds; // the row ids of those rows, ascending
    int linesWritten = 0;     // lines in the file
    bool fileKept = false;    // false when the queue was empty and the file was deleted again
    bool diskFull = false;    // the file could not be written because the disk is full
    bool queueEmptied = false; // the written rows left the queue with the run (emptyAfterWriting)
};

// The settings that choose the writer and shape the file.
BankFormat formatSetting(data::TDM1 &dm);     // Mtt.Banka: text format when true
bool inTransferMode(data::TDM1 &dm);          // Mtt.Zak ("Přenos příkazů")
// The text format's amount without a separator: Modf.Odl, or Pmt.Odl in transfer mode (the
// variant queue window of transferred orders).
bool amountWithoutSeparator(data::TDM1 &dm);

// The data-set INI of a data-set folder: the folder's name + ".ini" inside it ("D3/D3.ini"),
// or the file of that name in another letter case when only such a one exists.
QString dataSetIniPath(const QString &dataSetFolder);

// The queue as the print centre's "Banka" opens it: in ID order in transfer mode, else in
// due-date order, on its first row.
void openQueue(data::TDM1 &dm);
// Closes the queue and Mban1 and sets the queue's order back to due dates.
void closeQueue(data::TDM1 &dm);
// The answer Yes to "Byly příkazy vpořádku načteny do bankovního programu ?": every queue row
// is deleted and the queue is reopened.
void emptyQueue(data::TDM1 &dm);
// Deletes exactly the queue rows a run wrote (rows added since stay) and reopens the queue.
void emptyQueue(data::TDM1 &dm, const std::vector<qint64> &rowIds);

// The transfer runs of one opening of the queue window: writes the whole queue into a bank
// file with the ABO or the text writer inside the shared frame (output folder, file creation,
// Windows-1250 and CR LF, Rd and M1 written back, the file of an empty queue deleted) and starts
// the bank program at most once per opening.
class TransferSession {
public:
    // dataRoot is the folder made current again after the bank program was started.
    TransferSession(data::TDM1 &dm, const QString &dataRoot);

    // Opens the bank program through the shell (default verb, no arguments, normal window).
    // The run makes the program's folder the current folder around the call. Without an
    // action no program is started (headless runs).
    std::function<void(const QString &programPath)> openProgram;
    // Asked with the banks' findings on the rows the run has read (what bankCheckFindings gives
    // for them, in queue order), before anything is written or changed: false stops the run with
    // the queue, Mban1 and an earlier file of the name as they were (ok false, no error text).
    // The queue window and the headless export use it, so the queue is read once.
    std::function<bool(const std::vector<data::CheckFinding> &findings)> checkFindings;
    // The written rows leave the queue in the run's own transaction (the headless
    // --empty-queue): the file and the emptied queue stand together or neither does.
    bool emptyAfterWriting = false;

    // The run of the queue window ("Přenést"): pending edits of Modf and Mban are saved, the
    // per-save refresh of the record counter is off during the run, then the writer of the
    // format runs. The queue is read once at the start and the file is written whole from
    // what was read (so it carries the values the rows had then, each row once); then every
    // row gets Rd (and M1 for ABO) with what the queue's save rule does to a saved row
    // (data::QueueSaveRule), all rows written through the queue table by one statement.
    // Reading and saving are one transaction; the numbers are saved all together or not at
    // all. A run that fails deletes its incomplete file. The rows' lines wait in a scratch file
    // until the file is put together group by group, so a queue of any length is written with
    // little memory; a queue whose order the groups cannot follow is written from memory.
    RunOutcome run(BankFormat format, const QString &filePath, const QString &programPath);
    RunOutcome PrenosDoBankyAbo(const QString &filePath, const QString &programPath)
    {
        return run(BankFormat::Abo, filePath, programPath);
    }
    RunOutcome PrenosDoBankyTxt(const QString &filePath, const QString &programPath)
    {
        return run(BankFormat::Text, filePath, programPath);
    }

    // The mark that a bank program was started during this opening.
    bool bankProgramStarted() const { return m_programStarted; }

private:
    void startBankProgram(const QString &programPath);
    void fillMban1(const std::vector<AboGroup> &groups);
    void deleteRows(const std::vector<qint64> &rowIds);
    // Saves Rd (and M1 for ABO) of the rows of the written lines.
    void numberRows(const std::vector<QueueRow> &rows, const std::vector<StoredRow> &stored,
                    const std::vector<BankLine> &lines, BankFormat format);
    // Reading the queue, the checks, the file's lines and what numbers the rows afterwards:
    // streamed through a scratch file (false when the queue's order does not allow it, and
    // nothing done then), or from memory.
    struct Produced;
    using LineSink = std::function<bool(const QByteArray &line)>;
    bool produceStreamed(BankFormat format, AboNumbering &numbering, const LineSink &writeLine, Produced &made);
    void produceInMemory(BankFormat format, AboNumbering &numbering, const LineSink &writeLine, Produced &made);

    data::TDM1 &m_dm;
    QString m_dataRoot;
    bool m_programStarted = false;
};

// A run killed after its bank file was put in place but before the queue's change was
// committed (or after the commit, before the earlier file was dropped) is finished: the earlier
// file back when the queue is as before, else the new file kept. Every run does it first;
// harmless when there is nothing to do.
void finishInterruptedTransfer(data::TDM1 &dm);
// Test hook: called at the named points of a run ("numbered", "aside", "placed").
void setTransferStepHook(std::function<void(const QString &step)> hook);

// The message of a bank file that cannot be created or written.
QString cannotCreateMessage(const QString &filePath);

// The current queue row, and the whole queue in its current order (the data module's Mban,
// opened when closed). Both throw the engine's range error for an amount out of the range of
// Mban.Ca (a row written by another program), before anything of that row is written.
QueueRow currentRow(data::TDM1 &dm);
// Queue values that do not fit the documented form or the bank line, one line per value
// naming the table, the row's ID and the field: an amount that is not a whole number of
// haléř (text, a fraction), a date that is not an existing ISO date, a text field wider than
// its column or with control characters, and for ABO files with blanks or with other than
// digits where the line has a number or an account (the bank reads ABO fields between blanks).
// The run refuses them before writing anything.
QStringList queueValueProblems(data::TDM1 &dm, BankFormat format);
QString queueValueMessage(const QStringList &problems);
// The banks' checks (account numbers, bank codes, symbols) of rows read from the queue, in their
// order: the findings checkQueue of the data module gives for the same rows.
std::vector<data::CheckFinding> bankCheckFindings(const std::vector<QueueRow> &rows);
std::vector<QueueRow> readQueue(data::TDM1 &dm);
// The rows as a bank file carries them: accounts, codes, symbols and the type without the
// blanks (tabs, …) another program may have stored around them.
std::vector<QueueRow> bankValues(std::vector<QueueRow> rows);

} // namespace transfer
