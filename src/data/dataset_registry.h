#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace data {

// One row of the registry table Data: a data set's number, position, name and folder.
struct DataSetEntry {
    int cislo = 0;        // Cislo
    int pozice = 0;       // Pozice
    QString nazev;        // Nazev
    QString adresar;      // Adresar, e.g. "D3"

    bool operator==(const DataSetEntry &o) const
    {
        return cislo == o.cislo && pozice == o.pozice && nazev == o.nazev && adresar == o.adresar;
    }
};

// What a new data set holds beyond the template's copies, written before it is registered.
struct NewDataSetContent {
    // Fills the work folder (the 48 template files are there); throws db::DbError to give up,
    // and then nothing is created.
    std::function<void(const QString &workFolder)> fill;
    QString password;           // stored with the registry row, as setPassword stores it
    QString origin;             // remembered in the data set (originFile); a data set of the same
                                // origin already registered refuses the creation
    bool positionAfterLast = false; // Pozice := the highest Pozice + 1 (else the number)
};

// The registry of data sets in a data root: listing, numbering, creating and deleting data sets.
// Every call opens the registry tables Data and Uziv of the data root for its own work and
// closes them again, so windows that show the registry only need to refresh afterwards.
// Engine failures (a missing registry, a file that cannot be read) come as db::DbError.
class DatasetRegistry {
public:
    // What the checks before opening or deleting a data set found.
    enum class Access {
        Free,              // nobody else has it open and it has no password
        PasswordRequired,  // nobody else has it open; the password must be asked for
        Busy,              // another program has it open
        LockFailed,        // its lock cannot be taken (see lockError); it must not be opened
    };

    explicit DatasetRegistry(const QString &dataRoot);

    const QString &dataRoot() const { return m_dataRoot; }

    // Creates the template folder and the registry tables when they are missing, replaces a
    // registry Uziv that cannot be opened by the template's empty one, and upgrades a Data
    // table of the older layout without Pozice (Pozice := Cislo, names and folders kept).
    void ensure();
    // True when the data root holds the registry table Data.
    bool exists() const;

    // The registry rows in number order, or in own-ordering order (Pozice, ties by number).
    std::vector<DataSetEntry> list() const;
    std::vector<DataSetEntry> listByPosition() const;
    std::optional<DataSetEntry> find(int cislo) const;
    bool isEmpty() const { return list().empty(); }
    // Full path of a data set's folder; empty when there is no such row or its Adresar is
    // empty or not a plain folder name.
    QString folderPath(int cislo) const;

    // The number a new data set gets (lowest gap in the numbering, see newNumberFor).
    int newNumber() const;
    // The numbering rule over the numbers as a walk of the rows in number order meets them:
    // counting i = 1, 2, ..., the first i below the row's number is the new number; without
    // a gap it is the count plus one; if that number exists nevertheless, the highest plus one.
    static int newNumberFor(const std::vector<int> &numbersInWalkOrder);

    // Creates a data set under the registry lock: the number is the lowest free one whose
    // folder "D" + number does not exist either; the 48 template files are copied into a work
    // folder that is then renamed into place, and the Data row (Pozice := the number, or
    // ownPosition under own ordering) is appended last. Returns the folder name and, when
    // asked, the number. When anything fails nothing is left behind and a DbError with a
    // Czech message is thrown; a crash leaves no registered half data set. A name longer
    // than the 20 characters of Nazev or with control characters is refused.
    QString createDataSet(const QString &name, std::optional<int> ownPosition = std::nullopt,
                          int *createdNumber = nullptr);
    // The same with content: the fill runs on the work folder before numbering, and the registry
    // row, the password's row and the origin become visible together (one transaction over
    // Data and Uziv after the folder's rename), so a kill leaves the whole data set or none.
    QString createDataSet(const QString &name, const NewDataSetContent &content, int *createdNumber = nullptr);

    // The file in a data set's folder that remembers where its data were taken from.
    static QString originFileName(); // "Puvod.txt"
    // The registered data set whose origin file names this origin; none when there is none.
    std::optional<DataSetEntry> findOrigin(const QString &origin) const;

    // Deletes a data set: the 48 files, its INI, the lock files, its Uziv rows and Data row,
    // then the folder when nothing else is left in it. Files that cannot be deleted are
    // skipped. Refuses with DbError(ErrBusy) while another program has the data set open.
    // Returns false when there is no row with that number.
    bool deleteDataSet(int cislo);

    // The busy test: another program has the data set open. Only for a row whose folder
    // exists and holds Modf.DB. A probe for display; opening goes through checkAccess.
    bool isBusy(int cislo) const;
    // The checks before a data set is opened or deleted, without the prompt: removes the
    // stale lock files of its folder, takes its lock in one step (the busy test; the lock is
    // reserved for the opening that follows in this program and adopted by it) and tells
    // whether a password is due. A wrong password gives the reservation up again.
    Access checkAccess(int cislo) const;
    // Why the last checkAccess returned LockFailed (names the lock file).
    const QString &lockError() const { return m_lockError; }

    // The stored form of the password (Uziv.Heslo: a salted PBKDF2 hash, or the plain text an
    // older version stored); empty when there is none.
    QString password(int cislo) const;
    bool hasPassword(int cislo) const { return !password(cislo).isEmpty(); }
    // Exact, case-sensitive comparison of the typed password with the stored one; true when
    // there is none. A plain stored password that matches is replaced by its hash.
    bool checkPassword(int cislo, const QString &typed) const;
    // Whether a typed password is the one a stored form (hash or older plain text) stands for.
    static bool passwordMatches(const QString &stored, const QString &typed);
    // Stores a password as its salted hash (creating the Uziv row when there is none); empty
    // removes it. A password longer than the 10 characters of Heslo is refused.
    void setPassword(int cislo, const QString &password);

    // Renames a data set (at most 20 characters).
    void rename(int cislo, const QString &name);
    // Own ordering: the numbers in their new order get Pozice 1, 2, ...
    void setPositions(const std::vector<int> &numbersInOrder);
    // Clears own ordering: every row's Pozice := its Cislo.
    void clearOwnOrdering();

    // Deletes "Pdoxusrs.lck" in a folder and, only when that succeeded, "Paradox.lck".
    static void removeStaleLockFiles(const QString &folder);

    // True for tabs, line breaks and other control characters, refused in names.
    static bool hasControlCharacters(const QString &text);
    // The registry lock in the data root, taken for the duration of every registry access.
    static QString lockFileName();

    // Texts the chooser shows for the outcomes above.
    static QString busyMessage();            // "Tyto Velorad právě zpracovává jiný uživatel."
    static QString wrongPasswordMessage();   // "Neplatné heslo pro tyto Velorad."
    static QString emptyRegistryMessage();   // "Nejsou k dispozici žádné Velorad. ..."

    static constexpr int kNameLength = 20;      // width of Data.Nazev
    static constexpr int kPasswordLength = 10;  // width of Uziv.Heslo

private:
    QString createDataSet(const QString &name, std::optional<int> ownPosition, int *createdNumber,
                          const NewDataSetContent &content);
    void upgradeDataLayout();
    QString m_dataRoot;
    mutable QString m_lockError;
};

} // namespace data
