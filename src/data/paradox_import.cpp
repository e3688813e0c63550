#include "paradox_import.h"

#include "data/data_files.h"
#include "data/dataset_registry.h"
#include "data/table_layouts.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/formats.h"
#include "platform/db/paradox_table.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace data {

namespace {

using db::FieldDef;
using db::FieldType;
using db::ParadoxTable;
using db::ParadoxType;

// A file of a folder by name regardless of case (tables copied from Windows keep any case).
QString findFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name))) return dir.filePath(name);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return {};
}

bool isParadoxFile(const QString &path) { return !path.isEmpty() && ParadoxTable::looksLikeParadox(path); }

// The first values the upgrade of an older data set gives the fields it adds to Mtt; every
// other added field is empty (a boolean false).
QVariant upgradeValue(const QString &table, const FieldDef &f)
{
    if (table == QLatin1String("Mtt")) {
        if (f.name == QLatin1String("Strc") || f.name == QLatin1String("Prh1")) return 1;
        if (f.name == QLatin1String("Trh1")) return QStringLiteral("vybraný příkaz");
    }
    if (f.type == FieldType::Boolean) return 0;
    return {};
}

bool textTarget(FieldType t) { return t == FieldType::Text || t == FieldType::Memo; }
bool numberTarget(FieldType t)
{
    return t == FieldType::Small || t == FieldType::Integer || t == FieldType::AutoInc || t == FieldType::Float;
}
bool numberSource(ParadoxType t)
{
    return t == ParadoxType::Short || t == ParadoxType::Long || t == ParadoxType::AutoInc || t == ParadoxType::Number ||
           t == ParadoxType::Money;
}

bool compatible(FieldType target, ParadoxType source)
{
    if (textTarget(target)) return source == ParadoxType::Alpha || source == ParadoxType::Memo;
    if (numberTarget(target)) return numberSource(source);
    if (target == FieldType::Date) return source == ParadoxType::Date;
    if (target == FieldType::Boolean) return source == ParadoxType::Logical;
    return false;
}

QString numberText(double v) { return db::formatG(v); }

QString shown(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double) return numberText(v.toDouble());
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("ano") : QStringLiteral("ne");
    return v.toString();
}

// The stored form of one value for a field of ours, or the reason it cannot be held.
QVariant storedValue(const FieldDef &f, const QVariant &v, QString *reason)
{
    if (!v.isValid()) return f.type == FieldType::Boolean ? QVariant(0) : QVariant();
    switch (f.type) {
    case FieldType::Text: {
        const QString s = v.toString();
        if (s.size() > f.effectiveSize()) {
            *reason = QStringLiteral("text má %1 znaků, pole jich pojme nejvýše %2").arg(s.size()).arg(f.effectiveSize());
            return {};
        }
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Memo: {
        const QString s = v.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Small:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::floor(d)) {
            *reason = QStringLiteral("pole pojme jen celé číslo");
            return {};
        }
        double lo = f.type == FieldType::Small ? -32768.0 : -2147483648.0;
        double hi = f.type == FieldType::Small ? 32767.0 : 2147483647.0;
        if (f.type == FieldType::AutoInc) lo = 1;
        if (f.hasRange) {
            lo = std::max(lo, f.minValue);
            hi = std::min(hi, f.maxValue);
        }
        if (d < lo || d > hi) {
            *reason = QStringLiteral("povolený rozsah je od %1 do %2").arg(numberText(lo), numberText(hi));
            return {};
        }
        return qint64(d);
    }
    case FieldType::Float: {
        const double d = v.toDouble();
        // Amounts are kept in whole hundredths; the largest the layouts allow is 9 999 999 999,99.
        const double lo = f.hasRange ? f.minValue : -99999999999999.99;
        const double hi = f.hasRange ? f.maxValue : 99999999999999.99;
        const double rounded = std::isfinite(d) ? db::roundDecimal(d, 2) : d;
        if (!std::isfinite(d) || rounded < lo || rounded > hi) {
            *reason = QStringLiteral("povolený rozsah je od %1 do %2").arg(numberText(lo), numberText(hi));
            return {};
        }
        return db::toHundredths(rounded);
    }
    case FieldType::Date: {
        const QDate d = v.toDate();
        if (!d.isValid() || d.year() < 1 || d.year() > 9999) {
            *reason = QStringLiteral("neplatné datum");
            return {};
        }
        return d.toString(Qt::ISODate);
    }
    case FieldType::Boolean: return v.toBool() ? 1 : 0;
    }
    return {};
}

// Where each of our stored fields comes from in a source table.
struct ColumnSource {
    const FieldDef *field = nullptr;
    int source = -1;      // -1: the table lacks it; it gets the upgrade's value
    QVariant missing;
};

// Writes the rows of one table into a table file of ours, replacing its rows.
class TableWriter {
public:
    TableWriter(const QString &path, const db::TableDef &def) : m_conn(db::FileConnection::get(path))
    {
        QStringList names, marks;
        for (const FieldDef &f : def.fields) {
            if (!f.isStored()) continue;
            names << db::quoteIdent(f.name);
            marks << QStringLiteral("?");
        }
        m_conn->begin();
        m_conn->exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(def.name)));
        m_sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(db::quoteIdent(def.name), names.join(QLatin1Char(',')),
                                                                      marks.join(QLatin1Char(',')));
        m_stmt = m_conn->prepare(m_sql);
    }
    ~TableWriter()
    {
        if (m_open) m_conn->rollback();
    }
    void write(const std::vector<QVariant> &row)
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        for (size_t i = 0; i < row.size(); ++i) db::FileConnection::bind(m_stmt, int(i) + 1, row[i]);
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_DONE) m_conn->fail(rc);
    }
    void commit()
    {
        sqlite3_reset(m_stmt);
        m_open = false;
        m_conn->commit();
    }

private:
    std::shared_ptr<db::FileConnection> m_conn;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_open = true;
};

const QStringList &allCompanyTableNames()
{
    static const QStringList names = [] {
        QStringList n;
        // The tables of the Paradox form: not those added since (the bank statements).
        for (const db::TableDef *t : companyTables())
            if (!laterDataFiles().contains(t->name + QStringLiteral(".DB"))) n << t->name;
        return n;
    }();
    return names;
}

void addProblem(ParadoxCompanyReport &report, ParadoxProblem p)
{
    ++report.problemCount;
    if (int(report.problems.size()) < kMaxProblems) report.problems.push_back(std::move(p));
}

// Reads one table, checks it and (while nothing is wrong and there is a target) writes it.
void convertTable(const QString &path, const db::TableDef &layout, const QString &target, ParadoxCompanyReport &report,
                  ParadoxTableCount &count, int &done, int total, const ParadoxConversion &conversion)
{
    const db::TableDef def = storedLayout(layout);
    ParadoxTable table(path);
    count.present = true;
    count.rows = table.recordCount();

    std::vector<ColumnSource> columns;
    for (const FieldDef &f : def.fields) {
        ColumnSource c;
        c.field = &f;
        c.source = table.fieldIndex(f.name);
        if (c.source < 0) {
            c.missing = upgradeValue(def.name, f);
            report.notes << QStringLiteral("Tabulka %1: pole %2 chybí (starší podoba tabulky), dostane výchozí hodnotu.")
                                .arg(def.name, f.name);
        } else if (!compatible(f.type, table.fields()[size_t(c.source)].type)) {
            throw db::ParadoxError(QStringLiteral("Tabulka %1: pole %2 je typu %3, Velorad v něm čekají jiný typ.")
                                       .arg(def.name, f.name, db::paradoxTypeName(table.fields()[size_t(c.source)].type)));
        }
        columns.push_back(c);
    }
    for (const db::ParadoxField &pf : table.fields())
        if (!def.field(pf.name))
            report.notes << QStringLiteral("Tabulka %1: pole %2 Velorad neznají, jeho hodnoty se nepřevezmou.").arg(def.name, pf.name);

    // A settings table without its row keeps the template's row.
    const bool keepTemplateRow = def.primaryKey.isEmpty() && table.recordCount() == 0 &&
                                 (def.name == QLatin1String("Mtt") || def.name == QLatin1String("Modf") || def.name == QLatin1String("Pmt"));
    std::unique_ptr<TableWriter> writer;
    if (!target.isEmpty() && report.ok() && !keepTemplateRow) writer = std::make_unique<TableWriter>(QDir(target).filePath(def.name + QStringLiteral(".DB")), def);

    std::vector<int> keyColumns;
    for (const QString &k : def.primaryKey)
        for (size_t i = 0; i < def.fields.size(); ++i)
            if (def.fields[i].name == k) keyColumns.push_back(int(i));
    QSet<QString> keys;

    std::vector<QVariant> values;
    std::vector<QVariant> row(columns.size());
    for (int r = 0; r < table.recordCount(); ++r) {
        table.read(r, values);
        bool good = true;
        for (size_t i = 0; i < columns.size(); ++i) {
            const ColumnSource &c = columns[i];
            if (c.source < 0) {
                row[i] = c.missing;
                continue;
            }
            const QVariant &v = values[size_t(c.source)];
            QString reason;
            row[i] = storedValue(*c.field, v, &reason);
            if (!reason.isEmpty()) {
                good = false;
                addProblem(report, {def.name, r + 1, c.field->name, shown(v), reason});
            }
        }
        if (good && !keyColumns.empty()) {
            QString key;
            for (int k : keyColumns) key += row[size_t(k)].toString() + QChar(0x1f);
            if (keys.contains(key)) {
                good = false;
                QStringList shownKey;
                for (int k : keyColumns) shownKey << row[size_t(k)].toString();
                addProblem(report, {def.name, r + 1, def.primaryKey.join(QLatin1Char('+')), shownKey.join(QLatin1Char('+')),
                                    QStringLiteral("stejný klíč má už jiný řádek tabulky")});
            }
            keys.insert(key);
        }
        if (!good) writer.reset();
        if (writer) writer->write(row);
        ++done;
        if (conversion.progress && (done % 256 == 0 || done == total)) conversion.progress(done, total);
    }
    if (writer) writer->commit();
}

} // namespace

QString ParadoxProblem::text() const
{
    return QStringLiteral("Tabulka %1, řádek %2, pole %3: %4 (hodnota „%5“).").arg(table).arg(row).arg(field, reason, value);
}

int ParadoxCompanyReport::totalRows() const
{
    int n = 0;
    for (const ParadoxTableCount &c : counts) n += c.rows;
    return n;
}

QStringList ParadoxCompanyReport::problemLines() const
{
    QStringList lines;
    if (!error.isEmpty()) lines << error;
    for (const ParadoxProblem &p : problems) lines << p.text();
    if (problemCount > int(problems.size()))
        lines << QStringLiteral("… a dalších %1 hodnot, které Velorad neudrží.").arg(problemCount - int(problems.size()));
    return lines;
}

const QStringList &paradoxCoreTables()
{
    static const QStringList names{QStringLiteral("Mbzp"), QStringLiteral("Mbz"), QStringLiteral("Mkf"), QStringLiteral("Modf"),
                                   QStringLiteral("Mtt"), QStringLiteral("Maz"), QStringLiteral("Mkd"), QStringLiteral("Mzak")};
    return names;
}

bool isParadoxCompanyFolder(const QString &folder)
{
    for (const QString &t : allCompanyTableNames())
        if (isParadoxFile(findFile(folder, t + QStringLiteral(".DB")))) return true;
    return false;
}

bool isParadoxDataRoot(const QString &folder) { return isParadoxFile(findFile(folder, QStringLiteral("Data.DB"))); }

ParadoxCompanyReport convertParadoxCompany(const QString &sourceFolder, const QString &targetFolder,
                                           const ParadoxConversion &conversion)
{
    ParadoxCompanyReport report;
    const QStringList wanted = conversion.tables.isEmpty() ? allCompanyTableNames() : conversion.tables;
    std::vector<std::pair<const db::TableDef *, QString>> present;
    for (const db::TableDef *t : companyTables()) {
        if (!wanted.contains(t->name)) continue;
        ParadoxTableCount c;
        c.table = t->name;
        report.counts.push_back(c);
        const QString path = findFile(sourceFolder, t->name + QStringLiteral(".DB"));
        if (path.isEmpty()) {
            if (conversion.requireCoreTables && paradoxCoreTables().contains(t->name)) {
                report.error = QStringLiteral("Ve složce %1 chybí tabulka %2.DB.").arg(QDir::toNativeSeparators(sourceFolder), t->name);
                return report;
            }
            report.notes << QStringLiteral("Tabulka %1 chybí, Velorad ji budou mít prázdnou.").arg(t->name);
            continue;
        }
        present.emplace_back(t, path);
    }
    // The total for the progress: the row counts of the headers.
    int total = 0;
    for (const auto &p : present) {
        try {
            total += ParadoxTable::headerRecordCount(p.second);
        } catch (const db::ParadoxError &e) {
            report.error = e.message();
            return report;
        }
    }
    int done = 0;
    for (const auto &p : present) {
        ParadoxTableCount *count = nullptr;
        for (ParadoxTableCount &c : report.counts)
            if (c.table == p.first->name) count = &c;
        try {
            convertTable(p.second, *p.first, targetFolder, report, *count, done, total, conversion);
        } catch (const db::ParadoxError &e) {
            report.error = e.message();
            return report;
        } catch (const db::DbError &e) {
            report.error = QStringLiteral("Tabulku %1 nelze zapsat: %2").arg(p.first->name, e.message());
            return report;
        }
    }
    if (conversion.progress) conversion.progress(total, total);
    return report;
}

QString originFileName() { return DatasetRegistry::originFileName(); }

std::vector<ParadoxCompany> readParadoxCompanies(const QString &from)
{
    const QString root = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(from)).absoluteFilePath());
    if (!QFileInfo(root).isDir())
        throw db::ParadoxError(QStringLiteral("Složka %1 neexistuje.").arg(QDir::toNativeSeparators(root)));
    // Without the reader of the tables nothing can be taken over: said before anything is written.
    const QString missing = ParadoxTable::libraryProblem();
    if (!missing.isEmpty()) throw db::ParadoxError(missing);
    const QString canonical = QFileInfo(root).canonicalFilePath();
    std::vector<ParadoxCompany> companies;
    const QString dataPath = findFile(root, QStringLiteral("Data.DB"));
    if (isParadoxFile(dataPath)) {
        QHash<qint64, QString> passwords;
        const QString uzivPath = findFile(root, QStringLiteral("Uziv.DB"));
        if (isParadoxFile(uzivPath)) {
            ParadoxTable uziv(uzivPath);
            const int cislo = uziv.fieldIndex(QStringLiteral("Cislo")), heslo = uziv.fieldIndex(QStringLiteral("Heslo"));
            std::vector<QVariant> v;
            for (int r = 0; cislo >= 0 && heslo >= 0 && r < uziv.recordCount(); ++r) {
                uziv.read(r, v);
                if (v[size_t(cislo)].isValid()) passwords.insert(v[size_t(cislo)].toLongLong(), v[size_t(heslo)].toString());
            }
        }
        ParadoxTable data(dataPath);
        const int cislo = data.fieldIndex(QStringLiteral("Cislo")), pozice = data.fieldIndex(QStringLiteral("Pozice")),
                  nazev = data.fieldIndex(QStringLiteral("Nazev")), adresar = data.fieldIndex(QStringLiteral("Adresar"));
        if (cislo < 0 || adresar < 0)
            throw db::ParadoxError(QStringLiteral("Tabulka %1 nemá pole Cislo a Adresar, seznam firem z ní nelze přečíst.")
                                       .arg(QDir::toNativeSeparators(dataPath)));
        std::vector<QVariant> v;
        for (int r = 0; r < data.recordCount(); ++r) {
            data.read(r, v);
            ParadoxCompany c;
            c.number = int(v[size_t(cislo)].toLongLong());
            c.position = pozice >= 0 && v[size_t(pozice)].isValid() ? int(v[size_t(pozice)].toLongLong()) : c.number;
            c.name = nazev >= 0 ? v[size_t(nazev)].toString().trimmed() : QString();
            const QString folderName = v[size_t(adresar)].toString().trimmed();
            if (folderName.isEmpty() || folderName.contains(QLatin1Char('/')) || folderName.contains(QLatin1Char('\\')) ||
                folderName.startsWith(QLatin1Char('.')))
                continue;
            QString folder = findFile(root, folderName);
            if (folder.isEmpty()) {
                // A folder name of another case on a case-sensitive disk.
                for (const QString &d : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                    if (d.compare(folderName, Qt::CaseInsensitive) == 0) folder = QDir(root).filePath(d);
            }
            c.folder = folder.isEmpty() ? QDir(root).filePath(folderName) : folder;
            if (c.name.isEmpty()) c.name = folderName;
            c.password = passwords.value(c.number).trimmed();
            c.origin = QDir(canonical).filePath(QFileInfo(c.folder).fileName());
            companies.push_back(c);
        }
        std::stable_sort(companies.begin(), companies.end(), [](const ParadoxCompany &a, const ParadoxCompany &b) {
            return a.position != b.position ? a.position < b.position : a.number < b.number;
        });
        return companies;
    }
    if (isParadoxCompanyFolder(root)) {
        ParadoxCompany c;
        c.folder = root;
        c.name = QFileInfo(root).fileName();
        const QString modf = findFile(root, QStringLiteral("Modf.DB"));
        if (isParadoxFile(modf)) {
            ParadoxTable t(modf);
            const int fa = t.fieldIndex(QStringLiteral("Fa"));
            std::vector<QVariant> v;
            if (fa >= 0 && t.recordCount() > 0) {
                t.read(0, v);
                const QString name = v[size_t(fa)].toString().trimmed();
                if (!name.isEmpty()) c.name = name.left(DatasetRegistry::kNameLength).trimmed();
            }
        }
        c.origin = canonical;
        companies.push_back(c);
        return companies;
    }
    throw db::ParadoxError(QStringLiteral("Ve složce %1 nejsou data v podobě tabulek Paradoxu (Data.DB se seznamem firem, "
                                          "ani tabulky jedné firmy).")
                               .arg(QDir::toNativeSeparators(root)));
}

int paradoxRowCount(const QString &folder, QString *problem)
{
    int n = 0;
    try {
        for (const QString &t : allCompanyTableNames()) {
            const QString path = findFile(folder, t + QStringLiteral(".DB"));
            if (!path.isEmpty()) n += ParadoxTable::headerRecordCount(path);
        }
    } catch (const db::ParadoxError &e) {
        if (problem) *problem = e.message();
        return -1;
    }
    return n;
}

std::optional<int> importedFrom(const QString &dataRoot, const QString &origin)
{
    DatasetRegistry registry(dataRoot);
    if (const auto e = registry.findOrigin(origin)) return e->cislo;
    return std::nullopt;
}

ParadoxImportResult importParadoxCompany(const QString &dataRoot, const ParadoxCompany &company,
                                         const ParadoxImportOptions &options)
{
    ParadoxImportResult result;
    result.company = company;
    DatasetRegistry registry(dataRoot);
    if (registry.exists()) {
        if (const auto earlier = registry.findOrigin(company.origin)) {
            result.refusal = QStringLiteral("Firma „%1“ (%2) už byla převzata do Velorad č. %3 „%4“; podruhé se nepřevezme.")
                                 .arg(company.name, QDir::toNativeSeparators(company.folder))
                                 .arg(earlier->cislo)
                                 .arg(earlier->nazev.trimmed());
            return result;
        }
    }
    QString name = company.name.trimmed().left(DatasetRegistry::kNameLength).trimmed();
    if (name.isEmpty() || DatasetRegistry::hasControlCharacters(name)) name = QFileInfo(company.folder).fileName();
    if (company.password.size() > DatasetRegistry::kPasswordLength) {
        result.refusal = QStringLiteral("Heslo firmy „%1“ je delší než %2 znaků.").arg(company.name).arg(DatasetRegistry::kPasswordLength);
        return result;
    }
    ParadoxConversion conversion;
    conversion.progress = options.progress;
    if (options.dryRun) {
        result.report = convertParadoxCompany(company.folder, QString(), conversion);
        return result;
    }
    NewDataSetContent content;
    content.password = company.password;
    content.origin = company.origin;
    content.positionAfterLast = true;
    content.fill = [&](const QString &work) {
        result.report = convertParadoxCompany(company.folder, work, conversion);
        if (!result.report.ok()) throw db::Abort();
    };
    try {
        registry.ensure();
        result.folder = registry.createDataSet(name, content, &result.number);
    } catch (const db::Abort &) {
        result.number = 0;
        result.folder.clear();
    } catch (const db::DbError &e) {
        result.number = 0;
        result.folder.clear();
        result.refusal = e.message();
    }
    return result;
}

} // namespace data
