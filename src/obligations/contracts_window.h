#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace data {
class TDM1;
}

namespace ui {
class TableKeys;
class TDBGrid;
class TDBNavigator;
class TEditz;
class WindowPlace;
} // namespace ui

namespace obligations {

// Contract list ("Číselník zakázek"): the contracts, edited in the grid, and in pick mode the
// list from which an obligation takes its contract.
class TEzakForm : public QDialog {
    Q_OBJECT
public:
    TEzakForm(data::TDM1 &dm, bool pickMode, QWidget *parent = nullptr);
    ~TEzakForm() override;

    bool pickMode() const { return m_pickMode; }

    ui::TDBGrid *DBGrid1 = nullptr;
    QLabel *Label1 = nullptr;
    ui::TEditz *EditHledat = nullptr;
    QPushButton *PrenestButton = nullptr;
    ui::TDBNavigator *DBNavigator = nullptr; // carries the table keys; not shown

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool windowKey(QKeyEvent &e);
    bool cellEditorOpen() const;
    data::TDM1 &m_dm;
    bool m_pickMode;
    bool m_take = false;      // closing hands the current contract to the caller
    bool m_closing = false;
    ui::TableKeys *m_keys = nullptr;
    ui::WindowPlace *m_place = nullptr;
};

// "Číselník zakázek" (selnkzakzek1Click): the contract list over its first contract.
void selnkzakzek1Click(data::TDM1 &dm, QWidget *parent = nullptr);
// The contract pick of the entry windows: true when the list handed over a contract, with
// Mzak on it.
bool pickContract(data::TDM1 &dm, QWidget *parent);

} // namespace obligations
