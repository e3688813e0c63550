#include "print_sequence.h"

#include "obligation_reports.h"
#include "report_catalogue.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "platform/db/errors.h"

namespace print {

namespace {

const QString kNoPrinter = QStringLiteral("Tiskárna není dostupná.");

void panel(int index, const QString &text)
{
    if (data::StatusSink *sink = data::program().statusSink()) sink->setPanelText(index, text);
}

// The hourglass for the life of the object.
class Busy {
public:
    explicit Busy(PrintHost &host) : m_host(host) { m_host.setBusy(true); }
    ~Busy() { m_host.setBusy(false); }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    PrintHost &m_host;
};

} // namespace

PageReport PrintSequence::reportOf(const ReportEntry &entry)
{
    PageReport report;
    report.faxQuestion = entry.faxQuestion;
    const ReportEntry *row = &entry;
    report.prepare = [this, row](const PrintOptions &options) {
        if (row->page == ReportPage::Obligations) return printObligationNode(m_dm, row->node, options);
        if (row->isOrder() && printRunCount(m_dm) == 0) {
            m_host.showInformation(QStringLiteral("Ve výběru není žádný příkaz."));
            throw db::Abort();
        }
        return printNode(m_dm, row->node, options);
    };
    return report;
}

bool PrintSequence::run(bool print, const ReportEntry &entry) { return run(print, reportOf(entry)); }

bool PrintSequence::run(bool print, const PageReport &report)
{
    if (!m_host.settle()) return false;
    // 1. What is restored at the end whatever happens (the decimal separator is kept by the
    //    preparation itself).
    const QString rememberedPrinter = m_host.currentPrinter();
    // 2. The settings saved; the dates checked by the rules of Mtt (the hand-over date and the
    //    lists' period, whatever report was chosen).
    m_host.saveSettings();
    bool posted = false;
    try {
        posted = postPrintRunSettings(m_dm);
    } catch (const db::DbError &e) {
        m_host.showError(e.message());
    } catch (const db::Abort &) {
    }
    if (!posted) {
        m_host.showMissingDate();
        return false;
    }
    bool ran = false;
    {
        Busy busy(m_host);
        try {
            m_dm.Mtt.close();
            m_dm.Mtt.open();
            // 3. and 4.
            panel(0, print ? QStringLiteral("Odesílám data do tiskárny ...") : QStringLiteral("Připravuje se náhled před tiskem ..."));
            // 5. and 6.
            PrintSettings settings = m_host.settings();
            settings.ceFonts = data::program().fontKind == 1;
            const PrintOutput output = report.prepare(PrintOptions::fromSettings(settings, m_host.picture()));
            if (output.document.pageCount() == 0) throw db::Abort(); // nothing to show (an empty number range)
            if (output.useFaxPrinter && !settings.faxPrinter.isEmpty()) m_host.setCurrentPrinter(settings.faxPrinter);
            // 7.
            if (!print) m_host.preview(output);
            else if (!m_host.sendToPrinter(output, m_host.currentPrinter())) throw db::DbError(db::ErrGeneral, kNoPrinter);
            // 8.
            if (report.faxQuestion && output.askAlsoOnPrinter && m_host.ask(QStringLiteral("Vytisknout tento příkaz i na tiskárně ?"))) {
                m_host.setCurrentPrinter(rememberedPrinter);
                if (!m_host.sendToPrinter(output, rememberedPrinter)) throw db::DbError(db::ErrGeneral, kNoPrinter);
            }
            ran = true;
        } catch (const db::DbError &e) {
            panel(0, QString());
            m_host.showError(e.message());
        } catch (const db::Abort &) {
        }
        // 10.
        panel(0, QString());
    }
    // 11.
    m_host.setCurrentPrinter(rememberedPrinter);
    return ran;
}

} // namespace print
