#pragma once

#include "dataset.h"

namespace db {

// A statement over one table file: Select opens as a dataset; Update, Delete and Alter Table
// run with execSql. Values come bound, either as :name parameters or as literals of the
// statement text, which the engine converts to the column types (never spliced into SQLite).
class Query : public Dataset {
public:
    explicit Query(const QString &objectName);

    void setSql(const QString &text);
    const QString &sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);
    void clearParams() { m_params.clear(); }
    // Updatable ("request live") queries post edits to the table; others are read-only.
    void setRequestLive(bool on) { m_live = on; }
    bool requestLive() const { return m_live; }

    // Runs an Update, Delete or Alter Table statement; returns the number of rows changed.
    int execSql();
    int rowsAffected() const { return m_rowsAffected; }

    QString filePath() const override;
    QString sqlTableName() const override;

protected:
    KeysetSpec keysetSpec() override;
    void openFile() override;

private:
    QString tableFromSql() const;
    QString m_sql;
    QHash<QString, QVariant> m_params;
    bool m_live = false;
    int m_rowsAffected = 0;
};

} // namespace db
