#pragma once

#include <QWidget>
#include <functional>

class QPushButton;
class QStackedWidget;

namespace data {
class TDM1;
}

namespace ui {
class OwnAccountPick;
class PickLabel;
class TDBCheckBoxz;
class TDBEditz;
} // namespace ui

namespace print {

class PrintSequence;
class ReportTree;

// The print centre's orders page ("Velorad"): the tree of the orders and lists with the
// settings of the selected report (the order's panel "Prikaz1", "Prikaz2" when the orders are
// made from one own account with its fields read-only, and the lists' panel "Tisky"); its
// reports run through the print sequence.
class OrdersPage : public QWidget {
    Q_OBJECT
public:
    // faxAutoPicture: the printer page's "Zapínat a vypínat obrázek" as it is ticked now.
    OrdersPage(PrintSequence &sequence, std::function<bool()> faxAutoPicture, data::TDM1 &dm, QWidget *parent);

    // PickReport: runs the selected report with preview or printing; an order that ran to its
    // end is announced by orderDone.
    void PickReport(bool print);
    // The selected node of the tree (its number counted through the whole tree), -1.
    int selectedNode() const;
    void selectNode(int node);
    // The node of the last report that ran to its end.
    int lastNode() const { return m_lastNode; }
    // F6 on this page: the selected report by the print centre's F6 choice.
    void f6(bool print);
    // Shows the settings panel of the selected node (the lists' panel, or the order's panel of
    // the current own-account mode).
    void applyNotebookPage();
    // True when a date of this page (hand-over, list from or to) is empty.
    bool dateMissing() const;
    // A run stopped on an empty date: the panel of this page's empty date is shown with the focus
    // in it (the page itself must be current by then), and the panel stays as it is when the
    // run returns. True when the empty date was one of this page's.
    bool showMissingDate();

    ReportTree *TreeView1 = nullptr;
    QStackedWidget *Notebook1 = nullptr;
    QWidget *PagePrikaz1 = nullptr;
    QWidget *PagePrikaz2 = nullptr;
    QWidget *PageTisky = nullptr;
    // Page "Prikaz1".
    ui::PickLabel *LabelBanka = nullptr;
    ui::TDBEditz *DBEditPc = nullptr;
    ui::TDBEditz *DBEditBa = nullptr;
    ui::TDBEditz *DBEditNa = nullptr;
    ui::TDBEditz *DBEditCu = nullptr;
    ui::PickLabel *LabelDatum = nullptr;
    ui::TDBEditz *DBEditDz = nullptr;
    ui::TDBEditz *DBEditVh = nullptr;
    ui::TDBEditz *DBEditVl = nullptr;
    ui::TDBEditz *DBEditKop = nullptr;
    ui::TDBCheckBoxz *DBCheckBoxPk = nullptr;
    ui::TDBEditz *DBEditKod = nullptr;
    ui::TDBCheckBoxz *DBCheckBoxObr = nullptr;
    // Page "Prikaz2": the same edits, the own account read-only.
    ui::TDBEditz *DBEditPc2 = nullptr;
    ui::TDBEditz *DBEditDz2 = nullptr;
    ui::TDBEditz *DBEditKod2 = nullptr;
    // Page "Tisky".
    ui::TDBEditz *DBEditDs = nullptr;
    ui::TDBEditz *DBEditDk = nullptr;
    QPushButton *ModifikaceButton = nullptr;
    QPushButton *NahledButton = nullptr;
    QPushButton *TiskButton = nullptr;

Q_SIGNALS:
    // "&Modifikace programu" was pressed: the program settings are the window's to open.
    void modifyRequested();
    // An order was previewed or printed to its end (node of the tree).
    void orderDone(int node);

private:
    QWidget *buildOrderSettings(bool ownAccountReadOnly);
    QWidget *buildListSettings();
    void nodeChanged();
    bool oneAccount() const;

    PrintSequence &m_sequence;
    std::function<bool()> m_faxAutoPicture;
    data::TDM1 &m_dm;
    ui::OwnAccountPick *m_pick = nullptr;
    int m_lastNode = -1;
    bool m_running = false;
    bool m_showingMissingDate = false;
};

} // namespace print
