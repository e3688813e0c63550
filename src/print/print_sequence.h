#pragma once

#include "print_settings.h"
#include "report_preparation.h"

#include <QString>
#include <functional>

namespace data {
class TDM1;
}

namespace print {

struct ReportEntry;

// What the preview and print sequence needs from the window it runs in. The sequence itself
// knows no widget; the print centre implements this, a test may implement it too.
class PrintHost {
public:
    virtual ~PrintHost() = default;
    // Brings what is typed on the pages into the data; false when a field refused its text (the
    // sequence does not start).
    virtual bool settle() = 0;
    // Saves the print settings the pages show.
    virtual void saveSettings() = 0;
    // The print settings in force and the picture of the picture page.
    virtual PrintSettings settings() const = 0;
    virtual OrderPicture picture() const = 0;
    // Shows the pages in the preview and returns when it is closed.
    virtual void preview(const PrintOutput &output) = 0;
    // Sends the pages to a printer once; false when it cannot be reached.
    virtual bool sendToPrinter(const PrintOutput &output, const QString &printer) = 0;
    virtual QString currentPrinter() const = 0;
    virtual void setCurrentPrinter(const QString &printer) = 0;
    // A question with Yes and No; an information and an error with OK.
    virtual bool ask(const QString &question) = 0;
    virtual void showInformation(const QString &text) = 0;
    virtual void showError(const QString &text) = 0;
    // The hourglass while the sequence works (the host restores the cursor around its boxes).
    virtual void setBusy(bool busy) = 0;
    // A date of the run's settings is empty: the host shows where.
    virtual void showMissingDate() = 0;
};

// A report of one of the pages: how its pages are made and what the sequence does around them.
struct PageReport {
    std::function<PrintOutput(const PrintOptions &)> prepare;
    bool faxQuestion = false;       // "Vytisknout tento příkaz i na tiskárně ?" may follow
};

// The preview and print sequence of the print centre: the settings saved, Mtt posted through
// its date checks, the report prepared, previewed or printed (with the fax printer and its
// question when asked), the panel and the printer restored whatever happened.
class PrintSequence {
public:
    PrintSequence(data::TDM1 &dm, PrintHost &host) : m_dm(dm), m_host(host) {}

    // True when the report was shown or printed.
    bool run(bool print, const PageReport &report);
    // A printing row of the report catalogue (the orders page and the obligations page).
    bool run(bool print, const ReportEntry &entry);
    // The report of a catalogue row as the sequence runs it.
    PageReport reportOf(const ReportEntry &entry);

    PrintHost &host() { return m_host; }

private:
    data::TDM1 &m_dm;
    PrintHost &m_host;
};

} // namespace print
