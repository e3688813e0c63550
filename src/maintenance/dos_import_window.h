#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace maintenance {

// The conversion part of the new-data-set window: the folder of the DOS version's text files,
// which of the nine files are there, and the progress of the import.
class DosImportPanel : public QWidget {
public:
    explicit DosImportPanel(QWidget *parent = nullptr);

    QString folder() const;
    // Shows the nine files of the folder with their line counts.
    void refreshFiles();
    // The user chose the conversion: when none of the text files is ready, offers the
    // conversion program, or says how to install it.
    void conversionChosen();
    // Creates the data set named name from the files of the folder, with the progress bar;
    // on failure shows the file, line and reason and returns false (nothing is created).
    bool convert(const QString &dataRoot, const QString &name, std::optional<int> ownPosition, int *number);

    QLabel *LabelEdit1;
    QLineEdit *Edit1;
    QPushButton *ButtonFolder;
    QTreeWidget *ListFiles;
    QProgressBar *ProgressBar;
};

} // namespace maintenance
