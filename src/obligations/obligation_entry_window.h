#pragma once

#include "data/program_state.h"
#include "invoice_reading.h"
#include "platform/ui/window_registration.h"

#include <QDialog>
#include <QVariant>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;

namespace data {
class TDM1;
}

namespace orders {
struct QrPayment;
}

namespace ui {
class OwnAccountPick;
class PickLabel;
class RuleFocus;
class TDBCheckBoxz;
class TDBEditz;
class TDBText;
class WindowPlace;
} // namespace ui

namespace obligations {

// The form shared by the three obligation entry windows: the book group, the own account to
// pay from with the due date and the leaving date, the supplier's account, the picks of
// supplier, contract and own account, the field-exit reactions and the save menu. Each
// window enters new obligations one after another.
class ObligationEntryForm : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Ordinary, Periodic, DirectDebit, Paying };

    ~ObligationEntryForm() override;

    Kind kind() const { return m_kind; }

    // "K N I H A   Z Á V A Z K Ů".
    QGroupBox *GroupBoxKniha = nullptr;
    ui::TDBEditz *DBEditPcc = nullptr;
    ui::TDBCheckBoxz *DBCheckBoxIa = nullptr;    // direct debit
    ui::PickLabel *Label20 = nullptr;            // "datum přijetí"
    ui::TDBEditz *DBEditDo1 = nullptr;
    ui::PickLabel *Label21 = nullptr;            // "zakázka číslo"
    ui::TDBEditz *DBEditCzak = nullptr;
    ui::TDBEditz *DBEditNzak = nullptr;
    ui::PickLabel *Label2 = nullptr;             // "Periodická platba do" (periodic), "zaplaceno" (direct debit)
    ui::TDBEditz *DBEditSpl = nullptr;           // periodic
    ui::TDBEditz *DBEditVm = nullptr;            // periodic
    ui::PickLabel *Label12 = nullptr;            // "dodavatel"
    ui::TDBEditz *DBEditNa = nullptr;
    ui::TDBEditz *DBEditVs = nullptr;
    ui::TDBEditz *DBEditCa = nullptr;
    ui::TDBEditz *DBEditCaz = nullptr;           // ordinary, periodic
    ui::PickLabel *Label18 = nullptr;            // "splatnost" of the direct-debit window
    QPushButton *CloseBitBtn = nullptr;
    // "PLATIT  Z  ÚČTU" (ordinary, periodic).
    QGroupBox *GroupBoxZ = nullptr;
    ui::PickLabel *Label15 = nullptr;            // "č. banky"
    ui::TDBEditz *DBEditPc = nullptr;
    ui::TDBEditz *DBEditBai = nullptr;
    ui::TDBEditz *DBEditNai = nullptr;
    ui::TDBEditz *DBEditCui = nullptr;
    ui::PickLabel *Label1 = nullptr;             // "splatnost"
    ui::TDBEditz *DBEditDss = nullptr;           // in the book group of the direct-debit window
    ui::TDBText *DBTextA = nullptr;
    ui::TDBEditz *DBEditP = nullptr;
    ui::TDBText *DBTextPt = nullptr;
    ui::TDBEditz *DBEditD1 = nullptr;
    ui::TDBText *DBTextA1 = nullptr;
    // "BANKA - ÚČET DODAVATELE" (ordinary, periodic).
    QGroupBox *GroupBoxNa = nullptr;
    ui::TDBEditz *DBEditBa = nullptr;
    ui::TDBEditz *DBEditCu = nullptr;
    ui::TDBEditz *DBEditKb = nullptr;
    ui::TDBEditz *DBEditKs = nullptr;
    ui::TDBEditz *DBEditSs = nullptr;
    QLabel *LabelUpp = nullptr;
    ui::TDBEditz *DBEditUpp = nullptr;
    // The payment (direct debit; first group of the payment window).
    QGroupBox *GroupBoxDp = nullptr;
    ui::TDBEditz *DBEditDp = nullptr;
    ui::TDBEditz *DBEditDc = nullptr;
    ui::TDBEditz *DBEditCa1 = nullptr;
    // Bottom.
    ui::TDBCheckBoxz *DBCheckBoxAa = nullptr;
    ui::TDBEditz *DBEditPoz = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *TiskButton = nullptr;
    QPushButton *QrButton = nullptr;             // "&QR Platba" (entry of new obligations)
    QPushButton *FakturaButton = nullptr;        // "&Faktura" (entry of new obligations)
    QPushButton *DokladButton = nullptr;         // "&Doklad" (entry of new obligations, payment window)
    QMenu *PopupMenu1 = nullptr;
    QAction *UlozitItem = nullptr;               // "&Uložit zápis"
    QAction *StornovatItem = nullptr;            // "&Stornovat zápis"

    // The save menu's commands.
    void saveRecord();
    void cancelRecord();
    // The picks (Shift+F7 or the blue labels).
    void pickSupplier();
    void pickPeriodicSupplier();
    void pickContract();
    void pickDueDate();
    ui::OwnAccountPick *ownAccountPick() const { return m_pick; }
    // The remembered values of the watched fields are taken again (Nastaveni1).
    void Nastaveni1();
    // A QR Platba into the obligation being entered: from the file window ("&QR Platba"),
    // from the clipboard (Ctrl+V) or from a drop; the user checks it and saves as usual.
    void qrFromFile();
    void qrFromMime(const QMimeData *mime);
    // An invoice file (ISDOC, ISDOCX, a PDF with ISDOC, else a PDF or picture with a QR Platba)
    // into the obligations being entered, one per payment line: the first is filled now, each
    // next one after the previous was saved or cancelled. The file is kept with every
    // obligation saved from it. From "&Faktura" (the file window) or a drop or paste of a file.
    void invoiceFromFile();
    void takeInvoiceFile(const QString &path);
    // "&Doklad": the invoice kept with the current obligation (while entering one from a file,
    // that file) opened in the program the system has for it.
    void openDocument();
    // The payment lines of the invoice being entered still to come (the current one included).
    size_t invoiceLinesLeft() const { return m_invoice ? m_invoice->lines.size() - m_invoiceLine : 0; }

public Q_SLOTS:
    void done(int result) override;

protected:
    ObligationEntryForm(data::TDM1 &dm, Kind kind, QWidget *parent);
    void showEvent(QShowEvent *e) override;
    // Appends the next obligation and puts the focus on its number.
    void nextRecord();
    bool startNewRecord();

    // The window's own keys, before its controls see them; true when handled.
    virtual bool previewKey(QKeyEvent &e);

    data::TDM1 &m_dm;
    Kind m_kind;
    ui::WindowPlace *m_place = nullptr;
    bool m_closing = false;

private:
    void build();
    bool reactionsOn() const;
    void dueDateLeft();
    void daysLeft();
    void contractLeft();
    void supplierLeft();
    void amountLeft();
    void paymentDayLeft();
    void showSaveMenu();
    void takeQrPayment(const orders::QrPayment &payment);
    void takeInvoice(const Invoice &invoice, const QString &path);
    void fillInvoiceLine();
    void focusFirstMissing();
    // After a save or a cancel: the document of the saved obligation kept, the next line filled.
    void afterInvoiceLine(qint64 savedPcc);

    std::unique_ptr<ui::WindowRegistration> m_registration;
    ui::OwnAccountPick *m_pick = nullptr;
    std::unique_ptr<ui::RuleFocus> m_focus;
    QVariant m_rememberedDss;
    QString m_rememberedP;
    QString m_rememberedCzak;
    QString m_rememberedSpl;
    QString m_pcOnEntry;
    bool m_programMove = false;
    bool m_shown = false;
    std::optional<Invoice> m_invoice;  // the invoice being entered line by line
    size_t m_invoiceLine = 0;
    bool m_invoiceSupplier = false;    // its supplier is in the address book
    QString m_document;                // the file the obligation being entered came from
};

// Entry of new obligations ("Zápis nových závazků").
class TEkduForm : public ObligationEntryForm {
    Q_OBJECT
public:
    explicit TEkduForm(data::TDM1 &dm, QWidget *parent = nullptr);
    ~TEkduForm() override;

};

// Entry of obligations of periodic suppliers ("Zápis závazků - periodické platby").
class TEkdpuForm : public ObligationEntryForm {
    Q_OBJECT
public:
    explicit TEkdpuForm(data::TDM1 &dm, QWidget *parent = nullptr);
    ~TEkdpuForm() override;

protected:
    void showEvent(QShowEvent *e) override;

};

// Entry of direct-debit payments, a reduced form ("Zápis inkasních plateb").
class TEkdiForm : public ObligationEntryForm {
    Q_OBJECT
public:
    explicit TEkdiForm(data::TDM1 &dm, QWidget *parent = nullptr);
    ~TEkdiForm() override;

};

// The main-window commands: the window shown modally; once it is gone, the hook set by
// setAfterEntry runs (the move of the ticked obligations into payment orders).
void Zpisnovchzvazk1Click(data::TDM1 &dm, QWidget *parent = nullptr);
void Zpiszvazkperiodickplatby1Click(data::TDM1 &dm, QWidget *parent = nullptr);
void Zpisinkasnchplateb1Click(data::TDM1 &dm, QWidget *parent = nullptr);

// Links to the reports and to the move into payment orders, set by whoever provides them
// (unset: nothing happens, and "&Kniha" stays disabled).
// After an entry window closed.
void setAfterEntry(std::function<void(QWidget *parent)> run);
// Runs that hook (after the payment window closed too).
void runAfterEntry(QWidget *parent);
// The periodic overview shown before periodic entry while the setting "Zpp" is on.
void setPeriodicOverview(std::function<void(QWidget *parent)> show);
// The preview of the whole book of obligations (Ctrl+F10, "&Kniha").
void setBookPreview(std::function<void(QWidget *parent)> show);
// The file window of "&Faktura" (an empty path: nothing chosen) and the opening of a kept
// document ("&Doklad"; QDesktopServices unless set); tests put their own here.
void setInvoiceFileChooser(std::function<QString(QWidget *parent)> choose);
void setDocumentOpener(std::function<bool(const QString &path)> open);

} // namespace obligations
