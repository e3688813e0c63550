#pragma once

#include "orders/date_search_window.h"

#include <QDialog>

class QPushButton;

namespace data {
class TDM1;
}

namespace ui {
class KeyPreview;
class TDBEditz;
class TDBGrid;
class TDBNavigator;
class TEditz;
class WindowPlace;
} // namespace ui

namespace print {

// Unpaid payments ("Neuhrazené platby"): every payment with a handover date, by date; the
// chosen one gives the print run its date and own account.
class TEkpForm : public QDialog {
    Q_OBJECT
public:
    TEkpForm(data::TDM1 &dm, QWidget *parent = nullptr);
    ~TEkpForm() override;

    ui::TDBEditz *DBEditD3 = nullptr;
    ui::TDBEditz *DBEditNa = nullptr;
    ui::TDBEditz *DBEditPc = nullptr;
    ui::TDBEditz *DBEditCui = nullptr;
    ui::TDBEditz *DBEditKbi = nullptr;
    ui::TDBEditz *DBEditCu = nullptr;
    ui::TDBEditz *DBEditKb = nullptr;
    ui::TDBEditz *DBEditVs = nullptr;
    ui::TDBEditz *DBEditCa = nullptr;
    ui::TDBEditz *DBEditMi = nullptr;
    ui::TDBGrid *DBGrid1 = nullptr;
    ui::TDBNavigator *DBNavigator1 = nullptr;
    QPushButton *PrenestButton = nullptr;
    QPushButton *ZavritButton = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool previewKey(QKeyEvent &e);
    data::TDM1 &m_dm;
    ui::KeyPreview *m_keys = nullptr;
    ui::WindowPlace *m_place = nullptr;
};

// Search by date in the unpaid payments ("Vyhledávání podle datumu").
class TFind6Form : public orders::DateSearchForm {
    Q_OBJECT
public:
    TFind6Form(data::TDM1 &dm, QWidget *parent = nullptr);
};

} // namespace print
