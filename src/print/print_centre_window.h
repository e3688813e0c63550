#pragma once

#include "data/program_state.h"
#include "print_sequence.h"
#include "print_settings.h"
#include "report_preparation.h"

#include "platform/ui/window_registration.h"

#include <QDialog>
#include <QPoint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QTabWidget;

namespace data {
class TDM1;
}

namespace ui {
class KeyPreview;
class TDBCheckBoxz;
class WindowPlace;
} // namespace ui

namespace print {

class ObligationReportsPage;
class OrdersPage;
class PicturePage;
class PrinterPage;
class TPrevForm;
class TransferredOrdersPage;

// The print centre ("Tisk"): the one window from which everything is printed. It holds the
// pages (orders with their settings, obligations, transferred orders, printer, picture), the
// bottom buttons and the closing menu; the reports run through the print sequence, for which
// the window is the host (preview, printer, questions and messages).
class TEmtfForm : public QDialog, private PrintHost {
    Q_OBJECT
public:
    // The pages of the page control, in their order.
    enum Page { OrdersPage = 0, ObligationsPage, TransferPage, PrinterPage, PicturePage };

    // pageChoice: 1 the page stored under "AktivniStranka", 2 the orders page, 3 the
    // obligations page, 4 the transferred-orders page.
    TEmtfForm(data::TDM1 &dm, int pageChoice, QWidget *parent = nullptr);
    ~TEmtfForm() override;

    // The selected node of the orders tree (its number counted through the whole tree), -1.
    int selectedNode() const;
    void selectNode(int node);
    // The node of the last report of the orders page that ran to its end.
    int lastNode() const;

    // Saving and loading the print settings of sections "Tisk" and "Obr" (Ulozit1, Nacist1).
    void Ulozit1();
    void Nacist1();
    const PrintSettings &printSettings() const { return m_settings; }

    // Opens the unpaid list once the window is first activated (after moving obligations).
    void askForUnpaidList() { m_unpaidRequested = true; }

    // The preview window used (default: the program's one, PrevForm, or a window of our own).
    TPrevForm *previewWindow();
    // Shows the closing menu at a screen point; returns the chosen action or nullptr.
    std::function<QAction *(QMenu *, const QPoint &)> popupClosingMenu;

    // Controls, by their names in the window.
    QTabWidget *PageControl = nullptr;
    QWidget *TabSheetPrikazy = nullptr;
    // The pages.
    print::OrdersPage *OrdersPageBody = nullptr;
    ObligationReportsPage *ObligationsPageBody = nullptr;
    TransferredOrdersPage *TransferPageBody = nullptr;
    print::PrinterPage *PrinterPageBody = nullptr;
    print::PicturePage *PicturePageBody = nullptr;
    // The bottom row.
    QPushButton *NeuhrazeneButton = nullptr;
    QPushButton *RozdeleniButton = nullptr;
    QPushButton *BankaButton = nullptr;
    ui::TDBCheckBoxz *DBCheckBoxBanka = nullptr;
    QPushButton *PlatbyButton = nullptr;
    QPushButton *ZavritButton = nullptr;
    // The closing menu shown after an order was previewed or printed.
    QMenu *ClosingMenu = nullptr;
    QAction *ZapsatKnihy = nullptr;
    QAction *ZapsatKnihyZavazky = nullptr;
    QAction *Nezapsat = nullptr;
    QAction *PokracovatEditace = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void done(int result) override;

private:
    // The print sequence's host.
    bool settle() override;
    void saveSettings() override { Ulozit1(); }
    PrintSettings settings() const override { return m_settings; }
    OrderPicture picture() const override;
    void preview(const PrintOutput &output) override;
    bool sendToPrinter(const PrintOutput &output, const QString &printer) override;
    QString currentPrinter() const override;
    void setCurrentPrinter(const QString &printer) override;
    bool ask(const QString &question) override;
    void showInformation(const QString &text) override;
    void showError(const QString &text) override;
    void setBusy(bool busy) override;
    void showMissingDate() override;

    void buildClosingMenu();
    QWidget *tab(QWidget *body, const char *name);
    void choosePage(int pageChoice);
    void pageChanged();
    bool previewKey(QKeyEvent &e);
    void f6();
    void Rozdeleni();
    void Neuhrazene();
    void Modifikace();
    void Banka();
    void closingChosen(QAction *action);
    void showClosingMenu(int node);
    void updateTransferPage();
    void printerSetup();
    // The value typed into the focused edit reaches the data; false when it was refused.
    bool settleFocusedEdit();

    data::TDM1 &m_dm;
    ui::WindowRegistration m_registration{data::WindowId::PrintCentre};
    PrintSettings m_settings;
    PrintSequence m_sequence{m_dm, *this};
    bool m_unpaidRequested = false;
    bool m_closing = false;
    bool m_loadingSettings = false;
    TPrevForm *m_ownPreview = nullptr;
    ui::WindowPlace *m_place = nullptr;
    ui::KeyPreview *m_keys = nullptr;
};

// The key of the page the print centre opens on (section "Tisk").
inline const QString kActivePageKey = QStringLiteral("AktivniStranka");

// The print centre open now, or nullptr.
TEmtfForm *printCentre();
// The settings file of the open data set, read afresh (other windows write into it too).
std::unique_ptr<SettingsStore> openDataSetSettings();

// VyberTisku1: opens the print centre with a page choice (see TEmtfForm) and, when it closed
// with OK, the payment window on the payment remembered at its last "&Tisk". With
// askUnpaid (after moving obligations into orders) "AktivniStranka" is first stored as 1
// and the unpaid list opens when the window is first activated.
void VyberTisku1(data::TDM1 &dm, int pageChoice, QWidget *parent = nullptr, bool askUnpaid = false);

// VyberTisk1: the choice of the printer. Mode 2 (a company opened, the settings loaded) makes
// the stored printer current, or the system's default; mode 1 ("&Nastavení tisku ...",
// "Nastav&ení tiskárny") also runs the system's printer setup dialog and stores the printer
// chosen there while the default printer is not asked for.
void VyberTisk1(data::TDM1 &dm, int mode, QWidget *parent = nullptr);

// The overview of periodic payments in the preview (before the payment window, with Zpp).
void showPeriodicOverview(data::TDM1 &dm, QWidget *parent = nullptr);
// The queue by groups of the last ABO file (after a run with Mtt.Z1), in the preview.
void showQueueGroups(data::TDM1 &dm, QWidget *parent = nullptr);
// TiskF10: the whole book of obligations in the preview, newest first (Ctrl+F10, "&Kniha").
void TiskF10(data::TDM1 &dm, QWidget *parent = nullptr);
// The overview of periodic suppliers in the preview (before periodic obligation entry).
void showSupplierOverview(data::TDM1 &dm, QWidget *parent = nullptr);

// Links to windows made elsewhere: the program settings window with everything its closing
// re-applies, and the electronic transfer queue of "&Banka" (without it the button stays
// disabled).
void setProgramSettingsOpener(std::function<void(QWidget *parent)> open);
void setQueueWindowOpener(std::function<void(QWidget *parent)> open);
// In transfer mode "&Banka" opens the variant queue window of the transferred orders instead:
// positioned on the first queue row of the order cislo (the selected one, 0 when there is
// none), it returns the order number (Cislo) of the queue row current when it closed, 0 when
// none; the print centre then moves to that order. Without it "&Banka" opens the queue window.
void setTransferredQueueOpener(std::function<int(QWidget *parent, int cislo)> open);

} // namespace print
