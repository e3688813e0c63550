#pragma once

#include "platform/shell/open_windows.h"
#include "platform/shell/program_clock.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>

namespace data {

// Windows whose being open changes what the table rules do. The window classes register
// themselves while they exist; the rules only ask.
enum class WindowId {
    OwnAccounts,             // own accounts (TEbzpForm)
    Payments,                // payments to accounts (TEbz2Form)
    PeriodicPayments,        // periodic payments (TEbz2splForm)
    DateChoice,              // issue and due date choice (TEmoddfForm)
    PrintCentre,             // print centre (TEmtfForm)
    Split,                   // splitting before printing (TEkp1Form)
    BookOfOrders,            // book of orders (TEkfForm)
    OtherDate,               // other date for queued payments (TEhpzForm)
    ObligationEntry,         // obligation entry (TEkduForm)
    PeriodicObligationEntry, // periodic obligation entry (TEkdpuForm)
    DirectDebitEntry,        // direct-debit entry (TEkd2uForm variant)
    PayingObligations,       // paying obligations (TEkd2uForm)
    Purge,                   // purging the books
    SupplierBook,            // supplier address book (TEazForm)
};

// Where the core writes the status bar and the caption; the main window implements it.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void setPanelText(int panel, const QString &text) = 0;
    virtual void setCaption(const QString &caption) = 0;
};

// The switches the table rules read, each turned for a scope with ProgramState::hold().
enum class Switch {
    StatusUpdatesPaused,           // no status-bar upkeep (bulk work)
    DefaultsBeingWritten,          // a new record's defaults are being written
    ObligationNumbersAsTyped,      // obligation numbers are not normalised on post
    ObligationNumberingSuppressed, // a new obligation does not advance Mtt.Pcc
    PrintCentreChecksSuspended,    // the print centre's date checks on Mtt are off
    Count
};

// Program-wide state with one owner: today's date (injectable), the flags the table rules
// read, the registry of open windows, the status bar and the window layer's focus requests.
class ProgramState {
public:
    // Back to the state of a fresh start: real date, no flags, no open windows, no hooks.
    void reset()
    {
        *this = ProgramState();
        shell::setToday(QDate());
        shell::openWindows() = shell::OpenWindows();
    }

    QDate today() const { return shell::today(); }
    void setToday(const QDate &date) { shell::setToday(date); } // tests and scripted runs

    // The switches the table rules read. Each is a counter: a scope turns it with hold() and
    // the turn ends with the scope, however it is left; holds nest.
    bool statusUpdatesOn() const { return m_statusUpdatesEnabled && count(Switch::StatusUpdatesPaused) == 0; }
    // True except while a new record's defaults are being written.
    bool defaultsInProgress() const { return count(Switch::DefaultsBeingWritten) == 0; }
    bool normaliseObligationNumbers() const { return count(Switch::ObligationNumbersAsTyped) == 0; }
    bool obligationNumberingSuppressed() const { return count(Switch::ObligationNumberingSuppressed) > 0; }
    // The print centre is in the middle of its electronic transfer or settings actions (or
    // closing): its date checks on Mtt are suspended.
    bool printCentreChecksSuspended() const { return count(Switch::PrintCentreChecksSuspended) > 0; }

    // Status updates are off until a data set is open (or the main window starts); from then on
    // they are on except while paused.
    void enableStatusUpdates() { m_statusUpdatesEnabled = true; }

    // Turns a switch for the life of the returned object (nothing when `when` is false).
    class [[nodiscard]] Hold {
    public:
        Hold(Switch which, bool when);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        Switch m_which;
        bool m_held;
    };
    [[nodiscard]] Hold hold(Switch which, bool when = true) { return Hold(which, when); }
    int count(Switch which) const { return m_counts[size_t(which)]; }

    // The font family of every report, program-wide ("TypPisma" of the program INI): 0 the
    // plain fonts, 1 their CE variants.
    int fontKind = 0;

    void setWindowOpen(WindowId id, bool open) { shell::openWindows().setOpen(int(id), open); }
    bool isOpen(WindowId id) const { return shell::openWindows().isOpen(int(id)); }

    void setStatusSink(StatusSink *sink) { m_status = sink; }
    StatusSink *statusSink() const { return m_status; }
    // Writes a status panel while status updates are on.
    void status(int panel, const QString &text) const
    {
        if (statusUpdatesOn() && m_status) m_status->setPanelText(panel, text);
    }

    // Focus requests of the rules: window and control name ("DBEditPc"); the window layer
    // carries them out.
    void requestFocus(WindowId window, const QString &control) const
    {
        shell::openWindows().requestFocus(int(window), control);
    }
    // Hooks of the print centre: the print-run count after Mbz changes while splitting, and the
    // number of transferred orders after Pmdf changes.
    std::function<void()> printRunRecount;
    std::function<void(int)> printCentreOrderCount;
    // Messages of the rules (information / error boxes); the window layer shows them.
    std::function<void(const QString &)> showInformation;
    std::function<void(const QString &)> showError;
    void information(const QString &text) const
    {
        if (showInformation) showInformation(text);
    }
    void error(const QString &text) const
    {
        if (showError) showError(text);
    }

private:
    StatusSink *m_status = nullptr;
    bool m_statusUpdatesEnabled = false;
    std::array<int, size_t(Switch::Count)> m_counts{};
};

// The one program-wide state.
ProgramState &program();

} // namespace data
