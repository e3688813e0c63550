#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace data {
class TDM1;
}

namespace testsupport {

// Where counting starts: at the first super-journal (the commit of a change over several
// files) or at the first operation of the process.
enum class CountFrom { SuperJournal, Start };

// In a child process: replaces the table files' engine layer by one that counts its file
// operations, a write ('w'), sync ('s'), truncation ('t') or deletion ('d'), and kills the
// process (SIGKILL, as a crash would) just before operation killAt (-1: never).
void armCommitKill(int killAt, CountFrom from);
const std::vector<char> &countedSteps();
// In a child process: every write and truncation of a table file or journal fails with an I/O
// error (a disk that refuses writes).
void failEveryWrite();

// Runs change(root) in a child process killed just before its super-journal is deleted: every
// table file holds the change, none of it is committed. False when it never got there.
bool killAtCommitPoint(const QString &root, const std::function<void(const QString &root)> &change);

// What a kill test over a data set found.
struct KillReport {
    int steps = 0;    // operations counted in the whole run
    int points = 0;   // kills tried
    int befores = 0, afters = 0;
    QStringList faults;
};

// The kill test of one change: in a child process the data set is opened from the data root
// (every table rule installed) and change(dm, root) runs to the end once, then again killed at
// each chosen operation (every sync, truncation and deletion, and writes evenly spread). After
// each kill the data root is moved to another path (every other time it stays), beforeOpen(root)
// runs when given, and the data set is opened as the program opens it; the tables must then be
// all as before or all as after the change, every table file intact and no journal left. The
// data root is restored from a copy before each run.
KillReport killAtEachStep(const QString &root, const QString &folder, const QStringList &tables,
                          const std::function<void(data::TDM1 &dm, const QString &root)> &change,
                          CountFrom from = CountFrom::SuperJournal,
                          const std::function<void(const QString &root)> &beforeOpen = {});

// Runs work(dm) in a child process over the data set root/folder, opened as the program opens
// it (every table rule installed, today's date given), killed (SIGKILL, as a crash would) after
// delayUs microseconds (negative: left to finish). True when the child finished on its own and
// the work did not throw.
bool runInChildKilledAfter(const QString &root, const QString &folder, qint64 delayUs, const QDate &today,
                           const std::function<void(data::TDM1 &dm)> &work);

// How a child process of runToStep ended.
enum class StepRun { Stopped, Completed, Failed };
// Runs work() in a child process that ends itself at the named step of a hooked operation
// (setHook installs the step hook, as maintenance::setRestoreStepHook does); an empty step
// lets the work run to its end. The data set must not be open in the calling process.
StepRun runToStep(const QString &stop, const std::function<void(std::function<void(const QString &)>)> &setHook,
                  const std::function<void()> &work);

// The report of a kill test holds no fault, some kills found the change undone and (when
// afters) some found it done.
void expectWhole(const KillReport &report, bool afters = true);

} // namespace testsupport
