#pragma once

#include "statement_book.h"
#include "print/report_preparation.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace data {
class TDM1;
}

namespace ui {
class WindowPlace;
}

namespace statements {

// Bank statements window ("Bankovní výpisy"): the statements read with their balances, the
// movements of the chosen one with their state, the candidates of the current movement, and
// the commands to read a statement, pair, take a pairing back, skip and list what is unpaired.
class TEvypForm : public QDialog {
    Q_OBJECT
public:
    explicit TEvypForm(data::TDM1 &dm, QWidget *parent = nullptr);
    ~TEvypForm() override;

    QTableWidget *GridVypisy = nullptr;     // statements
    QTableWidget *GridPohyby = nullptr;     // movements of the chosen statement
    QTableWidget *GridKandidati = nullptr;  // candidates of the current movement
    QLabel *LabelPohyb = nullptr;           // the current movement in words
    QPushButton *NacistButton = nullptr;
    QPushButton *ParovatButton = nullptr;
    QPushButton *ZrusitButton = nullptr;
    QPushButton *PreskocitButton = nullptr;
    QPushButton *NesparovaneButton = nullptr;
    QPushButton *ZavritButton = nullptr;

    // The statement file to read; empty cancels. The default asks with a file dialog.
    std::function<QString(QWidget *parent)> chooseStatementFile;
    // Shows the list of unpaired debits; the default opens the print preview.
    std::function<void(const print::PrintOutput &output, QWidget *parent)> showList;

    // Reads a statement file as "Načíst výpis" does.
    void readFile(const QString &path);
    void pair();
    void unpair();
    void skip();
    void listUnpaired();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void loadStatements(qint64 keep = 0);
    void loadMovements(qint64 keep = 0);
    void loadCandidates();
    qint64 currentStatement() const;
    qint64 currentMovement() const;
    void selectMovementAfter(int row);

    data::TDM1 &m_dm;
    std::vector<StoredStatement> m_statements;
    std::vector<StoredMovementRow> m_movements;
    std::vector<Candidate> m_candidates;
    std::unique_ptr<ui::WindowPlace> m_place;
};

// The command of the obligations menu and its tool button.
void BankovniVypisy1Click(data::TDM1 &dm, QWidget *parent = nullptr);

} // namespace statements
