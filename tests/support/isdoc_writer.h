#pragma once

// Invoices written by the tests: ISDOC documents that the official schema accepts (6.0.2, or the
// same content in the 5.x namespace), ISDOCX archives, and a PDF carrying a file in its
// /EmbeddedFiles name tree, written by hand.

#include <QByteArray>
#include <QString>
#include <vector>

namespace testisdoc {

struct Account {
    QString id;        // "19-2000145399"; empty for an IBAN only
    QString bankCode;  // "0800"
    QString iban;
    QString bic;
};

struct Payment {
    QString amount = QStringLiteral("12100.00");
    QString due = QStringLiteral("2026-02-11");
    int code = 42;     // 42 transfer to an account, 10 cash
    Account account{QStringLiteral("19-2000145399"), QStringLiteral("0800"), QString(), QString()};
    QString vs = QStringLiteral("2026001");
    QString ks;
    QString ss;
};

struct Invoice {
    bool namespace5 = false;     // the older 5.x namespace
    int documentType = 1;        // 1 invoice, 2 credit note, 4 advance invoice, ...
    QString id = QStringLiteral("2026001");
    QString issueDate = QStringLiteral("2026-01-12");
    QString taxDate = QStringLiteral("2026-01-12");
    QString note;
    QString foreignCurrency;     // e.g. "EUR"
    QString supplierName = QStringLiteral("Stavby Novák s.r.o.");
    QString ico = QStringLiteral("25596641");
    QString dic = QStringLiteral("CZ25596641");
    QString street = QStringLiteral("Dlouhá");
    QString building = QStringLiteral("12");
    QString city = QStringLiteral("Teplice");
    QString postcode = QStringLiteral("41501");
    QString payable = QStringLiteral("12100.00");
    std::vector<Payment> payments{Payment()};
    std::vector<Account> alternates;
};

QByteArray isdocXml(const Invoice &invoice);
// The XML written to path; true when written.
bool writeIsdoc(const QString &path, const Invoice &invoice);
// An ISDOCX: the ISDOC as "faktura.isdoc" beside a manifest and an attachment.
bool writeIsdocx(const QString &path, const Invoice &invoice);
// A one-page PDF with one embedded file of that name and content.
bool writePdfWithAttachment(const QString &path, const QString &name, const QByteArray &content);

// Validates a document against the ISDOC 6.0.2 schema of the fixtures with xmllint. Returns
// "skip" when xmllint is missing, "" when valid, else xmllint's complaint.
QString schemaProblem(const QString &path);

} // namespace testisdoc
