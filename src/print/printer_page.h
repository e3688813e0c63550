#pragma once

#include "print_settings.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace print {

// The print centre's page "Tiskárna": the font, the printer, the F6 choice, the fax printer
// and the font family. It shows print settings and gives them back; it keeps nothing else.
class PrinterPage : public QWidget {
    Q_OBJECT
public:
    explicit PrinterPage(QWidget *parent);

    // Shows the settings; ceFonts: the program-wide CE font family. The printer boxes are
    // filled from printers. False when the stored fax printer is not among them (it is dropped).
    bool load(const PrintSettings &settings, bool ceFonts, const QStringList &printers);
    // Puts what the page shows into the settings (the printer is the current one).
    void store(PrintSettings &settings) const;
    bool ceFontsChosen() const;
    bool f6Prints() const;
    bool faxAutoPicture() const;

    // Fills both printer boxes with the printers the system lists now (one added while the
    // program runs shows up): the printer box shows the current printer, the fax box keeps
    // the fax printer it showed while that is still listed.
    void fillPrinterLists(const QStringList &names);

    QListWidget *ListBoxPismo = nullptr;
    QComboBox *ComboBoxTiskarna = nullptr;
    QCheckBox *CheckBoxVychozi = nullptr;
    QPushButton *NastaveniButton = nullptr;
    QRadioButton *RadioNahled = nullptr;
    QRadioButton *RadioTisk = nullptr;
    QComboBox *ComboBoxFax = nullptr;
    QCheckBox *CheckBoxFaxAno = nullptr;
    QCheckBox *CheckBoxFaxTucne = nullptr;
    QCheckBox *CheckBoxFaxAuto = nullptr;
    QRadioButton *RadioPismo = nullptr;
    QRadioButton *RadioPismoCE = nullptr;

Q_SIGNALS:
    // A printer was chosen in the printer box (it is the current printer now).
    void printerChosen();
    // "Nastav&ení tiskárny".
    void setupRequested();

private:
    bool m_loading = false;
    QButtonGroup *m_f6Group = nullptr;
    QButtonGroup *m_fontGroup = nullptr;
};

} // namespace print
