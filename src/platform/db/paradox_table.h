#pragma once

#include <QFile>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <vector>

// Reading tables in the Paradox file form (.DB, with the memo store .MB beside it) through
// pxlib, loaded when the first table is opened. Widget-free; the library's messages never reach stderr and never end the program:
// a table that cannot be read gives a ParadoxError with a Czech message naming the file.
namespace db {

class ParadoxError : public std::runtime_error {
public:
    explicit ParadoxError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The field types of the file form that a value is read for.
enum class ParadoxType {
    Alpha,      // text of a code page, up to the field's length in bytes
    Short,      // 16-bit integer
    Long,       // 32-bit integer
    AutoInc,    // 32-bit integer the engine assigned
    Number,     // double
    Money,      // double ("currency")
    Date,       // days, read as a QDate
    Logical,    // read as bool
    Memo,       // text in the memo store (.MB), the start of it in the record
    Other,      // time, timestamp, BCD, bytes, pictures: not read (the value is reported as such)
};

struct ParadoxField {
    QString name;
    ParadoxType type = ParadoxType::Other;
    int length = 0;        // bytes in the record
    int rawType = 0;       // the file's own type code
};

// The Czech name of a field type for messages ("text", "malé celé číslo", ...).
QString paradoxTypeName(ParadoxType type);

class ParadoxTable {
public:
    // Opens a table file for reading (the .MB of the same name is used when the table has memo
    // fields). Encrypted tables are read without their password. Throws ParadoxError.
    explicit ParadoxTable(const QString &path);
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable &) = delete;
    ParadoxTable &operator=(const ParadoxTable &) = delete;

    const QString &path() const { return m_path; }
    const std::vector<ParadoxField> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when absent
    int recordCount() const { return m_records; }
    int codePage() const { return m_codePage; }   // as the header says (1250, 852, ...); 0 unknown
    bool encrypted() const { return m_encrypted; }

    // Reads record recno (0-based) into values, one per field: an invalid QVariant for an
    // empty value, QString for text and memo (converted from the table's code page), qint64
    // for the integer types, double for numbers, QDate, bool. Throws ParadoxError.
    void read(int recno, std::vector<QVariant> &values);

    // The record count the header of a table file states, after the checks of the header;
    // throws ParadoxError for a file that is not a sound table. Reads only the header.
    static int headerRecordCount(const QString &path);
    // True when the file starts like a Paradox table (not a table of this program).
    static bool looksLikeParadox(const QString &path);
    // Why no table can be read (the Czech message naming the library that cannot be loaded);
    // empty when the library is there. Loads it at the first call.
    static QString libraryProblem();

private:
    [[noreturn]] void fail(const QString &what) const;
    QString decode(const char *bytes, int size) const;
    QByteArray readMemo(const char *data, int length, int recno, const QString &field);
    QByteArray memoBlock(qint64 offset, qint64 length, bool decrypt);

    QString m_path;
    struct Doc;
    std::unique_ptr<Doc> m_doc;
    std::vector<ParadoxField> m_fields;
    std::vector<int> m_offsets;
    std::vector<char> m_record;
    int m_records = 0;
    int m_codePage = 0;
    bool m_encrypted = false;
    unsigned long m_encryption = 0;
    std::unique_ptr<QFile> m_memoFile;
};

} // namespace db
