// The commands that open the print centre or show a list in the preview, and the choice of
// the printer.
#include "print_centre_window.h"

#include "obligation_reports.h"
#include "preview_window.h"
#include "print_centre.h"
#include "printer_page.h"

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "orders/payments_window.h"
#include "platform/db/errors.h"
#include "platform/ui/msg.h"
#include "platform/ui/printers.h"
#include "platform/ui/window_tools.h"

#include <memory>

namespace print {

namespace {

std::unique_ptr<SettingsStore> openSettings() { return openDataSetSettings(); }

void panel(int index, const QString &text)
{
    if (data::StatusSink *sink = data::program().statusSink()) sink->setPanelText(index, text);
}

using ui::HourglassCursor;

} // namespace

void VyberTisku1(data::TDM1 &dm, int pageChoice, QWidget *parent, bool askUnpaid)
{
    try {
        if (dm.Mbz.active()) dm.Mbz.cancelRange();
        data::Obnovit1(dm);
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), parent);
        return;
    }
    for (int p = 0; p <= 2; ++p) panel(p, QString());
    try {
        fillEmptyPeriods(dm, data::program().today());
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), parent);
    } catch (const db::Abort &) {
    }
    if (askUnpaid) {
        auto store = openSettings();
        store->setInteger(kPrintSection, kActivePageKey, 1);
        store->save();
    }
    bool accepted = false;
    {
        TEmtfForm form(dm, askUnpaid ? 1 : pageChoice, parent);
        if (askUnpaid) form.askForUnpaidList();
        accepted = form.exec() == QDialog::Accepted;
    }
    if (accepted) orders::Platby1(dm, true, parent);
}

namespace {

// Shows a prepared list in the program's preview window (outside the print centre).
void showList(data::TDM1 &dm, QWidget *parent, const std::function<PrintOutput(const PrintOptions &)> &prepare)
{
    auto store = openSettings();
    PrintSettings settings = loadPrintSettings(*store);
    settings.ceFonts = data::program().fontKind == 1;
    TPrevForm *preview = PrevForm;
    std::unique_ptr<TPrevForm> own;
    if (!preview) {
        own = std::make_unique<TPrevForm>(parent);
        preview = own.get();
    }
    try {
        HourglassCursor hourglass;
        preview->setOutput(prepare(PrintOptions::fromSettings(settings)));
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), parent);
        return;
    }
    (void)dm;
    preview->setStatusText(QStringLiteral("Budou vytištěny všechny stránky."));
    preview->setSettingsStore(store.get());
    preview->exec();
    preview->setSettingsStore(nullptr);
}

} // namespace

void showPeriodicOverview(data::TDM1 &dm, QWidget *parent)
{
    showList(dm, parent, [&dm](const PrintOptions &o) { return printPeriodicOverview(dm, o); });
}

void showQueueGroups(data::TDM1 &dm, QWidget *parent)
{
    showList(dm, parent, [&dm](const PrintOptions &o) { return printQueueGroups(dm, o); });
}

void TiskF10(data::TDM1 &dm, QWidget *parent)
{
    showList(dm, parent, [&dm](const PrintOptions &o) { return printObligationBook(dm, o); });
}

void showSupplierOverview(data::TDM1 &dm, QWidget *parent)
{
    showList(dm, parent, [&dm](const PrintOptions &o) { return printSupplierOverview(dm, o); });
}

void VyberTisk1(data::TDM1 &dm, int mode, QWidget *parent)
{
    (void)dm;
    auto store = openSettings();
    const PrintSettings settings = loadPrintSettings(*store);
    // Read now, not kept from the start: a printer installed meanwhile is among them.
    QStringList installed = ui::printers().printerNames();
    // 1.
    if (mode == 2) ui::setCurrentPrinter(printerAtOpening(settings, installed));
    // The print centre's boxes are filled from the same reading of the printers.
    auto selectCurrent = [&installed]() {
        if (TEmtfForm *form = printCentre()) form->PrinterPageBody->fillPrinterLists(installed);
    };
    // 2.
    selectCurrent();
    if (mode != 1) return;
    // 3.
    const std::optional<QString> reported = ui::printers().setup(ui::currentPrinter(), parent);
    if (!reported) return;
    installed = ui::printers().printerNames(); // the setup dialog may have found one more
    const QString chosen = printerFromSetup(*reported, installed);
    if (!chosen.isEmpty()) ui::setCurrentPrinter(chosen);
    if (!settings.useDefaultPrinter) {
        QString name = ui::currentPrinter();
        if (name.isEmpty()) name = ui::printers().defaultPrinter();
        store->setValue(kPrintSection, QStringLiteral("Tiskarna"), name);
        store->save();
    }
    selectCurrent();
}

} // namespace print
