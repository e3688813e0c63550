#include "dataset.h"

#include "collation.h"
#include "connection.h"
#include "formats.h"
#include "journal_recovery.h"
#include "key_bytes.h"
#include "session.h"
#include "sql_dialect.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <sqlite3.h>

namespace db {

namespace {

// Order-preserving encoding of one stored value as a key component.
void encodeComponent(QByteArray &out, FieldType type, const QVariant &stored, bool descending)
{
    const qsizetype start = out.size();
    if (!stored.isValid() || stored.isNull()) {
        out.append('\x00');
    } else {
        out.append('\x01');
        switch (type) {
        case FieldType::Text:
        case FieldType::Memo:
            appendCzechKey(out, stored.toString());
            break;
        case FieldType::Date: {
            const QByteArray iso = stored.toString().toLatin1();
            out.append(iso);
            out.append('\x00');
            break;
        }
        default: {
            qint64 v = stored.toLongLong();
            quint64 u = quint64(v) ^ 0x8000000000000000ULL;
            char b[8];
            for (int i = 7; i >= 0; --i) {
                b[i] = char(u & 0xFF);
                u >>= 8;
            }
            out.append(b, 8);
            break;
        }
        }
    }
    if (descending)
        for (qsizetype i = start; i < out.size(); ++i) out[i] = char(~uchar(out[i]));
}

// The key component of a date stored as ASCII text, as encodeComponent makes it, read straight
// from the stored bytes (every row of a table in date order has one); false for other text.
bool appendDateKey(QByteArray &out, const unsigned char *text, int size, bool descending)
{
    for (int i = 0; i < size; ++i)
        if (text[i] >= 0x80 || text[i] == 0) return false;
    const qsizetype start = out.size();
    out.append('\x01');
    out.append(reinterpret_cast<const char *>(text), size);
    out.append('\x00');
    if (descending)
        for (qsizetype i = start; i < out.size(); ++i) out[i] = char(~uchar(out[i]));
    return true;
}

void encodeRowId(QByteArray &out, qint64 rowId) { encodeComponent(out, FieldType::Integer, QVariant(rowId), false); }

// Whether the rows a condition selects are read faster by going through the table once than
// through the index the engine would search: from an index, every row is fetched out of the
// table's order, a jump for each, which for a condition that most rows meet (a period over the
// whole book) costs several times a pass through the table. The engine cannot know how many
// rows a condition takes; they are counted through the index first, which reads the index alone.
bool wholeTableReadsFaster(FileConnection &conn, const QString &select, const QString &table, const QString &where,
                           const QVariantList &binds)
{
    auto single = [&conn](const QString &sql, const QVariantList &values, auto &&row) {
        sqlite3_stmt *st = conn.prepare(sql);
        StmtGuard g(st);
        for (int i = 0; i < values.size(); ++i) FileConnection::bind(st, i + 1, values[i]);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (!row(st)) break;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) conn.fail(rc, sql);
    };
    bool searched = false;
    single(QStringLiteral("EXPLAIN QUERY PLAN ") + select, binds, [&searched](sqlite3_stmt *st) {
        const QByteArray detail(reinterpret_cast<const char *>(sqlite3_column_text(st, 3)));
        searched = detail.startsWith("SEARCH") && detail.contains(" USING INDEX ");
        return !searched;
    });
    if (!searched) return false;
    qint64 selected = 0, all = 0;
    single(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where), binds, [&selected](sqlite3_stmt *st) {
        selected = sqlite3_column_int64(st, 0);
        return false;
    });
    single(QStringLiteral("SELECT count(*) FROM %1").arg(table), {}, [&all](sqlite3_stmt *st) {
        all = sqlite3_column_int64(st, 0);
        return false;
    });
    return selected * 4 > all;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Dataset

Dataset::Dataset(const QString &objectName) : m_objectName(objectName) {}

Dataset::~Dataset()
{
    if (m_master && m_masterConnection) m_master->dataChanged.disconnect(m_masterConnection);
    try {
        if (active()) {
            m_state = DatasetState::Browse;
            closeFile();
        }
    } catch (...) {
    }
    if (m_database) m_database->unregisterDataset(this);
}

void Dataset::setDatabase(Database *database)
{
    if (m_database == database) return;
    if (m_database) m_database->unregisterDataset(this);
    m_database = database;
    if (m_database) m_database->registerDataset(this);
}

Field &Dataset::addField(const FieldDef &def)
{
    auto f = std::make_unique<Field>(*this, def, int(m_fields.size()));
    Field *p = f.get();
    m_fields.push_back(std::move(f));
    m_fieldIndex.insert(def.name.toLower(), p);
    if (def.isStored()) m_storedFields.push_back(p);
    m_lookupPlansReady = false;
    m_declaredFields = true;
    return *p;
}

void Dataset::addFields(const std::vector<FieldDef> &defs)
{
    for (const auto &d : defs) addField(d);
}

Field *Dataset::findField(const QString &name) const { return m_fieldIndex.value(name.toLower(), nullptr); }

Field &Dataset::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f) throw DbError(ErrGeneral, QStringLiteral("%1: pole '%2' nenalezeno").arg(m_objectName, name));
    return *f;
}

Field *Dataset::autoIncField() const
{
    for (Field *f : m_storedFields)
        if (f->dataType() == FieldType::AutoInc) return f;
    return nullptr;
}

void Dataset::openFile() {}
void Dataset::closeFile() { m_conn.reset(); }

void Dataset::open()
{
    if (active()) return;
    openFile();
    m_quotedTable = quoteIdent(sqlTableName());
    m_readSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(selectColumnsSql(), m_quotedTable);
    m_state = DatasetState::Browse;
    invalidateLookupCache();
    try {
        prepareKeyset(); // an order or a condition that cannot work fails the opening
    } catch (...) {
        m_state = DatasetState::Inactive;
        closeFile();
        throw;
    }
    // The rows are read when the dataset is first used.
    forgetRows();
    m_unread = true;
    if (afterOpen) afterOpen(*this);
    notifyStateChanged();
    notifyDataChanged();
}

void Dataset::close()
{
    if (!active()) return;
    if (beforeClose) beforeClose(*this);
    m_state = DatasetState::Browse;
    m_unread = false;
    closeFile();
    forgetRows();
    invalidateLookupCache();
    m_state = DatasetState::Inactive;
    notifyStateChanged();
    notifyDataChanged();
}

void Dataset::refresh()
{
    if (!active()) throw DbError(ErrNotActive, QStringLiteral("Tabulka %1 není otevřena.").arg(m_objectName));
    checkBrowseMode();
    invalidateLookupCache();
    rebuildKeyset(m_currentRowId);
    notifyDataChanged();
}

void Dataset::invalidateLookupCache()
{
    m_lookupCache.clear();
    static quint64 generations = 0; // unique among all datasets: a plan never takes one source for another
    m_lookupGeneration = ++generations;
}

QString Dataset::selectColumnsSql() const
{
    QStringList cols;
    for (Field *f : m_storedFields) cols << quoteIdent(f->fieldName());
    return cols.join(QStringLiteral(", "));
}

void Dataset::clearBuffer()
{
    for (auto &f : m_fields) f->setRaw(QVariant());
}

bool Dataset::readRecord(qint64 rowId)
{
    if (!m_conn) return false;
    sqlite3_stmt *st = m_conn->prepare(m_readSql);
    StmtGuard g(st);
    sqlite3_bind_int64(st, 1, rowId);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) m_conn->fail(rc);
        return false;
    }
    for (size_t i = 0; i < m_storedFields.size(); ++i) m_storedFields[i]->setRaw(columnValue(m_storedFields[i]->def(), st, int(i)));
    m_currentRowId = rowId;
    recomputeDerived();
    return true;
}

void Dataset::recomputeDerived()
{
    m_derivedStale = false;
    if (!m_lookupPlansReady) {
        m_lookupPlans.clear();
        for (auto &f : m_fields) {
            if (!f->isLookup()) continue;
            LookupPlan plan;
            plan.field = f.get();
            for (const QString &k : f->def().keyFields.split(QLatin1Char(';'))) plan.keys.push_back(findField(k));
            plan.sourceKeys = f->def().lookupKeyFields.split(QLatin1Char(';'));
            m_lookupPlans.push_back(std::move(plan));
        }
        m_lookupPlansReady = true;
    }
    for (LookupPlan &plan : m_lookupPlans) {
        Field *f = plan.field;
        Dataset *src = f->lookupSource();
        QVariant result;
        if (src && src->active()) {
            // The same keys as the row before, from a source that has not changed since: the same
            // answer (a run's payments mostly share their own account).
            static const QVariant none;
            bool same = plan.known && plan.source == src && plan.generation == src->m_lookupGeneration;
            for (size_t i = 0; same && i < plan.keys.size(); ++i)
                same = plan.values[qsizetype(i)] == (plan.keys[i] ? plan.keys[i]->value() : none);
            if (same) {
                result = plan.result;
            } else {
                QVariantList values;
                values.reserve(qsizetype(plan.keys.size()));
                bool anyNull = false;
                for (Field *kf : plan.keys) {
                    if (!kf || kf->isNull()) anyNull = true;
                    values << (kf ? kf->value() : QVariant());
                }
                if (!anyNull) src->lookupValues(plan.sourceKeys, values, f->def().lookupResultField, result);
                plan.known = true;
                plan.source = src;
                plan.generation = src->m_lookupGeneration;
                plan.values = values;
                plan.result = result;
            }
        }
        f->setRaw(result);
    }
    if (onCalcFields) {
        bool any = false;
        for (auto &f : m_fields)
            if (f->isCalculated()) { f->setRaw(QVariant()); any = true; }
        if (any || true) {
            const bool was = m_inCalc;
            m_inCalc = true;
            try {
                onCalcFields(*this);
            } catch (...) {
                m_inCalc = was;
                throw;
            }
            m_inCalc = was;
        }
    }
}

bool Dataset::lookupValues(const QStringList &keyFields, const QVariantList &keys, const QString &resultField, QVariant &result)
{
    if (!active() || !m_conn) return false;
    QString cacheKey = keyFields.join(QLatin1Char(';')) + QLatin1Char('|') + resultField;
    for (const auto &k : keys) cacheKey += QLatin1Char('|') + k.toString();
    auto it = m_lookupCache.constFind(cacheKey);
    if (it != m_lookupCache.constEnd()) {
        result = it.value();
        return result.isValid();
    }
    Field *res = findField(resultField);
    if (!res || !res->isStored()) return false;
    QStringList conds;
    QVariantList binds;
    for (int i = 0; i < keyFields.size(); ++i) {
        Field *kf = findField(keyFields[i]);
        if (!kf) return false;
        conds << quoteIdent(kf->fieldName()) + QStringLiteral(" = ?");
        QVariant v;
        try {
            v = toStorage(kf->def(), kf->convert(keys.value(i)));
        } catch (const DbError &) {
            m_lookupCache.insert(cacheKey, QVariant());
            return false;
        }
        binds << v;
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid LIMIT 1")
                            .arg(quoteIdent(res->fieldName()), m_quotedTable, conds.join(QStringLiteral(" AND ")));
    sqlite3_stmt *st = m_conn->prepare(sql);
    StmtGuard g(st);
    for (int i = 0; i < binds.size(); ++i) FileConnection::bind(st, i + 1, binds[i]);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) result = fromStorage(res->def(), FileConnection::column(st, 0));
    else result = QVariant();
    m_lookupCache.insert(cacheKey, result);
    return result.isValid();
}

std::vector<Condition> Dataset::filterConditions() const
{
    if (!m_filtered || m_filterText.trimmed().isEmpty()) return {};
    return parseConditions(m_filterText);
}

void Dataset::takeFieldsOf(const TableDef &schema)
{
    if (!m_declaredFields) {
        addFields(schema.fields);
        return;
    }
    for (Field *f : m_storedFields)
        if (!schema.field(f->fieldName()))
            throw DbError(ErrFieldMissing, QStringLiteral("V tabulce %1 chybí pole '%2'.").arg(sqlTableName(), f->fieldName()));
}

void Dataset::appendFilterSql(KeysetSpec &kset) const
{
    auto resolver = [this](const QString &name) -> const FieldDef * {
        Field *f = findField(name);
        return f && f->isStored() ? &f->def() : nullptr;
    };
    auto noParams = [](const Operand &) -> QVariant {
        throw DbError(ErrSql, QStringLiteral("Filtr nesmí obsahovat parametry."));
    };
    QStringList parts;
    if (!kset.where.isEmpty()) parts << QStringLiteral("(%1)").arg(kset.where);
    const auto conds = filterConditions();
    if (!conds.empty()) parts << QStringLiteral("(%1)").arg(translateConditions(conds, resolver, noParams, kset.binds));
    if (m_master && m_master->active()) {
        for (int i = 0; i < m_detailFields.size(); ++i) {
            Field *df = findField(m_detailFields[i]);
            Field *mf = m_master->findField(m_masterFields.value(i));
            if (!df || !mf) continue;
            const QVariant v = toStorage(df->def(), df->convert(mf->value()));
            if (!v.isValid()) {
                parts << quoteIdent(df->fieldName()) + QStringLiteral(" IS NULL");
            } else {
                parts << quoteIdent(df->fieldName()) + QStringLiteral(" = ?");
                kset.binds << v;
            }
        }
    } else if (m_master) {
        parts << QStringLiteral("0");
    }
    kset.where = parts.join(QStringLiteral(" AND "));
}

QByteArray Dataset::entryKey(const KeyEntry &e) const
{
    return QByteArray(m_keyArena.data() + e.offset, int(e.length));
}

QByteArray Dataset::encodeKeyOf(const std::vector<QVariant> &stored) const
{
    QByteArray key;
    for (size_t i = 0; i < m_order.size() && i < stored.size(); ++i) {
        Field *f = findField(m_order[i].field);
        encodeComponent(key, f ? f->dataType() : FieldType::Text, stored[i], m_order[i].descending);
    }
    return key;
}

QByteArray Dataset::encodeKeyPrefix(const QVariantList &values) const
{
    QByteArray key;
    for (int i = 0; i < values.size() && i < int(m_order.size()); ++i) {
        Field *f = findField(m_order[size_t(i)].field);
        if (!f) break;
        const QVariant stored = toStorage(f->def(), f->convert(values[i]));
        encodeComponent(key, f->dataType(), stored, m_order[size_t(i)].descending);
    }
    return key;
}

QByteArray Dataset::keyOfBuffer() const
{
    std::vector<QVariant> stored;
    for (const auto &o : m_order) {
        Field *f = findField(o.field);
        stored.push_back(f ? toStorage(f->def(), f->value()) : QVariant());
    }
    QByteArray key = encodeKeyOf(stored);
    encodeRowId(key, m_currentRowId);
    return key;
}

void Dataset::prepareKeyset()
{
    m_spec = keysetSpec();
    if (m_restricted) {
        KeysetSpec only;
        only.where = m_restriction;
        only.binds = m_restrictionBinds;
        only.order = m_spec.order;
        m_spec = std::move(only);
    }
    m_order = m_spec.order;
    if (m_order.empty()) {
        for (const QString &k : m_primaryKey)
            if (Field *f = findField(k); f && f->isStored()) m_order.push_back({f->fieldName(), false});
    }
    // Key columns and the condition.
    QStringList cols{QStringLiteral("rowid")};
    bool textKey = false;
    for (const auto &o : m_order) {
        Field *f = findField(o.field);
        if (!f || !f->isStored()) throw DbError(ErrGeneral, QStringLiteral("%1: pole '%2' nelze použít k řazení").arg(m_objectName, o.field));
        cols << quoteIdent(f->fieldName());
        if (f->dataType() == FieldType::Text || f->dataType() == FieldType::Memo) textKey = true;
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), quoteIdent(sqlTableName()));
    if (!m_spec.where.isEmpty()) sql += QStringLiteral(" WHERE ") + m_spec.where;
    if (!textKey) {
        QStringList ord;
        for (const auto &o : m_order) ord << quoteIdent(o.field) + (o.descending ? QStringLiteral(" DESC") : QString());
        ord << QStringLiteral("rowid");
        sql += QStringLiteral(" ORDER BY ") + ord.join(QStringLiteral(", "));
    }
    m_keysSql = sql;
}

void Dataset::forgetRows()
{
    m_keys.clear();
    m_keyArena.clear();
    m_current = -1;
    m_currentRowId = 0;
    clearBuffer();
    m_bof = m_eof = true;
}

void Dataset::readAgainLater()
{
    prepareKeyset();
    forgetRows();
    m_unread = true;
    invalidateLookupCache();
    notifyDataChanged();
}

Dataset::Restriction Dataset::restrictTo(const QString &condition, const QVariantList &binds)
{
    if (!active()) throw DbError(ErrNotActive, QStringLiteral("Tabulka %1 není otevřena.").arg(m_objectName));
    if (m_restricted) throw DbError(ErrGeneral, QStringLiteral("Tabulka %1 je už omezena.").arg(m_objectName));
    checkBrowseMode();
    m_restricted = true;
    m_restriction = condition;
    m_restrictionBinds = binds;
    try {
        readAgainLater();
    } catch (...) {
        m_restricted = false;
        m_restriction.clear();
        m_restrictionBinds.clear();
        readAgainLater();
        throw;
    }
    return Restriction(this);
}

Dataset::Restriction::~Restriction()
{
    if (!m_dataset) return;
    Dataset &d = *m_dataset;
    d.m_restricted = false;
    d.m_restriction.clear();
    d.m_restrictionBinds.clear();
    if (!d.active()) return;
    // An edit left open (the work failed) is not written: the caller's transaction undoes it.
    if (d.isEditing()) {
        d.m_state = DatasetState::Browse;
        d.m_modified = false;
        d.notifyStateChanged();
    }
    try {
        d.readAgainLater();
    } catch (...) {
        d.forgetRows();
        d.m_unread = true;
    }
}

void Dataset::readFirstTime()
{
    m_unread = false;
    try {
        prepareKeyset();
        readKeys();
        if (isEditing()) {
            // Read by a rule while a batch append fills a row of a table nobody had read: the row
            // being filled stays in the buffer (the batch places the current row at its end).
            m_current = -1;
            m_bof = m_eof = m_keys.empty();
            return;
        }
        placeAt(m_keys.empty() ? -1 : 0);
        m_bof = true;
    } catch (...) {
        forgetRows();
        m_unread = true; // the next use tries again
        throw;
    }
}

void Dataset::rebuildKeyset(qint64 stayOnRowId)
{
    prepareKeyset();
    if (m_unread) return;
    readKeys();
    int target = m_keys.empty() ? -1 : 0;
    if (stayOnRowId) {
        const int idx = findEntry(stayOnRowId);
        if (idx >= 0) target = idx;
        else if (m_current >= 0) target = std::min<int>(m_current, int(m_keys.size()) - 1);
    }
    if (isEditing()) return;
    m_current = -1;
    moveToIndex(target);
}

void Dataset::readKeys()
{
    QString sql = m_keysSql;
    if (!m_spec.where.isEmpty() && wholeTableReadsFaster(*m_conn, sql, quoteIdent(sqlTableName()), m_spec.where, m_spec.binds))
        sql.replace(QStringLiteral(" FROM %1").arg(quoteIdent(sqlTableName())),
                    QStringLiteral(" FROM %1 NOT INDEXED").arg(quoteIdent(sqlTableName())));
    std::vector<KeyEntry> keys;
    std::vector<char> arena;
    // The number of rows first: the key set's memory is taken once at its size (growing it step
    // by step would hold an old and a new copy at once, half again the size of a large table's).
    // A restriction selects a few rows: counting them would be a second pass over the file.
    size_t expected = 0;
    if (!m_restricted) {
        QString count = QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdent(sqlTableName()));
        if (!m_spec.where.isEmpty()) count += QStringLiteral(" WHERE ") + m_spec.where;
        sqlite3_stmt *st = m_conn->prepare(count);
        StmtGuard g(st);
        for (int i = 0; i < m_spec.binds.size(); ++i) FileConnection::bind(st, i + 1, m_spec.binds[i]);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) m_conn->fail(rc, count);
        expected = size_t(std::max<qint64>(0, sqlite3_column_int64(st, 0)));
    }
    keys.reserve(expected);
    {
        sqlite3_stmt *st = m_conn->prepare(sql);
        StmtGuard g(st);
        for (int i = 0; i < m_spec.binds.size(); ++i) FileConnection::bind(st, i + 1, m_spec.binds[i]);
        QByteArray key;
        std::vector<FieldType> types;
        for (const auto &o : m_order) types.push_back(findField(o.field)->dataType());
        int rc;
        arena.reserve(size_t(64) * 1024);
        constexpr size_t kSample = 256; // rows whose keys tell the arena's size
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (keys.size() == kSample && expected > kSample)
                arena.reserve(arena.size() / kSample * expected + expected / 8 + 1024);
            key.truncate(0);
            const qint64 rowId = sqlite3_column_int64(st, 0);
            for (size_t i = 0; i < m_order.size(); ++i) {
                const int c = int(i) + 1;
                if (types[i] == FieldType::Date && sqlite3_column_type(st, c) == SQLITE_TEXT &&
                    appendDateKey(key, sqlite3_column_text(st, c), sqlite3_column_bytes(st, c), m_order[i].descending))
                    continue;
                QVariant v;
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_NULL: break;
                case SQLITE_INTEGER: v = QVariant(qint64(sqlite3_column_int64(st, c))); break;
                case SQLITE_FLOAT: v = QVariant(qint64(sqlite3_column_double(st, c))); break;
                default:
                    v = QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                   sqlite3_column_bytes(st, c)));
                }
                if (types[i] == FieldType::Text && v.isValid() && v.toString().isEmpty()) v = QVariant();
                encodeComponent(key, types[i], v, m_order[i].descending);
            }
            encodeRowId(key, rowId);
            keys.push_back({rowId, quint32(arena.size()), quint32(key.size())});
            arena.insert(arena.end(), key.constData(), key.constData() + key.size());
        }
        if (rc != SQLITE_DONE) m_conn->fail(rc, sql);
    }
    auto less = [&arena](const KeyEntry &a, const KeyEntry &b) {
        return compareBytes(arena.data() + a.offset, a.length, arena.data() + b.offset, b.length) < 0;
    };
    if (!std::is_sorted(keys.begin(), keys.end(), less)) std::sort(keys.begin(), keys.end(), less);

    // Range on the current index: a slice of the sorted keys.
    if (m_spec.hasRange) {
        const QByteArray lo = m_spec.rangeLow, hi = m_spec.rangeHigh;
        auto first = std::lower_bound(keys.begin(), keys.end(), lo, [&arena](const KeyEntry &e, const QByteArray &k) {
            return compareBytes(arena.data() + e.offset, e.length, k.constData(), size_t(k.size())) < 0;
        });
        auto last = std::upper_bound(first, keys.end(), hi, [&arena](const QByteArray &k, const KeyEntry &e) {
            const size_t n = std::min<size_t>(e.length, size_t(k.size()));
            return compareBytes(k.constData(), size_t(k.size()), arena.data() + e.offset, n) < 0;
        });
        keys = std::vector<KeyEntry>(first, last);
    }
    // Record predicate of the filter.
    if (recordFilterOn()) {
        std::vector<KeyEntry> kept;
        m_keys.swap(keys);
        m_keyArena.swap(arena);
        for (const auto &e : m_keys) {
            if (readRecord(e.rowId) && onFilterRecord(*this)) kept.push_back(e);
        }
        keys.swap(kept);
        arena.swap(m_keyArena);
    }
    m_keys.swap(keys);
    m_keyArena.swap(arena);
}

void Dataset::rereadCurrent(qint64 rowId)
{
    m_currentRowId = rowId;
    if (!rowId || !readRecord(rowId)) clearBuffer();
}

void Dataset::forEachRecord(const std::function<void(int position)> &visit, const std::vector<Field *> &only)
{
    if (!active()) throw DbError(ErrNotActive, QStringLiteral("Tabulka %1 není otevřena.").arg(m_objectName));
    readIfUnread();
    checkBrowseMode();
    // The visible rows by row id, each with its place in the order; the file is read in row id
    // order and every row that is not one of them (outside a range or the record filter) skipped.
    // (Places into the key set, sorted by their row ids: a quarter of the memory of pairs.)
    std::vector<quint32> wanted(m_keys.size());
    for (size_t i = 0; i < m_keys.size(); ++i) wanted[i] = quint32(i);
    auto byRowId = [this](quint32 a, quint32 b) { return m_keys[a].rowId < m_keys[b].rowId; };
    if (!std::is_sorted(wanted.begin(), wanted.end(), byRowId)) std::sort(wanted.begin(), wanted.end(), byRowId);
    const qint64 keep = m_currentRowId;
    for (Field *f : only)
        if (!f || &f->dataset() != this || !f->isStored())
            throw DbError(ErrGeneral, QStringLiteral("%1: pole nepatří k uloženým polím tabulky.").arg(m_objectName));
    const std::vector<Field *> &read = only.empty() ? m_storedFields : only;
    try {
        QStringList columns;
        for (Field *f : read) columns << quoteIdent(f->fieldName());
        if (!only.empty()) clearBuffer();
        QString sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(columns.join(QStringLiteral(", ")), m_quotedTable);
        if (!m_spec.where.isEmpty()) sql += QStringLiteral(" WHERE ") + m_spec.where;
        sql += QStringLiteral(" ORDER BY rowid");
        sqlite3_stmt *st = m_conn->prepare(sql);
        StmtGuard g(st);
        for (int b = 0; b < m_spec.binds.size(); ++b) FileConnection::bind(st, b + 1, m_spec.binds[b]);
        // A text a column repeats from the row before is shared, not made again (own accounts,
        // bank codes and symbols repeat down a queue).
        std::vector<std::string> lastText(read.size());
        std::vector<char> haveText(read.size(), 0);
        auto next = wanted.cbegin();
        int rc = SQLITE_ROW;
        while (next != wanted.cend() && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const qint64 rowId = sqlite3_column_int64(st, 0);
            while (next != wanted.cend() && m_keys[*next].rowId < rowId) ++next; // deleted since the key set was read
            if (next == wanted.cend() || m_keys[*next].rowId != rowId) continue;
            for (size_t k = 0; k < read.size(); ++k) {
                Field *f = read[k];
                const int column = int(k) + 1;
                const bool text = (f->dataType() == FieldType::Text || f->dataType() == FieldType::Memo) &&
                                  sqlite3_column_type(st, column) == SQLITE_TEXT;
                if (!text) {
                    haveText[k] = 0;
                    f->setRaw(columnValue(f->def(), st, column));
                    continue;
                }
                const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
                const size_t size = size_t(sqlite3_column_bytes(st, column));
                if (haveText[k] && lastText[k].size() == size && std::memcmp(lastText[k].data(), bytes, size) == 0) continue;
                lastText[k].assign(bytes, size);
                haveText[k] = 1;
                f->setRaw(columnValue(f->def(), st, column));
            }
            m_currentRowId = rowId;
            if (only.empty()) recomputeDerived();
            visit(int(*next));
            ++next;
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) m_conn->fail(rc, sql);
    } catch (...) {
        rereadCurrent(keep);
        throw;
    }
    rereadCurrent(keep);
}

namespace {

// The values storeValues writes, sorted by row id, as the statement's function hands them out.
struct StoreBatch {
    std::vector<qint64> rowIds;     // sorted
    size_t columns = 0;
    std::vector<QVariant> values;   // row by row, a value per written column
    std::vector<char> given;        // whether the row has a value for the column

    mutable size_t last = 0; // the statement asks row after row in row id order

    int find(qint64 rowId) const
    {
        if (last < rowIds.size() && rowIds[last] == rowId) return int(last);
        if (last + 1 < rowIds.size() && rowIds[last + 1] == rowId) return int(++last);
        const auto it = std::lower_bound(rowIds.begin(), rowIds.end(), rowId);
        if (it == rowIds.end() || *it != rowId) return -1;
        last = size_t(it - rowIds.begin());
        return int(last);
    }
};

void setResult(sqlite3_context *context, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_result_null(context);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool: sqlite3_result_int(context, value.toBool() ? 1 : 0); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short: sqlite3_result_int64(context, value.toLongLong()); break;
    case QMetaType::Double: sqlite3_result_double(context, value.toDouble()); break;
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        sqlite3_result_blob(context, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = value.toString().toUtf8();
        sqlite3_result_text(context, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// The two functions an UPDATE over a batch of rows asks: whether a row is written, and a
// column's new value.
using SqlFunction = void (*)(sqlite3_context *, int, sqlite3_value **);
struct BatchFunctions {
    const char *rowName;
    int rowArguments;
    SqlFunction row;
    const char *valueName;
    SqlFunction value;
};

// Runs the UPDATE (rowid BETWEEN ?1 AND ?2) in one transaction with the batch's functions on the
// connection only while it runs; an exception a function kept in *error is thrown again before
// anything is committed. Returns the rows changed.
int updateThroughFunctions(FileConnection &conn, const QByteArray &sql, const BatchFunctions &f, void *batch, qint64 low,
                           qint64 high, const std::exception_ptr *error = nullptr)
{
    Transaction tx(&conn);
    sqlite3 *db = conn.handle();
    struct Functions {
        sqlite3 *db;
        const BatchFunctions &f;
        sqlite3_stmt *st = nullptr;
        ~Functions()
        {
            sqlite3_finalize(st);
            sqlite3_create_function(db, f.rowName, f.rowArguments, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
            sqlite3_create_function(db, f.valueName, 3, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
        }
    } functions{db, f};
    // The engine refuses to replace a function while a statement of the connection runs: then
    // nothing is written (a function left from before must never be called with a gone batch).
    int rc = sqlite3_create_function(db, f.rowName, f.rowArguments, SQLITE_UTF8, batch, f.row, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_create_function(db, f.valueName, 3, SQLITE_UTF8, batch, f.value, nullptr, nullptr);
    if (rc != SQLITE_OK) conn.fail(rc, QString::fromUtf8(sql));
    rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &functions.st, nullptr);
    if (rc != SQLITE_OK) conn.fail(rc, QString::fromUtf8(sql));
    sqlite3_bind_int64(functions.st, 1, low);
    sqlite3_bind_int64(functions.st, 2, high);
    rc = sqlite3_step(functions.st);
    if (error && *error) std::rethrow_exception(*error);
    if (rc != SQLITE_DONE) conn.fail(rc, QString::fromUtf8(sql));
    const int written = sqlite3_changes(db);
    tx.commit();
    return written;
}

constexpr const char *kStoreRow = "velorad_store_row";
constexpr const char *kStoreValue = "velorad_store_value";

// velorad_store_row(rowid): whether the batch writes the row.
void storeRowFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    const auto *batch = static_cast<const StoreBatch *>(sqlite3_user_data(context));
    sqlite3_result_int(context, batch->find(sqlite3_value_int64(args[0])) >= 0 ? 1 : 0);
}

// velorad_store_value(rowid, column, stored): the batch's value of the column, or the stored one.
void storeValueFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    const auto *batch = static_cast<const StoreBatch *>(sqlite3_user_data(context));
    const int row = batch->find(sqlite3_value_int64(args[0]));
    const int column = sqlite3_value_int(args[1]);
    const size_t at = size_t(row) * batch->columns + size_t(column);
    if (row < 0 || !batch->given[at]) sqlite3_result_value(context, args[2]);
    else setResult(context, batch->values[at]);
}

} // namespace

int Dataset::storeValues(const std::vector<RowValues> &rows)
{
    if (!active()) throw DbError(ErrNotActive, QStringLiteral("Tabulka %1 není otevřena.").arg(m_objectName));
    if (m_readOnly) throw DbError(ErrGeneral, QStringLiteral("Tabulka %1 je jen pro čtení.").arg(m_objectName));
    readIfUnread();
    checkBrowseMode();
    // The written columns, and every value converted and checked before anything is written.
    std::vector<Field *> columns;
    std::vector<std::pair<qint64, size_t>> order; // row id, index into rows
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].values.empty()) continue;
        order.emplace_back(rows[i].rowId, i);
        for (const auto &[f, v] : rows[i].values) {
            if (!f || &f->dataset() != this || !f->isStored())
                throw DbError(ErrGeneral, QStringLiteral("%1: pole nepatří k uloženým polím tabulky.").arg(m_objectName));
            if (std::find(columns.begin(), columns.end(), f) == columns.end()) columns.push_back(f);
        }
    }
    if (order.empty()) return 0;
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    StoreBatch batch;
    batch.columns = columns.size();
    batch.rowIds.reserve(order.size());
    batch.values.reserve(order.size() * columns.size());
    batch.given.reserve(order.size() * columns.size());
    for (const auto &[rowId, i] : order) {
        if (batch.rowIds.empty() || batch.rowIds.back() != rowId) { // the same row twice: the later values win
            batch.rowIds.push_back(rowId);
            batch.values.resize(batch.values.size() + columns.size());
            batch.given.resize(batch.given.size() + columns.size(), 0);
        }
        const size_t first = (batch.rowIds.size() - 1) * columns.size();
        for (const auto &[f, v] : rows[i].values) {
            const size_t c = size_t(std::find(columns.begin(), columns.end(), f) - columns.begin());
            batch.values[first + c] = toStorage(f->def(), f->convert(v));
            batch.given[first + c] = 1;
        }
    }
    bool reorder = !m_spec.where.isEmpty() || m_spec.hasRange || recordFilterOn();
    QStringList sets;
    for (size_t c = 0; c < columns.size(); ++c) {
        const QString name = quoteIdent(columns[c]->fieldName());
        sets << QStringLiteral("%1 = %2(rowid, %3, %1)").arg(name, QLatin1String(kStoreValue)).arg(c);
        for (const auto &o : m_order)
            if (o.field.compare(columns[c]->fieldName(), Qt::CaseInsensitive) == 0) reorder = true;
    }
    // One statement writes every row: the rows' new values come from the batch through two
    // functions of this connection, which exist only while it runs.
    const QByteArray sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid BETWEEN ? AND ? AND %3(rowid)")
                               .arg(m_quotedTable, sets.join(QStringLiteral(", ")), QLatin1String(kStoreRow))
                               .toUtf8();
    const int written = updateThroughFunctions(*m_conn, sql, {kStoreRow, 1, storeRowFunction, kStoreValue, storeValueFunction},
                                               &batch, batch.rowIds.front(), batch.rowIds.back());
    invalidateLookupCache();
    if (reorder) rebuildKeyset(m_currentRowId);
    else rereadCurrent(m_currentRowId);
    notifyDataChanged();
    return written;
}

namespace {

QVariant argumentValue(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(value)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
    default: return {};
    }
}

// The rows storeComputed writes: the values of the row the statement is on, worked out once.
struct ComputedBatch {
    const std::vector<qint64> *rowIds = nullptr;
    std::vector<Field *> fields;
    const std::function<void(size_t, std::vector<QVariant> &)> *compute = nullptr;
    size_t last = 0;
    qint64 row = 0;                 // the row the values below are of
    bool haveRow = false;
    std::vector<QVariant> values;   // field values: stored, then as compute left them
    std::vector<QVariant> stored;   // the storage form of the changed ones
    std::vector<char> changed;
    std::vector<char> written;      // a field written in any row
    std::exception_ptr error;

    int find(qint64 rowId)
    {
        const std::vector<qint64> &ids = *rowIds;
        if (last < ids.size() && ids[last] == rowId) return int(last);
        if (last + 1 < ids.size() && ids[last + 1] == rowId) return int(++last);
        const auto it = std::lower_bound(ids.begin(), ids.end(), rowId);
        if (it == ids.end() || *it != rowId) return -1;
        last = size_t(it - ids.begin());
        return int(last);
    }
    // Works out a row's values from its stored ones (args); false when nothing of it changes.
    bool work(qint64 rowId, sqlite3_value **args)
    {
        row = rowId;
        haveRow = true;
        const int index = find(rowId);
        std::fill(changed.begin(), changed.end(), 0);
        if (index < 0) return false;
        for (size_t j = 0; j < fields.size(); ++j) values[j] = fromStorage(fields[j]->def(), argumentValue(args[j]));
        std::vector<QVariant> before = values;
        (*compute)(size_t(index), values);
        bool any = false;
        for (size_t j = 0; j < fields.size(); ++j) {
            const QVariant converted = fields[j]->convert(values[j]);
            if (converted == before[j]) continue;
            stored[j] = toStorage(fields[j]->def(), converted);
            changed[j] = written[j] = 1;
            any = true;
        }
        return any;
    }
};

constexpr const char *kComputedRow = "velorad_computed_row";
constexpr const char *kComputedValue = "velorad_computed_value";

// velorad_computed_row(rowid, stored values...): whether the row is written.
void computedRowFunction(sqlite3_context *context, int count, sqlite3_value **args)
{
    auto *batch = static_cast<ComputedBatch *>(sqlite3_user_data(context));
    try {
        sqlite3_result_int(context, batch->work(sqlite3_value_int64(args[0]), args + 1) ? 1 : 0);
    } catch (...) {
        if (!batch->error) batch->error = std::current_exception();
        sqlite3_result_error(context, "velorad: refused value", -1);
    }
    Q_UNUSED(count);
}

// velorad_computed_value(rowid, field, stored): the field's new value, or the stored one.
void computedValueFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    const auto *batch = static_cast<const ComputedBatch *>(sqlite3_user_data(context));
    const int j = sqlite3_value_int(args[1]);
    if (!batch->haveRow || batch->row != sqlite3_value_int64(args[0]) || !batch->changed[size_t(j)])
        sqlite3_result_value(context, args[2]);
    else
        setResult(context, batch->stored[size_t(j)]);
}

} // namespace

int Dataset::storeComputed(const std::vector<qint64> &rowIds, const std::vector<Field *> &fields,
                           const std::function<void(size_t index, std::vector<QVariant> &values)> &compute)
{
    if (!active()) throw DbError(ErrNotActive, QStringLiteral("Tabulka %1 není otevřena.").arg(m_objectName));
    if (m_readOnly) throw DbError(ErrGeneral, QStringLiteral("Tabulka %1 je jen pro čtení.").arg(m_objectName));
    readIfUnread();
    checkBrowseMode();
    if (rowIds.empty() || fields.empty()) return 0;
    for (Field *f : fields)
        if (!f || &f->dataset() != this || !f->isStored())
            throw DbError(ErrGeneral, QStringLiteral("%1: pole nepatří k uloženým polím tabulky.").arg(m_objectName));
    ComputedBatch batch;
    batch.rowIds = &rowIds;
    batch.fields = fields;
    batch.compute = &compute;
    batch.values.resize(fields.size());
    batch.stored.resize(fields.size());
    batch.changed.assign(fields.size(), 0);
    batch.written.assign(fields.size(), 0);
    QStringList columns, sets;
    for (size_t j = 0; j < fields.size(); ++j) columns << quoteIdent(fields[j]->fieldName());
    for (size_t j = 0; j < fields.size(); ++j)
        sets << QStringLiteral("%1 = %2(rowid, %3, %1)").arg(columns[int(j)], QLatin1String(kComputedValue)).arg(j);
    const QByteArray sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid BETWEEN ? AND ? AND %3(rowid, %4)")
                               .arg(m_quotedTable, sets.join(QStringLiteral(", ")), QLatin1String(kComputedRow),
                                    columns.join(QStringLiteral(", ")))
                               .toUtf8();
    const int written = updateThroughFunctions(*m_conn, sql, {kComputedRow, -1, computedRowFunction, kComputedValue, computedValueFunction},
                                               &batch, rowIds.front(), rowIds.back(), &batch.error);
    bool reorder = !m_spec.where.isEmpty() || m_spec.hasRange || recordFilterOn();
    for (size_t j = 0; j < fields.size(); ++j)
        for (const auto &o : m_order)
            if (batch.written[j] && o.field.compare(fields[j]->fieldName(), Qt::CaseInsensitive) == 0) reorder = true;
    invalidateLookupCache();
    if (reorder) rebuildKeyset(m_currentRowId);
    else rereadCurrent(m_currentRowId);
    notifyDataChanged();
    return written;
}

int Dataset::findEntry(qint64 rowId) const
{
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].rowId == rowId) return int(i);
    return -1;
}

int Dataset::lowerBound(const QByteArray &key) const
{
    auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key, [this](const KeyEntry &e, const QByteArray &k) {
        return compareBytes(m_keyArena.data() + e.offset, e.length, k.constData(), size_t(k.size())) < 0;
    });
    return int(it - m_keys.begin());
}

void Dataset::removeEntry(int index)
{
    if (index >= 0 && index < int(m_keys.size())) m_keys.erase(m_keys.begin() + index);
}

void Dataset::placeEntry(qint64 rowId, const QByteArray &key)
{
    if (m_keyArena.size() > 64 * 1024 * 1024 && m_keyArena.size() > m_keys.size() * 256) {
        // Compact the arena when updates have left it mostly garbage.
        std::vector<char> arena;
        for (auto &e : m_keys) {
            const quint32 off = quint32(arena.size());
            arena.insert(arena.end(), m_keyArena.data() + e.offset, m_keyArena.data() + e.offset + e.length);
            e.offset = off;
        }
        m_keyArena.swap(arena);
    }
    const int pos = lowerBound(key);
    KeyEntry e{rowId, quint32(m_keyArena.size()), quint32(key.size())};
    m_keyArena.insert(m_keyArena.end(), key.constData(), key.constData() + key.size());
    m_keys.insert(m_keys.begin() + pos, e);
    m_current = pos;
}

bool Dataset::rowVisible(qint64 rowId)
{
    // A restriction's rows are those its condition selected when it began, and those written
    // during it (asking the condition after every change would read its values again each time).
    if (m_restricted) return true;
    if (!m_spec.where.isEmpty()) {
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ? AND (%2)").arg(m_quotedTable, m_spec.where);
        sqlite3_stmt *st = m_conn->prepare(sql);
        StmtGuard g(st);
        sqlite3_bind_int64(st, 1, rowId);
        for (int i = 0; i < m_spec.binds.size(); ++i) FileConnection::bind(st, i + 2, m_spec.binds[i]);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE) m_conn->fail(rc);
            return false;
        }
    }
    if (m_spec.hasRange) {
        const QByteArray key = keyOfBuffer();
        if (compareBytes(key.constData(), size_t(key.size()), m_spec.rangeLow.constData(), size_t(m_spec.rangeLow.size())) < 0)
            return false;
        const size_t n = std::min<size_t>(size_t(key.size()), size_t(m_spec.rangeHigh.size()));
        if (compareBytes(m_spec.rangeHigh.constData(), size_t(m_spec.rangeHigh.size()), key.constData(), n) < 0) return false;
    }
    if (recordFilterOn() && !onFilterRecord(*this)) return false;
    return true;
}

void Dataset::moveToIndex(int index)
{
    placeAt(index);
    if (afterScroll) afterScroll(*this);
    notifyDataChanged();
}

void Dataset::placeAt(int index)
{
    for (;;) {
        if (index < 0 || m_keys.empty()) {
            m_current = -1;
            m_currentRowId = 0;
            clearBuffer();
            m_bof = m_eof = true;
            break;
        }
        if (index >= int(m_keys.size())) index = int(m_keys.size()) - 1;
        if (readRecord(m_keys[size_t(index)].rowId)) {
            m_current = index;
            m_bof = m_eof = false;
            break;
        }
        // The row is gone (deleted by a statement or another program): drop it.
        removeEntry(index);
    }
}

void Dataset::first()
{
    readIfUnread();
    checkBrowseMode();
    moveToIndex(m_keys.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_keys.empty();
}

void Dataset::last()
{
    readIfUnread();
    checkBrowseMode();
    moveToIndex(int(m_keys.size()) - 1);
    m_eof = true;
    m_bof = m_keys.empty();
}

void Dataset::next()
{
    readIfUnread();
    checkBrowseMode();
    if (m_current + 1 < int(m_keys.size())) {
        moveToIndex(m_current + 1);
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    readIfUnread();
    checkBrowseMode();
    if (m_current > 0) {
        moveToIndex(m_current - 1);
    } else {
        m_bof = true;
    }
}

int Dataset::moveBy(int distance)
{
    readIfUnread();
    checkBrowseMode();
    if (m_keys.empty()) return 0;
    int target = std::clamp(m_current + distance, 0, int(m_keys.size()) - 1);
    const int moved = target - m_current;
    if (moved != 0) moveToIndex(target);
    if (distance > 0 && moved < distance) m_eof = true;
    if (distance < 0 && moved > distance) m_bof = true;
    return moved;
}

bool Dataset::isEmpty() const
{
    readIfUnread();
    return m_keys.empty() && m_state != DatasetState::Insert;
}

int Dataset::recordCount() const
{
    readIfUnread();
    return int(m_keys.size());
}

int Dataset::recNo() const
{
    readIfUnread();
    if (m_state == DatasetState::Insert || m_current < 0) return 0;
    return m_current + 1;
}

void Dataset::setRecNo(int recNo)
{
    readIfUnread();
    checkBrowseMode();
    if (recNo >= 1 && recNo <= int(m_keys.size())) moveToIndex(recNo - 1);
}

bool Dataset::gotoRowId(qint64 rowId)
{
    readIfUnread();
    const int idx = findEntry(rowId);
    if (idx < 0) return false;
    checkBrowseMode();
    moveToIndex(idx);
    return true;
}

bool Dataset::locate(const QStringList &fieldNames, const QVariantList &values, bool caseInsensitive)
{
    if (!active()) throw DbError(ErrNotActive, QStringLiteral("Tabulka %1 není otevřena.").arg(m_objectName));
    readIfUnread();
    checkBrowseMode();
    QStringList conds;
    QVariantList binds;
    for (int i = 0; i < fieldNames.size(); ++i) {
        Field &f = fieldByName(fieldNames[i]);
        if (!f.isStored()) throw DbError(ErrGeneral, QStringLiteral("Podle pole '%1' nelze hledat.").arg(f.fieldName()));
        QVariant v;
        try {
            v = toStorage(f.def(), f.convert(values.value(i)));
        } catch (const DbError &) {
            return false;
        }
        const QString col = quoteIdent(f.fieldName());
        const bool textual = f.dataType() == FieldType::Text || f.dataType() == FieldType::Memo;
        if (!v.isValid()) {
            conds << (textual ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col) : col + QStringLiteral(" IS NULL"));
        } else {
            conds << col + (textual && caseInsensitive ? QStringLiteral(" = ? COLLATE NOCASE") : QStringLiteral(" = ?"));
            binds << v;
        }
    }
    QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(m_quotedTable, conds.join(QStringLiteral(" AND ")));
    QSet<qint64> candidates;
    {
        sqlite3_stmt *st = m_conn->prepare(sql);
        StmtGuard g(st);
        for (int i = 0; i < binds.size(); ++i) FileConnection::bind(st, i + 1, binds[i]);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) candidates.insert(sqlite3_column_int64(st, 0));
        if (rc != SQLITE_DONE) m_conn->fail(rc, sql);
    }
    if (candidates.isEmpty()) return false;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (candidates.contains(m_keys[i].rowId)) {
            moveToIndex(int(i));
            return true;
        }
    }
    return false;
}

// --- editing -----------------------------------------------------------------------------------

void Dataset::setState(DatasetState state)
{
    if (m_state == state) return;
    m_state = state;
    notifyStateChanged();
}

void Dataset::applyMasterValues()
{
    if (!m_master || !m_master->active()) return;
    for (int i = 0; i < m_detailFields.size(); ++i) {
        Field *df = findField(m_detailFields[i]);
        Field *mf = m_master->findField(m_masterFields.value(i));
        if (df && mf) df->setRaw(df->convert(mf->value()));
    }
}

void Dataset::insert()
{
    if (!active()) throw DbError(ErrNotActive, QStringLiteral("Tabulka %1 není otevřena.").arg(m_objectName));
    if (m_readOnly) throw DbError(ErrGeneral, QStringLiteral("Tabulka %1 je jen pro čtení.").arg(m_objectName));
    readIfUnread();
    checkBrowseMode();
    if (beforeInsert) beforeInsert(*this);
    m_savedCurrent = m_current;
    m_savedRowId = m_currentRowId;
    clearBuffer();
    m_currentRowId = 0;
    m_state = DatasetState::Insert;
    applyMasterValues();
    try {
        recomputeDerived();
        notifyStateChanged();
        if (onNewRecord) onNewRecord(*this);
    } catch (...) {
        m_state = DatasetState::Browse;
        moveToIndex(m_savedCurrent);
        notifyStateChanged();
        throw;
    }
    m_modified = false;
    if (afterInsert) afterInsert(*this);
    notifyDataChanged();
}

void Dataset::append() { insert(); }

void Dataset::edit()
{
    if (isEditing()) return;
    if (!active()) throw DbError(ErrNotActive, QStringLiteral("Tabulka %1 není otevřena.").arg(m_objectName));
    if (m_readOnly) throw DbError(ErrGeneral, QStringLiteral("Tabulka %1 je jen pro čtení.").arg(m_objectName));
    readIfUnread();
    if (m_keys.empty() || m_current < 0) {
        insert();
        return;
    }
    if (beforeEdit) beforeEdit(*this);
    // Re-read the record so that the edit starts from what is stored now; inside a
    // transaction of this program nobody else can have changed it.
    if (!m_conn->inTransaction() && !readRecord(m_currentRowId)) {
        moveToIndex(m_current);
        throw DbError(ErrGeneral, QStringLiteral("Záznam byl mezitím změněn nebo smazán jiným uživatelem."));
    }
    m_saved.clear();
    for (auto &f : m_fields) m_saved.push_back(f->raw());
    m_state = DatasetState::Edit;
    m_modified = false;
    notifyStateChanged();
}

void Dataset::restoreBuffer()
{
    for (size_t i = 0; i < m_fields.size() && i < m_saved.size(); ++i) m_fields[i]->setRaw(m_saved[i]);
}

void Dataset::writeRecord()
{
    const QString &table = m_quotedTable;
    if (m_state == DatasetState::Insert) {
        QStringList cols, marks;
        QVariantList binds;
        for (Field *f : m_storedFields) {
            if (f->dataType() == FieldType::AutoInc && f->isNull()) continue;
            cols << quoteIdent(f->fieldName());
            marks << QStringLiteral("?");
            binds << toStorage(f->def(), f->value());
        }
        const QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                 .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        m_conn->exec(sql, binds);
        m_currentRowId = sqlite3_last_insert_rowid(m_conn->handle());
        if (Field *ai = autoIncField(); ai && ai->isNull()) ai->setRaw(QVariant(m_currentRowId));
    } else {
        // Only the fields that changed since the edit began are written, so that another
        // user's changes to other fields of the row are kept.
        QString sets;
        QVariantList binds;
        for (Field *f : m_storedFields) {
            const size_t i = size_t(f->index());
            if (i < m_saved.size() && m_saved[i] == f->raw()) continue;
            if (!sets.isEmpty()) sets += QStringLiteral(", ");
            sets += quoteIdent(f->fieldName()) + QStringLiteral(" = ?");
            binds << toStorage(f->def(), f->value());
        }
        if (binds.isEmpty()) return;
        binds << QVariant(m_currentRowId);
        m_conn->exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets), binds);
    }
}

void Dataset::post()
{
    if (!isEditing()) return;
    if (beforePost) beforePost(*this);
    const bool inserting = m_state == DatasetState::Insert;
    try {
        writeRecord();
    } catch (const DbError &e) {
        PostErrorAction action = PostErrorAction::Fail;
        if (onPostError) onPostError(*this, e, action);
        if (action == PostErrorAction::Abort) throw Abort();
        throw;
    }
    // Place the row in the key set where its key now belongs.
    m_state = DatasetState::Browse;
    recomputeDerived();
    const QByteArray key = keyOfBuffer();
    const bool visible = rowVisible(m_currentRowId);
    const int size = int(m_keys.size());
    const bool onEntry = !inserting && m_current >= 0 && m_current < size && m_keys[size_t(m_current)].rowId == m_currentRowId;
    auto keyAt = [this](int i) { return entryKey(m_keys[size_t(i)]); };
    if (onEntry && visible) {
        const bool fits = (m_current == 0 || keyAt(m_current - 1) < key) && (m_current + 1 == size || key < keyAt(m_current + 1));
        if (fits) {
            if (keyAt(m_current) != key) {
                KeyEntry &e = m_keys[size_t(m_current)];
                e.offset = quint32(m_keyArena.size());
                e.length = quint32(key.size());
                m_keyArena.insert(m_keyArena.end(), key.constData(), key.constData() + key.size());
            }
        } else {
            removeEntry(m_current);
            placeEntry(m_currentRowId, key);
        }
    } else if (visible) {
        if (onEntry) removeEntry(m_current);
        placeEntry(m_currentRowId, key);
    } else {
        if (onEntry) removeEntry(m_current);
        const int idx = inserting ? m_savedCurrent : m_current;
        m_current = -1;
        moveToIndex(std::min(idx, int(m_keys.size()) - 1));
    }
    m_bof = m_eof = false;
    m_modified = false;
    invalidateLookupCache();
    notifyStateChanged();
    if (afterPost) afterPost(*this);
    notifyDataChanged();
}

void Dataset::cancel()
{
    if (!isEditing()) return;
    if (beforeCancel) beforeCancel(*this);
    const bool inserting = m_state == DatasetState::Insert;
    m_state = DatasetState::Browse;
    m_modified = false;
    if (inserting) {
        m_current = -1;
        moveToIndex(m_savedCurrent >= 0 ? m_savedCurrent : (m_keys.empty() ? -1 : 0));
    } else {
        moveToIndex(m_current);
    }
    notifyStateChanged();
    if (afterCancel) afterCancel(*this);
}

void Dataset::deleteRecord()
{
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (!active()) throw DbError(ErrNotActive, QStringLiteral("Tabulka %1 není otevřena.").arg(m_objectName));
    if (m_readOnly) throw DbError(ErrGeneral, QStringLiteral("Tabulka %1 je jen pro čtení.").arg(m_objectName));
    readIfUnread();
    if (m_keys.empty() || m_current < 0)
        throw DbError(ErrGeneral, QStringLiteral("Tabulka %1 je prázdná.").arg(m_objectName));
    if (m_state == DatasetState::Edit) {
        restoreBuffer();
        m_state = DatasetState::Browse;
        notifyStateChanged();
    }
    if (beforeDelete) beforeDelete(*this);
    m_conn->exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(m_quotedTable), {QVariant(m_currentRowId)});
    const int idx = m_current;
    removeEntry(idx);
    invalidateLookupCache();
    m_current = -1;
    moveToIndex(std::min(idx, int(m_keys.size()) - 1));
    if (afterDelete) afterDelete(*this);
}

void Dataset::checkBrowseMode()
{
    if (!active()) return;
    if (isEditing()) {
        if (m_state == DatasetState::Insert && !m_modified) {
            cancel();
            return;
        }
        post();
    }
}

void Dataset::fieldChanged(Field &field)
{
    if (field.isStored() && isEditing()) m_modified = true;
    if (m_deferDerived) m_derivedStale = true; // a batch's row: computed when one is read or at the save rule
    else recomputeDerived();
    notifyDataChanged();
}

// --- filter, controls, master --------------------------------------------------------------

void Dataset::setFilter(const QString &text)
{
    parseConditions(text); // refuses a bad expression at once
    m_filterText = text;
    if (active() && m_filtered) {
        checkBrowseMode();
        rebuildKeyset(m_currentRowId);
    }
}

void Dataset::setFiltered(bool on)
{
    if (m_filtered == on) return;
    m_filtered = on;
    if (active()) {
        checkBrowseMode();
        rebuildKeyset(m_currentRowId);
    }
}

void Dataset::disableControls() { ++m_disableCount; }

void Dataset::enableControls()
{
    if (m_disableCount > 0 && --m_disableCount == 0 && m_pendingNotify) {
        m_pendingNotify = false;
        dataChanged.emit_();
    }
}

void Dataset::notifyDataChanged()
{
    if (m_disableCount > 0) {
        m_pendingNotify = true;
        return;
    }
    dataChanged.emit_();
}

void Dataset::notifyStateChanged() { stateChanged.emit_(); }

void Dataset::setMaster(Dataset *master, const QStringList &masterFields, const QStringList &detailFields)
{
    if (m_master && m_masterConnection) m_master->dataChanged.disconnect(m_masterConnection);
    m_master = master;
    m_masterFields = masterFields;
    m_detailFields = detailFields;
    m_masterConnection = 0;
    if (!m_master) return;
    auto lastValues = std::make_shared<QVariantList>();
    m_masterConnection = m_master->dataChanged.connect([this, lastValues]() {
        if (!active() || isEditing()) return;
        QVariantList now;
        for (const QString &f : m_masterFields)
            if (Field *mf = m_master->findField(f)) now << mf->value();
        if (now == *lastValues && !m_keys.empty()) return;
        *lastValues = now;
        rebuildKeyset();
        notifyDataChanged();
    });
}

} // namespace db
