#include "archive_name.h"

#include <QHash>

namespace maintenance {

QString companyArchiveName(const QString &companyName, const QString &dataSetFolder)
{
    static const QHash<QChar, QChar> kPlain = [] {
        QHash<QChar, QChar> map;
        const auto add = [&map](const QString &from, QChar to) {
            for (const QChar c : from) map.insert(c, to);
        };
        add(QStringLiteral("áä"), u'a');
        add(QStringLiteral("ÁÄ"), u'A');
        add(QStringLiteral("č"), u'c');
        add(QStringLiteral("Č"), u'C');
        add(QStringLiteral("ď"), u'd');
        add(QStringLiteral("Ď"), u'D');
        add(QStringLiteral("éěë"), u'e');
        add(QStringLiteral("ÉĚË"), u'E');
        add(QStringLiteral("í"), u'i');
        add(QStringLiteral("Í"), u'I');
        add(QStringLiteral("ň"), u'n');
        add(QStringLiteral("Ň"), u'N');
        add(QStringLiteral("óö"), u'o');
        add(QStringLiteral("ÓÖ"), u'O');
        add(QStringLiteral("ř"), u'r');
        add(QStringLiteral("Ř"), u'R');
        add(QStringLiteral("š"), u's');
        add(QStringLiteral("Š"), u'S');
        add(QStringLiteral("ť"), u't');
        add(QStringLiteral("Ť"), u'T');
        add(QStringLiteral("úůü"), u'u');
        add(QStringLiteral("ÚŮÜ"), u'U');
        add(QStringLiteral("ý"), u'y');
        add(QStringLiteral("Ý"), u'Y');
        add(QStringLiteral("ž"), u'z');
        add(QStringLiteral("Ž"), u'Z');
        add(QStringLiteral("ß"), u'S');
        return map;
    }();
    static const QString kRemoved = QStringLiteral("\\/:*?\"<>|.");
    QString name;
    for (const QChar c : companyName) {
        const QChar plain = kPlain.value(c, c);
        if (!kRemoved.contains(plain)) name += plain;
    }
    return name.trimmed().isEmpty() ? dataSetFolder : name;
}

} // namespace maintenance
