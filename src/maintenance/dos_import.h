#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace data {
class TDM1;
}

// Import of a company from the text files that the DOS program's conversion program writes:
// nine fixed-column files in code page 852, read into a new data set in one transaction.
namespace maintenance {

// How a column range of a record layout is read.
enum class DosKind {
    Text,        // taken as it stands (trailing blanks dropped), cut to the field's width
    Integer,     // whole number, trimmed of blanks
    Amount,      // number with a decimal point, trimmed of blanks
    Date,        // "dd.mm.yyyy"; "  .  .    " or blanks: no date
    Flag,        // "A" yes, anything else no
    TextFlag,    // "A" gives the text "T", anything else "F"
};

// What "no date" gives in the settings file Mtt.txt.
enum class DosNoDate { Empty, FirstOfJanuary, LastOfDecember };

// One field of a record layout: 1-based inclusive columns and the table field it fills.
struct DosColumn {
    int first;
    int last;
    const char *field;
    DosKind kind;
    DosNoDate noDate = DosNoDate::Empty;
};

// One of the nine files: its name, the table it fills and how.
struct DosLayout {
    const char *fileName;       // "Mkd.txt"
    const char *table;          // "Mkd"
    bool settingsRecord;        // edits the one Mtt row instead of appending rows
    std::vector<DosColumn> columns;
};

// The nine files in the order they are read.
const std::vector<DosLayout> &dosLayouts();
// Their names: Mzak.txt, Mtt.txt, Mkf.txt, Mkd.txt, Mhf.txt, Mdh.txt, Mbzp.txt, Mbz.txt, Maz.txt.
QStringList dosFileNames();

// A file that cannot be imported: which file, which line, and why, in Czech.
class DosImportError : public std::runtime_error {
public:
    DosImportError(const QString &file, int line, const QString &reason);
    explicit DosImportError(const QString &reason) : DosImportError(QString(), 0, reason) {}
    const QString &file() const { return m_file; }
    int line() const { return m_line; }           // 1-based; 0 when the error is not in a line
    const QString &reason() const { return m_reason; }
    // "Soubor Mkd.txt, řádek 4: <reason>", or the reason alone.
    QString message() const;

private:
    QString m_file;
    int m_line;
    QString m_reason;
};

// One record read from a line: the values of the layout's columns (an invalid QVariant is
// an empty value; numbers stay text for the field to convert, dates are QDate).
struct DosRecord {
    int line = 0;
    std::vector<QVariant> values;
};

// One file as read: its layout, where it was found (empty when missing) and its records.
struct DosFileData {
    const DosLayout *layout = nullptr;
    QString path;
    std::vector<DosRecord> records;
    bool present() const { return !path.isEmpty(); }
};

// Everything read from a folder, in the order of the files.
struct DosSource {
    QString folder;
    std::vector<DosFileData> files;
    int recordCount() const;
    bool anyPresent() const;
};

// The longest line read; characters beyond it are not part of any record.
constexpr int kDosLineLength = 4096;

// Finds a file of the folder by name regardless of case ("MKD.TXT" from a DOS disk);
// empty when there is none.
QString findDosFile(const QString &folder, const QString &name);

// The most records one file may hold (far fewer for a settings file, which has one), the
// width of a layout's record, and so the largest file a DOS export of the layout can be: that
// many records on lines of that width with CR LF. A larger file, or one that is not a regular
// file (a pipe, a device), is refused before a byte of it is read.
constexpr int kDosMaxRecords = 1000000;
constexpr int kDosMaxSettingsRecords = 1000;
int dosMaxRecords(const DosLayout &layout);
int dosRecordWidth(const DosLayout &layout);
qint64 dosMaxFileSize(const DosLayout &layout);

// Reads and checks one file against its layout, line by line (a line of any length takes no
// more memory than kDosLineLength). today gives the year of the defaults in Mtt.txt. Throws
// DosImportError naming the file and the line; also when the file holds more than
// dosMaxRecords records.
std::vector<DosRecord> parseDosFile(const DosLayout &layout, QIODevice &in, const QDate &today);
std::vector<DosRecord> parseDosFile(const DosLayout &layout, const QByteArray &bytes, const QDate &today);
// Reads the nine files of a folder (those that exist). Throws DosImportError, without reading
// it, for a file that is not a regular file or is larger than dosMaxFileSize.
DosSource readDosSource(const QString &folder, const QDate &today);

// Writes what was read into the data set the data module has open, in one transaction over
// the tables it changes: the tables of the files present are emptied and filled (Mtt edited),
// with the table rules running on every post, the advance of the next obligation number
// suspended, the decimal separator "." and the status bar quiet. Throws DosImportError naming
// the file and line of a refused record; then nothing of the import is kept, and the decimal
// separator and every switch are as before. progress(done, total) follows the records.
void writeDosSource(data::TDM1 &dm, const DosSource &source, const std::function<void(int, int)> &progress = {});

// What a finished import did.
struct DosImportResult {
    int number = 0;                 // Cislo of the new data set
    QString folder;                 // its folder name, e.g. "D3"
    std::vector<std::pair<QString, int>> counts; // per present file: name, records read
    QStringList missingFiles;       // files of the nine that were not in the folder
    QStringList undeletedFiles;     // text files that could not be deleted afterwards
};

struct DosImportOptions {
    std::optional<int> ownPosition; // Pozice under the chooser's own ordering
    bool deleteSourceFiles = true;  // the nine text files are deleted after a good import
};

// Creates a new data set named name in the data root from the text files of a folder: reads
// and checks every file first (nothing is created when one is bad), creates the data set,
// fills it in one transaction and deletes the text files. When the filling fails the new data
// set is removed again. Throws DosImportError (file, line and reason when a line is at fault).
DosImportResult importDosDataSet(const QString &dataRoot, const QString &name, const QString &sourceFolder,
                                 const DosImportOptions &options = {},
                                 const std::function<void(int, int)> &progress = {});

// Where the DOS conversion program lives: C:\Kelvoc on Windows, a folder "Kelvoc" (in any
// case) in the user's home elsewhere; tests point it somewhere else.
QString conversionProgramFolder();
void setConversionProgramFolder(const QString &folder); // empty: back to the default
// The folder the conversion program writes its text files into (its "Data" folder).
QString conversionDataFolder();
// The conversion program is installed: its folder holds Kelvoc.rdb.
bool conversionProgramInstalled();
// The file that starts it (Kelvoc.pif), empty when there is none.
QString conversionProgramStarter();
// The default folder of the text files: "C:\KELVOC\DATA\" on Windows; elsewhere the
// conversion program's data folder when it exists, else a mounted removable medium that holds
// the files, else the conversion program's data folder as it would be.
QString defaultDosFolder();
// Any of the nine files in the folder.
bool anyDosFile(const QString &folder);

// "1 záznam", "2 záznamy", "5 záznamů".
QString recordCountText(int count);

} // namespace maintenance
