#include "printers.h"

#include "platform/report/report_document.h"
#include "platform/report/report_renderer.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace ui {

namespace {

// Qt's printer support: CUPS printers on Linux, the spooler on Windows.
class QtPrinters : public PrinterSystem {
public:
    QStringList printerNames() const override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinter() const override { return QPrinterInfo::defaultPrinterName(); }

    bool print(const report::Document &doc, const QString &name, int copies) override
    {
        const QString target = name.isEmpty() ? defaultPrinter() : name;
        // Without any printer Qt would quietly fall back to a PDF file; that is no printer.
        if (target.isEmpty() || !printerNames().contains(target)) return false;
        QPrinter printer(QPrinterInfo::printerInfo(target), QPrinter::HighResolution);
        printer.setDocName(doc.title);
        printer.setCopyCount(std::max(1, copies));
        printer.setFullPage(false);
        QPainter painter;
        if (!painter.begin(&printer)) return false;
        for (int i = 0; i < doc.pageCount(); ++i) {
            if (i > 0 && !printer.newPage()) return false;
            report::renderPage(painter, doc, i, printer.resolution(), report::RenderOrigin::Printable);
        }
        return painter.end();
    }

    std::optional<QString> setup(const QString &name, QWidget *parent) override
    {
        const QString target = name.isEmpty() ? defaultPrinter() : name;
        QPrinter printer(QPrinterInfo::printerInfo(target));
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Nastavení tisku"));
        dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return printer.printerName();
    }
};

PrinterSystem *&installed()
{
    static PrinterSystem *p = nullptr;
    return p;
}

QString &current()
{
    static QString name;
    return name;
}

} // namespace

PrinterSystem &printers()
{
    static QtPrinters platform;
    return installed() ? *installed() : platform;
}

void setPrinters(PrinterSystem *system) { installed() = system; }

QString currentPrinter() { return current(); }

void setCurrentPrinter(const QString &name) { current() = name; }

bool printOnCurrentPrinter(const report::Document &document, int copies)
{
    return printers().print(document, currentPrinter(), copies);
}

} // namespace ui
