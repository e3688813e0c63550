#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace maintenance {

// Own folder window ("Vlastní výběr adresáře"): a drive list and a folder tree; the chosen folder
// becomes the own folder of the calling window's paths.
class TExd2Form : public QDialog {
    Q_OBJECT
public:
    TExd2Form(const QString &startFolder, QWidget *parent = nullptr);
    // The chosen folder, ending in a separator.
    QString chosenFolder() const;
    void chooseFolder(const QString &folder);

    QComboBox *DriveComboBox1 = nullptr;
    QTreeView *DirectoryListBox1 = nullptr;
    QLabel *DirLabel = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    QFileSystemModel *m_model = nullptr;
    QString m_folder;
};

} // namespace maintenance
