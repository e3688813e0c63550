#pragma once

#include "data/program_state.h"
#include "print_settings.h"
#include "report_preparation.h"

#include "platform/ui/window_registration.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace data {
class TDM1;
}

namespace ui {
class KeyPreview;
class OwnAccountPick;
class PickLabel;
class TDBCheckBoxz;
class TDBEditz;
class WindowPlace;
} // namespace ui

namespace print {

class ObligationReportsPage;
class TPrevForm;
class TransferredOrdersPage;

// The print centre ("Tisk"): the one window from which everything is printed. Its orders page
// chooses a report from a tree, shows the settings of the print run and previews or prints;
// its printer and picture pages hold the print settings of the data set.
class TEmtfForm : public QDialog {
    Q_OBJECT
public:
    // The pages of the page control, in their order.
    enum Page { OrdersPage = 0, ObligationsPage, TransferPage, PrinterPage, PicturePage };

    // pageChoice: 1 the page stored under "AktivniStranka", 2 the orders page, 3 the
    // obligations page, 4 the transferred-orders page.
    TEmtfForm(data::TDM1 &dm, int pageChoice, QWidget *parent = nullptr);
    ~TEmtfForm() override;

    // Preview and print sequence (PickReport) for the selected node of the orders tree.
    enum class Mode { Preview, Print };
    void PickReport(Mode mode);
    // The selected node of the orders tree (its number counted through the whole tree), -1.
    int selectedNode() const;
    void selectNode(int node);
    // The node of the last report that ran to its end.
    int lastNode() const { return m_lastNode; }

    // Saving and loading the print settings of sections "Tisk" and "Obr" (Ulozit1, Nacist1).
    void Ulozit1();
    void Nacist1();
    const PrintSettings &settings() const { return m_settings; }
    // The picture of the picture page as loaded (natural size), with its offsets and scale.
    OrderPicture picture() const;
    // Loads the typed file of the file box (Enter), and a file chosen with "..." .
    void loadTypedPicture();
    void pictureChosen(const QString &file);

    // Opens the unpaid list once the window is first activated (after moving obligations).
    void askForUnpaidList() { m_unpaidRequested = true; }

    // Runs a report of one of the pages (steps 1 to 9 and 11 of the sequence): the settings
    // saved, Mtt posted through its date checks (missingDate runs after a refusal), the report
    // prepared, previewed or printed (with the fax printer and its question when asked), the
    // printer and font restored. True when the report was shown or printed.
    bool runPageReport(bool print, const std::function<PrintOutput(const PrintOptions &)> &prepare, bool faxQuestion,
                       const std::function<void()> &missingDate);

    // After a refused date check: the page with the empty date, the focus in it.
    void showMissingDate();

    // Hooks for tests and for the windows of other subsystems.
    // The preview window used (default: the program's one, PrevForm, or a window of our own).
    TPrevForm *previewWindow();
    // Shows the closing menu at a screen point; returns the chosen action or nullptr.
    std::function<QAction *(QMenu *, const QPoint &)> popupClosingMenu;
    // Chooses the picture file of "..." (empty: cancelled).
    std::function<QString(QWidget *parent, const QString &folder)> choosePictureFile;

    // Controls, by their names in the window.
    QTabWidget *PageControl = nullptr;
    QWidget *TabSheetPrikazy = nullptr;
    QWidget *TabSheetZavazky = nullptr;
    QWidget *TabSheetPrenos = nullptr;
    QWidget *TabSheetTiskarna = nullptr;
    QWidget *TabSheetObrazek = nullptr;
    // The orders page.
    QTreeWidget *TreeView1 = nullptr;
    QStackedWidget *Notebook1 = nullptr;
    QWidget *PagePrikaz1 = nullptr;
    QWidget *PagePrikaz2 = nullptr;
    QWidget *PageTisky = nullptr;
    ui::PickLabel *LabelBanka = nullptr;
    ui::TDBEditz *DBEditPc = nullptr;
    ui::TDBEditz *DBEditBa = nullptr;
    ui::TDBEditz *DBEditNa = nullptr;
    ui::TDBEditz *DBEditCu = nullptr;
    ui::PickLabel *LabelDatum = nullptr;
    ui::TDBEditz *DBEditDz = nullptr;
    ui::TDBEditz *DBEditVh = nullptr;
    ui::TDBEditz *DBEditVl = nullptr;
    ui::TDBEditz *DBEditKop = nullptr;
    ui::TDBCheckBoxz *DBCheckBoxPk = nullptr;
    ui::TDBEditz *DBEditKod = nullptr;
    ui::TDBCheckBoxz *DBCheckBoxObr = nullptr;
    // Page "Prikaz2": the same edits, the own account read-only.
    ui::TDBEditz *DBEditPc2 = nullptr;
    ui::TDBEditz *DBEditBa2 = nullptr;
    ui::TDBEditz *DBEditNa2 = nullptr;
    ui::TDBEditz *DBEditCu2 = nullptr;
    ui::PickLabel *LabelDatum2 = nullptr;
    ui::TDBEditz *DBEditDz2 = nullptr;
    ui::TDBEditz *DBEditVh2 = nullptr;
    ui::TDBEditz *DBEditVl2 = nullptr;
    ui::TDBEditz *DBEditKop2 = nullptr;
    ui::TDBCheckBoxz *DBCheckBoxPk2 = nullptr;
    ui::TDBEditz *DBEditKod2 = nullptr;
    ui::TDBCheckBoxz *DBCheckBoxObr2 = nullptr;
    // Page "Tisky".
    ui::PickLabel *LabelOd = nullptr;
    ui::TDBEditz *DBEditDs = nullptr;
    ui::PickLabel *LabelDo = nullptr;
    ui::TDBEditz *DBEditDk = nullptr;
    ui::TDBEditz *DBEditVl3 = nullptr;
    ui::TDBEditz *DBEditKop3 = nullptr;
    ui::TDBCheckBoxz *DBCheckBoxPk3 = nullptr;
    // The obligations page.
    ObligationReportsPage *ObligationsPageBody = nullptr;
    QPushButton *ModifikaceButton = nullptr;
    QPushButton *NahledButton = nullptr;
    QPushButton *TiskButton = nullptr;
    // The transferred-orders page.
    TransferredOrdersPage *TransferPageBody = nullptr;
    // The bottom row.
    QPushButton *NeuhrazeneButton = nullptr;
    QPushButton *RozdeleniButton = nullptr;
    QPushButton *BankaButton = nullptr;
    ui::TDBCheckBoxz *DBCheckBoxBanka = nullptr;
    QPushButton *PlatbyButton = nullptr;
    QPushButton *ZavritButton = nullptr;
    // The printer page.
    QListWidget *ListBoxPismo = nullptr;
    QComboBox *ComboBoxTiskarna = nullptr;
    QCheckBox *CheckBoxVychozi = nullptr;
    QPushButton *NastaveniButton = nullptr;
    QRadioButton *RadioNahled = nullptr;
    QRadioButton *RadioTisk = nullptr;
    QComboBox *ComboBoxFax = nullptr;
    QCheckBox *CheckBoxFaxAno = nullptr;
    QCheckBox *CheckBoxFaxTucne = nullptr;
    QCheckBox *CheckBoxFaxAuto = nullptr;
    QRadioButton *RadioPismo = nullptr;
    QRadioButton *RadioPismoCE = nullptr;
    // The picture page.
    QScrollArea *ScrollBoxObrazek = nullptr;
    QLabel *LabelKonec = nullptr;
    QLabel *ImageObrazek = nullptr;
    QSpinBox *SpinZleva = nullptr;
    QSpinBox *SpinOdTextu = nullptr;
    QSpinBox *SpinMeritko = nullptr;
    QLabel *LabelSirka = nullptr;
    QLabel *LabelVyska = nullptr;
    QComboBox *ComboBoxSoubor = nullptr;
    QPushButton *SouborButton = nullptr;
    QPushButton *VymazatButton = nullptr;
    // The closing menu shown after an order was previewed or printed.
    QMenu *ClosingMenu = nullptr;
    QAction *ZapsatKnihy = nullptr;
    QAction *ZapsatKnihyZavazky = nullptr;
    QAction *Nezapsat = nullptr;
    QAction *PokracovatEditace = nullptr;

    // Fills both printer boxes with the printers the system lists now (one added while the
    // program runs shows up): the printer box shows the current printer, the fax box keeps
    // the fax printer it showed while that is still listed.
    void fillPrinterLists(const QStringList &names);

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void done(int result) override;

private:
    void buildOrdersPage();
    QWidget *buildOrderSettings(bool ownAccountReadOnly);
    QWidget *buildListSettings();
    void buildObligationsPage();
    void buildTransferPage();
    void buildPrinterPage();
    void buildPicturePage();
    void buildClosingMenu();
    void choosePage(int pageChoice);
    void pageChanged();
    void nodeChanged();
    void applyNotebookPage();
    bool previewKey(QKeyEvent &e);
    void treeActivated(QTreeWidgetItem *item);
    void f6();
    void Rozdeleni();
    void Neuhrazene();
    void Modifikace();
    void Banka();
    void closingChosen(QAction *action);
    void showClosingMenu(int node);
    void printerChosen(int index);
    void printerSetup();
    void placePicture();
    void clearPictureHistory();
    void readControls();
    void updateTransferPage();

    bool sendToPrinter(const PrintOutput &output, const QString &printer);
    bool settleFocusedEdit();

    data::TDM1 &m_dm;
    ui::WindowRegistration m_registration{data::WindowId::PrintCentre};
    PrintSettings m_settings;
    std::unique_ptr<SettingsStore> m_store;
    QImage m_picture;          // the loaded picture, natural size
    int m_lastNode = -1;
    bool m_running = false;
    bool m_unpaidRequested = false;
    bool m_loading = false;
    bool m_closing = false;
    bool m_showingMissingDate = false;
    TPrevForm *m_ownPreview = nullptr;
    ui::WindowPlace *m_place = nullptr;
    ui::KeyPreview *m_keys = nullptr;
    ui::OwnAccountPick *m_pick = nullptr;
    QButtonGroup *m_f6Group = nullptr;
    QButtonGroup *m_fontGroup = nullptr;
};

// The print centre open now, or nullptr.
TEmtfForm *printCentre();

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
