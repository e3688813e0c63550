#pragma once

#include "print_settings.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace print {

// The print centre's page "Obrázek": the picture printed on the orders (a stamp), its file with
// the history of files, its offsets and scale, shown where it will print.
class PicturePage : public QWidget {
    Q_OBJECT
public:
    // openStore: the settings file of the data set, for clearing the history of files.
    PicturePage(std::function<std::unique_ptr<SettingsStore>()> openStore, QWidget *parent);

    // Shows the settings: the history of files, the first of them loaded, offsets and scale.
    void load(const PrintSettings &settings);
    // Puts the offsets, the scale and the history (the typed file first) into the settings.
    void store(PrintSettings &settings) const;
    // The picture as loaded (natural size), with its offsets and scale.
    OrderPicture picture() const;
    // Loads the typed file of the file box (Enter), and a file chosen with "..." .
    void loadTypedPicture();
    void pictureChosen(const QString &file);
    // The label "Konec sestavy" in the font of the reports (fontKind 1: the CE family).
    void showEndLabel(int fontKind);

    // Chooses the picture file of "..." (empty: cancelled).
    std::function<QString(QWidget *parent, const QString &folder)> choosePictureFile;

    QScrollArea *ScrollBoxObrazek = nullptr;
    QLabel *LabelKonec = nullptr;
    QLabel *ImageObrazek = nullptr;
    QSpinBox *SpinZleva = nullptr;
    QSpinBox *SpinOdTextu = nullptr;
    QSpinBox *SpinMeritko = nullptr;
    QLabel *LabelSirka = nullptr;
    QLabel *LabelVyska = nullptr;
    QComboBox *ComboBoxSoubor = nullptr;
    QPushButton *SouborButton = nullptr;
    QPushButton *VymazatButton = nullptr;

private:
    void placePicture();
    void clearPictureHistory();
    void remember(const QString &file);
    void showHistory();

    std::function<std::unique_ptr<SettingsStore>()> m_openStore;
    QImage m_picture;          // the loaded picture, natural size
    QStringList m_files;       // the history of files, most recent first
    bool m_loading = false;
};

} // namespace print
