#include "print_centre.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "orders/payments.h"
#include "platform/db/formats.h"
#include "report_preparation.h"

namespace print {

namespace {

void panel(int index, const QString &text)
{
    if (data::StatusSink *sink = data::program().statusSink()) sink->setPanelText(index, text);
}

} // namespace

int VyberTisk(data::TDM1 &dm)
{
    const int count = printRunCount(dm);
    panel(1, QStringLiteral("Tisk %1").arg(count));
    return count;
}

namespace {

// What the split mode holds while it lasts: the paused status bar and the run's filter on Mbz.
struct SplitMode {
    data::ProgramState::Hold paused{data::Switch::StatusUpdatesPaused, true};
    db::HookSubscription filter;
};

std::unique_ptr<SplitMode> &splitMode()
{
    static std::unique_ptr<SplitMode> mode;
    return mode;
}

} // namespace

void beginSplit(data::TDM1 &dm)
{
    splitMode() = std::make_unique<SplitMode>();
    if (dm.Mtt.isEditing()) dm.Mtt.post();
    dm.Mbz.setIndexName(QStringLiteral("Na"));
    // The run's date and account, compared as values (no text of the user reaches a filter).
    const QVariant dz = dm.MttDz->value();
    const QVariant pc = dm.MttPc->value();
    splitMode()->filter = dm.Mbz.onFilterRecord.subscribe([&dm, dz, pc](db::Dataset &) {
        return !dz.isNull() && !pc.isNull() && dm.MbzD3->value() == dz && dm.MbzPc->value() == pc;
    });
    dm.Mbz.setFiltered(true);
    dm.Mbz.first();
    VyberTisk(dm);
}

void endSplit(data::TDM1 &dm)
{
    dm.Mbz.setFiltered(false);
    if (splitMode()) splitMode()->filter.reset();
    if (dm.Mbz.active()) dm.Mbz.refresh();
    panel(1, QString());
    splitMode().reset();
}

bool splitHasRows(data::TDM1 &dm) { return dm.Mbz.active() && !dm.Mbz.isEmpty(); }

void openUnpaidList(data::TDM1 &dm)
{
    dm.MbzQr.close();
    dm.MbzQr.clearParams();
    dm.MbzQr.setSql(QStringLiteral("Select * From Mbz where D3 is not null order by D3"));
    dm.MbzQr.open();
}

void closeUnpaidList(data::TDM1 &dm)
{
    dm.MbzQr.close();
    panel(1, QString());
}

void takeUnpaidPayment(data::TDM1 &dm)
{
    const QVariant d3 = dm.MbzQrD3->value();
    const QVariant pc = dm.MbzQrPc->value();
    if (!dm.Mtt.isEditing()) dm.Mtt.edit();
    dm.MttDz->setValue(d3);
    dm.MttPc->setValue(pc);
    orders::VyberMbzp(dm);
}

bool findUnpaidDate(data::TDM1 &dm, const QDate &date)
{
    if (!date.isValid()) return false;
    return dm.MbzQr.locate(QStringLiteral("D3"), QVariant(date));
}

QString unpaidDateMissing(const QDate &date)
{
    return QStringLiteral("Datum ") + db::formatDate(date, QStringLiteral("dd.mm.yyyy")) +
           QStringLiteral(" není zapsán v neuhrazených platbách.");
}

void faxCodeLeft(data::TDM1 &dm, bool faxAutoPicture)
{
    if (!faxAutoPicture || dm.MttKod->asString().trimmed().isEmpty()) return;
    if (!dm.Mtt.isEditing()) dm.Mtt.edit();
    dm.MttObr->setAsBoolean(true);
}

QString printerAtOpening(const PrintSettings &settings, const QStringList &installed)
{
    if (settings.useDefaultPrinter) return QString();
    return installed.contains(settings.printer) ? settings.printer : QString();
}

QString printerFromSetup(const QString &reported, const QStringList &installed)
{
    if (installed.contains(reported)) return reported;
    const int on = reported.indexOf(QLatin1String(" on "));
    if (on >= 0 && installed.contains(reported.left(on))) return reported.left(on);
    return QString();
}

} // namespace print
