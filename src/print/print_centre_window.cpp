#include "print_centre_window.h"

#include "obligations_page.h"
#include "orders_page.h"
#include "picture_page.h"
#include "preview_window.h"
#include "print_centre.h"
#include "print_progress_window.h"
#include "printer_page.h"
#include "report_tree.h"
#include "run_closing.h"
#include "split_window.h"
#include "transferred_orders_page.h"
#include "unpaid_window.h"

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "orders/payments_window.h"
#include "platform/db/errors.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/printers.h"
#include "platform/ui/window_place.h"
#include "platform/ui/window_tools.h"
#include "transfer/transfer_run.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace print {

namespace {

constexpr int kHelpPrintCentre = 40;

TEmtfForm *&openForm()
{
    static TEmtfForm *form = nullptr;
    return form;
}

std::function<void(QWidget *)> &settingsOpener()
{
    static std::function<void(QWidget *)> f;
    return f;
}

std::function<void(QWidget *)> &queueOpener()
{
    static std::function<void(QWidget *)> f;
    return f;
}

std::function<int(QWidget *, int)> &transferredQueueOpener()
{
    static std::function<int(QWidget *, int)> f;
    return f;
}

void panel(int index, const QString &text)
{
    if (data::StatusSink *sink = data::program().statusSink()) sink->setPanelText(index, text);
}

std::unique_ptr<SettingsStore> openSettings() { return openDataSetSettings(); }

using ui::guarded;

using ui::HourglassCursor;

} // namespace

TEmtfForm *printCentre() { return openForm(); }

std::unique_ptr<SettingsStore> openDataSetSettings()
{
    if (ui::dataSetIni().isEmpty()) return std::make_unique<MemorySettingsStore>();
    return std::make_unique<IniSettingsStore>(ui::dataSetIni());
}

void setProgramSettingsOpener(std::function<void(QWidget *)> open) { settingsOpener() = std::move(open); }
void setQueueWindowOpener(std::function<void(QWidget *)> open) { queueOpener() = std::move(open); }
void setTransferredQueueOpener(std::function<int(QWidget *, int)> open) { transferredQueueOpener() = std::move(open); }

// --- construction ----------------------------------------------------------------------------

TEmtfForm::TEmtfForm(data::TDM1 &dm, int pageChoice, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("EmtfForm"));
    setWindowTitle(QStringLiteral("Tisk"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    ui::setHelpContext(this, kHelpPrintCentre);
    openForm() = this;

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    OrdersPageBody = new print::OrdersPage(m_sequence, [this]() { return PrinterPageBody->faxAutoPicture(); }, m_dm, nullptr);
    TabSheetPrikazy = tab(OrdersPageBody, "TabSheetPrikazy");
    ObligationsPageBody = new ObligationReportsPage(m_sequence, m_dm, nullptr);
    TransferPageBody = new TransferredOrdersPage(*this, [this]() { return previewWindow(); }, m_dm, nullptr);
    PrinterPageBody = new print::PrinterPage(nullptr);
    PicturePageBody = new print::PicturePage(&openSettings, nullptr);
    PageControl->addTab(TabSheetPrikazy, QStringLiteral("Velorad"));
    PageControl->addTab(tab(ObligationsPageBody, "TabSheetZavazky"), QStringLiteral("Závazky"));
    PageControl->addTab(tab(TransferPageBody, "TabSheetPrenos"), QStringLiteral("Přenos příkazů"));
    PageControl->addTab(tab(PrinterPageBody, "TabSheetTiskarna"), QStringLiteral("Tiskárna"));
    PageControl->addTab(tab(PicturePageBody, "TabSheetObrazek"), QStringLiteral("Obrázek"));
    connect(PrinterPageBody, &print::PrinterPage::printerChosen, this, [this]() { Ulozit1(); });
    connect(PrinterPageBody, &print::PrinterPage::setupRequested, this, [this]() { printerSetup(); });
    connect(OrdersPageBody, &print::OrdersPage::modifyRequested, this, [this]() { Modifikace(); });
    connect(OrdersPageBody, &print::OrdersPage::orderDone, this, [this](int node) { showClosingMenu(node); });
    buildClosingMenu();

    auto button = [this](const char *name, const QString &caption, const QString &hint) {
        return ui::hintedButton(this, QString::fromLatin1(name), caption, hint);
    };
    NeuhrazeneButton = button("NeuhrazeneButton", QStringLiteral("Neu&hrazené"), QStringLiteral("Neuhrazené platby"));
    RozdeleniButton = button("RozdeleniButton", QStringLiteral("&Rozdělení"), QStringLiteral("Rozdělení před tiskem"));
    BankaButton = button("BankaButton", QStringLiteral("&Banka"), QStringLiteral("Elektronický styk s bankou"));
    DBCheckBoxBanka = new ui::TDBCheckBoxz(&dm.MttSource, QStringLiteral("Banka"), this);
    DBCheckBoxBanka->setObjectName(QStringLiteral("DBCheckBoxBanka"));
    DBCheckBoxBanka->setStateCaptions(QStringLiteral("formát TXT"), QStringLiteral("formát ABO"));
    PlatbyButton = button("PlatbyButton", QStringLiteral("&Platby"), QStringLiteral("Platby na účty"));
    ZavritButton = button("ZavritButton", QStringLiteral("&Zavřít"), QString());
    connect(NeuhrazeneButton, &QPushButton::clicked, this, [this]() { Neuhrazene(); });
    connect(RozdeleniButton, &QPushButton::clicked, this, [this]() { Rozdeleni(); });
    connect(BankaButton, &QPushButton::clicked, this, [this]() { Banka(); });
    connect(PlatbyButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ZavritButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(NeuhrazeneButton);
    bottom->addWidget(RozdeleniButton);
    bottom->addWidget(BankaButton);
    bottom->addWidget(DBCheckBoxBanka);
    bottom->addStretch(1);
    bottom->addWidget(PlatbyButton);
    bottom->addWidget(ZavritButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);
    // The window's size, wider when the trees' captions and the pages' fields need it (a
    // larger system font).
    const QSize needed = layout->minimumSize();
    setFixedSize(std::max(604, needed.width()), std::max(432, needed.height()));

    connect(PageControl, &QTabWidget::currentChanged, this, [this]() { pageChanged(); });
    m_keys = new ui::KeyPreview(this, [this](QKeyEvent &e) { return previewKey(e); });
    m_place = new ui::WindowPlace(this, QStringLiteral("Tisk2"), QPoint(0, 14), QPoint(81, 94));
    m_place->setSection(kPrintSection);
    m_place->restore();

    m_loadingSettings = true;
    Nacist1();
    m_loadingSettings = false;
    updateTransferPage();
    choosePage(pageChoice);
    pageChanged();
}

TEmtfForm::~TEmtfForm()
{
    if (openForm() == this) openForm() = nullptr;
}

QWidget *TEmtfForm::tab(QWidget *body, const char *name)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QString::fromLatin1(name));
    auto *l = new QVBoxLayout(sheet);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(body);
    return sheet;
}

void TEmtfForm::buildClosingMenu()
{
    ClosingMenu = new QMenu(this);
    ClosingMenu->setObjectName(QStringLiteral("ClosingMenu"));
    ClosingMenu->setToolTipsVisible(true);
    auto item = [this](const char *name, const QString &caption) {
        QAction *a = ClosingMenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(caption);
        a->setStatusTip(caption);
        return a;
    };
    ZapsatKnihy = item("ZapsatKnihy", QStringLiteral("Zrušit tisk, zapsat do knihy příkazů ?"));
    ZapsatKnihyZavazky =
        item("ZapsatKnihyZavazky", QStringLiteral("Zrušit tisk, zapsat do knihy příkazů a do knihy závazků ?"));
    Nezapsat = item("Nezapsat", QStringLiteral("Zrušit tisk, nezapsat do knihy příkazů ?"));
    PokracovatEditace = item("PokracovatEditace", QStringLiteral("Pokračovat v editaci příkazu ?"));
    popupClosingMenu = [](QMenu *menu, const QPoint &at) { return menu->exec(at); };
}

// --- pages and the tree ----------------------------------------------------------------------

void TEmtfForm::updateTransferPage()
{
    const bool on = m_dm.Mtt.active() && m_dm.MttZak->asBoolean();
    PageControl->setTabVisible(TransferPage, on);
    // Ctrl+Tab skips disabled tabs only: a hidden page must not be reachable from the keyboard.
    PageControl->setTabEnabled(TransferPage, on);
}

void TEmtfForm::choosePage(int pageChoice)
{
    int page = OrdersPage;
    if (pageChoice == 1) {
        auto store = openSettings();
        const int stored = store->integer(kPrintSection, kActivePageKey, 1);
        if (stored == 2) page = ObligationsPage;
        else if (stored == 3) page = TransferPage;
    } else if (pageChoice == 3) {
        page = ObligationsPage;
    } else if (pageChoice == 4) {
        page = TransferPage;
    }
    if (page == TransferPage && !PageControl->isTabVisible(TransferPage)) page = OrdersPage;
    PageControl->setCurrentIndex(page);
    if (page == OrdersPage) OrdersPageBody->TreeView1->setFocus(Qt::OtherFocusReason);
}

void TEmtfForm::pageChanged()
{
    const int page = PageControl->currentIndex();
    const bool orders = page == OrdersPage;
    const bool transfer = page == TransferPage;
    NeuhrazeneButton->setEnabled(orders);
    RozdeleniButton->setEnabled(orders);
    const bool transferMode = m_dm.Mtt.active() && m_dm.MttZak->asBoolean();
    BankaButton->setEnabled((orders || transfer) && (bool(queueOpener()) || (transferMode && bool(transferredQueueOpener()))));
    DBCheckBoxBanka->setEnabled(orders || transfer);
    PlatbyButton->setEnabled(orders || transfer);
    // The printers are read again whenever their page is shown: one installed since (a print
    // service started after the program) is offered at once.
    if (page == PrinterPage && !m_loadingSettings) PrinterPageBody->fillPrinterLists(ui::printers().printerNames());
}

int TEmtfForm::selectedNode() const { return OrdersPageBody->selectedNode(); }

int TEmtfForm::lastNode() const { return OrdersPageBody->lastNode(); }

void TEmtfForm::selectNode(int node) { OrdersPageBody->selectNode(node); }

void TEmtfForm::f6()
{
    const bool print = PrinterPageBody->f6Prints();
    if (PageControl->currentIndex() == ObligationsPage) {
        ObligationsPageBody->f6(print);
        return;
    }
    if (PageControl->currentIndex() == TransferPage) {
        TransferPageBody->f6(print);
        return;
    }
    if (PageControl->currentIndex() == OrdersPage) OrdersPageBody->f6(print);
}

bool TEmtfForm::previewKey(QKeyEvent &e)
{
    if (PageControl->currentIndex() == TransferPage && TransferPageBody->handleKey(e)) return true;
    const Qt::KeyboardModifiers mods = ui::keyModifiers(e);
    if (mods != Qt::NoModifier) return false;
    if (e.key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (e.key() == Qt::Key_F6) {
        settleFocusedEdit();
        f6();
        return true;
    }
    return false;
}

// --- the print sequence's host ---------------------------------------------------------------

bool TEmtfForm::settle() { return settleFocusedEdit() && ui::storePendingEdits(this); }

bool TEmtfForm::settleFocusedEdit()
{
    QWidget *f = QApplication::focusWidget();
    if (f && f->window() == this)
        if (auto *e = qobject_cast<ui::TDBEditz *>(f))
            if (!e->storeValue()) return false;
    return true;
}

TPrevForm *TEmtfForm::previewWindow()
{
    if (PrevForm) return PrevForm;
    if (!m_ownPreview) {
        m_ownPreview = new TPrevForm(this);
        if (TiskInfoForm) m_ownPreview->setProgressWindow(TiskInfoForm);
    }
    return m_ownPreview;
}

OrderPicture TEmtfForm::picture() const { return PicturePageBody->picture(); }

void TEmtfForm::preview(const PrintOutput &output)
{
    TPrevForm *preview = previewWindow();
    preview->setStatusText(QStringLiteral("Budou vytištěny všechny stránky."));
    preview->setOutput(output);
    auto store = openSettings();
    preview->setSettingsStore(store.get());
    {
        ui::NormalCursor normal;
        preview->exec();
    }
    preview->setSettingsStore(nullptr);
}

bool TEmtfForm::sendToPrinter(const PrintOutput &output, const QString &printer)
{
    for (int run = 0; run < output.printRuns; ++run)
        if (!ui::printers().print(output.document, printer, output.printerCopies)) return false;
    return true;
}

QString TEmtfForm::currentPrinter() const { return ui::currentPrinter(); }

void TEmtfForm::setCurrentPrinter(const QString &printer) { ui::setCurrentPrinter(printer); }

bool TEmtfForm::ask(const QString &question)
{
    ui::NormalCursor normal;
    return ui::Msg::confirm(question, this);
}

void TEmtfForm::showInformation(const QString &text)
{
    ui::NormalCursor normal;
    ui::Msg::information(text, this);
}

void TEmtfForm::showError(const QString &text)
{
    ui::NormalCursor normal;
    ui::Msg::error(text, this);
}

void TEmtfForm::setBusy(bool busy)
{
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void TEmtfForm::showMissingDate()
{
    // The refusal names no field: the page with the empty date is shown with the focus in it.
    if (OrdersPageBody->dateMissing()) PageControl->setCurrentIndex(OrdersPage);
    if (OrdersPageBody->showMissingDate()) return;
    if (m_dm.MttDzh->isNull() || m_dm.MttDkh->isNull()) {
        PageControl->setCurrentIndex(ObligationsPage);
        ObligationsPageBody->focusMissingPeriod();
    }
}

void TEmtfForm::showClosingMenu(int node)
{
    const QRect frame = frameGeometry();
    const QPoint at(frame.left() + 34, node * 16 + geometry().top() + 68);
    QAction *chosen = popupClosingMenu ? popupClosingMenu(ClosingMenu, at) : nullptr;
    if (chosen) closingChosen(chosen);
}

void TEmtfForm::closingChosen(QAction *action)
{
    if (action == PokracovatEditace) {
        accept();
        return;
    }
    ClosingOptions options;
    if (action == ZapsatKnihy) options.writeBooks = true;
    else if (action == ZapsatKnihyZavazky) options.writeBooks = options.writeObligations = true;
    else if (action == Nezapsat) options.writeBooks = false;
    else return;
    options.printedNode = OrdersPageBody->lastNode();
    options.faxAutoPicture = PrinterPageBody->faxAutoPicture();
    if (!ui::Msg::confirmDeletion(QStringLiteral("Opravdu provést ?"), this)) return;
    bool done = false;
    {
        HourglassCursor hourglass;
        try {
            Zrusit1(m_dm, options);
            done = true;
        } catch (const db::DbError &e) {
            QApplication::restoreOverrideCursor();
            ui::Msg::error(e.message() + QStringLiteral("\nTisk zůstal otevřený, nic nebylo zapsáno."), this);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } catch (const db::Abort &) {
        }
    }
    if (done) panel(0, closingDoneText(options));
}

// --- the other buttons -----------------------------------------------------------------------

void TEmtfForm::Rozdeleni()
{
    if (!settleFocusedEdit()) return;
    if (!guarded(this, [this]() { beginSplit(m_dm); })) {
        guarded(this, [this]() { endSplit(m_dm); });
        return;
    }
    {
        TEkp1Form split(m_dm, this);
        split.exec();
    }
    guarded(this, [this]() { endSplit(m_dm); });
}

void TEmtfForm::Neuhrazene()
{
    if (!settleFocusedEdit()) return;
    if (!guarded(this, [this]() { openUnpaidList(m_dm); })) return;
    bool accepted = false;
    {
        TEkpForm unpaid(m_dm, this);
        accepted = unpaid.exec() == QDialog::Accepted;
    }
    if (accepted) guarded(this, [this]() { takeUnpaidPayment(m_dm); });
    guarded(this, [this]() { closeUnpaidList(m_dm); });
}

void TEmtfForm::Modifikace()
{
    if (!settingsOpener()) return;
    if (!settleFocusedEdit()) return;
    {
        const auto suspended = data::program().hold(data::Switch::PrintCentreChecksSuspended);
        settingsOpener()(this);
    }
    OrdersPageBody->applyNotebookPage();
    updateTransferPage();
    pageChanged();
}

void TEmtfForm::Banka()
{
    const bool transferMode = m_dm.Mtt.active() && m_dm.MttZak->asBoolean() && bool(transferredQueueOpener());
    if (!queueOpener() && !transferMode) return;
    if (!settleFocusedEdit()) return;
    data::ProgramState &ps = data::program();
    const auto suspended = ps.hold(data::Switch::PrintCentreChecksSuspended);
    guarded(this, [this]() {
        if (m_dm.Mtt.isEditing()) m_dm.Mtt.post();
    });
    // The queue in due-date order (entry order in transfer mode) on its first row while the
    // window is open; afterwards Mban and Mban1 are closed and the order is back to dates.
    if (guarded(this, [this]() { transfer::openQueue(m_dm); })) {
        if (transferMode) {
            int cislo = 0;
            guarded(this, [this, &cislo]() {
                if (!m_dm.Pmdf.active()) m_dm.Pmdf.open();
                if (!m_dm.Pmdf.isEmpty()) cislo = int(m_dm.PmdfCislo->asInteger());
            });
            const int current = transferredQueueOpener()(this, cislo);
            // The page follows the order of the queue row the window was left on.
            guarded(this, [this, current]() {
                if (current > 0 && m_dm.Pmdf.active()) m_dm.Pmdf.locate(QStringLiteral("Cislo"), current);
            });
            TransferPageBody->updateCount();
        } else {
            queueOpener()(this);
        }
    }
    guarded(this, [this]() { transfer::closeQueue(m_dm); });
    ps.status(1, QString());
}

void TEmtfForm::printerSetup()
{
    Ulozit1();
    VyberTisk1(m_dm, 1, this);
}

// --- saving and loading the settings ---------------------------------------------------------

void TEmtfForm::Ulozit1()
{
    PrinterPageBody->store(m_settings);
    PicturePageBody->store(m_settings);
    auto store = openSettings();
    // The preview keeps its zoom in the same section.
    m_settings.previewZoom = store->integer(kPrintSection, QStringLiteral("Nahled"), m_settings.previewZoom);
    if (m_settings.printer.isEmpty()) m_settings.printer = ui::printers().defaultPrinter();
    savePrintSettings(*store, m_settings);
    store->save();
    data::program().fontKind = PrinterPageBody->ceFontsChosen() ? 1 : 0;
}

void TEmtfForm::Nacist1()
{
    auto store = openSettings();
    m_settings = loadPrintSettings(*store);
    // A fax printer that is no longer installed is forgotten.
    if (!PrinterPageBody->load(m_settings, data::program().fontKind == 1, ui::printers().printerNames())) {
        m_settings.faxPrinter.clear();
        store->setValue(kPrintSection, QStringLiteral("Fax"), QString());
        store->save();
    }
    PicturePageBody->load(m_settings);
    VyberTisk1(m_dm, 2, this);
}

// --- lifecycle -------------------------------------------------------------------------------

void TEmtfForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    OrdersPageBody->TreeView1->expandAll();
    PicturePageBody->showEndLabel(data::program().fontKind);
}

void TEmtfForm::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_unpaidRequested) {
        m_unpaidRequested = false;
        QPointer<TEmtfForm> self(this);
        QMetaObject::invokeMethod(
            this,
            [self]() {
                if (self) self->Neuhrazene();
            },
            Qt::QueuedConnection);
    }
}

void TEmtfForm::done(int result)
{
    if (m_closing) return;
    if (!settleFocusedEdit()) return;
    ui::storePendingEdits(this);
    m_closing = true;
    m_place->save();
    const int page = PageControl->currentIndex();
    if (page == OrdersPage || page == ObligationsPage || page == TransferPage) {
        auto store = openSettings();
        store->setInteger(kPrintSection, kActivePageKey, page + 1);
        store->save();
    }
    Ulozit1();
    for (db::Table *t : {&m_dm.Mban, &m_dm.Mban1, &m_dm.Mbp}) {
        try {
            t->close();
        } catch (const db::DbError &) {
        }
    }
    try {
        m_dm.Mbp.emptyTable();
    } catch (const db::DbError &) {
    }
    // Closing keeps what was typed: the date checks of the print run are for printing.
    {
        const auto suspended = data::program().hold(data::Switch::PrintCentreChecksSuspended);
        guarded(this, [this]() {
            if (m_dm.Mtt.isEditing()) m_dm.Mtt.post();
        });
        if (m_dm.Mtt.isEditing()) m_dm.Mtt.cancel();
        guarded(this, [this]() {
            m_dm.Mtt.close();
            m_dm.Mtt.open();
        });
    }
    m_unpaidRequested = false;
    QDialog::done(result);
    m_closing = false;
}


} // namespace print
