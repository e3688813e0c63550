#pragma once

#include "data/dataset_registry.h"

#include <QDialog>
#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QLabel;

namespace maintenance {
class DosImportPanel;
}

namespace app {

// The data-set chooser ("Velorad - výběr"): open, create, rename, protect, reorder, delete.
class TAuto1Form : public QDialog {
    Q_OBJECT
public:
    // programIniPath: the program INI (section Vyber); dataRoot: the registry's folder, whose
    // Orvidan.ini keeps the ordering.
    TAuto1Form(const QString &dataRoot, const QString &programIniPath, QWidget *parent = nullptr);

    // Status panel 0 of the main window.
    std::function<void(const QString &)> status;
    // Ctrl+N: the data location window; returns true when it changed the data location.
    std::function<bool()> dataLocation;
    // The password prompt (TAu4Form); tests replace it. Returns the typed text, or nullopt on cancel.
    std::function<std::optional<QString>()> passwordPrompt;
    // The new-data-set dialog (TAu2Form); tests replace it. Returns the name, or nullopt.
    std::function<std::optional<QString>(int number)> newDataSetDialog;
    // The rename dialog (TAu1Form).
    std::function<std::optional<QString>(int number, const QString &name)> renameDialog;
    // The password dialog (TAu3Form); returns the new password, or nullopt when nothing changes.
    std::function<std::optional<QString>(const QString &name, const QString &stored)> passwordDialog;
    // The positions dialog (TAu6Form): gets the lines, returns them reordered.
    std::function<QStringList(const QStringList &lines, int current)> positionsDialog;

    // Shows the chooser as the program does each time; returns Accepted (open the current
    // data set) or Rejected with aborted() true (end the program).
    int choose();
    bool aborted() const { return m_aborted; }
    std::optional<data::DataSetEntry> current() const;
    void selectNumber(int cislo);
    bool ownOrdering() const { return m_ownOrdering; }

    // The commands (buttons and the ordering menu).
    void openCurrent();          // "Otevřít"
    void newDataSet();           // "Nové"
    void renameCurrent();        // "Název"
    void passwordCurrent();      // "Heslo"
    void deleteCurrent();        // "Smazat"
    void endProgram();           // "Konec"
    void setOwnOrdering(bool own);
    void changePositions();
    void clearOwnOrdering();

    QTableWidget *DBGridAuto1;
    QPushButton *OKButton, *Button1, *Button2, *Button3, *Button4, *Button5;
    QCheckBox *CheckBoxF;
    QAction *azenautomaticky1, *azenvlastn1;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void reload(int keepNumber);
    bool checksPass(const data::DataSetEntry &entry);
    void hideChooser();
    void writeOrdering();
    data::DatasetRegistry m_registry;
    QString m_programIni;
    bool m_ownOrdering = false;
    bool m_aborted = false;
    std::vector<data::DataSetEntry> m_rows;
    // The data set the new-data-set dialog has already made by the DOS conversion (0: none),
    // and the position a new data set takes under own ordering.
    int m_converted = 0;
    // The first data set the window of taking over Paradox data made from the dialog (0: none).
    int m_takenOver = 0;
    std::optional<int> m_newPosition;
};

// The conversion from the DOS version in the new-data-set dialog: creates the data set named
// name from the files the panel shows; false when it failed (the dialog stays open).
using DosConversion = std::function<bool(const QString &name, maintenance::DosImportPanel &panel)>;

// Standard dialogs of the chooser, shown modally; each returns nullopt when left without a value.
std::optional<QString> askPassword(QWidget *parent);                                   // TAu4Form
// Without a conversion the DOS choice stays disabled; without takeOver (which shows the window
// of taking over Paradox data and tells whether it made any data set) so does that choice.
std::optional<QString> askNewDataSet(int number, QWidget *parent, const DosConversion &convert = {},
                                     const std::function<bool()> &takeOver = {}); // TAu2Form
std::optional<QString> askRename(int number, const QString &name, QWidget *parent);    // TAu1Form
std::optional<QString> askPasswordChange(const QString &name, const QString &stored, QWidget *parent); // TAu3Form
QStringList askPositions(const QStringList &lines, int current, QWidget *parent);       // TAu6Form

} // namespace app
