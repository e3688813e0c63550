#pragma once

#include <QDialog>

class QLabel;
class QMenu;
class QPushButton;

namespace data {
class TDM1;
}

namespace ui {
class TDBGrid;
class TEditz;
class WindowPlace;
} // namespace ui

namespace obligations {

// What the two supplier picks share: a read-only list of Maz, a search field, "&Přenést",
// Enter and double click taking the supplier, F3 between the search and the list, and the
// list's menu to edit or add a supplier in the address book.
class SupplierPickForm : public QDialog {
    Q_OBJECT
public:
    ~SupplierPickForm() override;

    ui::TDBGrid *DBGrid1 = nullptr;
    QLabel *Label1 = nullptr;
    ui::TEditz *EditHledat = nullptr;
    QPushButton *PrenestButton = nullptr;
    QMenu *PopupMenu1 = nullptr;          // none when opened from the print centre
    QAction *EditovatItem = nullptr;      // "&Editovat záznam"
    QAction *NovyItem = nullptr;          // "&Nový záznam"

    // The list's menu commands.
    void editSupplier();
    void newSupplier();

public Q_SLOTS:
    void done(int result) override;

protected:
    SupplierPickForm(data::TDM1 &dm, bool periodic, bool withMenu, QWidget *parent);
    void showEvent(QShowEvent *e) override;

    data::TDM1 &m_dm;
    bool m_periodic;
    ui::WindowPlace *m_place = nullptr;

private:
    bool previewKey(QKeyEvent &e);
};

// Supplier pick ("Výběr dodavatele"): all suppliers by name.
class TEaz1Form : public SupplierPickForm {
    Q_OBJECT
public:
    // fromPrintCentre: the pick of the obligation reports (other place keys, no menu).
    TEaz1Form(data::TDM1 &dm, bool fromPrintCentre, QWidget *parent = nullptr);
    ~TEaz1Form() override;
};

// Periodic supplier pick ("Výběr dodavatele - periodické platby"): the suppliers with a
// payment day, by day (the caller has put Maz into that order and range).
class TEaz2Form : public SupplierPickForm {
    Q_OBJECT
public:
    explicit TEaz2Form(data::TDM1 &dm, QWidget *parent = nullptr);
    ~TEaz2Form() override;
};

// The picks as the entry windows use them: true on OK, with Maz on the chosen supplier.
bool pickSupplier(data::TDM1 &dm, QWidget *parent, bool fromPrintCentre = false);
bool pickPeriodicSupplier(data::TDM1 &dm, QWidget *parent);
// Whether a supplier pick (any, or the periodic one) is open (the address book opened from
// it leaves the status bar and the supplier table to it).
bool supplierPickOpen();
bool periodicPickOpen();

} // namespace obligations
