/*
 * Builds and runs the window in which obligations are typed into the book, in four kinds
 * (ordinary, periodic, direct debit, paying) that share one layout builder and differ only in
 * which controls exist. Every control edits a field of the Mkd record through MkdSource; the
 * window keeps that record in insert state, and saving or cancelling posts or drops it and then
 * starts the next one through startNewRecord. Field-exit handlers compare a field with the value
 * snapshotted on entry (Nastaveni1 retakes all snapshots) and run the data module's follow-up only
 * on a change, and only while reactionsOn holds. Invoice files and QR Platba codes fill the record
 * one payment line at a time, keeping the file path so it can be stored under the saved obligation
 * number. The book preview, periodic overview, file chooser, document opener and after-entry hooks
 * are function-local statics set from outside, and the three commands at the end run a window
 * modally, then call the after-entry hook.
 */
#include "obligation_entry_window.h"

#include "orders/banking_warnings_window.h"
#include "contracts_window.h"
#include "invoice_obligation.h"
#include "qr_obligation.h"
#include "supplier_pick_window.h"
#include "suppliers.h"

#include "orders/own_accounts_window.h"
#include "orders/qr_choice_window.h"
#include "orders/payments.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"
#include "platform/ui/calendar_window.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/own_account_pick.h"
#include "platform/ui/pick_label.h"
#include "platform/ui/rule_focus.h"
#include "platform/ui/window_place.h"
#include "platform/ui/window_tools.h"

#include <QScopedValueRollback>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace obligations {

namespace {

// Each hook lives in a function-local static, so it exists on first use whatever the
// initialisation order; an empty function means the feature is off, and every caller tests it
// before calling.
std::function<void(QWidget *)> &afterEntry()
{
    static std::function<void(QWidget *)> run;
    return run;
}

// Called by runEntry before the window runs, only when the command asks for it and the Zpp setting
// is on.
std::function<void(QWidget *)> &periodicOverview()
{
    static std::function<void(QWidget *)> show;
    return show;
}

// While this is empty the Kniha button is disabled and Ctrl+F10 is swallowed without effect.
std::function<void(QWidget *)> &bookPreview()
{
    static std::function<void(QWidget *)> show;
    return show;
}

// While this is empty, invoiceFromFile falls back to a QFileDialog with the invoice filters.
std::function<QString(QWidget *)> &invoiceFileChooser()
{
    static std::function<QString(QWidget *)> choose;
    return choose;
}

// Returns whether the file was opened; while empty, QDesktopServices opens the file by its type
// instead.
std::function<bool(const QString &)> &documentOpener()
{
    static std::function<bool(const QString &)> open;
    return open;
}

// The local file of a drop or paste, when it is one invoice file (else empty).
QString invoiceFileOf(const QMimeData *mime)
{
    // Several files, a non-local URL or no URLs at all give an empty string, which qrFromMime
    // reads as not an invoice file and passes the data on to the QR reading.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().first().isLocalFile()) return {};
    return mime->urls().first().toLocalFile();
}

// The same id serves the window registration and the focus rules; Ordinary falls through to the
// default.
data::WindowId windowId(ObligationEntryForm::Kind kind)
{
    switch (kind) {
    case ObligationEntryForm::Kind::Periodic: return data::WindowId::PeriodicObligationEntry;
    case ObligationEntryForm::Kind::DirectDebit: return data::WindowId::DirectDebitEntry;
    case ObligationEntryForm::Kind::Paying: return data::WindowId::PayingObligations;
    default: return data::WindowId::ObligationEntry;
    }
}


} // namespace

// Passing an empty function switches the step off again.
void setAfterEntry(std::function<void(QWidget *)> run) { afterEntry() = std::move(run); }
void runAfterEntry(QWidget *parent)
{
    // Does nothing while no after-entry step is set.
    if (afterEntry()) afterEntry()(parent);
}
void setPeriodicOverview(std::function<void(QWidget *)> show) { periodicOverview() = std::move(show); }
void setBookPreview(std::function<void(QWidget *)> show) { bookPreview() = std::move(show); }

void setInvoiceFileChooser(std::function<QString(QWidget *)> choose) { invoiceFileChooser() = std::move(choose); }

void setDocumentOpener(std::function<bool(const QString &)> open) { documentOpener() = std::move(open); }

// --- ObligationEntryForm ---------------------------------------------------------------------

ObligationEntryForm::ObligationEntryForm(data::TDM1 &dm, Kind kind, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_kind(kind)
{
    m_registration = std::make_unique<ui::WindowRegistration>(windowId(kind));
    // Drops the title-bar help button and asks for a fixed-size frame; build then sets the fixed
    // width and height.
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    build();
    // Made once build has created the controls, keyed by the same window id as the registration.
    m_focus = std::make_unique<ui::RuleFocus>(this, windowId(kind));
    // previewKey's return value says whether it took the key (Ctrl+F10 or a QR paste) before the
    // focused control sees it.
    new ui::KeyPreview(this, [this](QKeyEvent &e) { return previewKey(e); });
}

ObligationEntryForm::~ObligationEntryForm() = default;

// Creates only the controls the kind needs, so members for other kinds stay null; later code tests
// those pointers (DBCheckBoxIa, DBEditCaz, CloseBitBtn, GroupBoxZ and its edits, SaveButton, the
// file buttons) rather than the kind.
void ObligationEntryForm::build()
{
    const bool direct = m_kind == Kind::DirectDebit;
    const bool periodic = m_kind == Kind::Periodic;
    const bool paying = m_kind == Kind::Paying;
    db::DataSource *mkd = &m_dm.MkdSource;
    // One digit's width is the unit for field widths: a 7-character field gets seven digits plus
    // 12 pixels.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // A date field fits the text 00.00.0000 plus 14 pixels in the current font.
    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 14;
    // Each edit is bound to one Mkd field and named DBEdit plus the field, e.g. DBEditPcc; with
    // chars 0 the layout sizes it, otherwise its width is fixed.
    auto edit = [&](QWidget *parent, const char *field, const QString &hint, int chars = 0) {
        auto *e = new ui::TDBEditz(mkd, QString::fromLatin1(field), parent);
        e->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(field));
        if (!hint.isEmpty()) ui::setHint(e, hint);
        if (chars > 0) e->setFixedWidth(digit * chars + 12);
        return e;
    };
    // A read-only field view, fixed to the width of the sample text plus 4 pixels.
    auto text = [&](QWidget *parent, const char *field, const QString &longest) {
        auto *t = new ui::TDBText(mkd, QString::fromLatin1(field), parent);
        t->setObjectName(QStringLiteral("DBText") + QString::fromLatin1(field));
        t->setFixedWidth(fontMetrics().horizontalAdvance(longest) + 4);
        return t;
    };
    auto pickLabel = [](const char *name, const QString &caption, QWidget *parent) {
        auto *l = new ui::PickLabel(caption, parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto label = [](const QString &caption, QWidget *parent) { return new QLabel(caption, parent); };

    // "K N I H A   Z Á V A Z K Ů".
    GroupBoxKniha = new QGroupBox(QStringLiteral("K N I H A   Z Á V A Z K Ů"), this);
    GroupBoxKniha->setObjectName(QStringLiteral("GroupBoxKniha"));
    QWidget *book = GroupBoxKniha;
    DBEditPcc = edit(book, "Pcc", QStringLiteral("Pořadové číslo závazku"), 7);
    // Only the direct-debit kind has the Ia check box.
    if (direct) {
        DBCheckBoxIa = new ui::TDBCheckBoxz(mkd, QStringLiteral("Ia"), book);
        DBCheckBoxIa->setObjectName(QStringLiteral("DBCheckBoxIa"));
        DBCheckBoxIa->setText(QStringLiteral("inkaso"));
        ui::setHint(DBCheckBoxIa, QStringLiteral("Zaškrtnuto - inkasní platba ano, nezašketnuto - ne"));
    }
    Label20 = pickLabel("Label20", QStringLiteral("datum přijetí"), book);
    DBEditDo1 = edit(book, "Do1", QStringLiteral("Datum přijetí závazku - nabíhá datum zpracování, lze přepsat"));
    DBEditDo1->setFixedWidth(dateWidth);
    Label21 = pickLabel("Label21", QStringLiteral("zakázka číslo"), book);
    DBEditCzak = edit(book, "Czak", QStringLiteral("Číslo zakázky, výběr z číselníku Shift F7, modrý nápis (F1)"), 5);
    DBEditNzak = edit(book, "Nzak", QStringLiteral("Název zakázky"));
    // Only the periodic kind has the payment day and months; Label2 is set here, and paidGroup
    // sets it only in kinds that are not periodic, so it is assigned once per window.
    if (periodic) {
        Label2 = pickLabel("Label2", QStringLiteral("Periodická platba do"), book);
        DBEditSpl = edit(book, "Spl", QStringLiteral("Periodická platba do dne"), 3);
        DBEditVm = edit(book, "Vm", QStringLiteral("Pro přehled vidíte, ve kterých měsících máte platit"), 20);
    }
    Label12 = pickLabel("Label12", QStringLiteral("dodavatel"), book);
    DBEditNa = edit(book, "Na", QStringLiteral("Název dodavatele (F1)"));
    DBEditVs = edit(book, "Vs", QStringLiteral("Variabilní symbol - číslo faktury"), 11);
    DBEditCa = edit(book, "Ca", QStringLiteral("Částka závazku"), 11);
    // Every kind but direct debit has the amount to pay; amountLeft and saveRecord fill it from
    // Ca.
    if (!direct) DBEditCaz = edit(book, "Caz", QStringLiteral("Částka, chcete-li zaplatit pouze část, lze přepsat"), 11);
    // The paying kind gets no close button in the book group.
    if (!paying) {
        CloseBitBtn = new QPushButton(QStringLiteral("&Zavřít"), book);
        CloseBitBtn->setObjectName(QStringLiteral("CloseBitBtn"));
        // A NoFocus button stays out of the Tab chain built below and is reached by mouse or
        // mnemonic only.
        CloseBitBtn->setFocusPolicy(Qt::NoFocus);
        CloseBitBtn->setAutoDefault(false);
        ui::setHint(CloseBitBtn, QStringLiteral("Ukončení zápisu"));
        connect(CloseBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    }

    // Every row is a horizontal layout spanning both grid columns; row counts up, so skipped
    // optional rows leave no gaps.
    auto *bookGrid = new QGridLayout(book);
    int row = 0;
    {
        auto *r = new QHBoxLayout;
        r->addWidget(label(QStringLiteral("pořadové číslo"), book));
        r->addWidget(DBEditPcc);
        if (DBCheckBoxIa) r->addWidget(DBCheckBoxIa);
        r->addSpacing(12);
        r->addWidget(Label20);
        r->addWidget(DBEditDo1);
        r->addStretch(1);
        if (CloseBitBtn) r->addWidget(CloseBitBtn);
        bookGrid->addLayout(r, row++, 0, 1, 2);
    }
    {
        auto *r = new QHBoxLayout;
        r->addWidget(Label21);
        r->addWidget(DBEditCzak);
        r->addWidget(DBEditNzak, 1);
        bookGrid->addLayout(r, row++, 0, 1, 2);
    }
    if (periodic) {
        auto *r = new QHBoxLayout;
        r->addWidget(Label2);
        r->addWidget(DBEditSpl);
        r->addWidget(label(QStringLiteral(". v měsících"), book));
        r->addWidget(DBEditVm);
        r->addStretch(1);
        bookGrid->addLayout(r, row++, 0, 1, 2);
    }
    {
        auto *r = new QHBoxLayout;
        r->addWidget(Label12);
        r->addWidget(DBEditNa, 1);
        bookGrid->addLayout(r, row++, 0, 1, 2);
    }
    {
        auto *r = new QHBoxLayout;
        r->addWidget(label(QStringLiteral("číslo faktury - variabilní symbol"), book));
        r->addWidget(DBEditVs);
        r->addSpacing(8);
        r->addWidget(label(QStringLiteral("částka"), book));
        r->addWidget(DBEditCa);
        if (DBEditCaz) {
            r->addWidget(label(QStringLiteral("zaplatit"), book));
            r->addWidget(DBEditCaz);
        }
        r->addStretch(1);
        bookGrid->addLayout(r, row++, 0, 1, 2);
    }

    // The due date: in the own-account group, or in the book group of the direct-debit window.
    QWidget *dueParent = book;
    // Every kind but direct debit gets the own-account group and the due date sits inside it;
    // direct debit keeps the due date in the book group on a row of its own.
    if (!direct) {
        GroupBoxZ = new QGroupBox(QStringLiteral("PLATIT  Z  ÚČTU"), this);
        GroupBoxZ->setObjectName(QStringLiteral("GroupBoxZ"));
        dueParent = GroupBoxZ;
    }
    // Stored as Label18 or Label1 by kind, so only one of the two is set; dueLabel keeps a handle
    // for the pick binding below.
    auto *dueLabel = pickLabel(direct ? "Label18" : "Label1", QStringLiteral("splatnost"), dueParent);
    (direct ? Label18 : Label1) = dueLabel;
    DBEditDss = edit(dueParent, "Dss", QStringLiteral("Splatnost dle faktury (F1)"));
    DBEditDss->setFixedWidth(dateWidth);
    if (direct) {
        auto *r = new QHBoxLayout;
        r->addWidget(Label18);
        r->addWidget(DBEditDss);
        r->addStretch(1);
        bookGrid->addLayout(r, row++, 0, 1, 2);
    }

    // Builds the payment group (date, document number, paid amount) and points Label2 at its
    // caption; it is called for direct debit and for paying, once each.
    auto paidGroup = [&]() {
        GroupBoxDp = new QGroupBox(this);
        GroupBoxDp->setObjectName(QStringLiteral("GroupBoxDp"));
        QWidget *paid = GroupBoxDp;
        Label2 = pickLabel("Label2", QStringLiteral("zaplaceno"), paid);
        DBEditDp = edit(paid, "Dp", QStringLiteral("Datum zaplacení závazku (F1)"));
        DBEditDp->setFixedWidth(dateWidth);
        DBEditDc = edit(paid, "Dc", QStringLiteral("Číslo dokladu o zaplacení"), 15);
        DBEditCa1 = edit(paid, "Ca1", QStringLiteral("Zaplacená částka (F1)"), 11);
        auto *r = new QHBoxLayout(paid);
        r->addWidget(Label2);
        r->addWidget(DBEditDp);
        r->addSpacing(8);
        r->addWidget(label(QStringLiteral("doklad číslo"), paid));
        r->addWidget(DBEditDc);
        r->addSpacing(8);
        r->addWidget(label(QStringLiteral("částka"), paid));
        r->addWidget(DBEditCa1);
        r->addStretch(1);
        return GroupBoxDp;
    };
    // The groups stack top to bottom in this order unless the paying kind puts its payment group
    // first.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxKniha);

    // Non-direct kinds show the own account with the due date and the days given to the bank, then
    // the supplier's bank details; direct debit shows the payment group instead.
    if (!direct) {
        QWidget *own = GroupBoxZ;
        Label15 = pickLabel("Label15", QStringLiteral("č. banky"), own);
        DBEditPc = edit(own, "Pc", QStringLiteral("Číslo banky pro rychlý výběr, Shift F7, modrý nápis"), 5);
        DBEditBai = edit(own, "Bai", QStringLiteral("Název banky - tiskne se na příkazech k úhradě (F1)"));
        DBEditNai = edit(own, "Nai", QStringLiteral("Místo pobočky"));
        DBEditCui = edit(own, "Cui", QStringLiteral("Číslo účtu"), 19);
        DBTextA = text(own, "A", QStringLiteral("čtvrtek"));
        DBEditP = edit(own, "P", QStringLiteral("Můžete použít, pokud má dodavatel jinou banku, než Vy (F1)"), 3);
        DBTextPt = text(own, "Pt", QStringLiteral("dní dříve"));
        DBEditD1 = edit(own, "D1", QStringLiteral("Datum, kdy má být částka odepsána z Vašeho účtu"));
        DBEditD1->setFixedWidth(dateWidth);
        DBTextA1 = text(own, "A1", QStringLiteral("čtvrtek"));
        auto *z = new QVBoxLayout(own);
        auto *r0 = new QHBoxLayout;
        r0->addWidget(Label15);
        r0->addWidget(DBEditPc);
        r0->addWidget(DBEditBai, 1);
        r0->addWidget(DBEditNai, 1);
        r0->addWidget(DBEditCui);
        auto *r1 = new QHBoxLayout;
        r1->addWidget(Label1);
        r1->addWidget(DBEditDss);
        r1->addWidget(DBTextA);
        r1->addSpacing(8);
        r1->addWidget(label(QStringLiteral("bance dodat o"), own));
        r1->addWidget(DBEditP);
        r1->addWidget(DBTextPt);
        r1->addWidget(DBEditD1);
        r1->addWidget(DBTextA1);
        r1->addStretch(1);
        z->addLayout(r0);
        z->addLayout(r1);
        layout->addWidget(GroupBoxZ);

        GroupBoxNa = new QGroupBox(QStringLiteral("BANKA - ÚČET DODAVATELE"), this);
        GroupBoxNa->setObjectName(QStringLiteral("GroupBoxNa"));
        QWidget *na = GroupBoxNa;
        DBEditBa = edit(na, "Ba", QStringLiteral("Banka příjemce - např. KB Teplice"));
        // At least eleven M widths wide, however the layout would squeeze it.
        DBEditBa->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 11);
        DBEditCu = edit(na, "Cu", QString(), 19);
        DBEditKb = edit(na, "Kb", QString(), 5);
        DBEditKs = edit(na, "Ks", QString(), 5);
        DBEditSs = edit(na, "Ss", QString(), 10);
        LabelUpp = label(QStringLiteral("údaje pro potřebu příkazce"), na);
        LabelUpp->setObjectName(QStringLiteral("LabelUpp"));
        DBEditUpp = edit(na, "Upp", QStringLiteral("Údaje pro vnitřní potřebu příkazce"));
        auto *g = new QGridLayout(na);
        auto *r2 = new QHBoxLayout;
        r2->addWidget(DBEditBa, 1);
        r2->addWidget(label(QStringLiteral("číslo účtu"), na));
        r2->addWidget(DBEditCu);
        r2->addWidget(label(QStringLiteral("kód banky"), na));
        r2->addWidget(DBEditKb);
        r2->addWidget(label(QStringLiteral("KS"), na));
        r2->addWidget(DBEditKs);
        r2->addWidget(label(QStringLiteral("SS"), na));
        r2->addWidget(DBEditSs);
        g->addLayout(r2, 0, 0, 1, 2);
        g->addWidget(LabelUpp, 1, 0);
        g->addWidget(DBEditUpp, 1, 1);
        layout->addWidget(GroupBoxNa);
        // Upp is shown only when the Modf settings are open and Bupp is set; it stays in the Tab
        // list below, which Qt skips while it is hidden.
        const bool bupp = m_dm.Modf.active() && m_dm.ModfBupp->asBoolean();
        LabelUpp->setVisible(bupp);
        DBEditUpp->setVisible(bupp);
    } else {
        layout->addWidget(paidGroup());
    }
    // The payment window shows the payment first.
    if (paying) layout->insertWidget(0, paidGroup());

    // Bottom.
    DBCheckBoxAa = new ui::TDBCheckBoxz(mkd, QStringLiteral("Aa"), this);
    // The transfer check box and the note exist in every kind.
    DBCheckBoxAa->setObjectName(QStringLiteral("DBCheckBoxAa"));
    DBCheckBoxAa->setText(QStringLiteral("přenos do příkazů do banky"));
    ui::setHint(DBCheckBoxAa, QStringLiteral("Zaškrtnuto - přenese se do příkazů do banky (F1)"));
    DBEditPoz = edit(this, "Poz", QStringLiteral("Poznámka (F1)"));
    // The paying kind gets neither the save button nor its menu.
    if (!paying) {
        SaveButton = new QPushButton(QStringLiteral("&ANO - Uložit"), this);
        SaveButton->setObjectName(QStringLiteral("SaveButton"));
        QFont bold = SaveButton->font();
        bold.setBold(true);
        SaveButton->setFont(bold);
        SaveButton->setAutoDefault(true);
    }
    TiskButton = new QPushButton(QStringLiteral("&Kniha"), this);
    TiskButton->setObjectName(QStringLiteral("TiskButton"));
    TiskButton->setFocusPolicy(Qt::NoFocus);
    TiskButton->setAutoDefault(false);
    ui::setHint(TiskButton, QStringLiteral("Zobrazení knihy závazků"));
    // Disabled with no preview hook; the click re-checks the hook since it can be replaced after
    // build.
    TiskButton->setEnabled(bool(bookPreview()));
    connect(TiskButton, &QPushButton::clicked, this, [this]() {
        if (bookPreview()) bookPreview()(this);
    });
    // Only the ordinary kind reads QR Platba codes and invoice files, and only it gets the file
    // row below.
    if (m_kind == Kind::Ordinary) {
        QrButton = new QPushButton(QStringLiteral("&QR Platba"), this);
        QrButton->setObjectName(QStringLiteral("QrButton"));
        QrButton->setFocusPolicy(Qt::NoFocus);
        QrButton->setAutoDefault(false);
        ui::setHint(QrButton, orders::qrButtonHint(QStringLiteral("Nový závazek")));
        connect(QrButton, &QPushButton::clicked, this, [this]() { qrFromFile(); });
        FakturaButton = new QPushButton(QStringLiteral("&Faktura"), this);
        FakturaButton->setObjectName(QStringLiteral("FakturaButton"));
        FakturaButton->setFocusPolicy(Qt::NoFocus);
        FakturaButton->setAutoDefault(false);
        ui::setHint(FakturaButton, QStringLiteral("Nové závazky z faktury (ISDOC, ISDOCX, PDF, obrázek s QR Platbou); "
                                                  "soubor lze také přetáhnout na okno"));
        connect(FakturaButton, &QPushButton::clicked, this, [this]() { invoiceFromFile(); });
    }
    // The Doklad button opens the file stored with an obligation, in the ordinary and paying
    // kinds.
    if (m_kind == Kind::Ordinary || m_kind == Kind::Paying) {
        DokladButton = new QPushButton(QStringLiteral("&Doklad"), this);
        DokladButton->setObjectName(QStringLiteral("DokladButton"));
        DokladButton->setFocusPolicy(Qt::NoFocus);
        DokladButton->setAutoDefault(false);
        ui::setHint(DokladButton, QStringLiteral("Otevře fakturu uloženou u závazku"));
        connect(DokladButton, &QPushButton::clicked, this, [this]() { openDocument(); });
    }
    // The save button opens a menu instead of saving at once: one item posts the record, the other
    // drops it.
    if (SaveButton) {
        PopupMenu1 = new QMenu(this);
        PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
        UlozitItem = PopupMenu1->addAction(QStringLiteral("&Uložit zápis"), this, [this]() { saveRecord(); });
        PopupMenu1->addSeparator();
        StornovatItem = PopupMenu1->addAction(QStringLiteral("&Stornovat zápis"), this, [this]() { cancelRecord(); });
        connect(SaveButton, &QPushButton::clicked, this, [this]() { showSaveMenu(); });
    }

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(DBCheckBoxAa);
    bottom->addSpacing(8);
    bottom->addWidget(label(QStringLiteral("poznámka:"), this));
    bottom->addWidget(DBEditPoz, 1);
    if (SaveButton) bottom->addWidget(SaveButton);
    // The buttons that take invoices from files get a row of their own, leaving the note its width.
    auto *files = new QHBoxLayout;
    files->addStretch(1);
    if (QrButton) files->addWidget(QrButton);
    if (FakturaButton) files->addWidget(FakturaButton);
    // With the file buttons present Doklad joins their row; in the paying kind it goes on the
    // bottom row.
    if (DokladButton) (QrButton ? files : bottom)->addWidget(DokladButton);
    bottom->addWidget(TiskButton);
    layout->addLayout(bottom);
    // The file row is added only in the ordinary kind; otherwise it was never given a parent and
    // is deleted.
    if (QrButton) layout->addLayout(files);
    else delete files;
    // The designed width, or wider when the rows need it (a long account number and its labels).
    setFixedWidth(std::max(direct ? 620 : 680, layout->minimumSize().width()));
    // The height follows the layout's preferred height, so kinds with more groups are taller.
    setFixedHeight(layout->sizeHint().height());

    // Tab and Enter order.
    std::vector<QWidget *> order;
    // The paying kind begins the chain at the payment fields, matching their place at the top of
    // its window.
    if (paying)
        for (QWidget *w : {DBEditDp, DBEditDc, DBEditCa1}) order.push_back(w);
    order.push_back(DBEditPcc);
    if (DBCheckBoxIa) order.push_back(DBCheckBoxIa);
    for (QWidget *w : {static_cast<QWidget *>(DBEditDo1), static_cast<QWidget *>(DBEditCzak), static_cast<QWidget *>(DBEditNzak)})
        order.push_back(w);
    if (periodic) {
        order.push_back(DBEditSpl);
        order.push_back(DBEditVm);
    }
    for (QWidget *w : {DBEditNa, DBEditVs, DBEditCa}) order.push_back(w);
    if (DBEditCaz) order.push_back(DBEditCaz);
    if (direct) {
        for (QWidget *w : {DBEditDss, DBEditDp, DBEditDc, DBEditCa1}) order.push_back(w);
    } else {
        for (QWidget *w : {DBEditPc, DBEditBai, DBEditNai, DBEditCui, DBEditDss, DBEditP, DBEditD1, DBEditBa, DBEditCu,
                           DBEditKb, DBEditKs, DBEditSs, DBEditUpp})
            order.push_back(w);
    }
    order.push_back(DBCheckBoxAa);
    order.push_back(DBEditPoz);
    if (SaveButton) order.push_back(SaveButton);
    // Links each widget to the next, so Tab and Enter walk the list in order.
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // Picks.
    const ui::PickAction supplier = [this]() { pickSupplier(); };
    DBEditNa->setPickAction(supplier);
    Label12->setPickAction(supplier);
    const ui::PickAction contract = [this]() { pickContract(); };
    DBEditCzak->setPickAction(contract);
    Label21->setPickAction(contract);
    const ui::PickAction dueDate = [this]() { pickDueDate(); };
    DBEditDss->setPickAction(dueDate);
    dueLabel->setPickAction(dueDate);
    ui::bindDatePick(DBEditDo1, Label20);
    orders::warnOnBankingDetails(DBEditCu, DBEditKb, DBEditVs, DBEditKs, DBEditSs);
    orders::warnOnHoliday(DBEditDss);
    orders::warnOnHoliday(DBEditD1);
    orders::nameFollowsCode(DBEditKb, DBEditBa);
    // The payment date gets the plain date pick only where the payment group exists.
    if (direct || paying) ui::bindDatePick(DBEditDp, Label2);
    // In the periodic kind the payment-day field and its caption open the periodic supplier pick.
    if (periodic) {
        const ui::PickAction day = [this]() { pickPeriodicSupplier(); };
        DBEditSpl->setPickAction(day);
        Label2->setPickAction(day);
    }
    // The own-account pick works on the Bai, Nai and Cui fields of Mkd from the Mbzp list, waits
    // for reactionsOn, and reruns MkdR1 after copying an account.
    if (!direct) {
        ui::OwnAccountVariant v;
        v.record = &m_dm.Mkd;
        v.bank = QStringLiteral("Bai");
        v.branch = QStringLiteral("Nai");
        v.account = QStringLiteral("Cui");
        v.list = [this](QWidget *parent) { return orders::pickOwnAccount(m_dm, parent); };
        v.waitForDefaults = [this]() { return reactionsOn(); };
        v.afterCopy = [this]() { data::MkdR1(m_dm); };
        // The list opens by itself only when the number was changed (cleared) in the field.
        v.openWhenEmpty = [this]() { return m_dm.MkdPc->text() != m_pcOnEntry; };
        // The number is snapshotted each time the field is entered, so leaving it unchanged never
        // opens the list by itself.
        connect(DBEditPc, &ui::TDBEditz::entered, this, [this]() { m_pcOnEntry = m_dm.MkdPc->text(); });
        // m_pick stays null in the direct-debit kind; Nastaveni1 tests it before use.
        m_pick = new ui::OwnAccountPick(m_dm.Mbzp, DBEditPc, Label15, v);
    }

    // The field-exit reactions and the values they compare with.
    connect(DBEditDss, &ui::TDBEditz::entered, this, [this]() { m_rememberedDss = m_dm.MkdDss->value(); });
    // Each entered snapshot pairs with an exited handler that acts only when the value differs, so
    // tabbing through a field triggers nothing.
    connect(DBEditDss, &ui::TDBEditz::exited, this, [this]() { dueDateLeft(); });
    // DBEditP exists only outside direct debit.
    if (DBEditP) {
        connect(DBEditP, &ui::TDBEditz::entered, this, [this]() { m_rememberedP = m_dm.MkdP->text(); });
        connect(DBEditP, &ui::TDBEditz::exited, this, [this]() { daysLeft(); });
    }
    connect(DBEditCzak, &ui::TDBEditz::entered, this, [this]() { m_rememberedCzak = m_dm.MkdCzak->text(); });
    connect(DBEditCzak, &ui::TDBEditz::exited, this, [this]() { contractLeft(); });
    connect(DBEditNa, &ui::TDBEditz::exited, this, [this]() { supplierLeft(); });
    connect(DBEditCa, &ui::TDBEditz::exited, this, [this]() { amountLeft(); });
    // Drops on the window go through qrFromMime, which can take a single file as an invoice.
    if (QrButton) orders::acceptQrDrops(this, [this](const QMimeData *mime) { qrFromMime(mime); });
    // Only the periodic kind has DBEditSpl.
    if (DBEditSpl) {
        connect(DBEditSpl, &ui::TDBEditz::entered, this, [this]() { m_rememberedSpl = m_dm.MkdSpl->text(); });
        connect(DBEditSpl, &ui::TDBEditz::exited, this, [this]() { paymentDayLeft(); });
    }
}

// All four must hold: the focus move was not made by the window itself, the window is not closing,
// the program's defaults switch is on, and the Mkd record is open.
bool ObligationEntryForm::reactionsOn() const
{
    return !m_programMove && !m_closing && data::program().defaultsInProgress() && m_dm.Mkd.active();
}

// Returns true for keys it takes: Ctrl+F10 always, even with no preview hook, and Paste only when
// the QR button exists and the clipboard passes isQrCandidate.
bool ObligationEntryForm::previewKey(QKeyEvent &e)
{
    if (e.key() == Qt::Key_F10 && ui::keyModifiers(e) == Qt::ControlModifier) {
        if (bookPreview()) bookPreview()(this);
        return true;
    }
    // Ctrl+V with a QR Platba (its text, a picture or a file) in the clipboard; any other text
    // is pasted into the edit as usual.
    if (QrButton && e.matches(QKeySequence::Paste) && orders::isQrCandidate(QApplication::clipboard()->mimeData())) {
        qrFromMime(QApplication::clipboard()->mimeData());
        return true;
    }
    return false;
}

void ObligationEntryForm::qrFromFile()
{
    // Nothing happens while the record is closed; the same guard opens each file handler below.
    if (!m_dm.Mkd.active()) return;
    if (const std::optional<orders::QrPayment> p = orders::qrPaymentFromFileChoice(this)) takeQrPayment(*p);
}

// A single local file goes to takeInvoiceFile when the invoice button exists; anything else (text,
// a picture, several files) is searched for QR Platba codes.
void ObligationEntryForm::qrFromMime(const QMimeData *mime)
{
    if (!m_dm.Mkd.active()) return;
    // One invoice file: read as an invoice (its ISDOC, else its QR Platba), and kept.
    if (FakturaButton) {
        const QString file = invoiceFileOf(mime);
        if (!file.isEmpty()) {
            takeInvoiceFile(file);
            return;
        }
    }
    if (const std::optional<orders::QrPayment> p = orders::qrPaymentFromMime(mime, this)) takeQrPayment(*p);
}

void ObligationEntryForm::invoiceFromFile()
{
    if (!m_dm.Mkd.active()) return;
    // A cancelled chooser gives an empty path and nothing happens.
    const QString path = invoiceFileChooser()
                             ? invoiceFileChooser()(this)
                             : QFileDialog::getOpenFileName(this, QStringLiteral("Faktura"), QString(),
                                                            QStringLiteral("Faktury (*.isdoc *.isdocx *.pdf *.png *.jpg *.jpeg *.bmp);;"
                                                                           "Všechny soubory (*)"));
    if (!path.isEmpty()) takeInvoiceFile(path);
}

// Both paths end in takeInvoice with the file's path: ISDOC data directly, or a chosen QR code
// turned into an invoice by invoiceOfQr.
void ObligationEntryForm::takeInvoiceFile(const QString &path)
{
    if (!m_dm.Mkd.active()) return;
    // The wait cursor covers only the reading and is restored before any message or choice
    // appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool isdoc = holdsIsdoc(path);
    std::optional<InvoiceReading> reading;
    std::optional<orders::QrFound> codes;
    if (isdoc) reading = readInvoiceFile(path);
    else codes = orders::qrPaymentsInFile(path);
    QApplication::restoreOverrideCursor();
    if (isdoc) {
        // An ISDOC file that fails to read shows its error and leaves the record as it was.
        if (!reading->ok()) {
            ui::Msg::information(reading->error, this);
            return;
        }
        takeInvoice(*reading->invoice, path);
        return;
    }
    // No invoice data: its QR Platba as the QR Platba button takes it, with the file kept.
    const std::optional<orders::QrPayment> p = orders::choosePayment(*codes, this);
    // An empty choice leaves the record and any invoice in progress as they were.
    if (!p) return;
    takeInvoice(invoiceOfQr(*p), path);
}

// Stores pending edits, looks the supplier up, offers to create a missing one, then keeps the
// invoice, its first line index, the supplier result and the path for fillInvoiceLine and
// afterInvoiceLine.
void ObligationEntryForm::takeInvoice(const Invoice &invoice, const QString &path)
{
    // A refused pending edit stops here, before the invoice is read into anything.
    if (!ui::storePendingEdits(this)) return;
    bool found = false;
    // A failed lookup stops the whole take; no invoice state is changed.
    if (!ui::guarded(this, [&]() { found = findInvoiceSupplier(m_dm, invoice) != SupplierMatch::None; })) return;
    // A blank supplier name skips the question, and the lines are then filled without a supplier.
    if (!found && !invoice.supplier.name.trimmed().isEmpty()) {
        // The IČO is shown only when the invoice carries one.
        const QString who = invoice.supplier.ico.isEmpty()
                                ? QStringLiteral("„%1“").arg(invoice.supplier.name)
                                : QStringLiteral("„%1“ (IČO %2)").arg(invoice.supplier.name, invoice.supplier.ico);
        if (ui::Msg::confirm(QStringLiteral("Dodavatel %1 není v adresáři dodavatelů.\nZaložit ho podle faktury ?").arg(who), this)) {
            const QString problem = createInvoiceSupplier(m_dm, invoice);
            // A failed creation leaves found false, so the lines are filled without the supplier
            // and the problem is shown.
            if (problem.isEmpty()) found = true;
            else ui::Msg::error(problem, this);
        }
    }
    m_invoice = invoice;
    m_invoiceLine = 0;
    m_invoiceSupplier = found;
    m_document = path;
    fillInvoiceLine();
}

// The focus goes to the first thing a filled obligation leaves to the user: the supplier, the
// amount, the due date; with everything there, to saving.
void ObligationEntryForm::focusFirstMissing()
{
    // Checks supplier name, amount, due date, then the bank number where the own-account group
    // exists; e.g. a name and amount with no due date puts the focus on DBEditDss, and all four
    // present lands on SaveButton.
    QWidget *next = SaveButton;
    if (m_dm.MkdNa->isNull()) next = DBEditNa;
    else if (m_dm.MkdCa->isNull()) next = DBEditCa;
    else if (m_dm.MkdDss->isNull()) next = DBEditDss;
    else if (DBEditPc && m_dm.MkdPc->isNull()) next = DBEditPc;
    // Marks the move as the window's own, so the exit handler of the field being left sees
    // reactionsOn false; the flag is restored when the scope ends.
    const QScopedValueRollback<bool> moving(m_programMove, true);
    next->setFocus(Qt::OtherFocusReason);
}

void ObligationEntryForm::fillInvoiceLine()
{
    // Does nothing with no invoice or once the line index has passed the last line.
    if (!m_invoice || m_invoiceLine >= m_invoice->lines.size()) return;
    orders::QrFilled filled;
    const bool ok = ui::guarded(this, [&]() {
        // Each line starts from the supplier again (the save moved the address book).
        if (m_invoiceSupplier) findInvoiceSupplier(m_dm, *m_invoice);
        // With a matched supplier the supplier is found again before each line and the fill uses
        // it.
        filled = fillObligationFromInvoice(m_dm, *m_invoice, m_invoiceLine, m_invoiceSupplier);
    });
    // A failed fill drops the invoice and its file, so its remaining lines are not offered.
    if (!ok) {
        m_invoice.reset();
        m_document.clear();
        return;
    }
    // Snapshots are retaken after the fill, so exit handlers do not treat filled values as the
    // user's changes.
    Nastaveni1();
    data::MkdR1(m_dm);
    QStringList notes = filled.notes;
    // Only multi-line invoices get the position note: line index 0 of 3 reads "platba 1 ze 3" with
    // the next-after-save remark, while the third ends with a period.
    if (m_invoice->lines.size() > 1)
        notes.prepend(QStringLiteral("%1: platba %2 ze %3%4")
                          .arg(m_invoice->title())
                          .arg(m_invoiceLine + 1)
                          .arg(m_invoice->lines.size())
                          .arg(m_invoiceLine + 1 < m_invoice->lines.size() ? QStringLiteral("; po uložení se nabídne další.")
                                                                           : QStringLiteral(".")));
    if (!notes.isEmpty()) ui::Msg::information(notes.join(QLatin1Char('\n')), this);
    focusFirstMissing();
}

// Called after every save or cancel made with a file in progress: stores the file under the saved
// number, then offers the next line or ends the invoice.
void ObligationEntryForm::afterInvoiceLine(qint64 savedPcc)
{
    // A savedPcc of 0 means nothing was posted, and no file is stored.
    if (savedPcc > 0 && !m_document.isEmpty()) {
        const QString problem = storeObligationDocument(m_dm.Orvidas.directory(), savedPcc, m_document);
        if (!problem.isEmpty()) ui::Msg::error(problem, this);
    }
    // With no invoice left only the file path is cleared.
    if (!m_invoice) {
        m_document.clear();
        return;
    }
    ++m_invoiceLine;
    if (m_invoiceLine >= m_invoice->lines.size()) {
        m_invoice.reset();
        m_document.clear();
        return;
    }
    // If no new record could be started the remaining lines are not filled; the window is closing
    // then.
    if (m_dm.Mkd.state() == db::DatasetState::Insert) fillInvoiceLine();
}

// For a new record the file being entered is opened; otherwise, or when none is pending, the file
// stored under the record's Pcc is looked up.
void ObligationEntryForm::openDocument()
{
    if (!m_dm.Mkd.active()) return;
    QString path = m_dm.Mkd.state() == db::DatasetState::Insert ? m_document : QString();
    if (path.isEmpty() && !m_dm.MkdPcc->isNull())
        path = obligationDocument(m_dm.Orvidas.directory(), m_dm.MkdPcc->asInteger());
    if (path.isEmpty()) {
        // Names the obligation number only for a stored record that has one.
        ui::Msg::information(m_dm.MkdPcc->isNull() || m_dm.Mkd.state() == db::DatasetState::Insert
                                 ? QStringLiteral("K tomuto závazku není uložen žádný doklad.")
                                 : QStringLiteral("K závazku %1 není uložen žádný doklad.").arg(m_dm.MkdPcc->asString()),
                             this);
        return;
    }
    // A false result means no program could open the file, and the path is shown in native form.
    const bool opened = documentOpener() ? documentOpener()(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened)
        ui::Msg::error(QStringLiteral("Doklad %1 nelze otevřít: systém nemá program pro tento typ souboru.")
                           .arg(QDir::toNativeSeparators(path)),
                       this);
}

void ObligationEntryForm::takeQrPayment(const orders::QrPayment &payment)
{
    // A QR payment replaces any invoice in progress, so its remaining lines and kept file are
    // dropped before the fill.
    m_invoice.reset();
    m_document.clear();
    // What was typed stays (an own account, a contract) unless the code brings its own value.
    if (!ui::storePendingEdits(this)) return;
    orders::QrFilled filled;
    // A failed fill leaves the record where it stood, without snapshots or notes.
    if (!ui::guarded(this, [&]() { filled = fillObligationFromQr(m_dm, payment); })) return;
    Nastaveni1();
    data::MkdR1(m_dm);
    if (!filled.notes.isEmpty()) ui::Msg::information(filled.notes.join(QLatin1Char('\n')), this);
    focusFirstMissing();
}

// Retakes every snapshot the exit handlers compare against, including the own-account pick's; with
// the record closed they are emptied.
void ObligationEntryForm::Nastaveni1()
{
    const bool on = m_dm.Mkd.active();
    if (m_pick) m_pick->remember();
    m_rememberedDss = on ? m_dm.MkdDss->value() : QVariant();
    m_rememberedP = on ? m_dm.MkdP->text() : QString();
    m_rememberedCzak = on ? m_dm.MkdCzak->text() : QString();
    m_rememberedSpl = on ? m_dm.MkdSpl->text() : QString();
}

// Only a changed due date reruns DoBankyMkd; compared as QVariant, so clearing a set date counts
// as a change, and the new value becomes the snapshot.
void ObligationEntryForm::dueDateLeft()
{
    if (!reactionsOn()) return;
    const QVariant now = m_dm.MkdDss->value();
    if (now == m_rememberedDss) return;
    ui::guarded(this, [this]() { data::DoBankyMkd(m_dm); });
    m_rememberedDss = now;
}

// Only a changed day count reruns DoBankyMkd, compared by text.
void ObligationEntryForm::daysLeft()
{
    if (!reactionsOn()) return;
    if (m_dm.MkdP->text() == m_rememberedP) return;
    ui::guarded(this, [this]() { data::DoBankyMkd(m_dm); });
    m_rememberedP = m_dm.MkdP->text();
}

// A changed contract number runs contractNumberChanged and then MkdR1; the snapshot is retaken
// between them.
void ObligationEntryForm::contractLeft()
{
    if (!reactionsOn()) return;
    if (m_dm.MkdCzak->text() == m_rememberedCzak) return;
    ui::guarded(this, [this]() { contractNumberChanged(m_dm); });
    m_rememberedCzak = m_dm.MkdCzak->text();
    data::MkdR1(m_dm);
}

// Only a supplier name left empty leads anywhere; the queued pick re-checks visibility, reactions
// and the empty name, since the window may be closing or filled by then.
void ObligationEntryForm::supplierLeft()
{
    if (!reactionsOn() || !m_dm.MkdNa->isNull()) return;
    // The pick opens once the focus has moved on, never over a closing window.
    QTimer::singleShot(0, this, [this]() {
        if (isVisible() && reactionsOn() && m_dm.MkdNa->isNull()) pickSupplier();
    });
}

// In a new record, leaving the amount copies it over the amount to pay, replacing any typed value;
// stored records, paying and direct debit are left alone.
void ObligationEntryForm::amountLeft()
{
    if (m_kind == Kind::Paying || !reactionsOn() || !DBEditCaz || m_dm.Mkd.state() != db::DatasetState::Insert) return;
    ui::guarded(this, [this]() { m_dm.MkdCaz->setValue(m_dm.MkdCa->value()); });
}

// A changed day runs paymentDayChanged, KonecSpl and a snapshot refresh; an empty day, changed or
// not, queues the periodic supplier pick with the same re-checks as supplierLeft.
void ObligationEntryForm::paymentDayLeft()
{
    if (!reactionsOn()) return;
    if (m_dm.MkdSpl->text() != m_rememberedSpl) {
        ui::guarded(this, [this]() { paymentDayChanged(m_dm); });
        if (m_dm.MkdSpl->isNull()) {
            QTimer::singleShot(0, this, [this]() {
                if (isVisible() && reactionsOn() && m_dm.MkdSpl->isNull()) pickPeriodicSupplier();
            });
        }
        ui::guarded(this, [this]() { KonecSpl(m_dm); });
        Nastaveni1();
        data::MkdR1(m_dm);
    } else if (m_dm.MkdSpl->isNull()) {
        QTimer::singleShot(0, this, [this]() {
            if (isVisible() && reactionsOn() && m_dm.MkdSpl->isNull()) pickPeriodicSupplier();
        });
    }
}

// For the periodic kind KonecSpl and the positioning on the obligation's supplier run first, and a
// failure there stops before the pick.
void ObligationEntryForm::pickSupplier()
{
    if (!m_dm.Mkd.active()) return;
    DBEditNa->reset();
    if (m_kind == Kind::Periodic && !ui::guarded(this, [this]() {
            KonecSpl(m_dm);
            positionOnObligationSupplier(m_dm);
        }))
        return;
    if (!obligations::pickSupplier(m_dm, this)) return;
    // A confirmed pick is copied with the direct-debit transfer in that kind, otherwise with
    // PrenosDodavatele1 and false.
    if (m_kind == Kind::DirectDebit) ui::guarded(this, [this]() { PrenosDodavateleInkaso(m_dm); });
    else ui::guarded(this, [this]() { PrenosDodavatele1(m_dm, false); });
    Nastaveni1();
}

// KonecSpl and the snapshot refresh run whether the pick was made, cancelled or failed.
void ObligationEntryForm::pickPeriodicSupplier()
{
    if (!m_dm.Mkd.active() || !DBEditSpl) return;
    DBEditSpl->reset();
    if (ui::guarded(this, [this]() {
            periodicSuppliers(m_dm);
            positionOnObligationPaymentDay(m_dm);
        })) {
        if (obligations::pickPeriodicSupplier(m_dm, this)) ui::guarded(this, [this]() { PrenosDodavatele1(m_dm, true); });
    }
    ui::guarded(this, [this]() { KonecSpl(m_dm); });
    Nastaveni1();
}

void ObligationEntryForm::pickContract()
{
    if (!m_dm.Mkd.active()) return;
    DBEditCzak->reset();
    if (obligations::pickContract(m_dm, this)) ui::guarded(this, [this]() { PrenosZakazky(m_dm); });
    // The snapshot is retaken even after a cancelled pick, so leaving the field afterwards does
    // not rerun the contract follow-up.
    m_rememberedCzak = m_dm.MkdCzak->text();
}

void ObligationEntryForm::pickDueDate()
{
    if (!m_dm.Mkd.active()) return;
    DBEditDss->reset();
    // KDatum true means a date was chosen; the bank date is then recomputed except in direct
    // debit, which has no own-account group.
    if (ui::KDatum(m_dm.Mkd, *m_dm.MkdDss) && m_kind != Kind::DirectDebit) ui::guarded(this, [this]() { data::DoBankyMkd(m_dm); });
    m_rememberedDss = m_dm.MkdDss->value();
}

void ObligationEntryForm::showSaveMenu()
{
    // Over the save button, at the right end of the window, with "Uložit zápis" ready for Enter.
    const QPoint at = SaveButton->mapToGlobal(QPoint(SaveButton->width(), 0));
    // The menu's right edge lines up with the button's: a button ending at x 900 and a menu 160
    // wide opens at x 740.
    PopupMenu1->popup(QPoint(at.x() - PopupMenu1->sizeHint().width(), at.y()));
    PopupMenu1->setActiveAction(UlozitItem);
}

// Runs after each save or cancel: TabMkd1 except in the periodic kind, then a new record; when
// that fails the window is already closing, so focus and snapshots are left alone.
void ObligationEntryForm::nextRecord()
{
    if (m_kind != Kind::Periodic) ui::guarded(this, [this]() { TabMkd1(m_dm); });
    if (!startNewRecord()) return;
    {
        const QScopedValueRollback<bool> moving(m_programMove, true);
        DBEditPcc->setFocus(Qt::OtherFocusReason);
    }
    Nastaveni1();
}

// The window edits new obligations only. When the table cannot make one (the next number
// is out of the book's range, say), the user is told so and the window closes with nothing in
// edit: its controls would otherwise sit on a stored obligation, and what is typed next
// would overwrite it.
bool ObligationEntryForm::startNewRecord()
{
    QString reason;
    try {
        // A DbError keeps its message for the user; an Abort is taken with no message.
        UvodniNastaveni(m_dm);
    } catch (const db::DbError &e) {
        reason = e.message();
    } catch (const db::Abort &) {
    }
    if (m_dm.Mkd.state() == db::DatasetState::Insert) {
        // Made, but a default after it was refused: the record is new, the window goes on.
        if (!reason.isEmpty()) ui::Msg::error(reason, this);
        return true;
    }
    // Every direct child is disabled at once, so nothing can be typed into the stored record
    // before the queued close runs.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) w->setEnabled(false);
    const QString text = QStringLiteral("Nový závazek nelze založit.%1\nDalší pořadové číslo nastavte v „Číslování v knize závazků“.")
                             .arg(reason.isEmpty() ? QString() : QStringLiteral("\n") + reason);
    // Told over the main window once this one is gone, so that no stored obligation stands
    // behind the message under the caption of a new one.
    QMetaObject::invokeMethod(
        this,
        [this, text]() {
            // Hiding first lets the message stand over the parent alone; reject then goes through
            // done.
            hide();
            ui::Msg::error(text, parentWidget());
            reject();
        },
        Qt::QueuedConnection);
    return false;
}

// Stores pending edits, fills an empty amount to pay in a new record, reads the state and number
// before post, posts, starts the next record, then runs the file step with the saved number.
void ObligationEntryForm::saveRecord()
{
    if (!m_dm.Mkd.active()) return;
    if (!ui::storePendingEdits(this)) return;
    // A new obligation whose amount came from the supplier pick and was never left in the
    // window would otherwise be stored with nothing to pay.
    if (DBEditCaz && m_dm.Mkd.state() == db::DatasetState::Insert && m_dm.MkdCaz->isNull())
        ui::guarded(this, [this]() { m_dm.MkdCaz->setValue(m_dm.MkdCa->value()); });
    // Not in edit means nothing is posted; the save still moves on to a new record and passes 0 as
    // the saved number.
    const bool stored = m_dm.Mkd.isEditing();
    const bool isNew = m_dm.Mkd.state() == db::DatasetState::Insert;
    // A null number counts as 0, which afterInvoiceLine and the document forgetting both treat as
    // no number.
    const qint64 pcc = m_dm.MkdPcc->isNull() ? 0 : m_dm.MkdPcc->asInteger();
    // A failed post stays on the record; neither the next record nor the file step follows.
    if (stored && !ui::guarded(this, [this]() { m_dm.Mkd.post(); })) return;
    const bool fromFile = !m_document.isEmpty() || m_invoice;
    nextRecord();
    if (fromFile) afterInvoiceLine(stored ? pcc : 0);
    // A new obligation typed by hand under a number used before has no document of its own.
    else if (stored && isNew && pcc > 0) forgetObligationDocument(m_dm.Orvidas.directory(), pcc);
}

// Resets every edit, cancels the record and starts the next one; a file in progress moves to its
// next line with nothing stored (0).
void ObligationEntryForm::cancelRecord()
{
    if (!m_dm.Mkd.active()) return;
    for (ui::TDBEditz *e : findChildren<ui::TDBEditz *>()) e->reset();
    ui::guarded(this, [this]() { m_dm.Mkd.cancel(); });
    const bool fromFile = !m_document.isEmpty() || m_invoice;
    nextRecord();
    if (fromFile) afterInvoiceLine(0);
}

// The set-up runs on the first show only: a record left in edit is cancelled, a new one started,
// and the focus put on the number. The paying kind skips it and keeps the record as it stands.
void ObligationEntryForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    if (m_kind == Kind::Paying) return;
    if (m_dm.Mkd.active()) {
        if (m_dm.Mkd.isEditing()) ui::guarded(this, [this]() { m_dm.Mkd.cancel(); });
        if (!startNewRecord()) return;
    }
    {
        const QScopedValueRollback<bool> moving(m_programMove, true);
        DBEditPcc->setFocus(Qt::OtherFocusReason);
    }
    Nastaveni1();
}

void ObligationEntryForm::done(int result)
{
    // A second call while closing returns at once; the flag also makes reactionsOn false, so focus
    // changes during the close trigger nothing.
    if (m_closing) return;
    m_closing = true;
    // Nothing typed reaches the table any more: the record being entered is dropped.
    for (ui::TDBEditz *e : findChildren<ui::TDBEditz *>()) e->reset();
    if (m_kind == Kind::Periodic) {
        // The appended obligation is dropped here too, not left half-entered in the table.
        const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
        if (m_dm.Mkd.active() && m_dm.Mkd.isEditing()) ui::guarded(this, [this]() { m_dm.Mkd.cancel(); });
        ui::guarded(this, [this]() { KonecSpl(m_dm); });
    } else {
        ui::guarded(this, [this]() { TabMkd1(m_dm); });
    }
    // Status panels 1 and 2 are cleared only when a status sink is set.
    if (data::StatusSink *sink = data::program().statusSink()) {
        sink->setPanelText(1, QString());
        sink->setPanelText(2, QString());
    }
    QDialog::done(result);
}

// --- the three windows -----------------------------------------------------------------------

TEkduForm::TEkduForm(data::TDM1 &dm, QWidget *parent) : ObligationEntryForm(dm, Kind::Ordinary, parent)
{
    setObjectName(QStringLiteral("EkduForm"));
    setWindowTitle(QStringLiteral("Zápis nových závazků"));
    // Each window keeps its place under its own key with its own default points.
    m_place = new ui::WindowPlace(this, QStringLiteral("ZapisZavazku1"), QPoint(0, 17), QPoint(81, 97));
    m_place->setSaveOnlyWhenNormal(true);
}

TEkduForm::~TEkduForm() = default;

TEkdpuForm::TEkdpuForm(data::TDM1 &dm, QWidget *parent) : ObligationEntryForm(dm, Kind::Periodic, parent)
{
    setObjectName(QStringLiteral("EkdpuForm"));
    setWindowTitle(QStringLiteral("Zápis závazků - periodické platby"));
    m_place = new ui::WindowPlace(this, QStringLiteral("ZapisZavazku2"), QPoint(0, 0), QPoint(81, 85));
    m_place->setSaveOnlyWhenNormal(true);
}

TEkdpuForm::~TEkdpuForm() = default;

// Forwards to the shared first-show set-up.
void TEkdpuForm::showEvent(QShowEvent *e) { ObligationEntryForm::showEvent(e); }

TEkdiForm::TEkdiForm(data::TDM1 &dm, QWidget *parent) : ObligationEntryForm(dm, Kind::DirectDebit, parent)
{
    setObjectName(QStringLiteral("EkdiForm"));
    setWindowTitle(QStringLiteral("Zápis inkasních plateb"));
    m_place = new ui::WindowPlace(this, QStringLiteral("ZapisZavazku3"), QPoint(0, 87), QPoint(81, 167));
    m_place->setSaveOnlyWhenNormal(true);
}

TEkdiForm::~TEkdiForm() = default;

// --- commands --------------------------------------------------------------------------------

namespace {

// The window lives in an inner block, so it is destroyed with its registration before the
// after-entry hook runs; the overview is shown before exec, only when asked for, with Modf open
// and Zpp set.
template <class Form>
void runEntry(data::TDM1 &dm, QWidget *parent, bool overview)
{
    {
        Form form(dm, parent);
        if (overview && periodicOverview() && dm.Modf.active() && dm.ModfZpp->asBoolean()) periodicOverview()(parent);
        form.exec();
    }
    if (afterEntry()) afterEntry()(parent);
}

} // namespace

// Only the periodic command asks for the overview.
void Zpisnovchzvazk1Click(data::TDM1 &dm, QWidget *parent) { runEntry<TEkduForm>(dm, parent, false); }
void Zpiszvazkperiodickplatby1Click(data::TDM1 &dm, QWidget *parent) { runEntry<TEkdpuForm>(dm, parent, true); }
void Zpisinkasnchplateb1Click(data::TDM1 &dm, QWidget *parent) { runEntry<TEkdiForm>(dm, parent, false); }

} // namespace obligations
