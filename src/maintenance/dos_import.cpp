#include "dos_import.h"

#include "data/data_module.h"
#include "data/dataset_registry.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/codepage/codepage.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/formats.h"
#include "print/report_preparation.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>

namespace maintenance {

namespace {

using K = DosKind;

std::vector<DosLayout> buildLayouts()
{
    const DosNoDate jan = DosNoDate::FirstOfJanuary, dec = DosNoDate::LastOfDecember;
    return {
        {"Mzak.txt", "Mzak", false, {{1, 4, "Czak", K::Integer}, {5, 34, "Nzak", K::Text}}},
        {"Mtt.txt", "Mtt", true,
         {{13, 22, "Dv", K::Date, jan}, {23, 32, "Ds", K::Date, jan}, {33, 52, "V", K::Text},
          {53, 62, "Dz", K::Date, jan}, {63, 72, "Dk", K::Date, dec}, {73, 75, "P", K::Integer},
          {76, 79, "Pc", K::Integer}, {80, 104, "Na", K::Text}, {105, 129, "Ba", K::Text},
          {130, 147, "Cu", K::Text}}},
        {"Mkf.txt", "Mkf", false,
         {{1, 49, "Na", K::Text}, {50, 67, "Cu2", K::Text}, {68, 85, "Cu1", K::Text}, {86, 96, "Vs", K::Text},
          {97, 110, "Ca", K::Amount}, {111, 120, "Dv", K::Date}, {121, 130, "Ds", K::Date},
          {131, 190, "P", K::Text}, {191, 194, "Kb", K::Text}, {195, 198, "Kbi", K::Text},
          {199, 210, "Ss", K::Text}, {211, 245, "Upp", K::Text}}},
        {"Mkd.txt", "Mkd", false,
         {{1, 6, "Pcc", K::Integer},     {7, 17, "Vs", K::Text},        {18, 66, "Na", K::Text},
          {67, 80, "Ca", K::Amount},     {81, 94, "Caz", K::Amount},    {95, 108, "Ca1", K::Amount},
          {109, 118, "Dp", K::Date},     {119, 133, "Dc", K::Text},     {134, 193, "Poz", K::Text},
          {194, 203, "Cf", K::Integer},  {204, 228, "Fa", K::Text},     {229, 248, "Ul", K::Text},
          {249, 268, "Mi", K::Text},     {269, 274, "Psc", K::Text},    {275, 284, "Dss", K::Date},
          {285, 294, "Do1", K::Date},    {295, 304, "Dz", K::Date},     {305, 315, "Scs1", K::Amount},
          {316, 325, "Dss1", K::Date},   {326, 336, "Scs2", K::Amount}, {337, 339, "P", K::Integer},
          {340, 350, "Zdp", K::Amount},  {351, 361, "Zd0", K::Amount},  {362, 372, "Zd", K::Amount},
          {373, 383, "D5", K::Amount},   {384, 394, "Zd2", K::Amount},  {395, 405, "D2", K::Amount},
          {406, 408, "Dok", K::Text},    {409, 418, "Ci", K::Integer},  {419, 422, "Ko", K::Text},
          {423, 432, "D1", K::Date},     {433, 457, "Bai", K::Text},    {458, 475, "Cui", K::Text},
          {476, 479, "Pc", K::Integer},  {480, 504, "Nai", K::Text},    {505, 529, "Ba", K::Text},
          {530, 547, "Cu", K::Text},     {548, 551, "Kb", K::Text},     {552, 555, "Ks", K::Text},
          {556, 567, "Ss", K::Text},     {568, 568, "Aa", K::Flag},     {569, 578, "D3", K::Date},
          {579, 581, "Spl", K::Integer}, {582, 606, "Vm", K::Text},     {607, 610, "Czak", K::Integer},
          {611, 640, "Nzak", K::Text},   {641, 675, "Upp", K::Text},    {676, 676, "Ia", K::Flag}}},
        {"Mhf.txt", "Mtt", true,
         {{1, 8, "Ico", K::Text}, {9, 23, "Dic", K::Text}, {24, 48, "Fa", K::Text}, {49, 73, "Ul", K::Text},
          {74, 98, "Mi", K::Text}, {99, 104, "Psc", K::Text}, {105, 129, "Tel1", K::Text},
          {130, 134, "Fax", K::Text}, {167, 176, "Dzh", K::Date}, {177, 186, "Dkh", K::Date},
          {187, 252, "T", K::Text}, {253, 301, "Nah", K::Text}, {302, 307, "Pcc1", K::Integer},
          {308, 313, "Pcc2", K::Integer}}},
        {"Mdh.txt", "Mtt", true, {{1, 6, "Pcc", K::Integer}}},
        {"Mbzp.txt", "Mbzp", false,
         {{1, 25, "Na", K::Text}, {26, 50, "Ba", K::Text}, {51, 68, "Cu", K::Text}, {69, 72, "Kb", K::Text},
          {73, 73, "O1", K::Flag}, {74, 93, "V", K::Text}, {94, 96, "P", K::Integer}, {97, 100, "Pc", K::Integer},
          {101, 104, "Kti", K::Text}}},
        {"Mbz.txt", "Mbz", false,
         {{1, 49, "Na", K::Text},      {50, 74, "Ba", K::Text},      {75, 92, "Cu", K::Text},
          {93, 96, "Kb", K::Text},     {97, 107, "Vs", K::Text},     {108, 111, "Ks", K::Text},
          {112, 123, "Ss", K::Text},   {124, 124, "O1", K::TextFlag}, {125, 125, "O2", K::Flag},
          {126, 126, "O3", K::Flag},   {127, 127, "O4", K::Flag},    {128, 128, "O5", K::Flag},
          {129, 131, "Spl", K::Integer}, {132, 156, "Vm", K::Text},  {157, 170, "Ca", K::Amount},
          {171, 180, "D1", K::Date},   {181, 190, "D3", K::Date},    {191, 215, "Bai", K::Text},
          {216, 233, "Cui", K::Text},  {234, 253, "V", K::Text},     {254, 256, "P", K::Integer},
          {257, 260, "Pc", K::Integer}, {261, 285, "Nai", K::Text},  {286, 286, "Cab", K::Flag},
          {287, 287, "Vsb", K::Flag},  {288, 291, "Men", K::Text},   {292, 326, "Upp", K::Text}}},
        {"Maz.txt", "Maz", false,
         {{1, 8, "Ico", K::Text},       {9, 23, "Dic", K::Text},     {24, 48, "Fa", K::Text},
          {49, 68, "Jm", K::Text},      {69, 88, "Ul", K::Text},     {89, 94, "Psc", K::Text},
          {95, 114, "Mi", K::Text},     {115, 129, "Cobz", K::Text}, {130, 139, "Dobz", K::Date},
          {140, 141, "Dan", K::Text},   {142, 161, "P1", K::Text},   {162, 181, "P2", K::Text},
          {182, 201, "P3", K::Text},    {202, 221, "Kp1", K::Text},  {222, 241, "Kp2", K::Text},
          {242, 261, "Tel", K::Text},   {262, 262, "O", K::Flag},    {263, 282, "Ku1", K::Text},
          {283, 302, "Ku2", K::Text},   {303, 322, "Ku3", K::Text},  {323, 323, "A", K::Flag},
          {324, 324, "B", K::Flag},     {325, 325, "C", K::Flag},    {326, 331, "Sl", K::Amount},
          {332, 356, "Bai", K::Text},   {357, 374, "Cui", K::Text},  {375, 378, "Pc", K::Integer},
          {379, 381, "P", K::Integer},  {382, 406, "Nai", K::Text},  {407, 431, "Ba", K::Text},
          {432, 449, "Cu", K::Text},    {450, 453, "Kb", K::Text},   {454, 457, "Ks", K::Text},
          {458, 469, "Ss", K::Text},    {470, 518, "Na", K::Text},   {519, 532, "Ca", K::Amount},
          {533, 543, "Vs", K::Text},    {544, 546, "Spl", K::Integer}, {547, 571, "Vm", K::Text}}},
    };
}

const QString kBlankDate = QStringLiteral("  .  .    ");

QString columnsText(const DosColumn &c)
{
    if (c.first == c.last) return QStringLiteral("sloupec %1").arg(c.first);
    return QStringLiteral("sloupce %1–%2").arg(c.first).arg(c.last);
}

// Trailing blanks are padding of the fixed columns, not part of the value.
QString chopBlanks(const QString &s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    return s.left(n);
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Counts the digits from i on; i is left after them.
int digitsAt(const QString &s, qsizetype &i)
{
    const qsizetype from = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    return int(i - from);
}

// [-+]?[0-9]+ : a whole number.
bool wholeNumberText(const QString &s)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) ++i;
    return digitsAt(s, i) > 0 && i == s.size();
}

// [-+]?([0-9]+(\.[0-9]*)?|\.[0-9]+) : a number with an optional decimal point.
bool decimalNumberText(const QString &s)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) ++i;
    const int whole = digitsAt(s, i);
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        const int fraction = digitsAt(s, i);
        if (whole == 0 && fraction == 0) return false;
    } else if (whole == 0) {
        return false;
    }
    return i == s.size();
}

// [0-9]{1,2}\.[0-9]{1,2}\.([0-9]{2}|[0-9]{4}) : a date of a year of two or four digits.
bool dateShapeText(const QString &s)
{
    qsizetype i = 0;
    for (int part = 0; part < 2; ++part) {
        const int n = digitsAt(s, i);
        if (n < 1 || n > 2 || i >= s.size() || s[i] != QLatin1Char('.')) return false;
        ++i;
    }
    const int year = digitsAt(s, i);
    return (year == 2 || year == 4) && i == s.size();
}

// The value of one column range of a decoded line, checked for its kind.
QVariant readColumn(const DosColumn &c, const QString &line, const QDate &today)
{
    const QString raw = line.mid(c.first - 1, c.last - c.first + 1); // empty beyond the line's end
    const QString trimmed = raw.trimmed();
    // Where the value stands, for the message that refuses it.
    auto where = [&c] { return QStringLiteral("%1 (%2)").arg(QLatin1String(c.field), columnsText(c)); };
    switch (c.kind) {
    case K::Text: {
        const QString text = chopBlanks(raw);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case K::Flag: return QVariant(raw == QLatin1String("A"));
    case K::TextFlag: return QVariant(raw == QLatin1String("A") ? QStringLiteral("T") : QStringLiteral("F"));
    case K::Integer: {
        if (trimmed.isEmpty()) return {};
        if (!wholeNumberText(trimmed))
            throw std::invalid_argument(QStringLiteral("v údaji %1 není celé číslo, ale „%2“").arg(where(), trimmed).toStdString());
        return QVariant(trimmed);
    }
    case K::Amount: {
        if (trimmed.isEmpty()) return {};
        if (!decimalNumberText(trimmed))
            throw std::invalid_argument(QStringLiteral("v údaji %1 není číslo s desetinnou tečkou, ale „%2“").arg(where(), trimmed).toStdString());
        return QVariant(trimmed);
    }
    case K::Date: {
        // Blank, also when the line was cut after the dots of an empty date ("  .  .").
        if (trimmed.isEmpty() || kBlankDate.startsWith(chopBlanks(raw))) {
            switch (c.noDate) {
            case DosNoDate::FirstOfJanuary: return QVariant(QDate(today.year(), 1, 1));
            case DosNoDate::LastOfDecember: return QVariant(QDate(today.year(), 12, 31));
            case DosNoDate::Empty: break;
            }
            return {};
        }
        // A year of two or four digits: three are a date cut short, not a date.
        const QDate d = dateShapeText(trimmed) ? db::parseDate(trimmed) : QDate();
        if (!d.isValid())
            throw std::invalid_argument(QStringLiteral("v údaji %1 není platné datum, ale „%2“").arg(where(), trimmed).toStdString());
        return QVariant(d);
    }
    }
    return {};
}

// Which bytes are text: control bytes, and the line-drawing signs of code page 852 that no
// Windows text holds, mean the file is not text of that code page (or is damaged).
const std::array<bool, 256> &textBytes()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QString ch = codepage::toUnicode(codepage::CodePage::Dos852, &c, 1);
            t[size_t(b)] = b >= 0x20 && b != 0x7f && codepage::canEncode(codepage::CodePage::Windows1250, ch);
        }
        return t;
    }();
    return table;
}

QString reasonOf(const std::exception &e) { return QString::fromUtf8(e.what()); }

} // namespace

const std::vector<DosLayout> &dosLayouts()
{
    static const std::vector<DosLayout> layouts = buildLayouts();
    return layouts;
}

QStringList dosFileNames()
{
    QStringList names;
    for (const DosLayout &l : dosLayouts()) names << QLatin1String(l.fileName);
    return names;
}

DosImportError::DosImportError(const QString &file, int line, const QString &reason)
    : std::runtime_error(reason.toStdString()), m_file(file), m_line(line), m_reason(reason)
{
}

QString DosImportError::message() const
{
    if (m_file.isEmpty()) return m_reason;
    if (m_line <= 0) return QStringLiteral("Soubor %1: %2").arg(m_file, m_reason);
    return QStringLiteral("Soubor %1, řádek %2: %3").arg(m_file).arg(m_line).arg(m_reason);
}

int DosSource::recordCount() const
{
    int n = 0;
    for (const DosFileData &f : files) n += int(f.records.size());
    return n;
}

bool DosSource::anyPresent() const
{
    for (const DosFileData &f : files)
        if (f.present()) return true;
    return false;
}

QString findDosFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return {};
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isFile()) return exact;
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (fi.fileName().compare(name, Qt::CaseInsensitive) == 0) return fi.filePath();
    return {};
}

int dosRecordWidth(const DosLayout &layout)
{
    int width = 0;
    for (const DosColumn &c : layout.columns) width = std::max(width, c.last);
    return width;
}

int dosMaxRecords(const DosLayout &layout) { return layout.settingsRecord ? kDosMaxSettingsRecords : kDosMaxRecords; }

qint64 dosMaxFileSize(const DosLayout &layout)
{
    // Each record on a line of its fixed width and a DOS line end (CR LF), and a Ctrl+Z.
    return qint64(dosMaxRecords(layout)) * (dosRecordWidth(layout) + 2) + 1;
}

namespace {

// The records of one file, read line by line: only the first kDosLineLength bytes of a line are
// kept, so a line of any length takes no more memory than that.
class DosFileReader {
public:
    DosFileReader(const DosLayout &layout, const QDate &today) : m_layout(layout), m_today(today) {}

    std::vector<DosRecord> read(QIODevice &in)
    {
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const qint64 n = in.read(buffer.data(), qint64(buffer.size()));
            if (n < 0)
                throw DosImportError(fileName(), 0, QStringLiteral("soubor nelze přečíst (%1).").arg(in.errorString()));
            if (n == 0) break;
            const char *p = buffer.data();
            const char *const end = p + n;
            while (p < end) {
                const char *newline = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
                const char *stop = newline ? newline : end;
                // A DOS text file may end with Ctrl+Z; nothing after it belongs to the file.
                const char *eof = static_cast<const char *>(std::memchr(p, '\x1a', size_t(stop - p)));
                take(p, eof ? eof : stop);
                if (eof) {
                    finishLine();
                    return std::move(m_records);
                }
                if (!newline) break;
                finishLine();
                p = newline + 1;
            }
        }
        finishLine();
        return std::move(m_records);
    }

private:
    QString fileName() const { return QLatin1String(m_layout.fileName); }

    // Keeps what a line can use: kDosLineLength bytes and one more, to see a CR that ends it.
    void take(const char *from, const char *to)
    {
        if (from == to) return;
        m_pending = true;
        const qsizetype room = kDosLineLength + 1 - m_line.size();
        if (room > 0) m_line.append(from, std::min<qsizetype>(room, to - from));
    }

    void finishLine()
    {
        if (!m_pending) {
            ++m_lineNo; // an empty line carries no record, but it is counted
            m_line.clear();
            return;
        }
        ++m_lineNo;
        m_pending = false;
        if (m_line.endsWith('\r')) m_line.chop(1);
        if (m_line.size() > kDosLineLength) m_line.truncate(kDosLineLength);
        if (!m_line.isEmpty()) parseLine();
        m_line.clear();
    }

    void parseLine()
    {
        for (qsizetype i = 0; i < m_line.size(); ++i) {
            const uchar b = uchar(m_line[i]);
            if (!textBytes()[b])
                throw DosImportError(fileName(), m_lineNo,
                                     QStringLiteral("řádek obsahuje znak, který není textem v kódu 852 (bajt 0x%1 ve sloupci %2)")
                                         .arg(QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0')))
                                         .arg(i + 1));
        }
        if (int(m_records.size()) >= dosMaxRecords(m_layout))
            throw DosImportError(fileName(), m_lineNo,
                                 QStringLiteral("soubor má víc než %1 záznamů, tolik jich převod z DOS nezapisuje")
                                     .arg(dosMaxRecords(m_layout)));
        const QString line = codepage::toUnicode(codepage::CodePage::Dos852, m_line);
        DosRecord record;
        record.line = m_lineNo;
        record.values.reserve(m_layout.columns.size());
        for (const DosColumn &c : m_layout.columns) {
            try {
                record.values.push_back(readColumn(c, line, m_today));
            } catch (const std::invalid_argument &e) {
                throw DosImportError(fileName(), m_lineNo, reasonOf(e));
            }
        }
        m_records.push_back(std::move(record));
    }

    const DosLayout &m_layout;
    const QDate m_today;
    std::vector<DosRecord> m_records;
    QByteArray m_line;
    bool m_pending = false; // bytes of a line not yet finished
    int m_lineNo = 0;
};

// Why a found file is not read at all, or empty: only a regular file of a size a DOS export can
// have is opened, so a pipe, a device or a huge file is refused at once instead of being read.
QString unreadableReason(const DosLayout &layout, const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("není obyčejný soubor (je to složka, zařízení, roura nebo jiný zvláštní soubor), převést jej nelze.");
    if (info.size() > dosMaxFileSize(layout))
        return QStringLiteral("má %1 bajtů, víc, než může mít soubor z převodu z DOS (nejvýše %2 záznamů po %3 znacích, "
                              "tedy %4 bajtů); převést jej nelze.")
            .arg(info.size())
            .arg(dosMaxRecords(layout))
            .arg(dosRecordWidth(layout))
            .arg(dosMaxFileSize(layout));
    return {};
}

} // namespace

std::vector<DosRecord> parseDosFile(const DosLayout &layout, QIODevice &in, const QDate &today)
{
    return DosFileReader(layout, today).read(in);
}

std::vector<DosRecord> parseDosFile(const DosLayout &layout, const QByteArray &bytes, const QDate &today)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    return parseDosFile(layout, in, today);
}

DosSource readDosSource(const QString &folder, const QDate &today)
{
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        throw DosImportError(QStringLiteral("Složka %1 s daty pro převod neexistuje.").arg(QDir::toNativeSeparators(folder)));
    DosSource source;
    source.folder = folder;
    for (const DosLayout &layout : dosLayouts()) {
        DosFileData data;
        data.layout = &layout;
        data.path = findDosFile(folder, QLatin1String(layout.fileName));
        if (data.present()) {
            const QString refused = unreadableReason(layout, data.path);
            if (!refused.isEmpty()) throw DosImportError(QLatin1String(layout.fileName), 0, refused);
            QFile f(data.path);
            if (!f.open(QIODevice::ReadOnly))
                throw DosImportError(QLatin1String(layout.fileName), 0, QStringLiteral("soubor nelze přečíst (%1).").arg(f.errorString()));
            data.records = parseDosFile(layout, f, today);
        }
        source.files.push_back(std::move(data));
    }
    return source;
}

namespace {

// The switches and hooks the import changes, put back however it ends.
class ImportSwitches {
public:
    explicit ImportSwitches(QStringList *messages)
        : m_ps(data::program()), m_info(m_ps.showInformation), m_error(m_ps.showError)
    {
        // A refused record ends the import; its message goes into the report, not a box.
        m_ps.showInformation = [messages](const QString &t) { *messages << t; };
        m_ps.showError = [messages](const QString &t) { *messages << t; };
    }
    ~ImportSwitches()
    {
        m_ps.showInformation = m_info;
        m_ps.showError = m_error;
    }
    ImportSwitches(const ImportSwitches &) = delete;
    ImportSwitches &operator=(const ImportSwitches &) = delete;

private:
    data::ProgramState &m_ps;
    data::ProgramState::Hold m_paused{data::Switch::StatusUpdatesPaused, true};
    data::ProgramState::Hold m_numbering{data::Switch::ObligationNumberingSuppressed, true};
    std::function<void(const QString &)> m_info, m_error;
};

db::Table &tableOf(data::TDM1 &dm, const char *name)
{
    db::Dataset *d = dm.datasetByName(QLatin1String(name));
    auto *t = dynamic_cast<db::Table *>(d);
    if (!t) throw db::DbError(db::ErrGeneral, QStringLiteral("Tabulka %1 v datovém modulu chybí.").arg(QLatin1String(name)));
    return *t;
}

// The table's fields of a layout's columns, in the columns' order.
std::vector<db::Field *> fieldsOf(db::Table &table, const DosLayout &layout)
{
    std::vector<db::Field *> fields;
    for (const DosColumn &c : layout.columns) fields.push_back(&table.fieldByName(QLatin1String(c.field)));
    return fields;
}

void fillRecord(const std::vector<db::Field *> &fields, const DosLayout &layout, const DosRecord &record)
{
    for (size_t i = 0; i < layout.columns.size(); ++i) {
        const DosColumn &c = layout.columns[i];
        db::Field &f = *fields[i];
        const QVariant &v = record.values[i];
        if (!v.isValid()) f.clear();
        else if (v.typeId() == QMetaType::QString && c.kind != K::Text && c.kind != K::TextFlag) f.setAsString(v.toString());
        else f.setValue(v);
    }
}

} // namespace

void writeDosSource(data::TDM1 &dm, const DosSource &source, const std::function<void(int, int)> &progress)
{
    QStringList messages;
    ImportSwitches switches(&messages);
    print::DecimalSeparatorScope separator(false); // numbers of the files are written with "."

    std::vector<db::Table *> changed;
    auto addChanged = [&changed](db::Table *t) {
        if (std::find(changed.begin(), changed.end(), t) == changed.end()) changed.push_back(t);
    };
    bool obligationsRead = false, nextNumberRead = false;
    for (const DosFileData &f : source.files) {
        if (!f.present()) continue;
        addChanged(&tableOf(dm, f.layout->table));
        if (QLatin1String(f.layout->fileName) == QLatin1String("Mkd.txt")) obligationsRead = true;
        if (QLatin1String(f.layout->fileName) == QLatin1String("Mdh.txt")) nextNumberRead = true;
    }
    if (obligationsRead) addChanged(&dm.Mtt);
    if (changed.empty()) return;
    QStringList paths;
    for (db::Table *t : changed) paths << t->filePath();

    const int total = source.recordCount();
    int done = 0;
    QString currentFile;
    int currentLine = 0;
    qint64 highestNumber = 0;
    bool anyObligation = false;
    try {
        db::MultiFileTransaction tx(paths);
        try {
            for (const DosFileData &f : source.files) {
                if (!f.present()) continue;
                currentFile = QLatin1String(f.layout->fileName);
                currentLine = 0;
                db::Table &table = tableOf(dm, f.layout->table);
                if (!f.layout->settingsRecord) {
                    table.close();
                    table.emptyTable();
                }
                if (!table.active()) table.open();
                table.disableControls();
                const std::vector<db::Field *> fields = fieldsOf(table, *f.layout);
                try {
                    if (f.layout->settingsRecord) {
                        for (const DosRecord &r : f.records) {
                            currentLine = r.line;
                            messages.clear();
                            table.first();
                            if (table.isEmpty()) table.append();
                            else table.edit();
                            fillRecord(fields, *f.layout, r);
                            table.post();
                            ++done;
                            if (progress) progress(done, total);
                        }
                    } else {
                        // The records of a table go in as new rows in one go: every row through
                        // the table's rules, written by one reused statement.
                        const int first = done;
                        table.appendRows(int(f.records.size()), [&](int i) {
                            const DosRecord &r = f.records[size_t(i)];
                            if (progress && i > 0) progress(first + i, total);
                            currentLine = r.line;
                            messages.clear();
                            fillRecord(fields, *f.layout, r);
                            if (&table == &dm.Mkd) {
                                // What the save rule makes of the number (an empty one is 0).
                                const qint64 number = dm.MkdPcc->asInteger();
                                highestNumber = anyObligation ? std::max(highestNumber, number) : number;
                                anyObligation = true;
                            }
                        });
                        done += int(f.records.size());
                        if (progress && !f.records.empty()) progress(done, total);
                    }
                } catch (...) {
                    table.enableControls();
                    throw;
                }
                table.enableControls();
                currentLine = 0;
            }
            // Without the file of the next number, new obligations follow the imported ones.
            if (anyObligation && !nextNumberRead) {
                currentFile = QStringLiteral("Mkd.txt");
                dm.Mtt.first();
                if (dm.Mtt.isEmpty()) dm.Mtt.append();
                else dm.Mtt.edit();
                dm.MttPcc->setAsInteger(highestNumber + 1);
                dm.Mtt.post();
            }
            tx.commit();
        } catch (...) {
            for (db::Table *t : changed)
                if (t->active() && t->isEditing()) t->cancel();
            tx.rollback();
            throw;
        }
    } catch (const db::DbError &e) {
        for (db::Table *t : changed) t->close();
        throw DosImportError(currentFile, currentLine, e.message());
    } catch (const db::Abort &) {
        for (db::Table *t : changed) t->close();
        throw DosImportError(currentFile, currentLine,
                             messages.isEmpty() ? QStringLiteral("záznam nelze uložit.") : messages.join(QLatin1Char(' ')));
    }
    for (db::Table *t : changed) t->refresh();
}

namespace {

void removeDataSet(data::DatasetRegistry &registry, int number)
{
    try {
        registry.deleteDataSet(number);
    } catch (const std::exception &) {
        // The failure is already being reported; a folder that stays is the registry's to show.
    }
}

} // namespace

DosImportResult importDosDataSet(const QString &dataRoot, const QString &name, const QString &sourceFolder,
                                 const DosImportOptions &options, const std::function<void(int, int)> &progress)
{
    const DosSource source = readDosSource(sourceFolder, data::program().today());
    if (!source.anyPresent())
        throw DosImportError(QStringLiteral("Ve složce %1 nejsou žádné soubory k převodu (%2).")
                                 .arg(QDir::toNativeSeparators(sourceFolder), dosFileNames().join(QStringLiteral(", "))));

    // The status bar stays as the caller had it: paused, opening the new data set leaves it so.
    const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
    data::DatasetRegistry registry(dataRoot);
    DosImportResult result;
    try {
        registry.ensure();
        result.folder = registry.createDataSet(name, options.ownPosition, &result.number);
    } catch (const db::DbError &e) {
        throw DosImportError(e.message());
    }

    try {
        data::TDM1 dm;
        data::installTableRules(dm);
        const data::OpenReport report = data::openDataSet(dm, dataRoot, result.folder);
        if (!report.complete)
            throw DosImportError(QStringLiteral("Nové Velorad %1 nelze otevřít: %2").arg(name, report.error));
        try {
            writeDosSource(dm, source, progress);
        } catch (...) {
            dm.closeDataSet();
            throw;
        }
        dm.closeDataSet();
    } catch (const DosImportError &) {
        removeDataSet(registry, result.number);
        throw;
    } catch (const db::DbError &e) {
        removeDataSet(registry, result.number);
        throw DosImportError(e.message());
    } catch (const db::Abort &) {
        removeDataSet(registry, result.number);
        throw DosImportError(QStringLiteral("Převod dat se nepodařil."));
    } catch (const std::exception &e) {
        removeDataSet(registry, result.number);
        throw DosImportError(QString::fromUtf8(e.what()));
    }

    for (const DosFileData &f : source.files) {
        if (f.present()) result.counts.emplace_back(QLatin1String(f.layout->fileName), int(f.records.size()));
        else result.missingFiles << QLatin1String(f.layout->fileName);
    }
    // The text files are used up: a second conversion must not read them again.
    if (options.deleteSourceFiles)
        for (const DosFileData &f : source.files)
            if (f.present() && !QFile::remove(f.path)) result.undeletedFiles << QFileInfo(f.path).fileName();
    return result;
}

namespace {

QString &conversionFolderOverride()
{
    static QString folder;
    return folder;
}

// A child of a folder by name regardless of case; the name as given when there is none.
QString childIgnoringCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    for (const QFileInfo &fi : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (fi.fileName().compare(name, Qt::CaseInsensitive) == 0) return fi.filePath();
    return dir.filePath(name);
}

} // namespace

QString conversionProgramFolder()
{
    if (!conversionFolderOverride().isEmpty()) return conversionFolderOverride();
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Kelvoc");
#else
    return childIgnoringCase(QDir::homePath(), QStringLiteral("Kelvoc"));
#endif
}

void setConversionProgramFolder(const QString &folder) { conversionFolderOverride() = folder; }

QString conversionDataFolder() { return childIgnoringCase(conversionProgramFolder(), QStringLiteral("Data")); }

bool conversionProgramInstalled() { return !findDosFile(conversionProgramFolder(), QStringLiteral("Kelvoc.rdb")).isEmpty(); }

QString conversionProgramStarter() { return findDosFile(conversionProgramFolder(), QStringLiteral("Kelvoc.pif")); }

bool anyDosFile(const QString &folder)
{
    for (const QString &name : dosFileNames())
        if (!findDosFile(folder, name).isEmpty()) return true;
    return false;
}

QString defaultDosFolder()
{
#ifdef Q_OS_WIN
    if (conversionFolderOverride().isEmpty()) return QStringLiteral("C:\\KELVOC\\DATA\\");
#endif
    const QString data = conversionDataFolder();
    if (QFileInfo(data).isDir()) return QDir::toNativeSeparators(data + QLatin1Char('/'));
#ifndef Q_OS_WIN
    // A disk or stick with the files, as the DOS data used to come on a diskette.
    const QString user = qEnvironmentVariable("USER");
    for (const QString &base : {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user, QStringLiteral("/media"),
                                QStringLiteral("/mnt")}) {
        for (const QFileInfo &medium : QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (anyDosFile(medium.filePath())) return medium.filePath() + QLatin1Char('/');
            const QString inner = childIgnoringCase(medium.filePath(), QStringLiteral("Data"));
            if (anyDosFile(inner)) return inner + QLatin1Char('/');
        }
    }
#endif
    return QDir::toNativeSeparators(data + QLatin1Char('/'));
}

QString recordCountText(int count)
{
    if (count == 1) return QStringLiteral("1 záznam");
    if (count >= 2 && count <= 4) return QStringLiteral("%1 záznamy").arg(count);
    return QStringLiteral("%1 záznamů").arg(count);
}

} // namespace maintenance
