#include "record_lines.h"

#include "data/data_module.h"

namespace cli {

QString amountText(const db::Field *f) { return f->isNull() ? QString() : QString::number(f->asFloat(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }
QString dateText(const db::Field *f) { return f->isNull() ? QString() : f->asDate().toString(QStringLiteral("dd.MM.yyyy")); }
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

void line(QTextStream &out, const QString &label, const QString &value)
{
    if (!value.trimmed().isEmpty()) out << label << '\t' << value << '\n';
}

void printObligation(data::TDM1 &dm, QTextStream &out)
{
    line(out, QStringLiteral("pořadové číslo"), dm.MkdPcc->asString());
    line(out, QStringLiteral("dodavatel"), dm.MkdNa->asString());
    line(out, QStringLiteral("účet"), dm.MkdCu->asString() + QLatin1Char('/') + dm.MkdKb->asString());
    line(out, QStringLiteral("banka"), dm.MkdBa->asString());
    line(out, QStringLiteral("částka"), amountText(dm.MkdCa));
    line(out, QStringLiteral("zaplatit"), amountText(dm.MkdCaz));
    line(out, QStringLiteral("VS"), dm.MkdVs->asString());
    line(out, QStringLiteral("KS"), dm.MkdKs->asString());
    line(out, QStringLiteral("SS"), dm.MkdSs->asString());
    line(out, QStringLiteral("splatnost"), dateText(dm.MkdDss));
    line(out, QStringLiteral("z účtu"), dm.MkdCui->asString().trimmed().isEmpty() ? QString() : dm.MkdPc->asString() + QLatin1Char(' ') + dm.MkdCui->asString());
    line(out, QStringLiteral("odepsat dne"), dateText(dm.MkdD1));
    line(out, QStringLiteral("poznámka"), dm.MkdPoz->asString());
}

} // namespace cli
