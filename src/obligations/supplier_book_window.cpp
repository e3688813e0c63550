#include "supplier_book_window.h"

#include "orders/banking_warnings_window.h"
#include "supplier_pick_window.h"
#include "suppliers.h"

#include "orders/own_accounts_window.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/msg.h"
#include "platform/ui/own_account_pick.h"
#include "platform/ui/pick_label.h"
#include "platform/ui/rule_focus.h"
#include "platform/ui/table_keys.h"
#include "platform/ui/unsaved_changes.h"
#include "platform/ui/window_place.h"
#include "platform/ui/window_tools.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace obligations {

namespace {

const QString kTitle = QStringLiteral("Adresář dodavatelů");

using ui::isEnter;

using ui::guarded;

void clearPanels(std::initializer_list<int> panels)
{
    if (data::StatusSink *sink = data::program().statusSink())
        for (int p : panels) sink->setPanelText(p, QString());
}

} // namespace

// --- DBMemo ----------------------------------------------------------------------------------

DBMemo::DBMemo(db::DataSource *source, const QString &fieldName, QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    m_link.onChange = [this]() {
        // Typed text waits while its record is being edited; a cancel or a move drops it.
        db::Dataset *ds = m_link.dataset();
        if (m_pending && ds && ds->active() && ds->isEditing()) return;
        m_pending = false;
        load();
    };
    m_link.bind(source, fieldName);
    connect(this, &QPlainTextEdit::textChanged, this, [this]() {
        if (m_loading) return;
        db::Dataset *ds = m_link.dataset();
        if (!m_link.canModify() || !ds) return;
        m_pending = true;
        if (!ds->isEditing()) {
            const QString typed = toPlainText();
            if (!guarded(window(), [ds]() { ds->edit(); })) {
                m_pending = false;
                load();
                return;
            }
            // Going into edit shows the record again; the typed text stays.
            if (toPlainText() != typed) {
                m_loading = true;
                setPlainText(typed);
                moveCursor(QTextCursor::End);
                m_loading = false;
            }
        }
    });
}

void DBMemo::load()
{
    m_loading = true;
    db::Field *f = m_link.field();
    const QString text = f ? f->asString() : QString();
    if (toPlainText() != text) setPlainText(text);
    setReadOnly(!m_link.canModify());
    m_loading = false;
}

bool DBMemo::store()
{
    if (!m_pending) return true;
    db::Field *f = m_link.field();
    if (!f) {
        m_pending = false;
        return true;
    }
    const QString text = toPlainText();
    const bool ok = guarded(window(), [f, &text]() { f->setAsString(text); });
    if (ok) m_pending = false;
    return ok;
}

void DBMemo::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (!store()) setFocus(Qt::OtherFocusReason);
}

// --- TEazForm --------------------------------------------------------------------------------

TEazForm::TEazForm(data::TDM1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("EazForm"));
    setWindowTitle(kTitle);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    ui::setHint(this, QStringLiteral("F3 - vyhledávání podle dodavatele"));

    db::DataSource *maz = &dm.MazSource;
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    auto edit = [&](QWidget *parent, const char *field, const QString &hint, int chars = 0) {
        auto *e = new ui::TDBEditz(maz, QString::fromLatin1(field), parent);
        e->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(field));
        if (!hint.isEmpty()) ui::setHint(e, hint);
        if (chars > 0) e->setFixedWidth(digit * chars + 12);
        return e;
    };
    auto label = [](const QString &text, QWidget *parent) { return new QLabel(text, parent); };

    // Name.
    DBEditNa = edit(this, "Na", QStringLiteral("Název dodavatele pro výběr, tiskne se v knize závazků (F1)"));
    auto *nameRow = new QHBoxLayout;
    auto *nameLabel = label(QStringLiteral("DODAVATEL"), this);
    QFont bold = nameLabel->font();
    bold.setBold(true);
    nameLabel->setFont(bold);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(DBEditNa, 1);

    // Own account.
    auto *own = new QGroupBox(QStringLiteral("PLATIT  Z  ÚČTU"), this);
    LabelPc = new ui::PickLabel(QStringLiteral("č. banky"), own);
    LabelPc->setObjectName(QStringLiteral("LabelPc"));
    DBEditPc = edit(own, "Pc", QStringLiteral("Číslo banky, ze které platíte - výběr Shift F7, modrý nápis"), 5);
    DBEditBai = edit(own, "Bai", QStringLiteral("Název banky - tiskne se na příkazech k úhradě (F1)"));
    DBEditNai = edit(own, "Nai", QStringLiteral("Pobočce - vyplníte u příkazů pro ČNB, např. v Praze"));
    DBEditCui = edit(own, "Cui", QString(), 19);
    DBEditP = edit(own, "P", QStringLiteral("Můžete použít, pokud má dodavatel jinou banku, než Vy (F1)"), 3);
    DBTextPt = new ui::TDBText(maz, QStringLiteral("Pt"), own);
    DBTextPt->setObjectName(QStringLiteral("DBTextPt"));
    DBTextPt->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("dní dříve")) + 4);
    auto *ownGrid = new QGridLayout(own);
    ownGrid->addWidget(LabelPc, 0, 0);
    ownGrid->addWidget(DBEditPc, 0, 1);
    ownGrid->addWidget(DBEditBai, 0, 2);
    ownGrid->addWidget(DBEditNai, 0, 3);
    ownGrid->addWidget(DBEditCui, 1, 2);
    auto *days = new QHBoxLayout;
    days->addWidget(label(QStringLiteral("v bance provést o"), own));
    days->addWidget(DBEditP);
    days->addWidget(DBTextPt);
    days->addStretch(1);
    ownGrid->addLayout(days, 1, 3);
    ownGrid->setColumnStretch(2, 1);
    ownGrid->setColumnStretch(3, 1);

    // The supplier's bank account, preset amount and variable symbol.
    auto *bank = new QGroupBox(QStringLiteral("BANKA - ÚČET DODAVATELE"), this);
    DBEditBa = edit(bank, "Ba", QStringLiteral("Banka příjemce - např. KB Teplice"));
    DBEditCu = edit(bank, "Cu", QString(), 19);
    DBEditKb = edit(bank, "Kb", QString(), 5);
    DBEditKs = edit(bank, "Ks", QString(), 5);
    DBEditSs = edit(bank, "Ss", QString(), 12);
    DBEditCa = edit(bank, "Ca", QStringLiteral("Opakuje-li se částka, můžete si ji předepsat - např. leasing"), 11);
    DBEditVs = edit(bank, "Vs", QStringLiteral("Opakuje-li se variabilní symbol, můžete si ho předepsat - např. leasing"), 11);
    auto *bankGrid = new QGridLayout(bank);
    bankGrid->addWidget(label(QStringLiteral("banka"), bank), 0, 0);
    bankGrid->addWidget(DBEditBa, 0, 1);
    bankGrid->addWidget(label(QStringLiteral("číslo účtu"), bank), 0, 2);
    bankGrid->addWidget(DBEditCu, 0, 3);
    bankGrid->addWidget(label(QStringLiteral("kód banky"), bank), 0, 4);
    bankGrid->addWidget(DBEditKb, 0, 5);
    bankGrid->addWidget(label(QStringLiteral("KS"), bank), 1, 0);
    bankGrid->addWidget(DBEditKs, 1, 1, Qt::AlignLeft);
    bankGrid->addWidget(label(QStringLiteral("SS"), bank), 1, 2);
    bankGrid->addWidget(DBEditSs, 1, 3, Qt::AlignLeft);
    bankGrid->addWidget(label(QStringLiteral("částka"), bank), 2, 0);
    bankGrid->addWidget(DBEditCa, 2, 1, Qt::AlignLeft);
    bankGrid->addWidget(label(QStringLiteral("variabilní symbol"), bank), 2, 2);
    bankGrid->addWidget(DBEditVs, 2, 3, Qt::AlignLeft);
    bankGrid->setColumnStretch(1, 1);

    // Periodic payment.
    DBEditSpl = edit(this, "Spl", QStringLiteral("U opakujících se plateb zadáte den - např. 8. (F1)"), 3);
    DBEditVm = edit(this, "Vm", QStringLiteral("U opakujících se plateb zapíšete měsíce - např. 1.-12. nebo 2,5,8 atd."), 20);
    auto *periodic = new QHBoxLayout;
    periodic->addWidget(label(QStringLiteral("Periodická platba do"), this));
    periodic->addWidget(DBEditSpl);
    periodic->addWidget(label(QStringLiteral(". v měsících"), this));
    periodic->addWidget(DBEditVm);
    periodic->addStretch(1);

    // Contacts.
    auto *contacts = new QGroupBox(this);
    DBEditJm = edit(contacts, "Jm", QString());
    DBEditUl = edit(contacts, "Ul", QString());
    DBEditPsc = edit(contacts, "Psc", QStringLiteral("PSČ - zapisuje se s mezerou - např. 415 01"), 6);
    DBEditMi = edit(contacts, "Mi", QString());
    DBEditTel = edit(contacts, "Tel", QString());
    DBEditP1 = edit(contacts, "P1", QString());
    DBEditIco = edit(contacts, "Ico", QString(), 9);
    DBEditDic = edit(contacts, "Dic", QString(), 15);
    auto *contactGrid = new QGridLayout(contacts);
    contactGrid->addWidget(label(QStringLiteral("kontaktní osoba:"), contacts), 0, 0);
    contactGrid->addWidget(DBEditJm, 0, 1, 1, 2);
    contactGrid->addWidget(label(QStringLiteral("ulice:"), contacts), 1, 0);
    contactGrid->addWidget(DBEditUl, 1, 1, 1, 2);
    contactGrid->addWidget(label(QStringLiteral("PSČ  místo:"), contacts), 2, 0);
    contactGrid->addWidget(DBEditPsc, 2, 1);
    contactGrid->addWidget(DBEditMi, 2, 2);
    contactGrid->addWidget(label(QStringLiteral("telefon:"), contacts), 0, 3);
    contactGrid->addWidget(DBEditTel, 0, 4);
    contactGrid->addWidget(label(QStringLiteral("fax:"), contacts), 1, 3);
    contactGrid->addWidget(DBEditP1, 1, 4);
    contactGrid->addWidget(label(QStringLiteral("IČO:"), contacts), 2, 3);
    contactGrid->addWidget(DBEditIco, 2, 4, Qt::AlignLeft);
    contactGrid->addWidget(label(QStringLiteral("DIČ:"), contacts), 3, 3);
    contactGrid->addWidget(DBEditDic, 3, 4, Qt::AlignLeft);
    contactGrid->setColumnStretch(2, 1);
    contactGrid->setColumnStretch(4, 1);

    DBMemoPp = new DBMemo(maz, QStringLiteral("Pp"), this);
    DBMemoPp->setObjectName(QStringLiteral("DBMemoPp"));
    ui::setHint(DBMemoPp, QStringLiteral("Další poznámky k dodavateli"));
    DBMemoPp->setFixedHeight(fontMetrics().lineSpacing() * 3 + 12);

    DBNavigator = new ui::TDBNavigator(this);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
    DBNavigator->setDataSource(maz);
    ZavritButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    ZavritButton->setObjectName(QStringLiteral("ZavritButton"));
    ZavritButton->setAutoDefault(false);
    connect(ZavritButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator);
    bottom->addStretch(1);
    bottom->addWidget(ZavritButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(own);
    layout->addWidget(bank);
    layout->addLayout(periodic);
    layout->addWidget(contacts);
    layout->addWidget(DBMemoPp);
    layout->addLayout(bottom);
    setFixedWidth(640);

    QWidget *order[] = {DBEditNa, DBEditPc, DBEditBai, DBEditNai, DBEditCui, DBEditP, DBEditBa, DBEditCu, DBEditKb,
                        DBEditKs, DBEditSs, DBEditCa, DBEditVs, DBEditSpl, DBEditVm, DBEditJm, DBEditUl, DBEditPsc,
                        DBEditMi, DBEditTel, DBEditP1, DBEditIco, DBEditDic, DBMemoPp, ZavritButton};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    orders::warnOnBankingDetails(DBEditCu, DBEditKb, DBEditVs, DBEditKs, DBEditSs);
    orders::nameFollowsCode(DBEditKb, DBEditBa);
        ui::OwnAccountVariant v;
    v.record = &dm.Maz;
    v.bank = QStringLiteral("Bai");
    v.branch = QStringLiteral("Nai");
    v.account = QStringLiteral("Cui");
    v.days = QStringLiteral("P");
    v.list = [this](QWidget *parent) { return orders::pickOwnAccount(m_dm, parent); };
    v.waitForDefaults = []() { return data::program().defaultsInProgress(); };
    v.afterCopy = [this]() {
        data::tableCount(m_dm.Maz) = m_dm.Maz.recordCount();
        data::Zaznam(m_dm.Maz, data::tableCount(m_dm.Maz));
    };
    m_pick = new ui::OwnAccountPick(dm.Mbzp, DBEditPc, LabelPc, v);

    DBNavigator->beforeAction = [this](ui::TDBNavigator::Button b) {
        if (b == ui::TDBNavigator::Cancel || b == ui::TDBNavigator::Delete) return true;
        return settleFocusedEdit();
    };
    connect(DBNavigator, &ui::TDBNavigator::clicked, this, [this]() { m_pick->remember(); });

    ui::TableKeys::Options keys;
    keys.navigator = DBNavigator;
    keys.search = [this]() { search(); };
    keys.windowKeys = [this](QKeyEvent &e) { return windowKey(e); };
    m_keys = new ui::TableKeys(this, keys);
    m_focus = std::make_unique<ui::RuleFocus>(this, data::WindowId::SupplierBook);

    m_place = new ui::WindowPlace(this, QStringLiteral("AdresarDodavatelu"), QPoint(30, 0), QPoint(110, 73));
    m_place->setSaveOnlyWhenNormal(true);
}

TEazForm::~TEazForm() = default;

bool TEazForm::settleFocusedEdit()
{
    if (!DBMemoPp->store()) return false;
    auto *edit = qobject_cast<ui::TDBEditz *>(QApplication::focusWidget());
    if (!edit || edit->window() != this) return true;
    if (!edit->storeValue()) return false;
    if (edit == DBEditPc) m_pick->leave(false);
    return true;
}

bool TEazForm::windowKey(QKeyEvent &e)
{
    QWidget *focus = QApplication::focusWidget();
    if (isEnter(e) && focus == DBEditDic) {
        const Qt::KeyboardModifiers mods = ui::keyModifiers(e);
        if (mods & (Qt::ControlModifier | Qt::AltModifier)) return false;
        if (!DBEditDic->storeValue()) return true;
        (mods & Qt::ShiftModifier ? DBEditIco : DBEditNa)->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void TEazForm::search()
{
    {
        TFind8Form find(m_dm, this);
        find.exec();
    }
    m_pick->remember();
}

void TEazForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_dm.Maz.active()) {
        data::tableCount(m_dm.Maz) = m_dm.Maz.recordCount();
        data::Zaznam(m_dm.Maz, data::tableCount(m_dm.Maz));
        data::StatusEdit(m_dm.Maz);
    }
    m_pick->remember();
    DBEditNa->setFocus(Qt::OtherFocusReason);
}

void TEazForm::done(int result)
{
    if (m_closing) return;
    if (!ui::confirmUnsavedChanges(this, m_dm.Maz, windowTitle(), [this]() { return settleFocusedEdit(); })) return;
    m_closing = true;
    if (!supplierPickOpen()) clearPanels({1, 2});
    guarded(this, [this]() { reopenAfterAddressBook(m_dm, periodicPickOpen()); });
    QDialog::done(result);
    m_closing = false;
}

// --- TFind8Form ------------------------------------------------------------------------------

TFind8Form::TFind8Form(data::TDM1 &dm, TEazForm *book) : QDialog(book), m_dm(dm), m_book(book)
{
    setObjectName(QStringLiteral("Find8Form"));
    setWindowTitle(QStringLiteral("Vyhledávání podle dodavatele"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    FindEdit = new ui::TEditz(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setMaxLength(49);
    FindEdit->setEnterTab(false);
    FindEdit->setMinimumWidth(FindEdit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 25);
    ui::setHint(FindEdit, QStringLiteral("Napište dodavatele, kterého hledáte"));
    connect(FindEdit, &QLineEdit::textChanged, this, [this](const QString &text) { findSupplier(m_dm, text); });
    ZavritButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    ZavritButton->setObjectName(QStringLiteral("ZavritButton"));
    ZavritButton->setDefault(true);
    connect(ZavritButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(FindEdit);
    layout->addWidget(ZavritButton);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    new ui::WindowPlace(this, QStringLiteral("Vyhledavani8"), QPoint(0, 0));
    FindEdit->setFocus(Qt::OtherFocusReason);
}

// --- commands --------------------------------------------------------------------------------

void Adresdodavatel1Click(data::TDM1 &dm, QWidget *parent)
{
    if (!guarded(parent, [&dm]() {
            KonecSpl(dm);
            dm.Maz.refresh();
            dm.Maz.first();
        }))
        return;
    TEazForm form(dm, parent);
    form.exec();
}

void openAddressBook(data::TDM1 &dm, QWidget *parent)
{
    TEazForm form(dm, parent);
    form.exec();
}

} // namespace obligations
