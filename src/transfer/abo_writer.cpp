#include "abo_writer.h"

#include "platform/db/formats.h"
#include "platform/ini/ini_file.h"

#include <QHash>
#include <climits>

namespace transfer {

const QString kAboSection = QStringLiteral("BankaABO");
const QString kAboIntervalKey = QStringLiteral("UcetniSoubory");
const QString kAboFromKey = QStringLiteral("UcetniSouboryOd");
const QString kAboToKey = QStringLiteral("UcetniSouboryDo");
const QString kAboNextKey = QStringLiteral("CisloProPrikaz");

namespace {

// A number written with at least three digits ("007", "-005", "1234").
QByteArray threeDigits(int value)
{
    QByteArray digits = QByteArray::number(value < 0 ? -qint64(value) : qint64(value));
    while (digits.size() < 3) digits.prepend('0');
    return value < 0 ? '-' + digits : digits;
}

QByteArray ddmmyy(const QDate &date) { return db::formatDate(date, QStringLiteral("ddmmyy")).toLatin1(); }

// What makes a group: own account, own bank code, due date and order type.
struct GroupKey {
    const QString *cu1, *kodi, *tp;
    QDate ds;
    bool operator==(const GroupKey &o) const { return *cu1 == *o.cu1 && *kodi == *o.kodi && ds == o.ds && *tp == *o.tp; }
};

size_t qHash(const GroupKey &k, size_t seed = 0) { return qHashMulti(seed, *k.cu1, *k.kodi, k.ds, *k.tp); }

} // namespace

AboNumbering AboNumbering::read(const ini::IniFile &ini)
{
    AboNumbering n;
    n.interval = ini.flag(kAboSection, kAboIntervalKey, true) && ini.flag(kAboSection, kAboIntervalKey, false);
    // A stored text that is not a whole number reads as the key's default, and is named.
    const auto number = [&ini](const QString &key, int defaultValue, QString *notNumber) {
        int value = defaultValue;
        if (!ini.contains(kAboSection, key) || ini::IniFile::parseInteger(ini.value(kAboSection, key), &value)) return value;
        *notNumber = QStringLiteral("„%1“").arg(ini.value(kAboSection, key));
        return defaultValue;
    };
    QString fromText, toText, nextText;
    n.from = number(kAboFromKey, kFirst, &fromText);
    n.to = number(kAboToKey, kLast, &toText);
    n.next = number(kAboNextKey, kFirst, &nextText);
    QStringList fixed;
    if (!fromText.isEmpty())
        fixed << QStringLiteral("začátek intervalu účetních souborů %1 není platné číslo, použito %2").arg(fromText).arg(kFirst);
    if (!toText.isEmpty())
        fixed << QStringLiteral("konec intervalu účetních souborů %1 není platné číslo, použito %2").arg(toText).arg(kLast);
    fixed << n.correctInterval();
    // Not a number, like a number outside the interval: the interval's start.
    if (!nextText.isEmpty()) n.next = n.from;
    fixed << n.correctNext();
    if (!nextText.isEmpty())
        fixed << QStringLiteral("číslo pro další účetní soubor %1 není platné číslo, použito číslo %2").arg(nextText).arg(n.next);
    fixed.removeAll(QString());
    n.correction = fixed.join(QStringLiteral("; "));
    return n;
}

QString AboNumbering::correct()
{
    QStringList fixed{correctInterval(), correctNext()};
    fixed.removeAll(QString());
    return fixed.join(QStringLiteral("; "));
}

QString AboNumbering::correctInterval()
{
    if (from >= kFirst && to <= kLast && from <= to) return {};
    const QString text = QStringLiteral("interval účetních souborů %1–%2 neleží mezi %3 a %4 (od nejvýše do), použit interval %3–%4")
                             .arg(from)
                             .arg(to)
                             .arg(kFirst)
                             .arg(kLast);
    from = kFirst;
    to = kLast;
    return text;
}

QString AboNumbering::correctNext()
{
    if (next >= from && next <= to) return {};
    const QString text =
        QStringLiteral("číslo pro další účetní soubor %1 neleží v intervalu %2–%3, použito číslo %2").arg(next).arg(from).arg(to);
    next = from;
    return text;
}

void AboNumbering::saveNext(ini::IniFile &ini) const { ini.setInteger(kAboSection, kAboNextKey, next); }

int AboNumbering::take()
{
    const int number = next;
    next = next == INT_MAX ? from : next + 1;
    if (next > to) next = from;
    return number;
}

QByteArray aboAmount(qint64 hundredths) { return QByteArray::number(hundredths); }

std::vector<AboGroup> aboGroups(const std::vector<QueueRow> &rows)
{
    std::vector<AboGroup> groups;
    QHash<GroupKey, int> index; // the keys point into the rows
    for (int i = 0; i < int(rows.size()); ++i) {
        const QueueRow &r = rows[size_t(i)];
        const GroupKey key{&r.cu1, &r.kodi, &r.tp, r.ds};
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.insert(key, int(groups.size()));
            AboGroup g;
            g.cu1 = r.cu1;
            g.kodi = r.kodi;
            g.ds = r.ds;
            g.tp = r.tp;
            groups.push_back(std::move(g));
        }
        AboGroup &g = groups[size_t(*it)];
        g.total += r.hundredths;
        g.rows.push_back(i);
    }
    return groups;
}

QByteArray aboFileHeader(const AboNumbering &numbering, const QDate &today)
{
    return numbering.interval ? "UHL1" + ddmmyy(today) + QByteArray(20, ' ') + "0000000000" + threeDigits(numbering.from) +
                                    threeDigits(numbering.to)
                              : QByteArray("UHL1");
}

std::vector<QByteArray> aboBlockHead(const AboGroup &g, AboNumbering &numbering, const QByteArray &fileHeader)
{
    const QByteArray tp = bankText(g.tp);
    const QByteArray kodi = bankText(g.kodi);
    std::vector<QByteArray> head;
    head.push_back(withoutTrailingBlanks(fileHeader));
    if (numbering.interval) head.push_back(withoutTrailingBlanks("1 150" + tp + ' ' + threeDigits(numbering.take()) + "000 " + kodi));
    else head.push_back(withoutTrailingBlanks("1 150" + tp + " 000000 " + kodi));
    head.push_back(withoutTrailingBlanks("2 " + bankText(g.cu1) + ' ' + aboAmount(g.total) + ' ' + ddmmyy(g.ds)));
    return head;
}

std::vector<QByteArray> aboBlockEnd() { return {QByteArray("3 +"), QByteArray("5 +")}; }

QByteArray aboRowLine(const QueueRow &r)
{
    QByteArray line;
    line.reserve(64 + r.uppAv.size());
    appendBankText(line, r.cu2);
    line += ' ';
    line += aboAmount(r.hundredths);
    line += ' ';
    appendBankText(line, r.vs);
    line += ' ';
    appendBankText(line, r.kod);
    appendBankText(line, r.ks);
    line += ' ';
    appendBankText(line, r.ss);
    line += ' ';
    appendBankText(line, r.uppAv);
    return withoutTrailingBlanks(std::move(line));
}

std::vector<BankLine> aboLines(const std::vector<QueueRow> &rows, const std::vector<AboGroup> &groups,
                               AboNumbering &numbering, const QDate &today)
{
    if (numbering.interval) numbering.correct(); // never a number of other than three digits
    std::vector<BankLine> lines;
    lines.reserve(rows.size() + groups.size() * 5);
    const QByteArray fileHeader = aboFileHeader(numbering, today);
    int groupNo = 0;
    for (const AboGroup &g : groups) {
        ++groupNo;
        for (QByteArray &l : aboBlockHead(g, numbering, fileHeader)) lines.push_back({std::move(l), -1, 0});
        for (int i : g.rows) lines.push_back({aboRowLine(rows[size_t(i)]), i, groupNo});
        for (QByteArray &l : aboBlockEnd()) lines.push_back({std::move(l), -1, 0});
    }
    return lines;
}

} // namespace transfer
