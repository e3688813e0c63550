#include "data_archive.h"
#include "paradox_archive.h"

#include "data/data_files.h"
#include "data/template_folder.h"
#include "data/file_replacement.h"
#include "data/data_module.h"
#include "data/dataset_registry.h"
#include "data/open_dataset.h"
#include "data/output_path.h"
#include "data/program_state.h"
#include "data/table_layouts.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/file_lock.h"
#include "platform/db/journal_recovery.h"
#include "platform/db/session.h"
#include "platform/db/table_check.h"
#include "transfer/transferred_orders.h"

#include <optional>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTextStream>

#include <functional>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace maintenance {

namespace {

std::function<void(const QString &)> &stepHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

void step(const QString &name)
{
    if (stepHook()) stepHook()(name);
}

QStringList pick(std::initializer_list<int> entries)
{
    QStringList names;
    for (int e : entries) names << data::dataFiles().at(e - 1);
    return names;
}

// Tables whose indexes are rebuilt around a backup or restore, in this order.
const QStringList &rebuiltTables()
{
    static const QStringList names{QStringLiteral("Maz"), QStringLiteral("Mban"), QStringLiteral("Mbz"),
                                   QStringLiteral("Mbzp"), QStringLiteral("Mkd"), QStringLiteral("Mkf"),
                                   QStringLiteral("Mzak"), QStringLiteral("Pmdf"), QStringLiteral("Pbz")};
    return names;
}
const QStringList &rebuiltTransferTables()
{
    static const QStringList names{QStringLiteral("Mban"), QStringLiteral("Pmdf"), QStringLiteral("Pbz")};
    return names;
}

void rebuildAll(data::TDM1 &dm, const QStringList &tables)
{
    for (const QString &name : tables)
        if (auto *t = dynamic_cast<db::Table *>(dm.datasetByName(name))) RebuildIndexes(*t);
}

// Finishes what a killed change left in a data set's folder (held by this program): files are
// never packed or swapped beside a journal. The message when one cannot be rolled back, else
// empty.
QString unfinishedChange(const QString &folder)
{
    try {
        db::recoverFolder(folder);
    } catch (const db::DbError &e) {
        return e.message();
    }
    return {};
}

// Keeps a data set's folder for this program alone while its files are read or replaced:
// one of its tables opened exclusively.
class ExclusiveHold {
public:
    explicit ExclusiveHold(const QString &folder) : m_database(QStringLiteral("Udrzba"))
    {
        m_database.setDirectory(folder);
        m_table.setDatabase(&m_database);
        m_table.setExclusive(true);
    }
    ~ExclusiveHold() { release(); }
    // False when another program has the data set open.
    bool take()
    {
        const QDir dir(m_database.directory());
        for (const QString &f : data::dataFiles()) {
            if (!f.endsWith(QLatin1String(".DB")) || !dir.exists(f)) continue;
            m_table.setTableName(f.chopped(3));
            try {
                m_table.open();
                return true;
            } catch (const db::DbError &e) {
                if (e.code() == db::ErrBusy) return false;
            }
        }
        return true;   // no table to hold: nothing another program could be using
    }
    void release()
    {
        try {
            m_table.close();
        } catch (...) {
        }
    }

private:
    db::Database m_database;
    db::Table m_table{QStringLiteral("Udrzba")};
};

// Status updates are paused while an operation runs; afterwards the record counter is cleared.
class StatusPause {
public:
    StatusPause() { m_hold.emplace(data::Switch::StatusUpdatesPaused, true); }
    ~StatusPause()
    {
        m_hold.reset();
        data::program().status(1, QString());
    }
    StatusPause(const StatusPause &) = delete;
    StatusPause &operator=(const StatusPause &) = delete;

private:
    std::optional<data::ProgramState::Hold> m_hold;
};

void removeFolder(const QString &path)
{
    if (!path.isEmpty() && QFileInfo(path).isDir()) QDir(path).removeRecursively();
}

QString previousFolder(const QString &root, const QString &folder);

// A work folder beside the data set made afresh (an old one of the name removed first) and
// removed again with everything in it when the holder ends.
class WorkFolder {
public:
    explicit WorkFolder(const QString &path) : m_path(path)
    {
        removeFolder(m_path);
        m_made = QDir().mkpath(m_path);
    }
    ~WorkFolder() { removeFolder(m_path); }
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;
    bool made() const { return m_made; }
    QString failure() const { return QStringLiteral("Nelze vytvořit pracovní složku %1.").arg(QDir::toNativeSeparators(m_path)); }

private:
    QString m_path;
    bool m_made = false;
};

// Undoes an interrupted restore of the open data set (closed around the repair).
void recover(data::TDM1 &dm, const DataSetPlace &place)
{
    if (!QFileInfo(previousFolder(place.dataRoot, place.folder)).isDir()) {
        finishInterruptedRestore(place.dataRoot, place.folder);
        return;
    }
    dm.closeDataSet();
    finishInterruptedRestore(place.dataRoot, place.folder);
    data::openDataSet(dm, place.dataRoot, place.folder);
}

// Removes what a merge puts into its work folder (the queue's files and the lock files), and
// nothing else: a folder "Temp" the user keeps other files in stays as it was.
void clearWorkFolder(const QString &work)
{
    QDir dir(work);
    if (!dir.exists()) return;
    for (const QString &name : mergeFiles()) dir.remove(name);
    for (const QString &lock : {db::folderlock::lockFileName(), QStringLiteral("Pdoxusrs.lck"), QStringLiteral("Paradox.lck")})
        dir.remove(lock);
}

// Checks one extracted table file: a database the engine reads, with an intact structure,
// holding its table and nothing that would run code of its own (triggers, views).
QString checkTableFile(const QString &path, const QString &table, bool indexesRebuilt = false)
{
    QString error = db::tableFileProblem(path, indexesRebuilt);
    if (error.isEmpty()) {
        try {
            db::readTableSchema(path, table);
        } catch (const db::DbError &e) {
            error = e.message();
        }
    }
    return error;
}

// The largest a file of the data-file list can be: the index descriptors and the memo marker
// are a few lines of text, the single-row settings tables and the tables keyed by a number of
// three digits hold little; the other tables grow with the years of use.
qint64 largestFileOfList(const QString &name)
{
    constexpr qint64 kMiB = qint64(1) << 20;
    if (!name.endsWith(QLatin1String(".DB"))) return 64 * 1024;
    static const QStringList singleRow{QStringLiteral("Mtt"), QStringLiteral("Modf"), QStringLiteral("Pmt")};
    static const QStringList shortKeyed{QStringLiteral("Mzak"), QStringLiteral("Mbzp")};
    const QString table = name.chopped(3);
    if (singleRow.contains(table)) return 16 * kMiB;
    if (shortKeyed.contains(table)) return 64 * kMiB;
    return archive::kMaxEntrySize;
}

// The most the files of one data set hold together, generously: far beyond any data set in use.
constexpr qint64 kLargestDataSet = qint64(2) << 30;

// Why an archive's directory already shows it cannot be a backup of these files: an entry
// larger than that file can be, more than a data set holds in all, more than the free space
// beside the data set. Empty when nothing is wrong with the sizes.
QString archiveSizeProblem(const QString &archivePath, const std::vector<archive::EntryInfo> &entries, const QStringList &files,
                           const QString &dataRoot)
{
    qint64 total = 0;
    QStringList seen;
    for (const archive::EntryInfo &e : entries) {
        if (!files.contains(e.name) || seen.contains(e.name)) continue;
        seen << e.name;
        if (e.size < 0 || e.size > largestFileOfList(e.name))
            return QStringLiteral("Soubor %1 v archivu je větší (%2 bajtů), než může být tento soubor dat Velorad.").arg(e.name).arg(e.size);
        total += e.size;
    }
    if (total > kLargestDataSet)
        return QStringLiteral("Soubory v archivu %1 mají dohromady %2 bajtů, víc, než mohou mít data Velorad.")
            .arg(QFileInfo(archivePath).fileName())
            .arg(total);
    const QStorageInfo storage(dataRoot);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && total > storage.bytesAvailable())
        return QStringLiteral("Na disku není dost místa pro rozbalení archivu (%1 bajtů).").arg(total);
    return {};
}

// Leaves in a table file only its own table: other tables it carries (with their indexes and
// their sequence numbers) are dropped and the file is written anew without their contents.
// The reason when that fails, else empty.
QString takeOnlyTable(const QString &path, const QString &table)
{
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, db::tableFileVfs()) != SQLITE_OK) {
        const QString error = db::engineErrorMessage(sqlite3_extended_errcode(h), path, QString::fromUtf8(sqlite3_errmsg(h)));
        sqlite3_close(h);
        return error;
    }
    QStringList virtualTables, otherTables;
    bool sequence = false;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT name, sql FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            if (name.compare(table, Qt::CaseInsensitive) == 0) continue;
            if (name.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0) sequence = true;
            else if (sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive)) virtualTables << name;
            else otherTables << name;
        }
    }
    sqlite3_finalize(st);
    bool foreignSequence = false;
    if (sequence && sqlite3_prepare_v2(h, "SELECT count(*) FROM sqlite_sequence WHERE name <> ?1 COLLATE NOCASE", -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray t = table.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        foreignSequence = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
        sqlite3_finalize(st);
    }
    QString error;
    if (!virtualTables.isEmpty() || !otherTables.isEmpty() || foreignSequence) {
        // The file is a copy of the work folder's: no journal needed.
        QStringList statements{QStringLiteral("PRAGMA journal_mode=OFF"), QStringLiteral("PRAGMA synchronous=OFF")};
        for (const QString &name : virtualTables + otherTables) statements << QStringLiteral("DROP TABLE IF EXISTS %1").arg(db::quoteIdent(name));
        // The table's name is one of the data-file list's.
        if (sequence) statements << QStringLiteral("DELETE FROM sqlite_sequence WHERE name <> '%1' COLLATE NOCASE").arg(table);
        statements << QStringLiteral("VACUUM");
        for (const QString &sql : statements) {
            char *message = nullptr;
            if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
                error = db::engineErrorMessage(sqlite3_extended_errcode(h), path,
                                               QString::fromUtf8(message ? message : sqlite3_errmsg(h)));
                sqlite3_free(message);
                break;
            }
        }
    }
    if (sqlite3_close(h) != SQLITE_OK && error.isEmpty()) error = QStringLiteral("soubor nelze zavřít");
    return error;
}

// The folders beside a data set that a restore uses: the extracted files, and the previous
// files with the list of what is being replaced.
QString stagingFolder(const QString &root, const QString &folder)
{
    return data::replacementStagingFolder(QDir(root).filePath(folder));
}
QString previousFolder(const QString &root, const QString &folder)
{
    return data::replacementPreviousFolder(QDir(root).filePath(folder));
}
// The folder beside a data set in which a backup prepares the copies it packs.
QString packingFolder(const QString &root, const QString &folder) { return QDir(root).filePath(folder + QStringLiteral(".zaloha")); }

// Replaces the data set's files by the extracted ones: the journal is written first, then each
// file is moved aside and the new one moved in. Returns false (with everything put back) when a
// move fails.
bool replaceFiles(const QString &dataSet, const QString &staging, const QString &previous, const QStringList &names, QString *error)
{
    removeFolder(previous);
    if (!QDir().mkpath(previous)) {
        *error = QStringLiteral("Nelze vytvořit složku %1.").arg(QDir::toNativeSeparators(previous));
        return false;
    }
    const QDir ds(dataSet), st(staging), prev(previous);
    {
        QSaveFile journal(prev.filePath(data::replacementListName()));
        if (!journal.open(QIODevice::WriteOnly)) {
            *error = journal.errorString();
            removeFolder(previous);
            return false;
        }
        for (const QString &name : names)
            journal.write((name + QLatin1Char('\t') + (ds.exists(name) ? QStringLiteral("old") : QStringLiteral("new")) + QLatin1Char('\n')).toUtf8());
        if (!journal.commit()) {
            *error = journal.errorString();
            removeFolder(previous);
            return false;
        }
    }
    step(QStringLiteral("journal"));
    int n = 0;
    for (const QString &name : names) {
        if (ds.exists(name) && !QFile::rename(ds.filePath(name), prev.filePath(name))) {
            *error = QStringLiteral("Soubor %1 nelze nahradit.").arg(name);
            data::undoReplacement(dataSet);
            return false;
        }
        if (!QFile::rename(st.filePath(name), ds.filePath(name))) {
            *error = QStringLiteral("Soubor %1 nelze nahradit.").arg(name);
            data::undoReplacement(dataSet);
            return false;
        }
        step(QStringLiteral("swapped %1").arg(++n));
    }
    return true;
}

// The replacement is kept: the journal goes first, then the previous files.
void commitReplacement(const QString &previous)
{
    QFile::remove(QDir(previous).filePath(data::replacementListName()));
    removeFolder(previous);
}

// Copies a file for packing: no syncing to the disk (the copy is read once and thrown away),
// inside the system where it can copy without passing the bytes through the program. The Czech
// reason when it fails.
QString copyFile(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QStringLiteral("Soubor %1 nelze číst: %2").arg(QDir::toNativeSeparators(from), in.errorString());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return QStringLiteral("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(to), out.errorString());
    qint64 copied = 0;
#ifdef Q_OS_LINUX
    for (;;) {
        const ssize_t n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, size_t(1) << 30, 0);
        if (n <= 0) break;   // the end, or a file system that cannot: the rest is copied below
        copied += n;
    }
    in.seek(copied);
    out.seek(copied);
#endif
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) return QStringLiteral("Soubor %1 nelze číst: %2").arg(QDir::toNativeSeparators(from), in.errorString());
        if (n == 0) break;
        if (out.write(buffer.constData(), n) != n)
            return QStringLiteral("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(to), out.errorString());
    }
    return {};
}

// The invoices kept with the obligations (the folder "Doklady" of a data set) travel with a
// backup as entries "Doklady/<number>.<ext>"; nothing else of a folder is ever taken.
const QString kDocuments = QStringLiteral("Doklady");

bool isDocumentEntry(const QString &name)
{
    static const QRegularExpression shape(QStringLiteral("^Doklady/[0-9]{1,10}\\.[a-z0-9]{1,8}$"));
    return shape.match(name).hasMatch();
}

QStringList documentEntries(const QString &dataSet)
{
    QStringList names;
    for (const QString &file : QDir(QDir(dataSet).filePath(kDocuments)).entryList(QDir::Files, QDir::Name))
        if (isDocumentEntry(kDocuments + QLatin1Char('/') + file)) names << kDocuments + QLatin1Char('/') + file;
    return names;
}

// After a restore the data set's documents are the archive's: the staged folder (when the
// archive had any) takes the place of the old one, which goes.
void replaceDocuments(const QString &dataSet, const QString &staging)
{
    const QDir ds(dataSet);
    const QString old = ds.filePath(kDocuments + QStringLiteral(".previous"));
    QDir(old).removeRecursively();
    if (ds.exists(kDocuments)) QDir().rename(ds.filePath(kDocuments), old);
    const QString staged = QDir(staging).filePath(kDocuments);
    if (QFileInfo(staged).isDir()) QDir().rename(staged, ds.filePath(kDocuments));
    QDir(old).removeRecursively();
}

// Packs files of a data set into an archive. The target is checked before anything else; the
// data set is held (its company lock) and a change a killed program left in it is finished;
// the files are copied into the packing folder, where the indexes of the given tables are
// rebuilt, and the archive is written from those copies. The data set's own files are only
// read, whatever happens.
BackupOutcome packFiles(const DataSetPlace &place, const QString &archivePath, const QStringList &files,
                        const QStringList &tables, const archive::Progress &progress)
{
    BackupOutcome outcome;
    outcome.expected = files.size();
    const QFileInfo target(QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(archivePath)).absoluteFilePath()));
    outcome.detail = backupTargetProblem(place.dataRoot, target.absoluteFilePath());
    if (!outcome.detail.isEmpty()) return outcome;
    const QString dataSet = place.path();
    db::FolderHold hold(dataSet);
    if (!hold.taken()) {
        outcome.refusal = hold.result() == db::LockResult::Busy
                              ? data::DatasetRegistry::busyMessage()
                              : db::lockFailureMessage(hold.result(), db::folderlock::lockFilePath(dataSet));
        return outcome;
    }
    if (const QString unfinished = unfinishedChange(dataSet); !unfinished.isEmpty()) {
        outcome.refusal = unfinished;
        return outcome;
    }
    const QString work = packingFolder(place.dataRoot, place.folder);
    const WorkFolder workFolder(work);
    if (!workFolder.made()) {
        outcome.detail = workFolder.failure();
        return outcome;
    }
    const QDir ds(dataSet);
    QDir wk(work);
    for (const QString &name : files) {
        if (!QFileInfo(ds.filePath(name)).isFile()) continue;
        outcome.detail = copyFile(ds.filePath(name), wk.filePath(name));
        if (!outcome.detail.isEmpty()) return outcome;
    }
    for (const QString &table : tables) {
        const db::TableDef *def = data::layoutByName(table);
        if (!def || !wk.exists(table + QStringLiteral(".DB"))) continue;
        if (db::rebuildIndexesOfCopy(wk.filePath(table + QStringLiteral(".DB")), *def) == 0) continue;
        // A table whose indexes cannot be rebuilt is archived as it is.
        for (const QString &name : files) {
            if (!name.startsWith(table + QLatin1Char('.'))) continue;
            wk.remove(name);
            if (QFileInfo(ds.filePath(name)).isFile()) outcome.detail = copyFile(ds.filePath(name), wk.filePath(name));
            if (!outcome.detail.isEmpty()) return outcome;
        }
    }
    // A full backup takes the invoices kept with the obligations as well.
    const QStringList documents = files == backupFiles() ? documentEntries(dataSet) : QStringList();
    if (!documents.isEmpty() && !wk.mkpath(kDocuments)) {
        outcome.detail = QStringLiteral("Složku %1 nelze vytvořit.").arg(QDir::toNativeSeparators(wk.filePath(kDocuments)));
        return outcome;
    }
    for (const QString &name : documents) {
        outcome.detail = copyFile(ds.filePath(name), wk.filePath(name));
        if (!outcome.detail.isEmpty()) return outcome;
    }
    step(QStringLiteral("packing"));
    if (!QDir().mkpath(target.absolutePath())) {
        outcome.detail = QStringLiteral("Složku %1 nelze vytvořit.").arg(QDir::toNativeSeparators(target.absolutePath()));
        return outcome;
    }
    const archive::WriteResult written = archive::writeArchive(target.absoluteFilePath(), work, files + documents, progress);
    if (written.written) outcome.stored = written.filesStored - int(documents.size());
    else outcome.detail = written.error;
    outcome.archiveExists = written.written && QFileInfo::exists(target.absoluteFilePath());
    return outcome;
}

// What a restore changes in the extracted files before they replace the data set's, so that the
// replacement brings it in the one step (empty: nothing; else why it could not be done).
using StagedChange = std::function<QString(const QString &staging)>;

RestoreOutcome restoreFiles(data::TDM1 &dm, const DataSetPlace &place, const QString &archivePath, const QStringList &files,
                            const QStringList &tables, const archive::Progress &progress, const StagedChange &change = {})
{
    recover(dm, place);
    // The data set stays this program's from here to the end, also while its tables are closed
    // around the replacement: no other program opens it half replaced, nor undoes the
    // replacement as a killed one's.
    db::FolderHold folder(place.path());
    RestoreOutcome outcome;
    if (!folder.taken()) {
        outcome.error = folder.result() == db::LockResult::Busy ? data::DatasetRegistry::busyMessage()
                                                                : db::lockFailureMessage(folder.result(), db::folderlock::lockFilePath(place.path()));
        return outcome;
    }
    if (!QFileInfo(archivePath).isFile()) {
        outcome.error = missingArchiveMessage(archivePath);
        return outcome;
    }
    // What the archive's directory declares is judged before a byte is extracted.
    bool opened = false;
    const std::vector<archive::EntryInfo> entries = archive::listEntries(archivePath, &opened);
    if (opened) {
        outcome.error = archiveSizeProblem(archivePath, entries, files, place.dataRoot);
        if (!outcome.error.isEmpty()) return outcome;
    }
    const QString staging = stagingFolder(place.dataRoot, place.folder);
    const QString previous = previousFolder(place.dataRoot, place.folder);
    const WorkFolder stagingFolderHeld(staging);
    if (!stagingFolderHeld.made()) {
        outcome.error = stagingFolderHeld.failure();
        return outcome;
    }
    const archive::ExtractResult ex = archive::extractEntries(archivePath, staging, files, progress);
    step(QStringLiteral("extracted"));
    if (!ex.opened) {
        outcome.error = QStringLiteral("Soubor %1 není čitelný archiv ZIP (%2).").arg(QFileInfo(archivePath).fileName(), ex.error);
        return outcome;
    }
    if (!ex.error.isEmpty()) {
        outcome.error = QStringLiteral("Archiv je poškozený: %1").arg(ex.error);
        return outcome;
    }
    if (ex.extracted.isEmpty()) {
        outcome.error = QStringLiteral("Archiv neobsahuje žádný datový soubor.");
        return outcome;
    }
    // The indexes of these tables are built anew on the extracted copies below: their entries
    // need not be compared with the rows first.
    auto rebuilt = [&tables](const QString &table) { return tables.contains(table) && data::layoutByName(table); };
    for (const QString &name : ex.extracted) {
        if (!name.endsWith(QLatin1String(".DB"))) continue;
        QString problem = checkTableFile(QDir(staging).filePath(name), name.chopped(3), rebuilt(name.chopped(3)));
        if (problem.isEmpty()) problem = takeOnlyTable(QDir(staging).filePath(name), name.chopped(3));
        if (!problem.isEmpty()) {
            outcome.error = QStringLiteral("Tabulka %1 v archivu je poškozená: %2").arg(name, problem);
            return outcome;
        }
    }
    // Only a whole backup replaces the data: a table of one time beside the tables of another
    // would not fit together.
    QStringList missing;
    for (const QString &name : files) {
        if (!name.endsWith(QLatin1String(".DB")) || ex.extracted.contains(name)) continue;
        // A backup made before the bank statements were kept restores with their tables empty.
        if (data::laterDataFiles().contains(name) && (data::ensureTemplateFolder(place.dataRoot), true) && data::copyFromTemplate(place.dataRoot, name, staging)) continue;
        missing << name;
    }
    if (!missing.isEmpty()) {
        outcome.error = QStringLiteral("Archiv %1 není %2: chybí %3.")
                            .arg(QFileInfo(archivePath).fileName(),
                                 files == backupFiles() ? QStringLiteral("úplná záloha dat Velorad")
                                                        : QStringLiteral("úplná záloha přenosu příkazů"),
                                 missing.join(QStringLiteral(", ")));
        return outcome;
    }
    // The kept invoices of a full backup, extracted beside the tables.
    if (files == backupFiles() && opened) {
        QStringList documents;
        for (const archive::EntryInfo &e : entries)
            if (isDocumentEntry(e.name) && !documents.contains(e.name)) documents << e.name;
        if (!documents.isEmpty()) {
            if (!QDir(staging).mkpath(kDocuments)) {
                outcome.error = QStringLiteral("Složku %1 nelze vytvořit.").arg(QDir::toNativeSeparators(QDir(staging).filePath(kDocuments)));
                return outcome;
            }
            const archive::ExtractResult docs = archive::extractEntries(archivePath, staging, documents);
            if (!docs.error.isEmpty()) {
                outcome.error = QStringLiteral("Archiv je poškozený: %1").arg(docs.error);
                return outcome;
            }
        }
    }
    if (change) {
        const QString problem = change(staging);
        if (!problem.isEmpty()) {
            outcome.error = problem;
            return outcome;
        }
    }
    // The indexes are rebuilt on the extracted copies (no journal needed there), so the files
    // swapped in are final. A copy whose indexes cannot be rebuilt there (an older layout that
    // the opening upgrades) must still be whole; its indexes are rebuilt in place afterwards.
    QStringList swapped = ex.extracted, rebuildInPlace;
    for (const QString &table : tables) {
        const QString name = table + QStringLiteral(".DB");
        if (!rebuilt(table) || !ex.extracted.contains(name)) continue;
        const QString copy = QDir(staging).filePath(name);
        if (db::rebuildIndexesOfCopy(copy, *data::layoutByName(table)) == 0) continue;
        if (const QString problem = checkTableFile(copy, table); !problem.isEmpty()) {
            outcome.error = QStringLiteral("Tabulka %1 v archivu je poškozená: %2").arg(name, problem);
            return outcome;
        }
        rebuildInPlace << table;
    }
    // Index descriptors the rebuild wrote that the archive did not carry go in with the tables.
    for (const QString &name : data::dataFiles())
        if (!swapped.contains(name) && QFileInfo(QDir(staging).filePath(name)).isFile()) swapped << name;
    step(QStringLiteral("checked"));

    StatusPause pause;
    dm.closeDataSet();
    ExclusiveHold hold(place.path());
    if (!hold.take()) {
        outcome.error = data::DatasetRegistry::busyMessage();
        hold.release();
        data::openDataSet(dm, place.dataRoot, place.folder);
        return outcome;
    }
    QString error = unfinishedChange(place.path());
    if (!error.isEmpty()) {
        outcome.error = error;
        hold.release();
        data::openDataSet(dm, place.dataRoot, place.folder);
        return outcome;
    }
    if (!replaceFiles(place.path(), staging, previous, swapped, &error)) {
        outcome.error = error;
        hold.release();
        data::openDataSet(dm, place.dataRoot, place.folder);
        return outcome;
    }
    rebuildAll(dm, rebuildInPlace);
    hold.release();
    const data::OpenReport report = data::openDataSet(dm, place.dataRoot, place.folder);
    if (!report.complete) {
        // The restored tables do not open even with the upgrades: the previous ones come back.
        dm.closeDataSet();
        data::undoReplacement(place.path());
        data::openDataSet(dm, place.dataRoot, place.folder);
        outcome.error = QStringLiteral("Obnovená data nelze otevřít: %1").arg(report.error);
        return outcome;
    }
    step(QStringLiteral("replaced"));
    commitReplacement(previous);
    if (files == backupFiles()) replaceDocuments(place.path(), staging);
    outcome.extracted = ex.extracted.size();
    outcome.replaced = true;
    return outcome;
}

} // namespace

const QStringList &backupFiles() { return data::dataFiles(); }

const QStringList &transferFiles()
{
    static const QStringList names = pick({1, 2, 3, 4, 43, 44, 45, 46, 47, 48});
    return names;
}

const QStringList &mergeFiles()
{
    static const QStringList names = pick({1, 2, 3, 4});
    return names;
}

int RebuildIndexes(db::Table &table)
{
    const bool wasActive = table.active();
    if (wasActive) table.close();
    int result = 0;
    try {
        result = table.rebuildIndexes();
    } catch (const db::DbError &e) {
        result = e.code();
    }
    return result;
}

QString rebuildIndexesText(int code)
{
    switch (code) {
    case 0: return {};
    case 9990: return QStringLiteral("Neplatné nastavení tabulky.");
    case 10253: return QStringLiteral("Tabulka není otevřena exklusivně.");
    case 12289: return QStringLiteral("Dočasné indexy nelze obnovit.");
    default: return QStringLiteral("Nerozpoznaná chyba BDE.");
    }
}

QString DataSetPlace::path() const { return QDir(dataRoot).filePath(folder); }

BackupOutcome backupDataSet(const DataSetPlace &place, const QString &archivePath, const archive::Progress &progress)
{
    return packFiles(place, archivePath, backupFiles(), rebuiltTables(), progress);
}

BackupOutcome backupOrders(const DataSetPlace &place, const QString &archivePath, const archive::Progress &progress)
{
    return packFiles(place, archivePath, transferFiles(), rebuiltTransferTables(), progress);
}

BackupOutcome backupDataSet(data::TDM1 &dm, const DataSetPlace &place, const QString &archivePath, const archive::Progress &progress)
{
    recover(dm, place);
    StatusPause pause;
    return backupDataSet(place, archivePath, progress);
}

BackupOutcome backupOrders(data::TDM1 &dm, const DataSetPlace &place, const QString &archivePath, bool clearAfter,
                           const archive::Progress &progress)
{
    recover(dm, place);
    StatusPause pause;
    BackupOutcome outcome = backupOrders(place, archivePath, progress);
    // Orders are cleared only when they are safe in a complete archive.
    if (clearAfter && outcome.complete()) {
        transfer::VymazatVsePr1(dm);
        outcome.cleared = true;
    }
    return outcome;
}

QString backupTargetProblem(const QString &dataRoot, const QString &archivePath)
{
    if (const QString own = data::checkOutputPath(dataRoot, archivePath); !own.isEmpty()) return own;
    // The archive's folder chain is created when missing: the nearest folder that exists must
    // take new files.
    QString folder = QFileInfo(QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(archivePath)).absoluteFilePath())).absolutePath();
    for (QString up = folder; !QFileInfo::exists(folder); folder = up) {
        up = QFileInfo(folder).absolutePath();
        if (up == folder) break;
    }
    const QFileInfo info(folder);
    const QString shown = QDir::toNativeSeparators(folder);
    if (!info.exists()) return QStringLiteral("Složka %1 neexistuje a nelze ji vytvořit.").arg(shown);
    if (!info.isDir()) return QStringLiteral("Složku pro archiv nelze vytvořit: %1 je soubor, ne složka.").arg(shown);
#ifdef Q_OS_UNIX
    const bool writable = ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
#else
    const bool writable = info.isWritable();
#endif
    if (!writable) return QStringLiteral("Do složky %1 nelze zapisovat (chybí oprávnění nebo je jen pro čtení).").arg(shown);
    return {};
}

bool backupSucceeded(const BackupOutcome &outcome) { return outcome.complete(); }

QString backupMessage(const BackupOutcome &outcome)
{
    if (!outcome.refusal.isEmpty()) return outcome.refusal + QStringLiteral("\nData nebyla zazálohována.");
    if (outcome.complete()) return QStringLiteral("Data byla zazálohována.");
    QString text = QStringLiteral("Bylo zazálohováno %1 datových souborů z %2.").arg(outcome.stored).arg(outcome.expected);
    if (!outcome.archiveExists && !outcome.detail.isEmpty()) text += QLatin1Char('\n') + outcome.detail;
    return text;
}

namespace {

// A message about a converted archive names the file the user chose, not the converted copy.
QString namedAsGiven(QString text, const ConvertedArchive &converted, const QString &given)
{
    if (!converted.converted || text.isEmpty()) return text;
    for (const QString &path : {QDir::toNativeSeparators(converted.path), converted.path})
        text.replace(path, QDir::toNativeSeparators(given));
    return text.replace(QFileInfo(converted.path).fileName(), QFileInfo(given).fileName());
}

} // namespace

RestoreOutcome restoreDataSet(data::TDM1 &dm, const DataSetPlace &place, const QString &archivePath, const archive::Progress &progress)
{
    const ConvertedArchive a = paradoxArchiveAsOurs(archivePath, place.dataRoot, backupFiles());
    if (!a.error.isEmpty()) return RestoreOutcome{0, false, a.error};
    RestoreOutcome outcome = restoreFiles(dm, place, a.path, backupFiles(), rebuiltTables(), progress);
    outcome.error = namedAsGiven(outcome.error, a, archivePath);
    return outcome;
}

namespace {

// Restored transferred orders have not been printed on this computer, and the totals of the
// groups of an earlier ABO file are no more: both are changed in the extracted files, so the
// load stands with them or not at all.
QString markLoadedOrders(const QString &staging)
{
    const struct {
        const char *file;
        const char *sql;
        const char *column;
    } changes[] = {{"Mban1.DB", "DELETE FROM \"Mban1\"", nullptr}, {"Pmdf.DB", "UPDATE \"Pmdf\" SET \"Tisk\" = 0", "Tisk"}};
    for (const auto &c : changes) {
        const QString path = QDir(staging).filePath(QLatin1String(c.file));
        if (!QFileInfo::exists(path)) continue;
        sqlite3 *db = nullptr;
        QString error;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            error = db::engineErrorMessage(sqlite3_extended_errcode(db), path, QString::fromUtf8(sqlite3_errmsg(db)));
        } else {
            bool apply = true;
            if (c.column) {
                // An older layout without the column gets it, unprinted, when the data set opens.
                sqlite3_stmt *st = nullptr;
                const QByteArray probe = QByteArrayLiteral("SELECT \"") + c.column + "\" FROM \"Pmdf\" LIMIT 0";
                apply = sqlite3_prepare_v2(db, probe.constData(), -1, &st, nullptr) == SQLITE_OK;
                sqlite3_finalize(st);
            }
            if (apply && sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                error = db::engineErrorMessage(sqlite3_extended_errcode(db), path, QString::fromUtf8(sqlite3_errmsg(db)));
        }
        sqlite3_close(db);
        if (!error.isEmpty()) return QStringLiteral("Tabulku %1 v archivu nelze připravit: %2").arg(QLatin1String(c.file), error);
    }
    return {};
}

} // namespace

RestoreOutcome restoreOrders(data::TDM1 &dm, const DataSetPlace &place, const QString &archivePath, const archive::Progress &progress)
{
    const ConvertedArchive a = paradoxArchiveAsOurs(archivePath, place.dataRoot, transferFiles());
    if (!a.error.isEmpty()) return RestoreOutcome{0, false, a.error};
    RestoreOutcome outcome = restoreFiles(dm, place, a.path, transferFiles(), rebuiltTransferTables(), progress, markLoadedOrders);
    outcome.error = namedAsGiven(outcome.error, a, archivePath);
    return outcome;
}

bool restoreSucceeded(const RestoreOutcome &outcome) { return outcome.replaced && outcome.extracted > 0; }

QString restoreMessage(const RestoreOutcome &outcome)
{
    if (restoreSucceeded(outcome)) return QStringLiteral("Data byla obnovena.");
    QString text = QStringLiteral("Chyba při obnově datových souborů.");
    if (!outcome.error.isEmpty()) text += QLatin1Char('\n') + outcome.error;
    return text + QStringLiteral("\nData zůstala beze změny.");
}

namespace {

MergeOutcome mergeArchive(data::TDM1 &dm, const DataSetPlace &place, const QString &archivePath, const archive::Progress &progress)
{
    recover(dm, place);
    MergeOutcome outcome;
    const QString work = QDir(place.path()).filePath(QStringLiteral("Temp"));
    struct Cleanup {
        data::TDM1 &dm;
        QString work;
        ~Cleanup()
        {
            try {
                dm.MbanP1.close();
            } catch (...) {
            }
            dm.MbanP1.setTableName(QStringLiteral("Mban"));
            dm.PrevQr1.setDatabase(&dm.Orvidas);
            clearWorkFolder(work);
            QDir().rmdir(work);
        }
    } cleanup{dm, work};
    StatusPause pause;
    clearWorkFolder(work);
    if (!QDir().mkpath(work)) {
        outcome.error = QStringLiteral("Nelze vytvořit pracovní složku %1.").arg(QDir::toNativeSeparators(work));
        return outcome;
    }
    const archive::ExtractResult ex = archive::extractEntries(archivePath, work, mergeFiles(), progress);
    outcome.extracted = ex.extracted.size();
    if (!ex.error.isEmpty()) {
        outcome.extracted = 0;
        outcome.error = ex.opened ? QStringLiteral("Archiv je poškozený: %1").arg(ex.error)
                                  : QStringLiteral("Soubor %1 není čitelný archiv ZIP (%2).").arg(QFileInfo(archivePath).fileName(), ex.error);
        return outcome;
    }
    if (outcome.extracted != mergeFiles().size()) return outcome;
    const QString problem = checkTableFile(QDir(work).filePath(QStringLiteral("Mban.DB")), QStringLiteral("Mban"));
    if (!problem.isEmpty()) {
        outcome.error = QStringLiteral("Tabulka Mban.DB v archivu je poškozená: %1").arg(problem);
        return outcome;
    }
    try {
        dm.MbanP1.close();
        dm.MbanP1.setTableName(QDir(work).filePath(QStringLiteral("Mban.DB")));
        try {
            dm.MbanP1.open();
        } catch (const db::DbError &) {
            // A queue of an older layout: upgraded in the work folder, each statement on its own.
            dm.MbanP1.close();
            db::Database other(QStringLiteral("Prenos"));
            other.setDirectory(work);
            dm.PrevQr1.setDatabase(&other);
            for (const char *sql : {"Alter Table Mban Add Kodi Char(4), Add Upp Char(35), Add Rd Smallint",
                                    "Alter Table Mban Add M1 Integer", "Alter Table Mban Add Cislo Integer"}) {
                try {
                    dm.PrevQr1.close();
                    dm.PrevQr1.setSql(QString::fromLatin1(sql));
                    dm.PrevQr1.execSql();
                } catch (const db::DbError &) {
                }
                dm.PrevQr1.close();
            }
            dm.PrevQr1.setDatabase(&dm.Orvidas);
            dm.MbanP1.open();
        }
        step(QStringLiteral("merging"));
        outcome.appended = dm.Mban.batchAppend(dm.MbanP1);
        dm.MbanP1.close();
    } catch (const db::DbError &e) {
        outcome.error = e.message();
    }
    return outcome;
}

} // namespace

MergeOutcome mergeOrders(data::TDM1 &dm, const DataSetPlace &place, const QString &archivePath, const archive::Progress &progress)
{
    const ConvertedArchive converted = paradoxArchiveAsOurs(archivePath, place.dataRoot, mergeFiles());
    if (!converted.error.isEmpty()) return MergeOutcome{0, 0, converted.error};
    MergeOutcome outcome = mergeArchive(dm, place, converted.path, progress);
    outcome.error = namedAsGiven(outcome.error, converted, archivePath);
    return outcome;
}

bool mergeSucceeded(const MergeOutcome &outcome) { return outcome.error.isEmpty() && outcome.extracted == mergeFiles().size(); }

QString mergeMessage(const MergeOutcome &outcome)
{
    if (mergeSucceeded(outcome)) return QStringLiteral("Příkazy byly přihrány z jiného počítače.");
    if (!outcome.error.isEmpty()) return outcome.error + QStringLiteral("\nŽádné příkazy nebyly přihrány.");
    return QStringLiteral("Bylo obnoveno %1 datových souborů z %2.").arg(outcome.extracted).arg(mergeFiles().size());
}

QString missingArchiveMessage(const QString &archivePath)
{
    return QStringLiteral("Soubor %1 nebyl nalezen, zkontrolujte správnost cesty.").arg(QFileInfo(archivePath).fileName());
}

void finishInterruptedRestore(const QString &dataRoot, const QString &folder)
{
    if (dataRoot.isEmpty() || folder.isEmpty()) return;
    // Only with the folder to itself: a restore under way in another program holds it.
    const QString path = QDir(dataRoot).filePath(folder);
    db::FolderHold hold(path);
    if (hold.result() != db::LockResult::Taken) return;
    data::finishInterruptedReplacement(path);
    // A killed backup's copies and a killed merge's queue files.
    removeFolder(packingFolder(dataRoot, folder));
    const QString mergeWork = QDir(path).filePath(QStringLiteral("Temp"));
    clearWorkFolder(mergeWork);
    QDir().rmdir(mergeWork);
}

void setRestoreStepHook(std::function<void(const QString &step)> hook) { stepHook() = std::move(hook); }

} // namespace maintenance
