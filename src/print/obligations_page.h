#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace data {
class TDM1;
}

namespace ui {
class PickLabel;
class TDBCheckBoxz;
class TDBEditz;
} // namespace ui

namespace print {

class PrintSequence;
class ReportTree;

// The print centre's page "Závazky": the tree of the obligation reports with their settings
// (the title page's panel "Uvod" and the reports' panel "Zavazky"); its reports run through
// the print sequence.
class ObligationReportsPage : public QWidget {
    Q_OBJECT
public:
    ObligationReportsPage(PrintSequence &sequence, data::TDM1 &dm, QWidget *parent);

    // PickReportZav: runs the selected report with preview or printing.
    void PickReportZav(bool print);
    int selectedNode() const;
    void selectNode(int node);
    // F6 on this page: the selected report by the print centre's F6 choice.
    void f6(bool print);
    // Shows the panel of the selected node and focuses an empty period date; true when one was.
    bool focusMissingPeriod();

    ReportTree *TreeView1 = nullptr;
    QStackedWidget *Panels = nullptr;
    QWidget *Uvod = nullptr;
    QWidget *Zavazky = nullptr;
    QPushButton *PreviewButton1 = nullptr;
    QPushButton *TiskButton1 = nullptr;
    // "Zavazky".
    ui::PickLabel *LabelOd = nullptr;
    ui::TDBEditz *DBEditDzh = nullptr;
    ui::PickLabel *LabelDo = nullptr;
    ui::TDBEditz *DBEditDkh = nullptr;
    ui::TDBEditz *DBEditPcc1 = nullptr;
    ui::TDBEditz *DBEditPcc2 = nullptr;
    ui::TDBCheckBoxz *DBCheckBoxStrc = nullptr;
    ui::PickLabel *LabelNah = nullptr;
    ui::TDBEditz *DBEditNah = nullptr;
    // "Uvod".
    ui::PickLabel *LabelOd1 = nullptr;
    ui::TDBEditz *DBEditDzh1 = nullptr;
    ui::PickLabel *LabelDo1 = nullptr;
    ui::TDBEditz *DBEditDkh1 = nullptr;

private:
    void nodeChanged();
    void pickSupplier();
    QWidget *buildZavazky();
    QWidget *buildUvod();
    PrintSequence &m_sequence;
    data::TDM1 &m_dm;
    bool m_running = false;
};

// The supplier pick of the page ("výběr dodavatele"): opens the supplier pick window over Maz
// and returns true when a supplier was chosen (Maz on it). Set by the program's start-up.
void setSupplierPicker(std::function<bool(QWidget *parent)> pick);

} // namespace print
