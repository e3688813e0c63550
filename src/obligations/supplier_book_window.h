#pragma once

#include "data/program_state.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/window_registration.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <memory>

class QPushButton;

namespace data {
class TDM1;
}

namespace ui {
class OwnAccountPick;
class PickLabel;
class RuleFocus;
class TableKeys;
class TDBNavigator;
class TDBText;
class TEditz;
class WindowPlace;
} // namespace ui

namespace obligations {

// A data-bound memo (the supplier's further notes): shows the field, the first change puts the
// table into edit, the text reaches the field when the memo is left or store() is called.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DBMemo(db::DataSource *source, const QString &fieldName, QWidget *parent = nullptr);
    bool hasPendingValue() const { return m_pending; }
    // Stores a pending text; a refusal is shown and gives false.
    bool store();

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    void load();
    ui::FieldLink m_link;
    bool m_pending = false;
    bool m_loading = false;
};

// Supplier address book ("Adresář dodavatelů"): the suppliers with their bank accounts,
// own account to pay from, preset amounts, periodic payment days and contacts.
class TEazForm : public QDialog {
    Q_OBJECT
public:
    explicit TEazForm(data::TDM1 &dm, QWidget *parent = nullptr);
    ~TEazForm() override;

    ui::TDBEditz *DBEditNa = nullptr;
    ui::PickLabel *LabelPc = nullptr;     // "č. banky"
    ui::TDBEditz *DBEditPc = nullptr;
    ui::TDBEditz *DBEditBai = nullptr;
    ui::TDBEditz *DBEditNai = nullptr;
    ui::TDBEditz *DBEditCui = nullptr;
    ui::TDBEditz *DBEditP = nullptr;
    ui::TDBText *DBTextPt = nullptr;
    ui::TDBEditz *DBEditBa = nullptr;
    ui::TDBEditz *DBEditCu = nullptr;
    ui::TDBEditz *DBEditKb = nullptr;
    ui::TDBEditz *DBEditKs = nullptr;
    ui::TDBEditz *DBEditSs = nullptr;
    ui::TDBEditz *DBEditCa = nullptr;
    ui::TDBEditz *DBEditVs = nullptr;
    ui::TDBEditz *DBEditSpl = nullptr;
    ui::TDBEditz *DBEditVm = nullptr;
    ui::TDBEditz *DBEditJm = nullptr;
    ui::TDBEditz *DBEditUl = nullptr;
    ui::TDBEditz *DBEditPsc = nullptr;
    ui::TDBEditz *DBEditMi = nullptr;
    ui::TDBEditz *DBEditTel = nullptr;
    ui::TDBEditz *DBEditP1 = nullptr;
    ui::TDBEditz *DBEditIco = nullptr;
    ui::TDBEditz *DBEditDic = nullptr;
    DBMemo *DBMemoPp = nullptr;
    ui::TDBNavigator *DBNavigator = nullptr;
    QPushButton *ZavritButton = nullptr;

    ui::OwnAccountPick *ownAccountPick() const { return m_pick; }
    // F3: the name search.
    void search();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool windowKey(QKeyEvent &e);
    bool settleFocusedEdit();
    data::TDM1 &m_dm;
    bool m_closing = false;
    ui::WindowRegistration m_registration{data::WindowId::SupplierBook};
    std::unique_ptr<ui::RuleFocus> m_focus;
    ui::OwnAccountPick *m_pick = nullptr;
    ui::TableKeys *m_keys = nullptr;
    ui::WindowPlace *m_place = nullptr;
};

// Supplier search ("Vyhledávání podle dodavatele"): every change of the typed name moves Maz
// to the nearest supplier.
class TFind8Form : public QDialog {
    Q_OBJECT
public:
    explicit TFind8Form(data::TDM1 &dm, TEazForm *book = nullptr);

    ui::TEditz *FindEdit = nullptr;
    QPushButton *ZavritButton = nullptr;

private:
    data::TDM1 &m_dm;
    TEazForm *m_book;
};

// "Adresář dodavatelů" (Adresdodavatel1Click): the address book over the first supplier in
// name order.
void Adresdodavatel1Click(data::TDM1 &dm, QWidget *parent = nullptr);
// The address book opened over the current supplier (from a supplier pick).
void openAddressBook(data::TDM1 &dm, QWidget *parent);

} // namespace obligations
