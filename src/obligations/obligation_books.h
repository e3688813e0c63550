#pragma once

// Numbering and purging of the books: the numbering window's preparation (the book in number
// order on its last obligation) and the purge of the book of orders and the book of
// obligations up to a date, both books in one transaction.

#include <QDate>
#include <QString>

namespace data {
class TDM1;
}

namespace obligations {

// The numbering window opens: with the counters suspended, Mkd in Pcc order on its last
// obligation (the highest number stored), Mtt refreshed and in edit.
void prepareNumbering(data::TDM1 &dm);
// A number typed as the next one: refused (db::DbError, the range message of the number
// field) when no obligation could be stored with it, so that the next new obligation can
// always be made.
void checkNextNumber(const data::TDM1 &dm, const QString &typed);
// The numbering window closes: Mtt posted when edited (a refusal is thrown), reopened, Mkd on
// its first obligation.
void finishNumbering(data::TDM1 &dm);

// What a purge deleted.
struct PurgeResult {
    int orders = 0;        // rows of the book of orders (Mkf)
    int obligations = 0;   // obligations (Mkd)
};

// Deletes every order with Ds on or before the date and every obligation with Do1 on or before
// it (rows without a date stay), in one transaction over Mkf and Mkd: either both books are
// purged or, on any failure (db::DbError thrown), neither. The company's tables are reopened
// afterwards either way. The status panels are left to the caller.
PurgeResult purgeBooks(data::TDM1 &dm, const QDate &to);

// "P O Z O R  -  máte uložena data ?"
QString purgeWarning();
// "Opravdu odmazat knihy příkazů a závazků k 31.12.2003."
QString purgeQuestion(const QString &dateText);
// "Knihy příkazů a závazků byly odmazány k 31.12.2003."
QString purgeDoneText(const QString &dateText);

} // namespace obligations
