#include "archive_window.h"

#include "own_folder_window.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "platform/ui/msg.h"
#include "platform/ui/window_tools.h"
#include "transfer/transfer_run.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace maintenance {

namespace {

QString chooseZipFile(QWidget *parent, const QString &start)
{
    return QFileDialog::getOpenFileName(parent, QString(), start, QStringLiteral("soubory zip (*.zip);;všechny soubory (*)"));
}

QString chooseOwnFolder(QWidget *parent, const QString &start)
{
    TExd2Form window(start, parent);
    window.exec();
    return window.chosenFolder();
}

std::function<QString(QWidget *, const QString &)> &fileChooser()
{
    static std::function<QString(QWidget *, const QString &)> chooser = &chooseZipFile;
    return chooser;
}

std::function<QString(QWidget *, const QString &)> &ownFolderChooser()
{
    static std::function<QString(QWidget *, const QString &)> chooser = &chooseOwnFolder;
    return chooser;
}

// The texts that differ between the windows.
struct Texts {
    QString title, group, pathLabel, hint1, hint2, hint4, action, option, optionKey;
};

Texts textsOf(ArchiveKind kind)
{
    const QString backupHint1 = QStringLiteral("Nastaví výchozí cestu pro zálohování na pevný disk");
    const QString backupHint2 = QStringLiteral("Nastaví výchozí cestu pro zálohování na disketu");
    const QString restoreHint1 = QStringLiteral("Nastaví výchozí cestu pro obnovení dat z pevného disku");
    const QString restoreHint2 = QStringLiteral("Nastaví výchozí cestu pro obnovení dat z diskety");
    const QString ownHint = QStringLiteral("Nastaví vlastní cestu pro obnovení - pravé tlačítko myši");
    const QString backupLabel = QStringLiteral("cesta s názvem souboru pro zálohování dat");
    const QString restoreLabel = QStringLiteral("cesta s názvem souboru pro obnovení dat");
    switch (kind) {
    case ArchiveKind::Backup:
        return {QStringLiteral("Zálohování dat"), QStringLiteral("zálohovat na"), backupLabel, backupHint1, backupHint2, ownHint,
                QStringLiteral("Zálo&hovat"), {}, {}};
    case ArchiveKind::Restore:
        return {QStringLiteral("Obnovení dat"), QStringLiteral("obnovit z"), restoreLabel, restoreHint1, restoreHint2, ownHint,
                QStringLiteral("&Obnovit"), {}, {}};
    case ArchiveKind::OrdersBackup:
        return {QStringLiteral("Zálohování - Přenos příkazů"), QStringLiteral("zálohovat na"), backupLabel, backupHint1, backupHint2,
                ownHint, QStringLiteral("Zálo&hovat"), QStringLiteral("vymazat hotové příkazy po uložení"), QStringLiteral("PrenosVm")};
    case ArchiveKind::OrdersRestore:
        return {QStringLiteral("Obnovení - Přenos příkazů"), QStringLiteral("obnovit z"), restoreLabel, restoreHint1, restoreHint2,
                ownHint, QStringLiteral("&Obnovit"), QStringLiteral("po obnovení přejít do tisku příkazů"), QStringLiteral("PrenosT")};
    case ArchiveKind::Merge:
        return {QStringLiteral("Přihrání příkazů z jiného počítače"), QStringLiteral("přihrát z"),
                QStringLiteral("cesta s názvem souboru pro přihrání příkazů"),
                QStringLiteral("Nastaví výchozí cestu pro přihrání příkazů z pevného disku"),
                QStringLiteral("Nastaví výchozí cestu pro přihrání příkazů z diskety"),
                QStringLiteral("Nastaví vlastní cestu pro přihrání příkazů - pravé tlačítko myši"), QStringLiteral("Při&hrání příkazů"), {}, {}};
    }
    return {};
}

bool isBackup(ArchiveKind kind) { return kind == ArchiveKind::Backup || kind == ArchiveKind::OrdersBackup; }

} // namespace

ArchiveWindow::ArchiveWindow(data::TDM1 &dm, ArchiveKind kind, const DataSetPlace &place, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_kind(kind), m_place(place)
{
    const Texts t = textsOf(kind);
    static const char *const kNames[] = {"ExdForm", "Exd1Form", "ExdprForm", "Exdpr1Form", "Exd3Form"};
    setObjectName(QString::fromLatin1(kNames[int(kind)]));
    setWindowTitle(t.title);
    if (kind == ArchiveKind::OrdersBackup || kind == ArchiveKind::OrdersRestore) {
        ui::setHint(this, QStringLiteral("Nápověda (F1)"));
        ui::setHelpContext(this, 101);
    }

    auto *group = new QGroupBox(t.group, this);
    auto *label1 = new QLabel(QStringLiteral("data:"), group);
    Label2 = new QLabel(group);
    Label2->setObjectName(QStringLiteral("Label2"));
    QString shown = QDir::toNativeSeparators(place.path());
    if (!shown.endsWith(QDir::separator())) shown += QDir::separator();
    Label2->setText(shown);
    Label2->setToolTip(shown);
    auto *pathLabel = new QLabel(t.pathLabel, group);
    ComboBox1 = new QComboBox(group);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(420);
    pathLabel->setBuddy(ComboBox1);
    BitBtn1 = new QPushButton(QStringLiteral("&pevný disk"), group);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    ui::setHint(BitBtn1, t.hint1);
    BitBtn2 = new QPushButton(QStringLiteral("&disketa"), group);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn4 = new QPushButton(QStringLiteral("&vlastní"), group);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    ui::setHint(BitBtn4, t.hint4);
    BitBtn4->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *popup = new QMenu(BitBtn4);
    QAction *own = popup->addAction(QStringLiteral("Vlastní &nastavení"));
    own->setStatusTip(QStringLiteral("Vlastní nastavení - nastavte nebo vyberte cestu"));
    own->setToolTip(QStringLiteral("Vlastní nastavení - nastavte nebo vyberte cestu"));
    connect(own, &QAction::triggered, this, &ArchiveWindow::ownFolderSettings);
    connect(BitBtn4, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup->exec(BitBtn4->mapToGlobal(at)); });
    BitBtn3 = new QPushButton(QStringLiteral("..."), group);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    ui::setHint(BitBtn3, QStringLiteral("Výběr adresáře"));
    BitBtn3->setMaximumWidth(32);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn4, BitBtn3}) b->setAutoDefault(false);

    // The floppy button points at removable media; without any it says why it cannot.
    if (removableMediaRoot().isEmpty()) {
        BitBtn2->setEnabled(false);
        ui::setHint(BitBtn2, QStringLiteral("Není připojena žádná disketa ani jiné výměnné médium"));
    } else {
        ui::setHint(BitBtn2, t.hint2);
    }

    auto *grid = new QGridLayout(group);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(Label2, 0, 1, 1, 4);
    grid->addWidget(pathLabel, 1, 0, 1, 5);
    grid->addWidget(ComboBox1, 2, 0, 1, 4);
    grid->addWidget(BitBtn3, 2, 4);
    grid->addWidget(BitBtn1, 3, 0);
    grid->addWidget(BitBtn2, 3, 1);
    grid->addWidget(BitBtn4, 3, 2);
    grid->setColumnStretch(3, 1);

    if (!t.option.isEmpty()) {
        OptionBox = new QCheckBox(t.option, this);
        OptionBox->setObjectName(kind == ArchiveKind::OrdersBackup ? QStringLiteral("CheckBoxVm") : QStringLiteral("CheckBoxT"));
        OptionBox->setChecked(transferOption(iniPath(), t.optionKey));
    }
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 65);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setVisible(false);
    ActionButton = new QPushButton(t.action, this);
    ActionButton->setObjectName(isBackup(kind) ? QStringLiteral("ZalohaButton")
                                               : kind == ArchiveKind::Merge ? QStringLiteral("PridaniButton") : QStringLiteral("ObnovaButton"));
    ActionButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar1, 1);
    buttons->addStretch();
    buttons->addWidget(ActionButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    if (OptionBox) layout->addWidget(OptionBox);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &ArchiveWindow::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &ArchiveWindow::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &ArchiveWindow::BitBtn4Click);
    connect(BitBtn3, &QPushButton::clicked, this, &ArchiveWindow::BitBtn3Click);
    connect(ActionButton, &QPushButton::clicked, this, &ArchiveWindow::run);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    const QStringList remembered = loadPaths(iniPath(), kind);
    ComboBox1->addItems(remembered);
    if (remembered.isEmpty()) BitBtn1Click();
    else ComboBox1->setCurrentIndex(0);
    ComboBox1->setFocus();
}

ArchiveWindow::~ArchiveWindow() = default;

QString ArchiveWindow::iniPath() const { return transfer::dataSetIniPath(m_place.path()); }

ArchiveNaming ArchiveWindow::naming() const
{
    ArchiveNaming n{m_place.dataRoot, m_place.folder, {}};
    if (m_dm.Modf.active() && m_dm.ModfFa) n.companyName = m_dm.ModfFa->asString();
    return n;
}

QString ArchiveWindow::path() const { return ComboBox1->currentText().trimmed(); }

void ArchiveWindow::setPath(const QString &path) { ComboBox1->setEditText(path); }

QStringList ArchiveWindow::paths() const
{
    QStringList list;
    for (int i = 0; i < ComboBox1->count(); ++i) list << ComboBox1->itemText(i);
    return list;
}

void ArchiveWindow::BitBtn1Click() { setPath(hardDiskPath(m_kind, naming())); }

void ArchiveWindow::BitBtn2Click()
{
    const QString media = removableMediaRoot();
    if (!media.isEmpty()) setPath(removablePath(m_kind, naming(), media));
}

void ArchiveWindow::BitBtn4Click()
{
    const QString folder = ownFolder(iniPath(), m_kind);
    if (folder.isEmpty()) ownFolderSettings();
    else setPath(ownPath(m_kind, naming(), folder));
}

void ArchiveWindow::ownFolderSettings()
{
    const QString chosen = ownFolderChooser()(this, ownFolder(iniPath(), m_kind));
    if (chosen.isEmpty()) return;
    setOwnFolder(iniPath(), m_kind, chosen);
    setPath(ownPath(m_kind, naming(), ownFolder(iniPath(), m_kind)));
}

void ArchiveWindow::BitBtn3Click()
{
    const QString folder = QFileInfo(QDir::fromNativeSeparators(path())).absolutePath();
    const QString start = !path().isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
    const QString chosen = fileChooser()(this, start);
    if (!chosen.isEmpty()) setPath(QDir::toNativeSeparators(chosen));
}

void ArchiveWindow::setProgress(double fraction)
{
    ProgressBar1->setValue(qBound(0, int(fraction * 65.0 + 0.5), 65));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ArchiveWindow::begin()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    const QString p = path();
    QStringList list = paths();
    moveToTop(list, p);
    ComboBox1->clear();
    ComboBox1->addItems(list);
    ComboBox1->setCurrentIndex(0);
    setEnabled(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ArchiveWindow::end()
{
    setEnabled(true);
    ProgressBar1->setVisible(false);
    QApplication::restoreOverrideCursor();
    data::program().status(1, QString());
}

void ArchiveWindow::run()
{
    const QString p = path();
    const QString file = QDir::fromNativeSeparators(p);
    const auto progress = [this](double f) { setProgress(f); };
    switch (m_kind) {
    case ArchiveKind::Backup:
    case ArchiveKind::OrdersBackup: {
        if (!ui::Msg::confirm(QStringLiteral("Opravdu chcete zazálohovat data ?"), this)) return;
        if (p.isEmpty()) {
            ui::Msg::information(QStringLiteral("Zadejte cestu pro zálohování dat."), this);
            return;
        }
        const bool clear = m_kind == ArchiveKind::OrdersBackup && OptionBox->isChecked();
        begin();
        const BackupOutcome o = m_kind == ArchiveKind::Backup ? backupDataSet(m_dm, m_place, file, progress)
                                                              : backupOrders(m_dm, m_place, file, clear, progress);
        end();
        if (backupSucceeded(o)) {
            ui::Msg::information(backupMessage(o), this);
        } else {
            QString text = backupMessage(o);
            if (clear) text += QStringLiteral("\nHotové příkazy nebyly vymazány.");
            ui::Msg::error(text, this);
        }
        return;
    }
    case ArchiveKind::Restore:
    case ArchiveKind::OrdersRestore: {
        if (!ui::Msg::confirmDeletion(QStringLiteral("Opravdu chcete obnovit data ?"), this)) return;
        if (!QFileInfo(file).isFile()) {
            ui::Msg::information(missingArchiveMessage(file), this);
            return;
        }
        begin();
        const RestoreOutcome o = m_kind == ArchiveKind::Restore ? restoreDataSet(m_dm, m_place, file, progress)
                                                                : restoreOrders(m_dm, m_place, file, progress);
        end();
        if (!restoreSucceeded(o)) {
            ui::Msg::error(restoreMessage(o), this);
            return;
        }
        ui::Msg::information(restoreMessage(o), this);
        if (m_kind == ArchiveKind::OrdersRestore && OptionBox->isChecked()) {
            m_goToPrinting = true;
            accept();
        }
        return;
    }
    case ArchiveKind::Merge: {
        if (!ui::Msg::confirm(QStringLiteral("Opravdu chcete přihrát příkazy z jiného počítače ?"), this)) return;
        if (!QFileInfo(file).isFile()) {
            ui::Msg::information(missingArchiveMessage(file), this);
            return;
        }
        begin();
        const MergeOutcome o = mergeOrders(m_dm, m_place, file, progress);
        end();
        if (!mergeSucceeded(o)) {
            ui::Msg::error(mergeMessage(o), this);
            return;
        }
        ui::Msg::information(mergeMessage(o), this);
        accept();
        return;
    }
    }
}

void ArchiveWindow::done(int result)
{
    if (!m_saved) {
        m_saved = true;
        QStringList list = paths();
        savePaths(iniPath(), m_kind, list.mid(0, kMaxPaths));
        if (OptionBox)
            setTransferOption(iniPath(), m_kind == ArchiveKind::OrdersBackup ? QStringLiteral("PrenosVm") : QStringLiteral("PrenosT"),
                              OptionBox->isChecked());
    }
    QDialog::done(result);
}

void ArchiveWindow::setFileChooser(std::function<QString(QWidget *, const QString &)> chooser)
{
    fileChooser() = chooser ? std::move(chooser) : &chooseZipFile;
}

void ArchiveWindow::setOwnFolderChooser(std::function<QString(QWidget *, const QString &)> chooser)
{
    ownFolderChooser() = chooser ? std::move(chooser) : &chooseOwnFolder;
}

void Zlohovndat1Click(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent)
{
    TExdForm window(dm, place, parent);
    window.exec();
}

void Obnovendat1Click(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent)
{
    TExd1Form window(dm, place, parent);
    window.exec();
}

void ZlohovnPenospkaz1Click(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent)
{
    TExdprForm window(dm, place, parent);
    window.exec();
}

bool ObnoveniPr1(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent)
{
    TExdpr1Form window(dm, place, parent);
    window.exec();
    return window.goToPrinting();
}

void PridaniButtonClick(data::TDM1 &dm, const DataSetPlace &place, QWidget *parent)
{
    TExd3Form window(dm, place, parent);
    window.exec();
}

} // namespace maintenance
