#pragma once

#include "data/program_state.h"
#include "platform/ui/window_registration.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace data {
class TDM1;
}

namespace ui {
class TableKeys;
class TDBCheckBoxz;
class TDBEditz;
class TDBGrid;
class TDBNavigator;
class TEditz;
class WindowPlace;
} // namespace ui

namespace print {

// Split before printing ("Rozdělení před tiskem"): the payments of the print run, each of
// which can be left out of the printing by ticking "Vynechat v tisku platbu ?".
class TEkp1Form : public QDialog {
    Q_OBJECT
public:
    TEkp1Form(data::TDM1 &dm, QWidget *parent = nullptr);
    ~TEkp1Form() override;

    ui::TDBCheckBoxz *DBCheckBoxO5 = nullptr;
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
    QLabel *Label1 = nullptr;
    QPushButton *ZavritButton = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void done(int result) override;

private:
    bool windowKey(QKeyEvent &e);
    data::TDM1 &m_dm;
    ui::WindowRegistration m_registration{data::WindowId::Split};
    ui::TableKeys *m_keys = nullptr;
    ui::WindowPlace *m_place = nullptr;
    bool m_closing = false;
};

// Search by name in the split window ("Vyhledávání podle názvu").
class TFind5Form : public QDialog {
    Q_OBJECT
public:
    TFind5Form(data::TDM1 &dm, QWidget *parent = nullptr);
    ui::TEditz *FindEdit = nullptr;
    QPushButton *ZavritButton = nullptr;

private:
    data::TDM1 &m_dm;
};

} // namespace print
