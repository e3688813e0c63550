#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// Taking over data kept in the Paradox file form: a data root with the registry Data.DB and
// Uziv.DB and a folder per company holding the company tables, or one such company folder.
// The tables are read field by field onto the program's layouts (fields matched by name),
// every value is checked against what our tables can hold, and the rows are written into
// table files of this program. Files of the old engine beside the tables (primary and
// secondary index files .PX, .Xnn, .Ynn, the lock files Pdoxusrs.lck and Paradox.lck,
// validity checks .VAL, table views .TV) are not read.
namespace data {

// A value our tables cannot hold: which table, which row (1-based), which field, the value.
struct ParadoxProblem {
    QString table;
    int row = 0;
    QString field;
    QString value;
    QString reason;
    // "Tabulka Mbz, řádek 12, pole Na: text je delší než 49 znaků („…“)."
    QString text() const;
};

// The rows read from one table of a company.
struct ParadoxTableCount {
    QString table;
    int rows = 0;
    bool present = false;   // the table was in the folder (else the template's is kept)
};

// What reading (and writing) one company found.
struct ParadoxCompanyReport {
    std::vector<ParadoxTableCount> counts;   // the company tables in data-file-list order
    QStringList notes;                       // fields skipped or added, tables taken from the template
    std::vector<ParadoxProblem> problems;    // the first kMaxProblems values that cannot be held
    int problemCount = 0;                    // all of them
    QString error;                           // a table that cannot be read at all
    bool ok() const { return error.isEmpty() && problemCount == 0; }
    int totalRows() const;
    // The error or the problems as lines for the user (at most kMaxProblems, then a count).
    QStringList problemLines() const;
};
constexpr int kMaxProblems = 50;

// Which tables a conversion takes and what it needs.
struct ParadoxConversion {
    QStringList tables;                 // empty: all fourteen company tables
    bool requireCoreTables = true;      // a company folder must hold the tables nothing replaces
    std::function<void(int done, int total)> progress; // rows read so far of all rows
};

// The company tables that must be there (the others are taken from the template when missing).
const QStringList &paradoxCoreTables();

// True when the folder holds a company table in the Paradox form (Mbz.DB, Mkd.DB, Mban.DB ...
// that is not a table of this program).
bool isParadoxCompanyFolder(const QString &folder);
// True when the folder holds the registry Data.DB in the Paradox form.
bool isParadoxDataRoot(const QString &folder);

// Reads every table of a company folder in the Paradox form onto our layouts and checks each
// value. With a target folder (one that already holds this program's table files, e.g. copies
// of the template), each table present in the source replaces the rows of the table there; the
// first problem stops the writing but not the reading, so the report lists what else is wrong.
// The caller throws the target away unless the report is ok. Without a target nothing is
// written (a dry run).
ParadoxCompanyReport convertParadoxCompany(const QString &sourceFolder, const QString &targetFolder,
                                           const ParadoxConversion &conversion = {});

// One company of an old data root (or the one company of a company folder).
struct ParadoxCompany {
    QString folder;        // absolute path of its folder
    QString name;          // Data.Nazev (for a lone company folder: the company name of Modf, else the folder name)
    int number = 0;        // Data.Cislo (0 for a lone company folder)
    int position = 0;      // Data.Pozice (Cislo when the registry has no positions)
    QString password;      // Uziv.Heslo as the old registry keeps it (plain text)
    QString origin;        // what identifies it for the refusal of a second import
};

// The companies of an old data root in their order (Pozice, then Cislo), or the one company
// of a company folder. Throws std::runtime_error (ParadoxError) with a Czech message.
std::vector<ParadoxCompany> readParadoxCompanies(const QString &from);

// The rows of a company folder's tables as their headers count them (for a list before the
// import); -1 with the reason when a table cannot be read.
int paradoxRowCount(const QString &folder, QString *problem = nullptr);

// The data set of a data root a company was taken into before: its registry number, or none.
std::optional<int> importedFrom(const QString &dataRoot, const QString &origin);
// The name of the file in a data set's folder that remembers where its data came from.
QString originFileName(); // "Puvod.txt"

// What taking one company over did.
struct ParadoxImportResult {
    ParadoxCompany company;
    ParadoxCompanyReport report;
    int number = 0;           // the new data set's number (0 when none was made)
    QString folder;           // its folder, e.g. "D3"
    QString refusal;          // why the company was not taken over (empty: done, or a dry run that found it good)
    bool done() const { return refusal.isEmpty() && report.ok(); }
};

struct ParadoxImportOptions {
    bool dryRun = false;
    std::function<void(int done, int total)> progress; // rows of this company
};

// Takes one company into a new data set of the data root, as one step: its tables are
// converted into the work folder of the new data set, and only a company whose every value
// fits is numbered and registered, with its name, its position after the data sets already
// there and its password (stored as the registry stores passwords), together with the note of
// where it came from. A company taken over before is refused, naming the data set it became.
ParadoxImportResult importParadoxCompany(const QString &dataRoot, const ParadoxCompany &company,
                                         const ParadoxImportOptions &options = {});

} // namespace data
