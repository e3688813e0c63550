#include "dataset_registry.h"

#include "data/data_files.h"
#include "data/table_layouts.h"
#include "data/template_folder.h"

#include "platform/crypto/pbkdf2.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/table.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

namespace data {

namespace {

QString hashPassword(const QString &password);

const QString kData = QStringLiteral("Data");
const QString kUziv = QStringLiteral("Uziv");

// The registry lock of a data root, held from construction to destruction. Every program
// reading or changing the registry takes it for the short time it needs, waiting for it
// (up to kRegistryWaitMs) while another program has it.
constexpr int kRegistryWaitMs = 30000;

class RegistryLock {
public:
    explicit RegistryLock(const QString &dataRoot) : m_path(QDir(dataRoot).filePath(DatasetRegistry::lockFileName()))
    {
        const db::LockResult r = db::heldlocks::acquire(m_path, kRegistryWaitMs);
        if (r == db::LockResult::Busy)
            throw db::DbError(db::ErrBusy, QStringLiteral("Seznam Velorad ve složce %1 právě mění jiný program a ani po %2 s se "
                                                          "neuvolnil. Akci opakujte za chvíli.")
                                               .arg(QDir::toNativeSeparators(dataRoot))
                                               .arg(kRegistryWaitMs / 1000));
        if (r != db::LockResult::Taken) throw db::DbError(db::ErrLock, db::lockFailureMessage(r, m_path));
    }
    ~RegistryLock() { db::heldlocks::release(m_path); }
    RegistryLock(const RegistryLock &) = delete;
    RegistryLock &operator=(const RegistryLock &) = delete;

private:
    QString m_path;
};

// The registry tables of one data root under the registry lock, opened on first use and
// closed when this goes.
class RegistryTables {
public:
    explicit RegistryTables(const QString &dataRoot) : m_lock(dataRoot), m_db(QStringLiteral("Registr"))
    {
        m_db.setDirectory(dataRoot);
        m_db.setFolderLock(false);
        m_db.open();
    }
    ~RegistryTables()
    {
        m_uziv.reset();
        m_data.reset();
        m_db.close();
    }

    db::Table &data() { return table(m_data, kData, data::layoutData()); }
    db::Table &uziv() { return table(m_uziv, kUziv, data::layoutUziv()); }

private:
    db::Table &table(std::unique_ptr<db::Table> &slot, const QString &name, const db::TableDef &def)
    {
        if (!slot) {
            auto t = std::make_unique<db::Table>(name);
            t->setDatabase(&m_db);
            t->setTableName(name);
            t->setDefinition(def);
            t->open();
            slot = std::move(t);
        }
        return *slot;
    }

    RegistryLock m_lock;
    db::Database m_db;
    std::unique_ptr<db::Table> m_data;
    std::unique_ptr<db::Table> m_uziv;
};

DataSetEntry entryOf(const db::Dataset &t)
{
    DataSetEntry e;
    e.cislo = int(t.fieldByName(QStringLiteral("Cislo")).asInteger());
    e.pozice = int(t.fieldByName(QStringLiteral("Pozice")).asInteger());
    e.nazev = t.fieldByName(QStringLiteral("Nazev")).asString();
    e.adresar = t.fieldByName(QStringLiteral("Adresar")).asString();
    return e;
}

std::vector<DataSetEntry> readAll(db::Table &t)
{
    std::vector<DataSetEntry> rows;
    for (t.first(); !t.eof(); t.next()) rows.push_back(entryOf(t));
    return rows;
}

// A registry folder may only name a data-set folder right under the data root, never the
// template folder nor anything outside the root.
bool isDataSetFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':')) &&
           name.compare(data::templateFolderName(), Qt::CaseInsensitive) != 0;
}

QString folderOf(const QString &dataRoot, const DataSetEntry &e)
{
    const QString name = e.adresar.trimmed();
    if (!isDataSetFolderName(name)) return {};
    return QDir(dataRoot).filePath(name);
}

// Moves the Data row to the given number; false when there is none.
bool gotoNumber(db::Table &t, int cislo) { return t.locate(QStringLiteral("Cislo"), cislo); }

void checkName(const QString &name)
{
    if (DatasetRegistry::hasControlCharacters(name))
        throw db::DbError(db::ErrInvalidValue, QStringLiteral("Název nesmí obsahovat tabulátor, konec řádku ani jiné řídicí znaky."));
    if (name.size() > DatasetRegistry::kNameLength)
        throw db::DbError(db::ErrInvalidValue, QStringLiteral("Název může mít nejvýše %1 znaků.").arg(DatasetRegistry::kNameLength));
}

// Deletes the files of a data set that the program knows; what cannot be deleted stays.
void removeDataSetFiles(const QString &folder, const QString &folderName)
{
    const QDir dir(folder);
    for (const QString &f : data::dataFiles()) QFile::remove(dir.filePath(f));
    QFile::remove(dir.filePath(folderName + QStringLiteral(".ini")));
    QFile::remove(dir.filePath(QStringLiteral("Pdoxusrs.lck")));
    QFile::remove(dir.filePath(QStringLiteral("Paradox.lck")));
    QFile::remove(dir.filePath(db::folderlock::lockFileName()));
    QFile::remove(dir.filePath(DatasetRegistry::originFileName()));
}

// Work folders of data sets being built: "D.new-" + the building program's process id and a
// random part. The building program makes the folder and takes its lock (its "Orvidan.lck")
// under the registry lock, holds it while it copies the files, and keeps the registry lock from
// then until the folder is renamed into place; so a work folder whose lock is free while the
// registry lock is held was left by a crash. Older versions built "D7.new-<process id>" under
// the registry lock.
const QLatin1String kWorkPrefix("D.new-");

// Removes the work folders crashed creations left; called under the registry lock.
void removeStaleWorkFolders(const QString &dataRoot)
{
    const QDir root(dataRoot);
    static const QRegularExpression older(QStringLiteral("^D\\d+\\.new-\\d+$"));
    static const QRegularExpression current(QStringLiteral("^D\\.new-\\d+-[0-9a-f]+$"));
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString path = root.filePath(name);
        if (older.match(name).hasMatch() ||
            (current.match(name).hasMatch() && !db::folderlock::heldHere(path) && !db::folderlock::heldElsewhere(path)))
            QDir(path).removeRecursively();
    }
}

// " Na disku ... není místo ..." when the data root's disk has less room than a new data set
// needs (the template folder's size), else empty.
QString diskSpaceHint(const QString &dataRoot)
{
    QStorageInfo disk(dataRoot);
    disk.refresh();
    if (!disk.isValid()) return {};
    qint64 needed = 64 * 1024;
    const QDir tmpl(data::templateFolder(dataRoot));
    for (const QFileInfo &f : tmpl.entryInfoList(QDir::Files)) needed += f.size();
    if (disk.bytesAvailable() >= needed) return {};
    return QStringLiteral(" Na disku se složkou s daty není místo (volných %1 kB, potřeba asi %2 kB); uvolněte místo a akci "
                          "opakujte.")
        .arg(disk.bytesAvailable() / 1024)
        .arg(needed / 1024);
}

// Replaces target by source so that the target is either the old or the complete new file.
bool replaceFile(const QString &source, const QString &target)
{
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(source, part)) return false;
    if (target.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive)) QFile::remove(target + QStringLiteral("-journal"));
    if ((QFileInfo::exists(target) && !QFile::remove(target)) || !QFile::rename(part, target)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace

DatasetRegistry::DatasetRegistry(const QString &dataRoot) : m_dataRoot(QDir::cleanPath(QDir::fromNativeSeparators(dataRoot))) {}

void DatasetRegistry::ensure()
{
    if (!QDir().mkpath(m_dataRoot))
        throw db::DbError(db::ErrIo, QStringLiteral("Složku %1 nelze vytvořit.").arg(QDir::toNativeSeparators(m_dataRoot)));
    RegistryLock lock(m_dataRoot);
    data::ensureTemplateFolder(m_dataRoot);
    data::ensureRegistry(m_dataRoot);

    // A Uziv that exists but cannot be opened holds the passwords of every data set: it is
    // reported, never replaced.
    try {
        RegistryTables(m_dataRoot).uziv();
    } catch (const db::DbError &e) {
        if (e.code() == db::ErrBusy || e.code() == db::ErrLock) throw;
        const QString file = QDir::toNativeSeparators(QDir(m_dataRoot).filePath(QStringLiteral("Uziv.DB")));
        throw db::DbError(db::ErrIo, QStringLiteral("Soubor hesel %1 je poškozen nebo nečitelný (%2). Program s ním nepracuje, "
                                                    "aby hesla Velorad nebyla ztracena; obnovte jej ze zálohy.")
                                         .arg(file, e.message()));
    }

    try {
        RegistryTables(m_dataRoot).data();
    } catch (const db::DbError &e) {
        if (e.code() != db::ErrFieldMissing) throw;
        upgradeDataLayout();
    }
}

// The older registry has no Pozice. Its rows are carried into a new table built in a work
// folder beside it (Pozice := Cislo), which then replaces the old files.
void DatasetRegistry::upgradeDataLayout()
{
    const db::TableDef &layout = data::layoutData();
    std::vector<DataSetEntry> rows;
    {
        db::Database root(QStringLiteral("Registr"));
        root.setDirectory(m_dataRoot);
        root.setFolderLock(false);
        db::Table old(QStringLiteral("AutoP1"));
        old.setDatabase(&root);
        old.setTableName(kData);
        old.setDefinition(data::partialLayout(layout, {QStringLiteral("Cislo"), QStringLiteral("Nazev"), QStringLiteral("Adresar")}));
        old.open();
        for (old.first(); !old.eof(); old.next()) {
            DataSetEntry e;
            e.cislo = int(old.fieldByName(QStringLiteral("Cislo")).asInteger());
            e.pozice = e.cislo;
            e.nazev = old.fieldByName(QStringLiteral("Nazev")).asString();
            e.adresar = old.fieldByName(QStringLiteral("Adresar")).asString();
            rows.push_back(e);
        }
        old.close();
    }

    QTemporaryDir work(QDir(m_dataRoot).filePath(QStringLiteral("Data.upgrade-XXXXXX")));
    if (!work.isValid())
        throw db::DbError(db::ErrIo, QStringLiteral("Ve složce %1 nelze vytvořit pracovní složku.").arg(QDir::toNativeSeparators(m_dataRoot)));
    {
        db::createTable(work.path(), data::storedLayout(layout));
        db::Database folder(QStringLiteral("Registr"));
        folder.setDirectory(work.path());
        db::Table fresh(QStringLiteral("AutoP2"));
        fresh.setDatabase(&folder);
        fresh.setTableName(kData);
        fresh.setDefinition(layout);
        fresh.open();
        for (const DataSetEntry &e : rows) {
            fresh.append();
            fresh.fieldByName(QStringLiteral("Cislo")).setAsInteger(e.cislo);
            fresh.fieldByName(QStringLiteral("Pozice")).setAsInteger(e.pozice);
            fresh.fieldByName(QStringLiteral("Nazev")).setAsString(e.nazev);
            fresh.fieldByName(QStringLiteral("Adresar")).setAsString(e.adresar);
            fresh.post();
        }
        fresh.close();
    }
    // The table file goes last, so a failure leaves the old table readable.
    QStringList files = layout.fileNames();
    const QString dbFile = layout.name + QStringLiteral(".DB");
    files.removeAll(dbFile);
    files << dbFile;
    for (const QString &f : files)
        if (!replaceFile(QDir(work.path()).filePath(f), QDir(m_dataRoot).filePath(f)))
            throw db::DbError(db::ErrIo, QStringLiteral("Soubor %1 nelze zapsat.")
                                             .arg(QDir::toNativeSeparators(QDir(m_dataRoot).filePath(f))));
}

bool DatasetRegistry::exists() const { return QFileInfo::exists(QDir(m_dataRoot).filePath(QStringLiteral("Data.DB"))); }

std::vector<DataSetEntry> DatasetRegistry::list() const
{
    RegistryTables reg(m_dataRoot);
    return readAll(reg.data());
}

std::vector<DataSetEntry> DatasetRegistry::listByPosition() const
{
    RegistryTables reg(m_dataRoot);
    db::Table &t = reg.data();
    t.setIndexFieldNames(QStringLiteral("Pozice"));
    return readAll(t);
}

std::optional<DataSetEntry> DatasetRegistry::find(int cislo) const
{
    RegistryTables reg(m_dataRoot);
    db::Table &t = reg.data();
    if (!gotoNumber(t, cislo)) return std::nullopt;
    return entryOf(t);
}

QString DatasetRegistry::folderPath(int cislo) const
{
    const auto e = find(cislo);
    return e ? folderOf(m_dataRoot, *e) : QString();
}

int DatasetRegistry::newNumberFor(const std::vector<int> &numbersInWalkOrder)
{
    int number = int(numbersInWalkOrder.size()) + 1;
    int i = 0;
    for (int cislo : numbersInWalkOrder) {
        ++i;
        if (i < cislo) {
            number = i;
            break;
        }
    }
    if (std::find(numbersInWalkOrder.begin(), numbersInWalkOrder.end(), number) != numbersInWalkOrder.end())
        number = *std::max_element(numbersInWalkOrder.begin(), numbersInWalkOrder.end()) + 1;
    return number;
}

int DatasetRegistry::newNumber() const
{
    std::vector<int> numbers;
    for (const DataSetEntry &e : list()) numbers.push_back(e.cislo);
    return newNumberFor(numbers);
}

QString DatasetRegistry::createDataSet(const QString &name, std::optional<int> ownPosition, int *createdNumber)
{
    NewDataSetContent content;
    return createDataSet(name, ownPosition, createdNumber, content);
}

QString DatasetRegistry::createDataSet(const QString &name, const NewDataSetContent &content, int *createdNumber)
{
    return createDataSet(name, std::nullopt, createdNumber, content);
}

QString DatasetRegistry::originFileName() { return QStringLiteral("Puvod.txt"); }

namespace {

QString readOrigin(const QString &folder)
{
    QFile f(QDir(folder).filePath(DatasetRegistry::originFileName()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

std::optional<DataSetEntry> originIn(const QString &dataRoot, const std::vector<DataSetEntry> &entries, const QString &origin)
{
    for (const DataSetEntry &e : entries) {
        const QString folder = folderOf(dataRoot, e);
        if (!folder.isEmpty() && readOrigin(folder) == origin.trimmed()) return e;
    }
    return std::nullopt;
}

QString originRefusal(const QString &origin, const DataSetEntry &e)
{
    return QStringLiteral("Data %1 už byla převzata do Velorad č. %2 „%3“ (složka %4); podruhé se nepřevezmou.")
        .arg(QDir::toNativeSeparators(origin))
        .arg(e.cislo)
        .arg(e.nazev.trimmed(), e.adresar.trimmed());
}

} // namespace

std::optional<DataSetEntry> DatasetRegistry::findOrigin(const QString &origin) const
{
    if (origin.trimmed().isEmpty() || !exists()) return std::nullopt;
    return originIn(m_dataRoot, list(), origin);
}

QString DatasetRegistry::createDataSet(const QString &name, std::optional<int> ownPosition, int *createdNumber,
                                       const NewDataSetContent &content)
{
    checkName(name);
    if (content.password.size() > kPasswordLength)
        throw db::DbError(db::ErrInvalidValue, QStringLiteral("Heslo může mít nejvýše %1 znaků.").arg(kPasswordLength));
    QDir root(m_dataRoot);
    auto fail = [&](const QString &why) {
        return db::DbError(db::ErrIo, QStringLiteral("Nové Velorad %1 nelze vytvořit. %2").arg(name, why));
    };

    // The files are copied into a work folder of this creation outside the registry lock, so
    // that creations on several computers copy at the same time; the registry lock is held only
    // to make and lock the work folder, and then to number it, rename it into place and add the
    // registry row (last). A crash leaves either no data set or a whole one.
    const QString workName = kWorkPrefix + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
                             QString::number(QRandomGenerator::system()->generate64(), 16);
    const QString work = root.filePath(workName);
    struct WorkFolder {
        QString path;
        bool kept = false;
        ~WorkFolder()
        {
            if (!kept) QDir(path).removeRecursively();
        }
    } workFolder{work};
    std::unique_ptr<db::FolderHold> workHold;
    {
        RegistryLock lock(m_dataRoot);
        removeStaleWorkFolders(m_dataRoot);
        if (!root.mkdir(workName))
            throw fail(QStringLiteral("Složku %1 nelze vytvořit.%2").arg(QDir::toNativeSeparators(work), diskSpaceHint(m_dataRoot)));
        workHold = std::make_unique<db::FolderHold>(work);
        if (!workHold->taken()) throw fail(db::lockFailureMessage(workHold->result(), db::folderlock::lockFilePath(work)));
    }
    for (const QString &f : data::dataFiles()) {
        if (!data::copyFromTemplate(m_dataRoot, f, work))
            throw fail(QStringLiteral("Soubor %1 vzoru nelze zkopírovat do složky %2.%3")
                           .arg(f, QDir::toNativeSeparators(work), diskSpaceHint(m_dataRoot)));
    }
    // The company's name goes into its details ("Název firmy"), so that the main window and the
    // book of obligations show it from the start; the user can change it there.
    try {
        std::shared_ptr<db::FileConnection> modf = db::FileConnection::get(QDir(work).filePath(QStringLiteral("Modf.DB")));
        modf->exec(QStringLiteral("UPDATE Modf SET Fa = ?"), {QVariant(name.trimmed().left(30))});
    } catch (const db::DbError &e) {
        throw fail(e.message());
    }
    if (content.fill) content.fill(work);
    if (!content.origin.isEmpty()) {
        QFile origin(QDir(work).filePath(originFileName()));
        if (!origin.open(QIODevice::WriteOnly) || origin.write(content.origin.toUtf8() + '\n') < 0 || !origin.flush())
            throw fail(QStringLiteral("Soubor %1 nelze zapsat.%2").arg(QDir::toNativeSeparators(origin.fileName()), diskSpaceHint(m_dataRoot)));
        origin.close();
    }
    // Hashing takes a moment: it is done before the registry lock is taken.
    const QString storedPassword = content.password.isEmpty() ? QString() : hashPassword(content.password);

    RegistryTables reg(m_dataRoot);
    // From here the registry lock keeps every sweep away; the folder is renamed with no file
    // of it open (a share refuses to rename a folder with open files), and the data set gets
    // its lock file when it is first opened, as any other.
    workHold.reset();
    QFile::remove(QDir(work).filePath(db::folderlock::lockFileName()));
    db::Table &t = reg.data();
    t.refresh();

    // A folder "Dn" that exists without a registry row (left by a crash, or the registry
    // restored from an older copy) is never written into: its number counts as taken.
    std::vector<int> numbers;
    const std::vector<DataSetEntry> entries = readAll(t);
    for (const DataSetEntry &e : entries) numbers.push_back(e.cislo);
    if (!content.origin.isEmpty())
        if (const auto earlier = originIn(m_dataRoot, entries, content.origin))
            throw db::DbError(db::ErrGeneral, originRefusal(content.origin, *earlier));
    if (content.positionAfterLast) {
        int highest = 0;
        for (const DataSetEntry &e : entries) highest = std::max(highest, e.pozice);
        ownPosition = highest + 1;
    }
    int number = newNumberFor(numbers);
    while (QFileInfo::exists(root.filePath(QStringLiteral("D%1").arg(number)))) {
        numbers.push_back(number);
        std::sort(numbers.begin(), numbers.end());
        number = newNumberFor(numbers);
    }
    const QString folderName = QStringLiteral("D%1").arg(number);
    const QString folder = root.filePath(folderName);
    if (!root.rename(workName, folderName))
        throw fail(QStringLiteral("Složku %1 nelze vytvořit.").arg(QDir::toNativeSeparators(folder)));
    workFolder.kept = true;
    if (!content.password.isEmpty() || content.fill || !content.origin.isEmpty()) {
        // The row and its password are one change of the two registry files: a kill leaves
        // both or neither, and a stale password row of the number is dropped with it.
        try {
            db::MultiFileTransaction tx({QDir(m_dataRoot).filePath(kData + QStringLiteral(".DB")),
                                         QDir(m_dataRoot).filePath(kUziv + QStringLiteral(".DB"))});
            std::shared_ptr<db::FileConnection> conn = db::FileConnection::get(QDir(m_dataRoot).filePath(kData + QStringLiteral(".DB")));
            conn->exec(QStringLiteral("INSERT INTO \"Data\" (\"Cislo\", \"Pozice\", \"Nazev\", \"Adresar\") VALUES (?, ?, ?, ?)"),
                       {number, ownPosition ? *ownPosition : number, name, folderName});
            conn->exec(QStringLiteral("DELETE FROM \"Uziv\" WHERE \"Cislo\" = ?"), {number});
            if (!storedPassword.isEmpty())
                conn->exec(QStringLiteral("INSERT INTO \"Uziv\" (\"Cislo\", \"Heslo\") VALUES (?, ?)"), {number, storedPassword});
            tx.commit();
        } catch (...) {
            removeDataSetFiles(folder, folderName);
            QDir(folder).removeRecursively();
            throw;
        }
        if (createdNumber) *createdNumber = number;
        return folderName;
    }
    t.append();
    try {
        t.fieldByName(QStringLiteral("Cislo")).setAsInteger(number);
        t.fieldByName(QStringLiteral("Pozice")).setAsInteger(ownPosition ? *ownPosition : number);
        t.fieldByName(QStringLiteral("Nazev")).setAsString(name);
        t.fieldByName(QStringLiteral("Adresar")).setAsString(folderName);
        t.post();
    } catch (const db::DbError &e) {
        t.cancel();
        removeDataSetFiles(folder, folderName);
        root.rmdir(folderName);
        throw fail(e.message());
    } catch (...) {
        t.cancel();
        removeDataSetFiles(folder, folderName);
        root.rmdir(folderName);
        throw;
    }
    if (createdNumber) *createdNumber = number;
    return folderName;
}

bool DatasetRegistry::deleteDataSet(int cislo)
{
    RegistryTables reg(m_dataRoot);
    db::Table &data = reg.data();
    if (!gotoNumber(data, cislo)) return false;
    const DataSetEntry entry = entryOf(data);
    const QString folder = folderOf(m_dataRoot, entry);

    std::unique_ptr<db::FolderHold> hold;
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        // Taking the data set's lock is the busy test: nobody can open it while it goes.
        hold = std::make_unique<db::FolderHold>(folder);
        if (hold->result() == db::LockResult::Busy) throw db::DbError(db::ErrBusy, busyMessage());
        if (!hold->taken())
            throw db::DbError(db::ErrLock, db::lockFailureMessage(hold->result(), db::folderlock::lockFilePath(folder)));
        removeDataSetFiles(folder, entry.adresar.trimmed());
    }

    db::Table &uziv = reg.uziv();
    while (uziv.locate(QStringLiteral("Cislo"), cislo)) uziv.deleteRecord();
    if (gotoNumber(data, cislo)) data.deleteRecord();

    hold.reset();
    if (!folder.isEmpty()) {
        QFile::remove(db::folderlock::lockFilePath(folder));
        QDir(m_dataRoot).rmdir(entry.adresar.trimmed());
    }
    return true;
}

bool DatasetRegistry::isBusy(int cislo) const
{
    const QString folder = folderPath(cislo);
    if (folder.isEmpty() || !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Modf.DB")))) return false;
    return db::folderlock::heldElsewhere(folder);
}

DatasetRegistry::Access DatasetRegistry::checkAccess(int cislo) const
{
    m_lockError.clear();
    db::folderlock::dropReservation();
    const QString folder = folderPath(cislo);
    if (!folder.isEmpty()) removeStaleLockFiles(folder);
    if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Modf.DB")))) {
        // One step tests and takes: the lock stays reserved for the opening that follows.
        const db::LockResult r = db::folderlock::reserve(folder);
        if (r == db::LockResult::Busy) return Access::Busy;
        if (r != db::LockResult::Taken) {
            m_lockError = db::lockFailureMessage(r, db::folderlock::lockFilePath(folder));
            return Access::LockFailed;
        }
    }
    return hasPassword(cislo) ? Access::PasswordRequired : Access::Free;
}

namespace {

// Stored passwords: "pbkdf2-sha256$" + iterations + "$" + salt + "$" + key, salt and key in
// Base64. A value without the prefix is a password stored in plain text by an older version.
const QString kHashPrefix = QStringLiteral("pbkdf2-sha256$");
constexpr int kHashIterations = 20000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    return crypto::pbkdf2Sha256(password.toUtf8(), salt, iterations, kKeyBytes);
}

QString hashPassword(const QString &password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    return kHashPrefix + QString::number(kHashIterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(deriveKey(password, salt, kHashIterations).toBase64());
}

bool isHashed(const QString &stored) { return stored.startsWith(kHashPrefix); }

// Stores a value in Uziv.Heslo as it is (a hash is wider than the column's declared width,
// which the engine would cut on assignment; SQLite keeps it whole).
void storeHeslo(db::Table &uziv, int cislo, const QString &value)
{
    db::FileConnection *conn = uziv.connection();
    db::Transaction tx(conn);
    const QVariant stored = value.isEmpty() ? QVariant() : QVariant(value);
    if (conn->exec(QStringLiteral("UPDATE \"Uziv\" SET \"Heslo\" = ? WHERE \"Cislo\" = ?"), {stored, cislo}) == 0)
        conn->exec(QStringLiteral("INSERT INTO \"Uziv\" (\"Cislo\", \"Heslo\") VALUES (?, ?)"), {cislo, stored});
    tx.commit();
}

} // namespace

bool DatasetRegistry::passwordMatches(const QString &stored, const QString &typed)
{
    if (!isHashed(stored)) return typed == stored;
    const QStringList parts = stored.mid(kHashPrefix.size()).split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts.size() == 3 ? parts.at(0).toInt(&ok) : 0;
    if (!ok || iterations <= 0 || iterations > 10000000) return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(1).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray key = deriveKey(typed, salt, iterations);
    if (expected.isEmpty() || key.size() != expected.size()) return false;
    unsigned char diff = 0;
    for (int i = 0; i < key.size(); ++i) diff |= static_cast<unsigned char>(key[i] ^ expected[i]);
    return diff == 0;
}

QString DatasetRegistry::password(int cislo) const
{
    RegistryTables reg(m_dataRoot);
    db::Table &uziv = reg.uziv();
    if (!uziv.locate(QStringLiteral("Cislo"), cislo)) return {};
    return uziv.fieldByName(QStringLiteral("Heslo")).asString();
}

bool DatasetRegistry::checkPassword(int cislo, const QString &typed) const
{
    const QString stored = password(cislo);
    const bool ok = stored.isEmpty() || passwordMatches(stored, typed);
    if (!ok) db::folderlock::dropReservation(); // refused: the data set is not opened
    if (ok && !stored.isEmpty() && !isHashed(stored)) {
        // A password an older version stored in plain text is replaced by its hash now.
        try {
            RegistryTables reg(m_dataRoot);
            storeHeslo(reg.uziv(), cislo, hashPassword(typed));
        } catch (const db::DbError &) {
            // A registry that cannot be written keeps the old form; the opening goes on.
        }
    }
    return ok;
}

void DatasetRegistry::setPassword(int cislo, const QString &password)
{
    if (password.size() > kPasswordLength)
        throw db::DbError(db::ErrInvalidValue, QStringLiteral("Heslo může mít nejvýše %1 znaků.").arg(kPasswordLength));
    RegistryTables reg(m_dataRoot);
    storeHeslo(reg.uziv(), cislo, password.isEmpty() ? QString() : hashPassword(password));
}

void DatasetRegistry::rename(int cislo, const QString &name)
{
    checkName(name);
    RegistryTables reg(m_dataRoot);
    db::Table &t = reg.data();
    if (!gotoNumber(t, cislo)) return;
    try {
        t.edit();
        t.fieldByName(QStringLiteral("Nazev")).setAsString(name);
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
}

void DatasetRegistry::setPositions(const std::vector<int> &numbersInOrder)
{
    RegistryTables reg(m_dataRoot);
    db::Table &t = reg.data();
    int position = 0;
    for (int cislo : numbersInOrder) {
        ++position;
        if (!gotoNumber(t, cislo)) continue;
        t.edit();
        t.fieldByName(QStringLiteral("Pozice")).setAsInteger(position);
        t.post();
    }
}

void DatasetRegistry::clearOwnOrdering()
{
    RegistryTables reg(m_dataRoot);
    db::Table &t = reg.data();
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.fieldByName(QStringLiteral("Pozice")).setAsInteger(t.fieldByName(QStringLiteral("Cislo")).asInteger());
        t.post();
    }
}

void DatasetRegistry::removeStaleLockFiles(const QString &folder)
{
    const QDir dir(folder);
    if (QFile::remove(dir.filePath(QStringLiteral("Pdoxusrs.lck")))) QFile::remove(dir.filePath(QStringLiteral("Paradox.lck")));
}

bool DatasetRegistry::hasControlCharacters(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return true;
    return false;
}

QString DatasetRegistry::lockFileName() { return QStringLiteral("Registr.lck"); }

QString DatasetRegistry::busyMessage() { return QStringLiteral("Tyto Velorad právě zpracovává jiný uživatel."); }

QString DatasetRegistry::wrongPasswordMessage() { return QStringLiteral("Neplatné heslo pro tyto Velorad."); }

QString DatasetRegistry::emptyRegistryMessage()
{
    return QStringLiteral("Nejsou k dispozici žádné Velorad. Spusťte akci nové Velorad.");
}

} // namespace data
