#pragma once

#include "data/program_state.h"
#include "platform/ui/window_registration.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QPushButton;

namespace data {
class TDM1;
}

namespace ui {
class PickLabel;
class TDBEditz;
class WindowPlace;
} // namespace ui

namespace obligations {

// The numbering of the book of obligations ("Číslování závazků"): the number the next new
// obligation takes, beside the number of the last one written.
class TEdhForm : public QDialog {
    Q_OBJECT
public:
    explicit TEdhForm(data::TDM1 &dm, QWidget *parent = nullptr);
    ~TEdhForm() override;

    QGroupBox *GroupBox1 = nullptr;
    ui::TDBEditz *DBEditPcc = nullptr;    // Mtt.Pcc
    ui::TDBEditz *DBEditPcc1 = nullptr;   // Mkd.Pcc of the last obligation, read-only
    QPushButton *ZavritButton = nullptr;

public Q_SLOTS:
    void done(int result) override;

private:
    data::TDM1 &m_dm;
    bool m_closing = false;
};

// The date to which both books are purged ("Odmazání knihy příkazů a závazků").
class TEhruForm : public QDialog {
    Q_OBJECT
public:
    explicit TEhruForm(data::TDM1 &dm, QWidget *parent = nullptr);
    ~TEhruForm() override;

    QGroupBox *GroupBox1 = nullptr;
    ui::PickLabel *LabelDatum = nullptr;   // "datumu"
    ui::TDBEditz *DBEditD = nullptr;       // Mtt.D
    QPushButton *OKButton = nullptr;
    QPushButton *StornoButton = nullptr;

public Q_SLOTS:
    void done(int result) override;

private:
    void ok();

    data::TDM1 &m_dm;
    ui::WindowRegistration m_registration{data::WindowId::Purge};
    bool m_closing = false;
};

// The main-window commands: the numbering window, and the purge of both books (the date
// window, the warning in the status bar, the question asked twice, the purge).
void slovnvknizezvazk1Click(data::TDM1 &dm, QWidget *parent = nullptr);
void Odmaznknihypkazazvazk1Click(data::TDM1 &dm, QWidget *parent = nullptr);

} // namespace obligations
