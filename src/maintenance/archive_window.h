#pragma once

#include "archive_paths.h"
#include "data_archive.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace data {
class TDM1;
}

namespace maintenance {

// The layout the backup, restore, transfer and merge windows share: the data-set folder, the
// path box with its remembered paths and default-path buttons, the progress bar, the action.
class ArchiveWindow : public QDialog {
    Q_OBJECT
public:
    ArchiveWindow(data::TDM1 &dm, ArchiveKind kind, const DataSetPlace &place, QWidget *parent = nullptr);
    ~ArchiveWindow() override;

    ArchiveKind kind() const { return m_kind; }
    QString path() const;
    void setPath(const QString &path);
    QStringList paths() const;   // the path box's list

    // The default-path buttons and the own-folder window.
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn4Click();
    void ownFolderSettings();    // the pop-up "Vlastní &nastavení"
    void BitBtn3Click();         // "...": a file chosen in a file dialog
    // The action button: backup, restore or merge.
    void run();

    // Transfer restore: the user asked to go to printing after a successful restore.
    bool goToPrinting() const { return m_goToPrinting; }

    QComboBox *ComboBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr;   // "&pevný disk"
    QPushButton *BitBtn2 = nullptr;   // "&disketa"
    QPushButton *BitBtn4 = nullptr;   // "&vlastní"
    QPushButton *BitBtn3 = nullptr;   // "..."
    QPushButton *ActionButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QCheckBox *OptionBox = nullptr;   // CheckBoxVm / CheckBoxT of the transfer windows
    QLabel *Label2 = nullptr;

    // Chooses a file for "..." (tests replace the dialog; nullptr restores it).
    static void setFileChooser(std::function<QString(QWidget *, const QString &startFolder)> chooser);
    // Chooses the own folder (tests replace the window "Vlastní výběr adresáře"; nullptr restores it).
    static void setOwnFolderChooser(std::function<QString(QWidget *, const QString &startFolder)> chooser);

protected:
    void done(int result) override;

private:
    ArchiveNaming naming() const;
    QString iniPath() const;
    void setProgress(double fraction);
    void begin();
    void end();

    data::TDM1 &m_dm;
    ArchiveKind m_kind;
    DataSetPlace m_place;
    bool m_goToPrinting = false;
    bool m_saved = false;
};

// Backup window ("Zálohování dat").
class TExdForm : public ArchiveWindow {
    Q_OBJECT
public:
    TExdForm(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent = nullptr)
        : ArchiveWindow(dm, ArchiveKind::Backup, place, parent) {}
};

// Restore window ("Obnovení dat").
class TExd1Form : public ArchiveWindow {
    Q_OBJECT
public:
    TExd1Form(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent = nullptr)
        : ArchiveWindow(dm, ArchiveKind::Restore, place, parent) {}
};

// Transfer backup window ("Zálohování - Přenos příkazů").
class TExdprForm : public ArchiveWindow {
    Q_OBJECT
public:
    TExdprForm(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent = nullptr)
        : ArchiveWindow(dm, ArchiveKind::OrdersBackup, place, parent) {}
};

// Transfer restore window ("Obnovení - Přenos příkazů").
class TExdpr1Form : public ArchiveWindow {
    Q_OBJECT
public:
    TExdpr1Form(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent = nullptr)
        : ArchiveWindow(dm, ArchiveKind::OrdersRestore, place, parent) {}
};

// Merge window ("Přihrání příkazů z jiného počítače").
class TExd3Form : public ArchiveWindow {
    Q_OBJECT
public:
    TExd3Form(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent = nullptr)
        : ArchiveWindow(dm, ArchiveKind::Merge, place, parent) {}
};

// The main-menu commands and the queue window's "Při&hrání příkazů": each shows its window
// modally. After the restore windows the caller adapts the menus; ObnoveniPr1 returns true
// when the print centre is to open on its page of transferred orders.
void Zlohovndat1Click(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent);
void Obnovendat1Click(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent);
void ZlohovnPenospkaz1Click(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent);
bool ObnoveniPr1(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent);
void PridaniButtonClick(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent);

} // namespace maintenance
