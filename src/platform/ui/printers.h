#pragma once

// The platform's printers as the program uses them: the list of printer names, the system's
// default printer, the current printer (the one reports go to), sending a document and the
// system's printer setup dialog.

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace report {
class Document;
}

namespace ui {

class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    // The names of the installed printers, as the system lists them.
    virtual QStringList printerNames() const = 0;
    // The system's default printer; empty when there is none.
    virtual QString defaultPrinter() const = 0;
    // Sends every page to the named printer (empty: the system's default) with the number of
    // copies the printer makes itself. False when the printer could not be used.
    virtual bool print(const report::Document &document, const QString &printer, int copies) = 0;
    // The system's printer setup dialog opened on the named printer; the printer chosen in it
    // (its name as the system reports it), or nothing when it was cancelled.
    virtual std::optional<QString> setup(const QString &printer, QWidget *parent) = 0;
};

// The printers in use: the platform's (Qt's printer support), unless a test installed its own.
PrinterSystem &printers();
// Installs another printer system (tests); nullptr returns to the platform's.
void setPrinters(PrinterSystem *system);

// The current printer: every report is sent to it. Empty means the system's default printer.
QString currentPrinter();
void setCurrentPrinter(const QString &name);

// Prints a document on the current printer with the copies the printer makes itself.
bool printOnCurrentPrinter(const report::Document &document, int copies);

} // namespace ui
