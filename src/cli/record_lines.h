#pragma once

// What the commands that store a record print of it: one "label<TAB>value" line per filled field.

#include <QDate>
#include <QString>
#include <QTextStream>

namespace data {
class TDM1;
}
namespace db {
class Field;
}

namespace cli {

QString amountText(const db::Field *f); // "1234,50", empty for no value
QString dateText(const db::Field *f);   // "31.12.2026", empty for no value
QString dateText(const QDate &d);
// Writes "label<TAB>value" unless the value is blank.
void line(QTextStream &out, const QString &label, const QString &value);
// The fields of the current obligation of Mkd.
void printObligation(data::TDM1 &dm, QTextStream &out);

} // namespace cli
