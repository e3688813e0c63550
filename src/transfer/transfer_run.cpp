#include "transfer_run.h"

#include "abo_writer.h"
#include "text_writer.h"

#include "data/data_module.h"
#include "data/data_set_check.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/formats.h"
#include "platform/ini/ini_file.h"

#include <QRegularExpression>
#include <QStorageInfo>
#include <cmath>
#include <iterator>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QHash>
#include <cstring>
#include <memory>
#include <algorithm>
#include <optional>

namespace transfer {

namespace {

// Test hook: called at the named points of a run ("numbered", "aside", "placed").
std::function<void(const QString &)> &stepHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

void step(const QString &name)
{
    if (stepHook()) stepHook()(name);
}

// The record of a bank file put in place before the queue's change is committed: the file, the
// earlier file kept aside (empty when there was none) and how to tell whether the change was
// committed (the first written row's ID, whether the rows leave the queue, its line number).
QString placedRecordPath(data::TDM1 &dm) { return QDir(dm.Orvidas.directory()).filePath(QStringLiteral("Prenos.zapis")); }

QString placedCheck(qint64 rowId, bool emptied, const QVariant &lineNumber)
{
    return QStringLiteral("%1\t%2\t%3").arg(rowId).arg(emptied ? 1 : 0).arg(lineNumber.isNull() ? QStringLiteral("-") : lineNumber.toString());
}

// The bank file being written: its folder made, every line ended with CR LF. The lines go to a
// temporary file beside it, renamed over the file's name only when the run is complete, so a
// bank program never finds a half-written file and a failed run leaves an earlier one as it was.
class BankFile {
public:
    explicit BankFile(const QString &path) : m_path(path), m_file(path) {}

    bool create()
    {
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QFileInfo(folder).isDir()) QDir().mkdir(folder);
        if (!QFileInfo(folder).isDir()) QDir().mkpath(folder);
        const QFileInfo info(m_path);
        // Only a regular file is ever replaced: never a device, a fifo, a socket or a folder.
        if (info.exists() && !info.isFile()) return false;
        m_file.setDirectWriteFallback(false);
        return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    bool writeLine(const QByteArray &bytes)
    {
        m_buffer += bytes;
        m_buffer += "\r\n";
        return m_buffer.size() < kChunk || writeBuffer();
    }
    // Writes what is left into the temporary file; false when anything could not be written.
    bool finish()
    {
        const bool ok = writeBuffer() && m_file.flush();
        noteError();
        return ok && m_error == QFileDevice::NoError;
    }
    // Puts the finished file under its name (replacing an earlier one); false when it cannot.
    bool commit()
    {
        const bool ok = m_file.commit();
        noteError();
        return ok;
    }
    // Puts the finished file under its name with an earlier file of the name kept aside, while
    // the queue's change is not yet committed: keep() then drops the earlier file, withdraw()
    // puts it back. The record of it (beside the data set) lets the next run finish either way
    // when the program is killed in between. False (nothing changed) when it cannot.
    bool place(const QString &recordPath, const QString &check)
    {
        m_record = recordPath;
        m_aside = QFileInfo(m_path).isFile() ? m_path + QStringLiteral(".predchozi") : QString();
        QSaveFile record(m_record);
        record.open(QIODevice::WriteOnly);
        record.write((m_path + QLatin1Char('\n') + m_aside + QLatin1Char('\n') + check + QLatin1Char('\n')).toUtf8());
        if (!record.commit()) return false;
        if (!m_aside.isEmpty()) {
            QFile::remove(m_aside);
            if (!QFile::rename(m_path, m_aside)) {
                QFile::remove(m_record);
                return false;
            }
        }
        step(QStringLiteral("aside"));
        if (!commit()) {
            withdraw();
            return false;
        }
        m_placed = true;
        return true;
    }
    void keep()
    {
        if (!m_aside.isEmpty()) QFile::remove(m_aside);
        if (!m_record.isEmpty()) QFile::remove(m_record);
        m_record.clear();
    }
    void withdraw()
    {
        if (m_record.isEmpty()) return; // never placed
        if (m_placed) QFile::remove(m_path);
        if (!m_aside.isEmpty()) QFile::rename(m_aside, m_path);
        QFile::remove(m_record);
        m_placed = false;
        m_record.clear();
    }
    bool placed() const { return m_placed; }
    // Drops the temporary file; an earlier file of the name stays.
    void discard() { m_file.cancelWriting(); }
    // Drops the temporary file and an earlier file of the name too (an empty queue leaves none).
    void remove()
    {
        discard();
        if (QFileInfo(m_path).isFile()) QFile::remove(m_path);
    }
    // The disk was full (the file system's "no space" error).
    // Asked while the partly written file still takes its room.
    bool diskFull() const
    {
        if (m_error == QFileDevice::ResourceError) return true;
        QStorageInfo disk(QFileInfo(m_path).absolutePath());
        disk.refresh();
        return disk.isValid() && disk.bytesAvailable() < kChunk;
    }

private:
    static constexpr qsizetype kChunk = 1 << 16;
    bool writeBuffer()
    {
        if (m_buffer.isEmpty()) return true;
        const bool ok = m_file.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        noteError();
        return ok;
    }
    void noteError()
    {
        if (m_error == QFileDevice::NoError) m_error = m_file.error();
    }
    QString m_path;
    QSaveFile m_file;
    QFileDevice::FileError m_error = QFileDevice::NoError;
    QByteArray m_buffer;
    QString m_record, m_aside;
    bool m_placed = false;
};

QString absolutePath(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

} // namespace

QString cannotCreateMessage(const QString &filePath) { return QStringLiteral("Soubor %1 nelze vytvořit.").arg(filePath); }

bool inTransferMode(data::TDM1 &dm) { return dm.Mtt.active() && dm.MttZak->asBoolean(); }

BankFormat formatSetting(data::TDM1 &dm)
{
    return dm.Mtt.active() && dm.MttBanka->asBoolean() ? BankFormat::Text : BankFormat::Abo;
}

bool amountWithoutSeparator(data::TDM1 &dm)
{
    if (inTransferMode(dm)) return dm.Pmt.active() && dm.PmtOdl->asBoolean();
    return dm.Modf.active() && dm.ModfOdl->asBoolean();
}

QString dataSetIniPath(const QString &dataSetFolder)
{
    const QDir dir(dataSetFolder);
    const QString name = QFileInfo(QDir::cleanPath(dataSetFolder)).fileName() + QStringLiteral(".ini");
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact)) return exact;
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden))
        if (f.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return exact;
}

void openQueue(data::TDM1 &dm)
{
    dm.Mban.setIndexName(inTransferMode(dm) ? QString() : QStringLiteral("Ds"));
    dm.Mban.open();
    dm.Mban.first();
}

void closeQueue(data::TDM1 &dm)
{
    dm.Mban.close();
    dm.Mban1.close();
    dm.Mban.setIndexName(QStringLiteral("Ds"));
}

void emptyQueue(data::TDM1 &dm)
{
    dm.Mban.emptyTable();
    dm.Mban.close();
    dm.Mban.open();
}

void emptyQueue(data::TDM1 &dm, const std::vector<qint64> &rowIds)
{
    db::Table &queue = dm.Mban;
    if (!queue.active()) queue.open();
    queue.checkBrowseMode();
    {
        db::Transaction tx(queue.connection());
        for (const qint64 id : rowIds)
            queue.connection()->exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(db::quoteIdent(queue.sqlTableName())),
                                     {QVariant(id)});
        tx.commit();
    }
    queue.close();
    queue.open();
}

namespace {

QString quoted(const QString &value)
{
    QString shown = value;
    if (shown.size() > 40) shown = shown.left(40) + QStringLiteral("…");
    for (QChar &c : shown)
        if (c.category() == QChar::Other_Control) c = QChar(0x2423); // a visible stand-in for tabs and line breaks
    return QStringLiteral("„%1“").arg(shown);
}

} // namespace

namespace {

// The form of a bank-line text field: its width in the table layout and which characters fit.
struct TextRule {
    const char *field;
    int width;
    bool digitsOnly; // digits (and the account's one dash)
    bool account;
    bool blanksAllowed; // a note: blanks are its own, and its tabs and line breaks go in as blanks
};

// Why a text value cannot go into the bank line, or empty when it can. The line of an ABO file is
// read field by field between blanks: a blank inside a field, or a letter where the bank expects
// a number, shifts what the bank reads. The text format's fixed columns only need the width and
// no line breaks.
QString textProblem(const TextRule &r, const QString &stored, bool abo)
{
    static const QRegularExpression accountForm(QStringLiteral("^\\d*(-\\d*)?$"));
    static const QRegularExpression digits(QStringLiteral("^\\d*$"));
    // Blanks around a number or a code are not written (the check names them).
    const QString text = r.blanksAllowed ? stored : stored.trimmed();
    if (text.size() > r.width)
        return QStringLiteral("%1 má %2 znaků, vejde se nejvýše %3").arg(quoted(text)).arg(text.size()).arg(r.width);
    bool bad = false;
    for (const QChar c : text)
        if ((c.category() == QChar::Other_Control && !r.blanksAllowed) || (abo && !r.blanksAllowed && c.isSpace())) bad = true;
    if (!bad && abo && r.digitsOnly && !text.isEmpty())
        bad = !(r.account ? accountForm.match(text).hasMatch() : digits.match(text).hasMatch());
    if (!bad) return {};
    return r.digitsOnly ? QStringLiteral("%1 nesmí obsahovat nic než číslice%2")
                              .arg(quoted(text), r.account ? QStringLiteral(" a pomlčku předčíslí") : QString())
                        : QStringLiteral("%1 obsahuje mezeru nebo řídicí znak").arg(quoted(text));
}

// The same test on the stored bytes of a plain ASCII text, which is how nearly every queue value
// is stored: true when the value fits. Anything else is left to textProblem.
bool asciiTextFits(const TextRule &r, const unsigned char *bytes, int size, bool abo)
{
    if (size > r.width) return false;
    int dashes = 0;
    for (int i = 0; i < size; ++i) {
        const unsigned char c = bytes[i];
        if (c < 0x20 || c >= 0x7F) return false; // control characters and anything not ASCII
        if (c == ' ' && !r.blanksAllowed && (i == 0 || i == size - 1)) return false; // left to textProblem
        if (!abo) continue;
        if (c == ' ' && !r.blanksAllowed) return false;
        if (r.digitsOnly && !(c >= '0' && c <= '9')) {
            if (!(r.account && c == '-' && dashes++ == 0)) return false;
        }
    }
    return true;
}

// A stored "yyyy-mm-dd" that is an existing date.
bool isStoredDate(const unsigned char *bytes, int size)
{
    if (size != 10 || bytes[4] != '-' || bytes[7] != '-') return false;
    int n[3] = {0, 0, 0};
    static const int part[10] = {0, 0, 0, 0, -1, 1, 1, -1, 2, 2};
    for (int i = 0; i < 10; ++i) {
        if (part[i] < 0) continue;
        if (bytes[i] < '0' || bytes[i] > '9') return false;
        n[part[i]] = n[part[i]] * 10 + (bytes[i] - '0');
    }
    return QDate(n[0], n[1], n[2]).isValid();
}

} // namespace

QStringList queueValueProblems(data::TDM1 &dm, BankFormat format)
{
    const bool abo = format == BankFormat::Abo;
    db::Table &queue = dm.Mban;
    const bool wasActive = queue.active();
    if (!wasActive) queue.open();
    db::FileConnection *conn = queue.connection();
    QStringList problems;
    static const TextRule rules[] = {
        {"Cu1", 18, true, true, false}, {"Cu2", 18, true, true, false}, {"Kod", 4, true, false, false},
        {"Ss", 10, true, false, false}, {"Vs", 10, true, false, false},  {"Ks", 4, true, false, false},
        {"Tp", 1, false, false, false}, {"Kodi", 4, true, false, false}, {"Upp", 35, false, false, true},
    };
    constexpr int kFirstText = 3;
    QStringList columns{QStringLiteral("ID"), QStringLiteral("Ca"), QStringLiteral("Ds")};
    for (const TextRule &r : rules) columns << db::quoteIdent(QString::fromLatin1(r.field));
    sqlite3_stmt *st = conn->prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID")
                                         .arg(columns.join(QStringLiteral(", ")), db::quoteIdent(queue.sqlTableName())));
    db::StmtGuard guard(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(st, 0);
        auto refuse = [&](const char *field, const QString &why) {
            problems << QStringLiteral("Mban, řádek ID %1, pole %2: %3").arg(id).arg(QString::fromLatin1(field), why);
        };
        const int caType = sqlite3_column_type(st, 1);
        if (caType == SQLITE_TEXT || caType == SQLITE_BLOB) {
            refuse("Ca", QStringLiteral("%1 není částka v haléřích (celé číslo)").arg(quoted(db::FileConnection::column(st, 1).toString())));
        } else if (caType == SQLITE_FLOAT) {
            const double v = sqlite3_column_double(st, 1);
            if (!std::isfinite(v) || v != std::floor(v))
                refuse("Ca", QStringLiteral("%1 není celý počet haléřů").arg(QString::number(v, 'g', 17)));
        }
        const int dsType = sqlite3_column_type(st, 2);
        if (dsType != SQLITE_NULL) {
            const bool text = dsType == SQLITE_TEXT;
            const auto *bytes = text ? sqlite3_column_text(st, 2) : nullptr;
            if (!text || !isStoredDate(bytes, sqlite3_column_bytes(st, 2)))
                refuse("Ds", QStringLiteral("%1 není platné datum (RRRR-MM-DD)").arg(quoted(db::FileConnection::column(st, 2).toString())));
        }
        for (int i = 0; i < int(std::size(rules)); ++i) {
            const int column = kFirstText + i;
            const int type = sqlite3_column_type(st, column);
            if (type == SQLITE_NULL) continue;
            if (type == SQLITE_TEXT && asciiTextFits(rules[i], sqlite3_column_text(st, column), sqlite3_column_bytes(st, column), abo))
                continue;
            const QString why = textProblem(rules[i], db::FileConnection::column(st, column).toString(), abo);
            if (!why.isEmpty()) refuse(rules[i].field, why);
        }
    }
    if (rc != SQLITE_DONE) conn->fail(rc);
    return problems;
}

namespace {

// The order type stands in the accounting-file header of an ABO file as one digit ("1 1501"):
// anything else there (a letter, a sign, nothing) makes the bank read the header otherwise, so
// such a row never reaches the file, whoever started the run and whatever was overridden.
QString orderTypeProblem(const QueueRow &r)
{
    if (r.tp.size() == 1 && r.tp.front() >= QLatin1Char('0') && r.tp.front() <= QLatin1Char('9')) return {};
    return QStringLiteral("Mban, řádek ID %1, pole Tp: %2 není druh příkazu, do souboru ABO patří jedna číslice")
        .arg(r.rowId)
        .arg(r.tp.isEmpty() ? QStringLiteral("prázdná hodnota") : quoted(r.tp));
}

QStringList orderTypeProblems(const std::vector<QueueRow> &rows)
{
    QStringList problems;
    for (const QueueRow &r : rows) {
        const QString why = orderTypeProblem(r);
        if (!why.isEmpty()) problems << why;
    }
    return problems;
}

} // namespace

QString queueValueMessage(const QStringList &problems)
{
    constexpr int kShown = 20;
    QString text = QStringLiteral("Frontu nelze přenést: tyto hodnoty neodpovídají popisu tabulek (nic nebylo zapsáno ani "
                                  "změněno), opravte je:");
    for (int i = 0; i < problems.size() && i < kShown; ++i) text += QLatin1Char('\n') + problems.at(i);
    if (problems.size() > kShown) text += QStringLiteral("\n… a dalších %1").arg(problems.size() - kShown);
    return text;
}

QueueRow currentRow(data::TDM1 &dm)
{
    QueueRow r;
    r.rowId = dm.Mban.rowId();
    r.cu1 = dm.MbanCu1->asString();
    r.kodi = dm.MbanKodi->asString();
    r.cu2 = dm.MbanCu2->asString();
    r.kod = dm.MbanKod->asString();
    r.vs = dm.MbanVs->asString();
    r.ks = dm.MbanKs->asString();
    r.ss = dm.MbanSs->asString();
    r.tp = dm.MbanTp->asString();
    r.uppAv = dm.MbanUppAv->asString();
    r.ds = dm.MbanDs->asDate();
    const double amount = dm.MbanCa->asFloat();
    dm.MbanCa->convert(QVariant(amount)); // a row written by another program may be out of range
    r.hundredths = db::toHundredths(amount);
    return r;
}

// The values of a queue row that saving its number may change, as the run read them.
struct StoredRow {
    QVariant rd, m1;
    bool amountEmpty = false;
    double amount = 0;
};

namespace {

// The whole queue in its current order, read with one statement, and what its rows hold now.
std::vector<QueueRow> readRows(data::TDM1 &dm, std::vector<StoredRow> *stored)
{
    db::Table &queue = dm.Mban;
    if (!queue.active()) queue.open();
    const size_t count = size_t(queue.recordCount());
    std::vector<QueueRow> rows(count);
    std::vector<char> read(count, 0);
    if (stored) stored->assign(count, StoredRow());
    queue.forEachRecord([&](int position) {
        const size_t i = size_t(position);
        rows[i] = currentRow(dm);
        read[i] = 1;
        if (stored) (*stored)[i] = {dm.MbanRd->raw(), dm.MbanM1->raw(), dm.MbanCa->isNull(), dm.MbanCa->asFloat()};
    });
    if (std::find(read.begin(), read.end(), 0) != read.end()) {
        // Rows deleted since the queue was opened are left out.
        size_t kept = 0;
        for (size_t i = 0; i < count; ++i) {
            if (!read[i]) continue;
            rows[kept] = std::move(rows[i]);
            if (stored) (*stored)[kept] = std::move((*stored)[i]);
            ++kept;
        }
        rows.resize(kept);
        if (stored) stored->resize(kept);
    }
    return rows;
}

// A line number as Rd stores it: empty when the number is beyond what the field holds.
QVariant lineNumberValue(const db::Field &field, qint64 number)
{
    double lo = field.minValue(), hi = field.maxValue();
    if (!field.hasRange()) {
        lo = field.dataType() == db::FieldType::Small ? -32768.0 : -2147483648.0;
        hi = field.dataType() == db::FieldType::Small ? 32767.0 : 2147483647.0;
    }
    return double(number) < lo || double(number) > hi ? QVariant() : QVariant(number);
}

} // namespace

std::vector<QueueRow> readQueue(data::TDM1 &dm) { return readRows(dm, nullptr); }

namespace {

void trimBankValues(QueueRow &r)
{
    for (QString *v : {&r.cu1, &r.kodi, &r.cu2, &r.kod, &r.vs, &r.ks, &r.ss, &r.tp}) *v = v->trimmed();
}

// What makes a block of the file while it is streamed (see produceStreamed).
struct SpoolKey {
    QString cu1, kodi, tp;
    QDate ds;
    bool operator==(const SpoolKey &o) const { return cu1 == o.cu1 && kodi == o.kodi && ds == o.ds && tp == o.tp; }
};

size_t qHash(const SpoolKey &k, size_t seed = 0) { return qHashMulti(seed, k.cu1, k.kodi, k.ds, k.tp); }

struct SpoolGroup {
    QString cu1, kodi, tp;
    QDate ds;
    qint64 total = 0;       // haléř
    quint32 count = 0;
    quint32 firstPlace = 0; // the places of its first and last row in the queue's order
    quint32 lastPlace = 0;
    quint64 bytes = 0;      // its lines, each with a line end
};

// The rows' lines of a run in the order they were read, each with its block, in a scratch file
// that is read back block by block when the bank file is put together.
class LineSpool {
public:
    bool open() { return m_file.open(); }
    bool add(quint32 group, const QByteArray &line)
    {
        const quint32 header[2] = {group, quint32(line.size())};
        m_buffer.append(reinterpret_cast<const char *>(header), sizeof header);
        m_buffer.append(line);
        return m_buffer.size() < kChunk || flush();
    }
    bool finish() { return flush() && m_file.flush(); }
    // Hands every line from the start with its block; false when the file cannot be read.
    bool scan(const std::function<void(quint32 group, const char *bytes, int size)> &visit)
    {
        if (!m_file.seek(0)) return false;
        QByteArray chunk;
        qsizetype at = 0;
        for (;;) {
            // What is left of the chunk, then the next part of the file after it.
            chunk.remove(0, at);
            at = 0;
            const qsizetype kept = chunk.size();
            chunk.resize(kept + kChunk);
            const qint64 got = m_file.read(chunk.data() + kept, kChunk);
            if (got < 0) return false;
            chunk.resize(kept + qsizetype(got));
            const qsizetype size = chunk.size();
            while (size - at >= 8) {
                quint32 header[2];
                std::memcpy(header, chunk.constData() + at, sizeof header);
                if (size - at - 8 < qsizetype(header[1])) break;
                visit(header[0], chunk.constData() + at + 8, int(header[1]));
                at += 8 + qsizetype(header[1]);
            }
            if (got == 0) return at == size;
        }
    }

private:
    static constexpr qsizetype kChunk = 1 << 20;
    bool flush()
    {
        const bool ok = m_buffer.isEmpty() || m_file.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        return ok;
    }
    QTemporaryFile m_file;
    QByteArray m_buffer;
};

} // namespace

std::vector<QueueRow> bankValues(std::vector<QueueRow> rows)
{
    for (QueueRow &r : rows) trimBankValues(r);
    return rows;
}

std::vector<data::CheckFinding> bankCheckFindings(const std::vector<QueueRow> &rows)
{
    std::vector<data::CheckFinding> findings;
    for (const QueueRow &r : rows)
        data::checkQueueRow({QString::number(r.rowId), r.cu1, r.kodi, r.cu2, r.kod, r.vs, r.ks, r.ss, r.tp, r.hundredths, r.ds},
                            findings);
    return findings;
}

TransferSession::TransferSession(data::TDM1 &dm, const QString &dataRoot) : m_dm(dm), m_dataRoot(dataRoot) {}

void TransferSession::fillMban1(const std::vector<AboGroup> &groups)
{
    db::Table &totals = m_dm.Mban1;
    totals.close();
    totals.emptyTable();
    totals.open();
    db::Transaction tx(totals.connection());
    try {
        for (const AboGroup &g : groups) {
            totals.append();
            m_dm.Mban1Cu1->setAsString(g.cu1);
            m_dm.Mban1Kodi->setAsString(g.kodi);
            m_dm.Mban1Ds->setAsDate(g.ds);
            m_dm.Mban1Tp->setAsString(g.tp);
            m_dm.Mban1Cac->setAsFloat(db::fromHundredths(g.total));
            totals.post();
        }
    } catch (...) {
        totals.cancel();
        throw;
    }
    tx.commit();
}

void TransferSession::numberRows(const std::vector<QueueRow> &rows, const std::vector<StoredRow> &stored,
                                 const std::vector<BankLine> &lines, BankFormat format)
{
    // Each row gets what saving it through the queue's rules would store: its line number in Rd,
    // its group in M1 (ABO), and the queue's save rule on the amount and the date. Only values that
    // change are written (as a save writes only changed fields), all rows in one pass in the order
    // they lie in the table's file.
    const data::QueueSaveRule rule = data::queueSaveRule(m_dm);
    std::vector<db::RowValues> changes;
    changes.reserve(rows.size());
    for (int i = 0; i < int(lines.size()); ++i) {
        const BankLine &line = lines[size_t(i)];
        if (line.row < 0) continue;
        const QueueRow &row = rows[size_t(line.row)];
        const StoredRow &was = stored[size_t(line.row)];
        db::RowValues change{row.rowId, {}};
        const QVariant rd = lineNumberValue(*m_dm.MbanRd, i + 1);
        if (rd != was.rd) change.values.emplace_back(m_dm.MbanRd, rd);
        if (format == BankFormat::Abo && QVariant(qint64(line.group)) != was.m1)
            change.values.emplace_back(m_dm.MbanM1, QVariant(qint64(line.group)));
        const double amount = data::QueueSaveRule::amount(was.amount);
        if (was.amountEmpty || amount != was.amount) change.values.emplace_back(m_dm.MbanCa, QVariant(amount));
        const QDate ds = rule.date(row.ds);
        if (ds != row.ds) change.values.emplace_back(m_dm.MbanDs, QVariant(ds));
        if (!change.values.empty()) changes.push_back(std::move(change));
    }
    std::sort(changes.begin(), changes.end(), [](const db::RowValues &a, const db::RowValues &b) { return a.rowId < b.rowId; });
    m_dm.Mban.storeValues(changes);
}

// What putting the queue into the file did, and the numbering of its rows still to be saved.
struct TransferSession::Produced {
    QStringList problems;           // rows an ABO file cannot carry: nothing was written
    bool written = true;            // every line went into the file
    int rows = 0;
    int lines = 0;
    std::vector<qint64> rowIds;     // the rows in the file, ascending
    qint64 firstRowId = 0;          // the first of them
    QVariant firstLine;             // its Rd
    std::function<void()> number;   // saves Rd (and M1) of every row
};

void TransferSession::produceInMemory(BankFormat format, AboNumbering &numbering, const LineSink &writeLine, Produced &made)
{
    const bool abo = format == BankFormat::Abo;
    auto stored = std::make_shared<std::vector<StoredRow>>();
    auto rows = std::make_shared<std::vector<QueueRow>>();
    {
        const std::vector<QueueRow> read = readRows(m_dm, stored.get());
        if (checkFindings && !checkFindings(bankCheckFindings(read))) throw db::Abort();
        *rows = bankValues(read);
    }
    if (abo) {
        made.problems = orderTypeProblems(*rows);
        if (!made.problems.isEmpty()) return;
    }
    auto lines = std::make_shared<std::vector<BankLine>>();
    if (abo) {
        const std::vector<AboGroup> groups = aboGroups(*rows);
        fillMban1(groups);
        *lines = aboLines(*rows, groups, numbering, data::program().today());
    } else {
        const bool withoutSeparator = amountWithoutSeparator(m_dm);
        lines->reserve(rows->size());
        for (int i = 0; i < int(rows->size()); ++i) lines->push_back({textLine((*rows)[size_t(i)], withoutSeparator), i, 0});
    }
    for (const BankLine &line : *lines) made.written = made.written && writeLine(line.bytes);
    made.rows = int(rows->size());
    made.lines = int(lines->size());
    for (const QueueRow &r : *rows) made.rowIds.push_back(r.rowId);
    std::sort(made.rowIds.begin(), made.rowIds.end());
    if (!rows->empty()) made.firstRowId = rows->front().rowId;
    for (int i = 0; i < int(lines->size()); ++i)
        if ((*lines)[size_t(i)].row == 0) made.firstLine = lineNumberValue(*m_dm.MbanRd, i + 1);
    made.number = [this, rows, stored, lines, format]() { numberRows(*rows, *stored, *lines, format); };
}

bool TransferSession::produceStreamed(BankFormat format, AboNumbering &numbering, const LineSink &writeLine, Produced &made)
{
    const bool abo = format == BankFormat::Abo;
    db::Table &queue = m_dm.Mban;
    if (!queue.active()) queue.open();
    LineSpool spool;
    if (!spool.open()) return false;
    // An ABO file has a block per group; a text file is one block in queue order, or a block per
    // due date when the queue is in due-date order. Inside a block the rows must come in the
    // order of the table's file (the rows of one due date in due-date order, or the queue in ID
    // order), and a text file's blocks must follow each other in the queue: checked while
    // reading, else the queue is written from memory.
    const bool byDate = queue.indexName().compare(QLatin1String("Ds"), Qt::CaseInsensitive) == 0;
    const bool withoutSeparator = !abo && amountWithoutSeparator(m_dm);
    std::vector<SpoolGroup> groups;
    QHash<SpoolKey, quint32> index;
    const size_t count = size_t(queue.recordCount());
    std::vector<qint64> ids;       // the rows read, in the order of the table's file
    std::vector<quint32> lineOf;   // each one's group, then its line's index in the file
    ids.reserve(count);
    lineOf.reserve(count);
    size_t first = 0;              // the first row in queue order
    quint32 firstPlace = 0;
    std::vector<std::pair<int, data::CheckFinding>> found;
    std::vector<std::pair<int, QString>> refusals;
    bool ordered = true, spooled = true;
    queue.forEachRecord([&](int position) {
        const QueueRow read = currentRow(m_dm);
        if (checkFindings) {
            std::vector<data::CheckFinding> f;
            data::checkQueueRow({QString::number(read.rowId), read.cu1, read.kodi, read.cu2, read.kod, read.vs, read.ks, read.ss,
                                 read.tp, read.hundredths, read.ds},
                                f);
            for (data::CheckFinding &x : f) found.emplace_back(position, std::move(x));
        }
        QueueRow r = read;
        trimBankValues(r);
        if (abo) {
            const QString why = orderTypeProblem(r);
            if (!why.isEmpty()) refusals.emplace_back(position, why);
        }
        const SpoolKey key = abo ? SpoolKey{r.cu1, r.kodi, r.tp, r.ds} : SpoolKey{{}, {}, {}, byDate ? r.ds : QDate()};
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            it = index.insert(key, quint32(groups.size()));
            groups.push_back({r.cu1, r.kodi, r.tp, r.ds});
        }
        SpoolGroup &g = groups[*it];
        if (g.count > 0 && quint32(position) < g.lastPlace) ordered = false;
        if (g.count == 0) g.firstPlace = quint32(position);
        g.lastPlace = quint32(position);
        ++g.count;
        g.total += r.hundredths;
        const QByteArray line = abo ? aboRowLine(r) : textLine(r, withoutSeparator);
        g.bytes += quint64(line.size()) + 1;
        spooled = spool.add(*it, line) && spooled;
        if (ids.empty() || quint32(position) < firstPlace) {
            first = ids.size();
            firstPlace = quint32(position);
        }
        ids.push_back(r.rowId);
        lineOf.push_back(*it);
    });
    // The blocks in the order their first rows come in the queue.
    std::vector<quint32> order(groups.size());
    for (quint32 g = 0; g < quint32(groups.size()); ++g) order[g] = g;
    std::sort(order.begin(), order.end(), [&groups](quint32 a, quint32 b) { return groups[a].firstPlace < groups[b].firstPlace; });
    if (!abo)
        for (size_t k = 1; k < order.size(); ++k)
            if (groups[order[k - 1]].lastPlace > groups[order[k]].firstPlace) ordered = false;
    if (!ordered || !spooled || !spool.finish()) return false;

    // The checks, with what they found in queue order.
    if (checkFindings) {
        std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<data::CheckFinding> findings;
        findings.reserve(found.size());
        for (auto &f : found) findings.push_back(std::move(f.second));
        found.clear();
        if (!checkFindings(findings)) throw db::Abort();
    }
    if (!refusals.empty()) {
        std::stable_sort(refusals.begin(), refusals.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &r : refusals) made.problems << r.second;
        return true;
    }

    // The line of each row: a block's rows follow its head in the order they were read.
    const int head = abo ? 3 : 0, tail = abo ? 2 : 0;
    std::vector<quint32> firstLine(groups.size());
    std::vector<quint32> blockStarts; // the first row line of each block, in file order
    quint32 lines = 0;
    for (quint32 g : order) {
        lines += quint32(head);
        firstLine[g] = lines;
        blockStarts.push_back(lines);
        lines += groups[g].count + quint32(tail);
    }
    {
        std::vector<quint32> seen(groups.size(), 0);
        for (quint32 &l : lineOf) {
            const quint32 g = l;
            l = firstLine[g] + seen[g]++;
        }
    }
    if (!ids.empty()) {
        made.firstRowId = ids[first];
        made.firstLine = lineNumberValue(*m_dm.MbanRd, qint64(lineOf[first]) + 1);
    }
    made.rows = int(ids.size());
    made.lines = int(lines);

    // Mban1 and the file, block by block: the spool is read through for the first block of a
    // batch, whose lines go straight into the file, while the lines of the blocks after it are
    // held until it ends, as many blocks as fit kHeldBytes.
    std::vector<AboGroup> totals;
    if (abo) {
        for (quint32 g : order) {
            AboGroup t;
            t.cu1 = groups[g].cu1;
            t.kodi = groups[g].kodi;
            t.tp = groups[g].tp;
            t.ds = groups[g].ds;
            t.total = groups[g].total;
            totals.push_back(std::move(t));
        }
        fillMban1(totals);
        if (numbering.interval) numbering.correct(); // never a number of other than three digits
    }
    const QByteArray fileHeader = abo ? aboFileHeader(numbering, data::program().today()) : QByteArray();
    std::vector<quint32> rank(groups.size());
    for (quint32 k = 0; k < quint32(order.size()); ++k) rank[order[k]] = k;
    bool written = true;
    auto put = [&](const QByteArray &line) { written = written && writeLine(line); };
    auto putHead = [&](size_t k) {
        if (abo)
            for (const QByteArray &l : aboBlockHead(totals[k], numbering, fileHeader)) put(l);
    };
    auto putTail = [&]() {
        if (abo)
            for (const QByteArray &l : aboBlockEnd()) put(l);
    };
    constexpr quint64 kHeldBytes = quint64(4) << 20;
    size_t k = 0;
    while (k < order.size() && written) {
        size_t end = k + 1;
        quint64 held = 0;
        while (end < order.size() && held + groups[order[end]].bytes <= kHeldBytes) held += groups[order[end++]].bytes;
        std::vector<QByteArray> holds(end - k - 1);
        putHead(k);
        const bool read = spool.scan([&](quint32 g, const char *bytes, int size) {
            const size_t r = rank[g];
            if (r == k) {
                put(QByteArray::fromRawData(bytes, size));
            } else if (r > k && r < end) {
                QByteArray &h = holds[r - k - 1];
                h.append(bytes, size);
                h.append('\n'); // a bank line never holds a line break
            }
        });
        if (!read) throw db::DbError(db::ErrIo, QStringLiteral("Pomocný soubor přenosu nelze přečíst."));
        putTail();
        for (size_t r = k + 1; r < end; ++r) {
            putHead(r);
            const QByteArray &h = holds[r - k - 1];
            qsizetype at = 0;
            while (at < h.size()) {
                const qsizetype stop = h.indexOf('\n', at);
                put(QByteArray::fromRawData(h.constData() + at, stop - at));
                at = stop + 1;
            }
            putTail();
        }
        k = end;
    }
    made.written = written;
    made.rowIds = std::move(ids);
    made.number = [this, abo, &ids = made.rowIds, lineOf = std::move(lineOf), blockStarts = std::move(blockStarts)]() {
        const data::QueueSaveRule rule = data::queueSaveRule(m_dm);
        std::vector<db::Field *> fields{m_dm.MbanRd};
        if (abo) fields.push_back(m_dm.MbanM1);
        fields.push_back(m_dm.MbanCa);
        fields.push_back(m_dm.MbanDs);
        m_dm.Mban.storeComputed(ids, fields, [&](size_t i, std::vector<QVariant> &values) {
            size_t j = 0;
            values[j++] = lineNumberValue(*m_dm.MbanRd, qint64(lineOf[i]) + 1);
            if (abo) {
                // The block of the line: its number in the file, counted from 1.
                const auto block = std::upper_bound(blockStarts.begin(), blockStarts.end(), lineOf[i]) - blockStarts.begin();
                values[j++] = QVariant(qint64(block));
            }
            QVariant &amount = values[j++];
            amount = QVariant(data::QueueSaveRule::amount(amount.isValid() ? amount.toDouble() : 0));
            QVariant &date = values[j];
            date = QVariant(rule.date(date.toDate()));
        });
    };
    return true;
}

RunOutcome TransferSession::run(BankFormat format, const QString &filePath, const QString &programPath)
{
    RunOutcome outcome;
    data::ProgramState &ps = data::program();
    db::Table &queue = m_dm.Mban;
    const bool abo = format == BankFormat::Abo;
    try {
        if (m_dm.Modf.active()) m_dm.Modf.checkBrowseMode();
        if (queue.active()) queue.checkBrowseMode();
        finishInterruptedTransfer(m_dm);
    } catch (const db::DbError &e) {
        outcome.error = e.message();
        return outcome;
    } catch (const db::Abort &) {
        return outcome;
    }

    // Values another program stored that the bank line cannot carry stop the run before a byte
    // is written or a row is changed.
    try {
        const QStringList problems = queueValueProblems(m_dm, format);
        if (!problems.isEmpty()) {
            outcome.error = queueValueMessage(problems);
            return outcome;
        }
    } catch (const db::DbError &e) {
        outcome.error = e.message();
        return outcome;
    }

    const QString iniPath = dataSetIniPath(m_dm.Orvidas.directory());
    AboNumbering numbering;
    if (abo) {
        ini::IniFile settings(iniPath);
        settings.load();
        numbering = AboNumbering::read(settings);
    }

    BankFile file(absolutePath(filePath));
    if (!file.create()) {
        outcome.error = cannotCreateMessage(filePath);
        return outcome;
    }

    std::optional<data::ProgramState::Hold> paused;
    paused.emplace(data::Switch::StatusUpdatesPaused, true);
    queue.disableControls();
    bool done = false;
    bool placeFailed = false;
    bool refused = false;
    std::optional<db::Transaction> tx;
    try {
        if (!queue.active()) queue.open();
        if (abo) {
            queue.setFiltered(false);
            queue.setFilter(QString());
        }
        // One transaction for the run: the queue is read and every Rd/M1 saved under it, with
        // one disk sync at the end.
        tx.emplace(queue.connection());
        Produced made;
        const LineSink sink = [&file](const QByteArray &line) { return file.writeLine(line); };
        if (!produceStreamed(format, numbering, sink, made)) produceInMemory(format, numbering, sink, made);
        if (!made.problems.isEmpty()) {
            refused = true;
            outcome.error = queueValueMessage(made.problems);
            throw db::Abort();
        }
        // The whole file is on disk before the first row gets its number.
        if (made.written && file.finish()) {
            made.number();
            outcome.writtenRowIds = std::move(made.rowIds);
            if (emptyAfterWriting) deleteRows(outcome.writtenRowIds);
            step(QStringLiteral("numbered"));
            // The file goes in place while the change of the queue is still open, and is
            // withdrawn when that change cannot be committed: a failed run leaves the earlier
            // file and the queue as they were, a successful one both new.
            if (made.rows > 0 &&
                !file.place(placedRecordPath(m_dm), placedCheck(made.firstRowId, emptyAfterWriting, made.firstLine))) {
                placeFailed = true;
                outcome.error = cannotCreateMessage(filePath);
                outcome.diskFull = file.diskFull();
                throw db::Abort();
            }
            step(QStringLiteral("placed"));
            tx->commit();
            tx.reset();
            file.keep();
            outcome.rowsWritten = made.rows;
            outcome.linesWritten = made.lines;
            outcome.queueEmptied = emptyAfterWriting;
            done = true;
        } else {
            outcome.error = cannotCreateMessage(filePath);
            outcome.diskFull = file.diskFull();
        }
    } catch (const db::DbError &e) {
        outcome.error = e.message();
    } catch (const db::Abort &) {
        if (!placeFailed && !refused) outcome.error.clear();
    }
    if (tx) {
        // Nothing of the run stays: the queue as it was, an earlier file back under its name.
        queue.cancel();
        tx.reset();
        file.withdraw();
        outcome.writtenRowIds.clear();
    }
    if (abo) {
        if (queue.active()) {
            queue.setFiltered(false);
            queue.setFilter(QString());
        }
        m_dm.Mban1.close();
    }
    if (done && emptyAfterWriting && queue.active()) {
        queue.close();
        queue.open();
    }
    if (queue.active()) queue.first();
    queue.enableControls();
    paused.reset();
    if (!done) {
        file.discard(); // a bank file that was not written whole is never left behind
        if (queue.active()) data::Zaznam(queue, data::tableCount(queue) = queue.recordCount());
        return outcome;
    }

    if (abo && numbering.interval) {
        // The file carries sound numbers whatever the settings held; the user learns what was put right.
        QStringList warnings;
        if (!numbering.correction.isEmpty())
            warnings << QStringLiteral("Nastavení formátu ABO v souboru %1 bylo opraveno: %2.")
                            .arg(QDir::toNativeSeparators(iniPath), numbering.correction);
        // Read again so that other keys changed meanwhile stay as they are now.
        ini::IniFile settings(iniPath);
        if (!settings.load() || (numbering.saveNext(settings), !settings.save()))
            warnings << QStringLiteral("Číslo pro další příkaz %1 nelze uložit do souboru %2.")
                            .arg(numbering.next)
                            .arg(QDir::toNativeSeparators(iniPath));
        outcome.warning = warnings.join(QLatin1Char('\n'));
    }
    data::Zaznam(queue, data::tableCount(queue) = queue.recordCount());
    // The file of rows is in place since the commit; an empty queue leaves no file at all.
    if (file.placed()) outcome.fileKept = true;
    else file.remove();
    startBankProgram(programPath);
    outcome.ok = true;
    return outcome;
}

void TransferSession::deleteRows(const std::vector<qint64> &rowIds)
{
    db::Table &queue = m_dm.Mban;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(db::quoteIdent(queue.sqlTableName()));
    for (const qint64 id : rowIds) queue.connection()->exec(sql, {QVariant(id)});
}

void finishInterruptedTransfer(data::TDM1 &dm)
{
    const QString recordPath = placedRecordPath(dm);
    QFile record(recordPath);
    if (!record.open(QIODevice::ReadOnly)) return;
    const QStringList lines = QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'));
    record.close();
    const QString target = lines.value(0), aside = lines.value(1);
    const QStringList check = lines.value(2).split(QLatin1Char('\t'));
    if (target.isEmpty() || check.size() != 3) {
        QFile::remove(recordPath);
        return;
    }
    db::Table &queue = dm.Mban;
    const bool wasOpen = queue.active();
    if (!wasOpen) queue.open();
    QVariant rd;
    bool exists = false;
    {
        sqlite3_stmt *st = queue.connection()->prepare(
            QStringLiteral("SELECT Rd FROM %1 WHERE rowid = ?").arg(db::quoteIdent(queue.sqlTableName())));
        db::StmtGuard guard(st);
        sqlite3_bind_int64(st, 1, check[0].toLongLong());
        if (sqlite3_step(st) == SQLITE_ROW) {
            exists = true;
            rd = db::FileConnection::column(st, 0);
        }
    }
    if (!wasOpen) queue.close();
    const bool emptied = check[1] == QLatin1String("1");
    const bool committed = emptied ? !exists : exists && (check[2] == QLatin1String("-") || rd.toString() == check[2]);
    if (committed) {
        if (!aside.isEmpty()) QFile::remove(aside);
    } else {
        QFile::remove(target);
        if (!aside.isEmpty()) QFile::rename(aside, target);
    }
    QFile::remove(recordPath);
}

void setTransferStepHook(std::function<void(const QString &step)> hook) { stepHook() = std::move(hook); }

void TransferSession::startBankProgram(const QString &programPath)
{
    if (programPath.trimmed().isEmpty() || m_programStarted) return;
    m_programStarted = true;
    QDir::setCurrent(QFileInfo(programPath).absolutePath());
    if (openProgram) openProgram(programPath);
    QDir::setCurrent(m_dataRoot);
}

} // namespace transfer
