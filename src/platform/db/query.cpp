#include "query.h"

#include "collation.h"
#include "connection.h"
#include "formats.h"
#include "journal_recovery.h"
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

Query::Query(const QString &objectName) : Dataset(objectName) {}

void Query::setSql(const QString &text)
{
    if (active()) close();
    m_sql = text;
}

void Query::setParam(const QString &name, const QVariant &value) { m_params.insert(name.toLower(), value); }

QString Query::tableFromSql() const { return parseStatement(m_sql).table; }

QString Query::filePath() const
{
    const QString name = tableFromSql() + QStringLiteral(".DB");
    if (!m_database) return name;
    // The file of the statement's table, found regardless of the case the text uses.
    QDir dir(m_database->directory());
    const QStringList entries = dir.entryList({name}, QDir::Files);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    const QStringList all = dir.entryList(QDir::Files);
    for (const QString &e : all)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return m_database->pathOf(name);
}

QString Query::sqlTableName() const { return QFileInfo(filePath()).completeBaseName(); }

void Query::openFile()
{
    const Statement st = parseStatement(m_sql);
    if (st.kind != Statement::Select)
        throw DbError(ErrSql, QStringLiteral("Příkaz nevrací data: %1").arg(m_sql.simplified()));
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        throw DbError(ErrTableMissing, QStringLiteral("Tabulka %1 neexistuje.").arg(QDir::toNativeSeparators(path)));
    const TableDef schema = readTableSchema(path, sqlTableName());
    takeFieldsOf(schema);
    setPrimaryKeyFields(schema.primaryKey);
    m_conn = FileConnection::get(path);
    m_readOnly = !m_live;
}

Dataset::KeysetSpec Query::keysetSpec()
{
    const Statement st = parseStatement(m_sql);
    KeysetSpec kset;
    auto resolver = [this](const QString &name) -> const FieldDef * {
        Field *f = findField(name);
        return f && f->isStored() ? &f->def() : nullptr;
    };
    auto params = [this](const Operand &p) -> QVariant {
        const QString key = p.text.isEmpty() ? QString::number(p.position) : p.text.toLower();
        if (!m_params.contains(key)) throw DbError(ErrSql, QStringLiteral("Chybí hodnota parametru %1.").arg(p.text));
        return m_params.value(key);
    };
    kset.where = translateConditions(st.where, resolver, params, kset.binds);
    for (const auto &o : st.order) {
        if (!resolver(o.column)) throw DbError(ErrSql, QStringLiteral("Pole '%1' neexistuje.").arg(o.column));
        kset.order.push_back({findField(o.column)->fieldName(), o.descending});
    }
    appendFilterSql(kset);
    return kset;
}

int Query::execSql()
{
    const Statement st = parseStatement(m_sql);
    if (st.kind == Statement::Select) throw DbError(ErrSql, QStringLiteral("Příkaz Select se otevírá, nespouští."));
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        throw DbError(ErrTableMissing, QStringLiteral("Tabulka %1 neexistuje.").arg(QDir::toNativeSeparators(path)));
    const QString table = sqlTableName();
    const TableDef schema = readTableSchema(path, table);
    auto conn = FileConnection::get(path);
    auto resolver = [&schema](const QString &name) -> const FieldDef * { return schema.field(name); };
    auto params = [this](const Operand &p) -> QVariant {
        const QString key = p.text.isEmpty() ? QString::number(p.position) : p.text.toLower();
        if (!m_params.contains(key)) throw DbError(ErrSql, QStringLiteral("Chybí hodnota parametru %1.").arg(p.text));
        return m_params.value(key);
    };
    QVariantList binds;
    QString sql;
    switch (st.kind) {
    case Statement::Update: {
        QStringList sets;
        for (const auto &[column, op] : st.sets) {
            const FieldDef *def = schema.field(column);
            if (!def) throw DbError(ErrSql, QStringLiteral("Pole '%1' neexistuje.").arg(column));
            if (op.kind == Operand::Column) {
                const FieldDef *other = schema.field(op.text);
                if (!other) throw DbError(ErrSql, QStringLiteral("Pole '%1' neexistuje.").arg(op.text));
                sets << QStringLiteral("%1 = %2").arg(quoteIdent(def->name), quoteIdent(other->name));
                continue;
            }
            QVariant v;
            if (op.kind == Operand::Bool) v = QVariant(op.boolValue);
            else if (op.kind == Operand::Param) v = params(op);
            else if (op.text.isEmpty()) v = QVariant();
            else v = literalToValue(*def, op.text, op.kind == Operand::Number);
            if (op.kind == Operand::Param && v.typeId() == QMetaType::QString && def->type != FieldType::Text &&
                def->type != FieldType::Memo && !v.toString().isEmpty())
                v = literalToValue(*def, v.toString(), false);
            if (def->type == FieldType::Text && v.isValid()) v = v.toString().left(def->effectiveSize());
            sets << quoteIdent(def->name) + QStringLiteral(" = ?");
            binds << toStorage(*def, v);
        }
        sql = QStringLiteral("UPDATE %1 SET %2").arg(quoteIdent(table), sets.join(QStringLiteral(", ")));
        const QString where = translateConditions(st.where, resolver, params, binds);
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
        break;
    }
    case Statement::Delete: {
        sql = QStringLiteral("DELETE FROM %1").arg(quoteIdent(table));
        const QString where = translateConditions(st.where, resolver, params, binds);
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
        break;
    }
    case Statement::Alter: {
        // Every added field must be new; the statement adds all of them or none.
        QSet<QString> seen;
        for (const auto &a : st.adds) {
            if (schema.field(a.name) || seen.contains(a.name.toLower()))
                throw DbError(ErrSql, QStringLiteral("Pole '%1' v tabulce %2 již existuje.").arg(a.name, table));
            seen.insert(a.name.toLower());
        }
        Transaction tx(conn.get());
        for (const auto &a : st.adds) {
            FieldDef d;
            d.name = a.name;
            d.type = a.type;
            d.size = a.size;
            conn->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quoteIdent(table), quoteIdent(a.name), columnTypeSql(d)));
        }
        tx.commit();
        conn->forgetStatements();
        m_rowsAffected = 0;
        return 0;
    }
    case Statement::Select: break;
    }
    m_rowsAffected = conn->exec(sql, binds);
    return m_rowsAffected;
}

} // namespace db
