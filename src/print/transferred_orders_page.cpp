#include "transferred_orders_page.h"

#include "preview_window.h"
#include "print_sequence.h"
#include "report_preparation.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "platform/db/errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/printers.h"
#include "platform/ui/window_place.h"
#include "platform/ui/window_tools.h"
#include "transfer/transferred_orders.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace print {

namespace {

constexpr int kHelpTransferredOrders = 101;
const QString kNoOrder = QStringLiteral("Ve výběru není žádný příkaz.");

void panel(int index, const QString &text)
{
    if (data::StatusSink *sink = data::program().statusSink()) sink->setPanelText(index, text);
}

using ui::HourglassCursor;
using ui::NormalCursor;

// Where the preview keeps its zoom: the data set's INI.
std::unique_ptr<SettingsStore> zoomStore()
{
    if (ui::dataSetIni().isEmpty()) return nullptr;
    return std::make_unique<IniSettingsStore>(ui::dataSetIni());
}

QLabel *mm(QWidget *parent) { return new QLabel(QStringLiteral("mm"), parent); }

} // namespace

// The preview's way through the transferred orders: each step moves Pmdf and lays out the
// order it lands on. An order printed from the preview is marked printed before the preview
// moves on from it.
class TransferredOrdersPage::Browser : public PreviewBrowser {
public:
    Browser(data::TDM1 &dm, TPrevForm &preview, const PrintOptions &options, QWidget *parent)
        : m_dm(dm), m_preview(preview), m_options(options), m_parent(parent)
    {
    }
    bool canMove(Step step) const override
    {
        const int at = m_dm.Pmdf.recNo();
        if (step == First || step == Prior) return at > 1;
        return at > 0 && at < m_dm.Pmdf.recordCount();
    }
    std::optional<PrintOutput> move(Step step) override
    {
        try {
            settlePrinted();
            switch (step) {
            case First: m_dm.Pmdf.first(); break;
            case Prior: m_dm.Pmdf.prior(); break;
            case Next: m_dm.Pmdf.next(); break;
            case Last: m_dm.Pmdf.last(); break;
            }
            HourglassCursor hourglass;
            return printTransferredOrder(m_dm, m_options);
        } catch (const db::DbError &e) {
            ui::Msg::error(e.message(), &m_preview);
        } catch (const db::Abort &) {
        }
        return std::nullopt;
    }
    QString position() const override
    {
        return QStringLiteral("Příkaz %1 z %2").arg(m_dm.Pmdf.recNo()).arg(m_dm.Pmdf.recordCount());
    }
    // The order shown was printed from the preview: it is marked printed.
    void settlePrinted()
    {
        if (!m_preview.printed()) return;
        m_preview.resetPrinted();
        try {
            transfer::markPrinted(m_dm);
        } catch (const db::DbError &e) {
            ui::Msg::error(e.message(), m_parent);
        } catch (const db::Abort &) {
        }
    }

private:
    data::TDM1 &m_dm;
    TPrevForm &m_preview;
    PrintOptions m_options;
    QWidget *m_parent;
};

TransferredOrdersPage::TransferredOrdersPage(PrintHost &host, std::function<TPrevForm *()> preview, data::TDM1 &dm,
                                             QWidget *parent)
    : QWidget(parent), m_host(host), m_preview(std::move(preview)), m_dm(dm)
{
    setObjectName(QStringLiteral("TransferredOrdersPage"));
    ui::setHelpContext(this, kHelpTransferredOrders);
    auto button = [this](const char *name, const QString &caption, const QString &hint) {
        return ui::hintedButton(this, QString::fromLatin1(name), caption, hint);
    };

    DBGridPmdf = new ui::TDBGrid(this);
    DBGridPmdf->setObjectName(QStringLiteral("DBGridPmdf"));
    DBGridPmdf->setDataSource(&dm.PmdfSource);
    // No column is cut: the grid scrolls sideways instead.
    const QFontMetrics fm = DBGridPmdf->fontMetrics();
    auto wide = [&fm](const char *sample, const char *title) {
        return std::max(fm.horizontalAdvance(QString::fromUtf8(sample)), fm.horizontalAdvance(QString::fromUtf8(title))) + 12;
    };
    const int account = wide("000000-0000000000", "Vaše číslo účtu");
    DBGridPmdf->setColumns({{QStringLiteral("Tisk"), {}, true, wide("ANO", "Tisk")},
                            {QStringLiteral("Cu1"), {}, true, account},
                            {QStringLiteral("Kodi"), {}, true, wide("0000", "Kód")},
                            {QStringLiteral("Cu2"), {}, true, account},
                            {QStringLiteral("Kod"), {}, true, wide("0000", "Kód")},
                            {QStringLiteral("Ca"), {}, true, wide("99999999,99", "Částka"), Qt::AlignRight | Qt::AlignVCenter},
                            {QStringLiteral("D3c"), {}, true, wide("00.00.0000", "Vystavení")},
                            {QStringLiteral("D1c"), {}, true, wide("00.00.0000", "Splatnost")},
                            {QStringLiteral("Vs"), {}, true, wide("0000000000", "VS")},
                            {QStringLiteral("Tpr"), {}, true, wide("Jednoduchý", "Příkaz")}});
    DBGridPmdf->setGridReadOnly(true);
    connect(DBGridPmdf, &ui::TDBGrid::recordDoubleClicked, this, [this]() { PickReportPr(false); });
    DBNavigatorPmdf = new ui::TDBNavigator(this);
    DBNavigatorPmdf->setObjectName(QStringLiteral("DBNavigatorPmdf"));
    DBNavigatorPmdf->setDataSource(&dm.PmdfSource);
    DBNavigatorPmdf->setVisibleButtons(
        {ui::TDBNavigator::First, ui::TDBNavigator::Prior, ui::TDBNavigator::Next, ui::TDBNavigator::Last});
    LabelPc = new QLabel(this);
    LabelPc->setObjectName(QStringLiteral("LabelPc"));
    VymazatButton = button("VymazatButton", QStringLiteral("Vy&mazat příkaz"), QStringLiteral("Vymazat vybraný příkaz"));
    VymazatVseButton = button("VymazatVseButton", QStringLiteral("Vymazat &vše"), QStringLiteral("Vymazat všechny příkazy"));
    SeznamButton = button("SeznamButton", QStringLiteral("&Seznam"), QStringLiteral("Seznam příkazů"));
    PreviewButton5 = button("PreviewButton5", QStringLiteral("&Náhled"), QString());
    TiskButton5 = button("TiskButton5", QStringLiteral("&Tisk"), QString());
    connect(VymazatButton, &QPushButton::clicked, this, [this]() { VymazatPrikaz(); });
    connect(VymazatVseButton, &QPushButton::clicked, this, [this]() { VymazatVse(); });
    connect(SeznamButton, &QPushButton::clicked, this, [this]() { Seznam(); });
    connect(PreviewButton5, &QPushButton::clicked, this, [this]() { PickReportPr(false); });
    connect(TiskButton5, &QPushButton::clicked, this, [this]() { PickReportPr(true); });

    auto *group = new QGroupBox(QStringLiteral("Tisk příkazů"), this);
    auto edit = [&](const char *name, const char *field) {
        auto *e = new ui::TDBEditz(&m_dm.MttSource, QString::fromLatin1(field), group);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4 + 12);
        return e;
    };
    DBEditVh5 = edit("DBEditVh5", "Vh");
    DBEditVl5 = edit("DBEditVl5", "Vl");
    DBEditKop5 = edit("DBEditKop5", "Kop");
    DBCheckBoxPk5 = new ui::TDBCheckBoxz(&m_dm.MttSource, QStringLiteral("Pk"), group);
    DBCheckBoxPk5->setObjectName(QStringLiteral("DBCheckBoxPk5"));
    DBCheckBoxPk5->setText(QStringLiteral("Podpora více kopií"));
    ui::setHint(DBCheckBoxPk5, QStringLiteral("Zašktněte pokud tiskárna podporuje tisk více kopií, jestli-že ne nezaškrtávejte"));
    DBCheckBoxPrh1 = new ui::TDBCheckBoxz(&m_dm.MttSource, QStringLiteral("Prh1"), group);
    DBCheckBoxPrh1->setObjectName(QStringLiteral("DBCheckBoxPrh1"));
    DBCheckBoxPrh1->setText(QStringLiteral("Procházet stránky v náhledu"));
    ui::setHint(DBCheckBoxPrh1, QStringLiteral("Zašktněte pokud chcete procházet mezi stránkami v náhledu"));
    DBComboBoxTrh1 = new ui::TDBComboBoxz(group);
    DBComboBoxTrh1->setObjectName(QStringLiteral("DBComboBoxTrh1"));
    DBComboBoxTrh1->addItems(
        {QStringLiteral("vybraný příkaz"), QStringLiteral("od vybraného příkazu"), QStringLiteral("všechny příkazy")});
    DBComboBoxTrh1->setBinding(&m_dm.MttSource, QStringLiteral("Trh1"));
    ui::setHint(DBComboBoxTrh1, QStringLiteral("Vyberte, které příkazy chcete vytisknout tlačítkem Tisk"));

    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(3);
    grid->addWidget(new QLabel(QStringLiteral("Horní okraj"), group), 0, 0);
    grid->addWidget(DBEditVh5, 0, 1);
    grid->addWidget(mm(group), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Levý okraj"), group), 1, 0);
    grid->addWidget(DBEditVl5, 1, 1);
    grid->addWidget(mm(group), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Počet kopií"), group), 2, 0);
    grid->addWidget(DBEditKop5, 2, 1);
    grid->setColumnMinimumWidth(3, 16);
    grid->addWidget(DBCheckBoxPk5, 0, 4, 1, 2);
    grid->addWidget(DBCheckBoxPrh1, 1, 4, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Vytisknout"), group), 2, 4);
    grid->addWidget(DBComboBoxTrh1, 2, 5);
    grid->setColumnStretch(6, 1);

    auto *navigatorRow = new QHBoxLayout;
    navigatorRow->addWidget(DBNavigatorPmdf);
    navigatorRow->addSpacing(12);
    navigatorRow->addWidget(LabelPc);
    navigatorRow->addStretch(1);
    navigatorRow->addWidget(VymazatButton);
    navigatorRow->addWidget(VymazatVseButton);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SeznamButton);
    buttons->addStretch(1);
    buttons->addWidget(PreviewButton5);
    buttons->addWidget(TiskButton5);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(DBGridPmdf, 1);
    layout->addLayout(navigatorRow);
    layout->addWidget(group);
    layout->addLayout(buttons);

    QWidget *order[] = {DBGridPmdf,     DBEditVh5,      DBEditVl5,     DBEditKop5,     DBCheckBoxPk5, DBCheckBoxPrh1,
                        DBComboBoxTrh1, VymazatButton,  VymazatVseButton, SeznamButton, PreviewButton5, TiskButton5};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // The count follows every save and delete in Pmdf while the print centre is open.
    data::ProgramState &ps = data::program();
    m_savedCountHook = ps.printCentreOrderCount;
    ps.printCentreOrderCount = [this](int) { updateCount(); };
    try {
        if (!m_dm.Pmdf.active()) m_dm.Pmdf.open();
    } catch (const db::DbError &) {
    }
    updateCount();
}

TransferredOrdersPage::~TransferredOrdersPage() { data::program().printCentreOrderCount = m_savedCountHook; }

void TransferredOrdersPage::updateCount()
{
    const int count = m_dm.Pmdf.active() ? m_dm.Pmdf.recordCount() : 0;
    LabelPc->setText(QStringLiteral("Počet příkazů: %1").arg(count));
}

bool TransferredOrdersPage::hasOrders()
{
    try {
        if (!m_dm.Pmdf.active()) m_dm.Pmdf.open();
        if (!m_dm.Pmdf.isEmpty()) return true;
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), window());
        return false;
    }
    ui::Msg::information(kNoOrder, window());
    return false;
}

void TransferredOrdersPage::setRunning(bool running)
{
    m_running = running;
    PreviewButton5->setEnabled(!running);
    TiskButton5->setEnabled(!running);
    SeznamButton->setEnabled(!running);
}

// What is typed on the page reaches Mtt and the print settings are saved. The print run's date
// checks do not apply: the transferred orders carry their own dates.
bool TransferredOrdersPage::prepare()
{
    if (!ui::storePendingEdits(window())) return false;
    m_host.saveSettings();
    const auto suspended = data::program().hold(data::Switch::PrintCentreChecksSuspended);
    bool ok = true;
    try {
        if (m_dm.Mtt.isEditing()) m_dm.Mtt.post();
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), window());
        ok = false;
    } catch (const db::Abort &) {
        ok = false;
    }
    return ok;
}

void TransferredOrdersPage::PickReportPr(bool print)
{
    if (m_running) return;
    if (!hasOrders()) return;
    setRunning(true);
    if (prepare()) {
        if (print) printOrders();
        else previewOrder();
    }
    panel(0, QString());
    setRunning(false);
}

void TransferredOrdersPage::previewOrder()
{
    PrintSettings settings = m_host.settings();
    settings.ceFonts = data::program().fontKind == 1;
    const PrintOptions options = PrintOptions::fromSettings(settings);
    TPrevForm *preview = m_preview();
    Browser browser(m_dm, *preview, options, window());
    PrintOutput output;
    {
        HourglassCursor hourglass;
        panel(0, QStringLiteral("Připravuje se náhled před tiskem ..."));
        try {
            output = printTransferredOrder(m_dm, options);
        } catch (const db::DbError &e) {
            NormalCursor normal;
            ui::Msg::error(e.message(), window());
            return;
        }
    }
    if (output.document.pageCount() == 0) {
        ui::Msg::information(QStringLiteral("Příkaz nemá tiskopis, na který by se dal vytisknout."), window());
        return;
    }
    preview->setStatusText(QStringLiteral("Bude vytištěna zobrazená stránka."));
    preview->setOutput(output);
    const std::unique_ptr<SettingsStore> store = zoomStore();
    preview->setSettingsStore(store.get());
    preview->resetPrinted();
    if (m_dm.MttPrh1->asBoolean()) preview->setBrowser(&browser);
    struct BrowsingEnd {
        TPrevForm *preview;
        ~BrowsingEnd()
        {
            preview->setBrowser(nullptr);
            preview->setSettingsStore(nullptr);
        }
    } end{preview};
    preview->exec();
    browser.settlePrinted();
}

void TransferredOrdersPage::printOrders()
{
    PrintSettings settings = m_host.settings();
    settings.ceFonts = data::program().fontKind == 1;
    const PrintOptions options = PrintOptions::fromSettings(settings);
    HourglassCursor hourglass;
    panel(0, QStringLiteral("Odesílám data do tiskárny ..."));
    const QVariant selected = m_dm.PmdfCislo->value();
    try {
        const std::vector<QVariant> numbers = transferredOrdersToPrint(m_dm, transferredChoice(m_dm.MttTrh1->asString()));
        for (const QVariant &cislo : numbers) {
            if (!m_dm.Pmdf.locate(QStringLiteral("Cislo"), cislo)) continue;
            const PrintOutput output = printTransferredOrder(m_dm, options);
            if (output.document.pageCount() == 0) continue;
            bool sent = true;
            for (int run = 0; run < output.printRuns && sent; ++run)
                sent = ui::printers().print(output.document, ui::currentPrinter(), output.printerCopies);
            if (!sent) {
                NormalCursor normal;
                ui::Msg::error(QStringLiteral("Tiskárna není dostupná."), window());
                break;
            }
            transfer::markPrinted(m_dm);
        }
    } catch (const db::DbError &e) {
        NormalCursor normal;
        ui::Msg::error(e.message(), window());
    } catch (const db::Abort &) {
    }
    try {
        if (!selected.isNull()) m_dm.Pmdf.locate(QStringLiteral("Cislo"), selected);
    } catch (const db::DbError &) {
    }
}

void TransferredOrdersPage::Seznam()
{
    if (m_running) return;
    if (!hasOrders()) return;
    setRunning(true);
    if (prepare()) {
        PrintSettings settings = m_host.settings();
        settings.ceFonts = data::program().fontKind == 1;
        PrintOutput output;
        bool ok = true;
        {
            HourglassCursor hourglass;
            panel(0, QStringLiteral("Připravuje se náhled před tiskem ..."));
            try {
                output = printTransferredList(m_dm, PrintOptions::fromSettings(settings));
            } catch (const db::DbError &e) {
                NormalCursor normal;
                ui::Msg::error(e.message(), window());
                ok = false;
            }
        }
        if (ok && output.document.pageCount() > 0) {
            TPrevForm *preview = m_preview();
            preview->setBrowser(nullptr);
            preview->setStatusText(QStringLiteral("Budou vytištěny všechny stránky."));
            preview->setOutput(output);
            const std::unique_ptr<SettingsStore> store = zoomStore();
            preview->setSettingsStore(store.get());
            preview->exec();
            preview->setSettingsStore(nullptr);
        }
    }
    panel(0, QString());
    setRunning(false);
}

void TransferredOrdersPage::deleteOrders(const QString &question, const std::function<void()> &deletion,
                                         const QString &done)
{
    if (m_running || !hasOrders()) return;
    if (!ui::Msg::confirmDeletion(question, window())) return;
    bool deleted = false;
    {
        HourglassCursor hourglass;
        try {
            deletion();
            deleted = true;
        } catch (const db::DbError &e) {
            NormalCursor normal;
            ui::Msg::error(e.message(), window());
        } catch (const db::Abort &) {
        }
    }
    updateCount();
    if (deleted) panel(0, done);
}

void TransferredOrdersPage::VymazatPrikaz()
{
    deleteOrders(QStringLiteral("Opravdu vymazat vybraný příkaz ?"), [this]() { transfer::VymazatPrikaz(m_dm); },
                 QStringLiteral("Vybraný příkaz byl vymazán."));
}

void TransferredOrdersPage::VymazatVse()
{
    deleteOrders(QStringLiteral("Opravdu vymazat všechny příkazy ?"), [this]() { transfer::VymazatVsePr1(m_dm); },
                 QStringLiteral("Všechny příkazy byly vymazány."));
}

void TransferredOrdersPage::f6(bool print) { PickReportPr(print); }

bool TransferredOrdersPage::handleKey(QKeyEvent &e)
{
    const Qt::KeyboardModifiers mods = ui::keyModifiers(e);
    ui::TDBNavigator::Button b;
    if (mods == Qt::ControlModifier && e.key() == Qt::Key_Home) b = ui::TDBNavigator::First;
    else if (mods == Qt::ControlModifier && e.key() == Qt::Key_End) b = ui::TDBNavigator::Last;
    else if (mods == Qt::NoModifier && e.key() == Qt::Key_PageUp) b = ui::TDBNavigator::Prior;
    else if (mods == Qt::NoModifier && e.key() == Qt::Key_PageDown) b = ui::TDBNavigator::Next;
    else return false;
    DBNavigatorPmdf->doAction(b);
    return true;
}

} // namespace print
