#pragma once

#include "bank_lines.h"

#include <QDate>
#include <QString>
#include <vector>

namespace ini {
class IniFile;
}

namespace transfer {

// Section and keys of the ABO settings in the data-set INI.
extern const QString kAboSection;           // "BankaABO"
extern const QString kAboIntervalKey;       // "UcetniSoubory"
extern const QString kAboFromKey;           // "UcetniSouboryOd"
extern const QString kAboToKey;             // "UcetniSouboryDo"
extern const QString kAboNextKey;           // "CisloProPrikaz"

// The numbering of accounting files in ABO files: whether the interval is in use, the interval
// and the number the next accounting file gets. An accounting-file number has three digits in
// the file, so every number lies in 1–999.
struct AboNumbering {
    static constexpr int kFirst = 1;
    static constexpr int kLast = 999;

    bool interval = false;
    int from = kFirst;
    int to = kLast;
    int next = kFirst;
    // What reading had to correct, in Czech ("" when the settings were sound).
    QString correction;

    // Reads section BankaABO. The interval is on only when UcetniSoubory is present and true:
    // it is read once with default true and once with default false. A text that is not a
    // whole number reads as the key's default (CisloProPrikaz as the interval's start); then the
    // numbers are made sound as correct() makes them.
    static AboNumbering read(const ini::IniFile &ini);
    // Makes the numbers sound: an interval whose ends are not both in 1–999 with from <= to
    // becomes 1–999, and a next outside the interval becomes from. Returns what was corrected,
    // in Czech, or "" when nothing was.
    QString correct();
    // Writes CisloProPrikaz.
    void saveNext(ini::IniFile &ini) const;
    // The number of one accounting file; next advances and wraps from "to" back to "from".
    int take();

private:
    QString correctInterval();
    QString correctNext();
};

// One group of the queue: the rows that agree in own account, own bank code, due date and
// order type, in queue order, with the sum of their amounts (a row of Mban1).
struct AboGroup {
    QString cu1, kodi, tp;
    QDate ds;
    qint64 total = 0;          // Cac in haléř
    std::vector<int> rows;     // indexes into the queue rows
};

// The groups of the queue in the order in which each first appears.
std::vector<AboGroup> aboGroups(const std::vector<QueueRow> &rows);

// The lines of an ABO file: one block per group ("UHL1" to "5 +"). With the interval on,
// every block takes a number from the numbering (made sound first). Today's date goes into the file header.
std::vector<BankLine> aboLines(const std::vector<QueueRow> &rows, const std::vector<AboGroup> &groups,
                               AboNumbering &numbering, const QDate &today);

// The pieces aboLines is made of, for writing a file group by group without holding its lines:
// the file header; a group's first three lines (the file header, the accounting-file header,
// which takes a number when the interval is on, and the group's line); its two end lines; and
// the line of one row. Every line is without trailing blanks.
QByteArray aboFileHeader(const AboNumbering &numbering, const QDate &today);
std::vector<QByteArray> aboBlockHead(const AboGroup &group, AboNumbering &numbering, const QByteArray &fileHeader);
std::vector<QByteArray> aboBlockEnd();
QByteArray aboRowLine(const QueueRow &row);

// An amount in haléř as the ABO file writes it: digits without separators, "-" kept.
QByteArray aboAmount(qint64 hundredths);

} // namespace transfer
