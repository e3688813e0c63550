#pragma once

#include "obligation_entry_window.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class TableKeys;
class TDBNavigator;
class TEditz;
} // namespace ui

namespace obligations {

// The payment window of the book of obligations ("Uhrazení závazků"): one stored obligation at
// a time with the payment fields first, walked in one of seven orders, searched and narrowed to
// unpaid, partly paid or overpaid obligations. New obligations cannot be added here, nor deleted.
class TEkd2uForm : public ObligationEntryForm {
    Q_OBJECT
public:
    explicit TEkd2uForm(data::TDM1 &dm, QWidget *parent = nullptr);
    ~TEkd2uForm() override;

    ui::TDBNavigator *DBNavigator = nullptr;
    QComboBox *ComboBoxVyber = nullptr;
    QPushButton *VyberBitBtn = nullptr;
    QPushButton *CloseButton = nullptr;

    // The go-to-first flag of the menu command: the first activation starts on the first
    // obligation of the stored order.
    void setGoToFirst(bool on) { m_goToFirst = on; }
    // Podle1: the stored order applied (index, caption), the focus into "zaplaceno" when
    // "nastavit" is stored, the first obligation when asked for, the values on entry taken.
    void Podle1();
    // "&Výběr": the question, then the selection of the chosen item.
    void runSelection();
    // F3: the search dialog, then the stored order applied.
    void search();

public Q_SLOTS:
    void done(int result) override;

protected:
    bool event(QEvent *e) override;
    bool previewKey(QKeyEvent &e) override;

private:
    bool windowKey(QKeyEvent &e);

    ui::TableKeys *m_keys = nullptr;
    bool m_goToFirst = false;
};

// The search of the payment window ("Vyhledávání podle"): the order chosen from seven, a text
// or a date to look for in it, and whether the payment window then puts the cursor on the date paid.
class TFind9Form : public QDialog {
    Q_OBJECT
public:
    TFind9Form(data::TDM1 &dm, TEkd2uForm *payments);
    ~TFind9Form() override;

    QComboBox *ComboBox = nullptr;
    ui::TEditz *FindEdit1 = nullptr;
    ui::TEditz *FindEdit2 = nullptr;
    QPushButton *ButtonD = nullptr;
    QCheckBox *CheckBoxN = nullptr;
    QPushButton *CloseButton = nullptr;

    // "&Najdi": the date search.
    void findDate();

public Q_SLOTS:
    void done(int result) override;

private:
    void orderChosen(int index);
    void showInputs(int index);

    data::TDM1 &m_dm;
    TEkd2uForm *m_payments;
};

// The stored order ("Vyhledavani9Podle", 0..6) and "nastavit" ("Vyhledavani9Nastav").
int storedPaymentOrder();
bool storedSetDatePaid();

// Uhrazenzvazk1Click: the book refreshed and on its first obligation, the payment window shown
// modally; once it is gone, the hook of setAfterEntry runs (the move into payment orders).
void Uhrazenzvazk1Click(data::TDM1 &dm, QWidget *parent = nullptr);

} // namespace obligations
