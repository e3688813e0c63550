#pragma once

#include "data/program_state.h"
#include "platform/ui/window_registration.h"

#include "date_search_window.h"

#include <QDialog>
#include <memory>

class QPushButton;

namespace data {
class TDM1;
}

namespace ui {
class PickLabel;
class RuleFocus;
class TableKeys;
class TDBEditz;
class TDBGrid;
class TDBNavigator;
class TEditz;
class WindowPlace;
} // namespace ui

namespace orders {

// Book of orders window ("Kniha příkazů"): every payment order that left the company, browsed,
// corrected and searched by due date.
class TEkfForm : public QDialog {
    Q_OBJECT
public:
    TEkfForm(data::TDM1 &dm, QWidget *parent = nullptr);
    ~TEkfForm() override;

    ui::PickLabel *LabelDs = nullptr;
    ui::TDBEditz *DBEditDs = nullptr;
    ui::TDBEditz *DBEditNa = nullptr;
    ui::TDBEditz *DBEditCu1 = nullptr;
    ui::TDBEditz *DBEditKbi = nullptr;
    ui::TDBEditz *DBEditCa = nullptr;
    ui::TDBEditz *DBEditM = nullptr;
    ui::TDBEditz *DBEditCu2 = nullptr;
    ui::TDBEditz *DBEditKb = nullptr;
    ui::TDBEditz *DBEditVs = nullptr;
    ui::TDBEditz *DBEditSs = nullptr;
    ui::TDBEditz *DBEditUpp = nullptr;
    ui::TDBEditz *DBEditP = nullptr;
    ui::TDBGrid *DBGrid1 = nullptr;
    ui::TDBNavigator *DBNavigator1 = nullptr;
    QPushButton *TiskButton = nullptr;
    QPushButton *ZavritButton = nullptr;

    // F3: the search by date.
    void search();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool lastEditKey(QKeyEvent &e);
    data::TDM1 &m_dm;
    bool m_closing = false;
    ui::WindowRegistration m_registration{data::WindowId::BookOfOrders};
    std::unique_ptr<ui::RuleFocus> m_focus;
    ui::TableKeys *m_keys = nullptr;
    ui::WindowPlace *m_place = nullptr;
};

// Search of the book by due date ("Vyhledávání podle datumu").
class TFind3Form : public DateSearchForm {
    Q_OBJECT
public:
    TFind3Form(data::TDM1 &dm, QWidget *parent = nullptr);
};

// "&Kniha příkazů" (Knihapkaz1Click): the book over its first row; after "&Tisk" the print
// centre on its orders page.
void Knihapkaz1Click(data::TDM1 &dm, QWidget *parent = nullptr);

} // namespace orders
