#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "data/paradox_import.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace maintenance {

// Window "Převzetí dat z Paradoxu": the old data root (or one company folder), its companies
// with their rows, ticks for those to take, a progress bar and the summary of what came over.
class TPrevzetiForm : public QDialog {
    Q_OBJECT
public:
    TPrevzetiForm(const QString &dataRoot, QWidget *parent = nullptr);

    // Numbers of the data sets made while the window was open.
    const std::vector<int> &created() const { return m_created; }
    // Reads the companies of a folder into the list (also what "Načíst" does).
    void load(const QString &folder);
    // Takes the ticked companies over (what "Převzít" does after its question).
    void takeOver();

    QLineEdit *EditFolder = nullptr;
    QPushButton *ButtonFolder = nullptr;
    QPushButton *ButtonLoad = nullptr;
    QTreeWidget *ListCompanies = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPlainTextEdit *MemoSummary = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

private:
    void updateButtons();
    QString m_dataRoot;
    std::vector<data::ParadoxCompany> m_companies;
    std::vector<int> m_created;
};

} // namespace maintenance
