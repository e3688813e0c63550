#pragma once

// The rows of a list report as CSV for a spreadsheet: UTF-8 with a byte-order mark, semicolons,
// decimal commas, dates dd.mm.yyyy, one header line of the report's column captions, the rows
// in the report's order (those its first detail band prints), no totals.

#include <QByteArray>
#include <QString>

namespace report {

class ReportData;
class ReportLayout;

// The CSV text of a layout's csvColumns over the rows; empty when the layout has no columns.
QByteArray csvOf(const ReportLayout &layout, ReportData &rows);
// Writes bytes into a file through a temporary file renamed into place; false with a Czech
// message when it cannot.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

} // namespace report
