#pragma once

// The rows of a list report as CSV for a spreadsheet: UTF-8 with a byte-order mark, semicolons,
// decimal commas, dates dd.mm.yyyy, one header line of the report's column captions, the rows
// in the report's order (those its first detail band prints), no totals.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace report {

class ReportData;
class ReportLayout;

// The CSV text of a layout's csvColumns over the rows; empty when the layout has no columns.
QByteArray csvOf(const ReportLayout &layout, ReportData &rows);
// The same text written into a device as the rows are read, a piece at a time (a long list
// never lies in memory whole). Returns the number of rows written, -1 when the device refused
// a write (its errorString says why); nothing is written for a layout without columns.
qint64 writeCsv(const ReportLayout &layout, ReportData &rows, QIODevice &device);
// Writes bytes into a file through a temporary file renamed into place; false with a Czech
// message when it cannot.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

} // namespace report
