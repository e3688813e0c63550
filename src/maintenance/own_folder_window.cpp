#include "own_folder_window.h"

#include "platform/ui/window_tools.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace maintenance {

TExd2Form::TExd2Form(const QString &startFolder, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Exd2Form"));
    setWindowTitle(QStringLiteral("Vlastní výběr adresáře"));
    ui::setHelpContext(this, 44);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    ui::setHint(DriveComboBox1, QStringLiteral("Vlastní výběr adresáře"));
    for (const QStorageInfo &s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady()) DriveComboBox1->addItem(QDir::toNativeSeparators(s.rootPath()).toUpper(), s.rootPath());
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c) DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->header()->hide();
    DirLabel = new QLabel(this);
    DirLabel->setObjectName(QStringLiteral("DirLabel"));
    CloseButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DriveComboBox1);
    layout->addWidget(DirLabel);
    layout->addWidget(DirectoryListBox1, 1);
    layout->addWidget(CloseButton, 0, Qt::AlignRight);
    resize(360, 380);

    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid()) chooseFolder(m_model->filePath(current));
            });
    connect(DriveComboBox1, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { chooseFolder(DriveComboBox1->itemData(i).toString()); });
    // The folders are read in the background: the chosen one is shown again once its parent is read.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString &) {
        const QModelIndex index = m_model->index(m_folder);
        if (index.isValid()) DirectoryListBox1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    });
    DirectoryListBox1->setFocus();
    QString start = QDir::fromNativeSeparators(startFolder);
    if (start.isEmpty() || !QDir(start).exists()) start = QDir::homePath();
    chooseFolder(start);
}

QString TExd2Form::chosenFolder() const
{
    QString f = QDir::toNativeSeparators(m_folder);
    if (!f.endsWith(QDir::separator())) f += QDir::separator();
    return f;
}

void TExd2Form::chooseFolder(const QString &folder)
{
    m_folder = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    DirLabel->setText(QDir::toNativeSeparators(m_folder));
    const QModelIndex index = m_model->index(m_folder);
    if (index.isValid() && DirectoryListBox1->currentIndex() != index) {
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) DirectoryListBox1->expand(up);
        DirectoryListBox1->setCurrentIndex(index);
        DirectoryListBox1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    int best = -1;
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        const QString root = DriveComboBox1->itemData(i).toString();
        if (m_folder.startsWith(root) && (best < 0 || root.size() > DriveComboBox1->itemData(best).toString().size())) best = i;
    }
    if (best >= 0) DriveComboBox1->setCurrentIndex(best);
}

} // namespace maintenance
