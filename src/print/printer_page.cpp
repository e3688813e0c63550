#include "printer_page.h"

#include "platform/ui/printers.h"
#include "platform/ui/window_tools.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace print {

PrinterPage::PrinterPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PrinterPage"));
    QWidget *page = this;
    auto *fontGroup = new QGroupBox(QStringLiteral("Výběr písma pro tisk"), page);
    ListBoxPismo = new QListWidget(fontGroup);
    ListBoxPismo->setObjectName(QStringLiteral("ListBoxPismo"));
    ListBoxPismo->addItems({QStringLiteral("Normální písmo"), QStringLiteral("Tučné písmo")});
    ListBoxPismo->setFixedHeight(ListBoxPismo->sizeHintForRow(0) * 2 + 6);
    (new QVBoxLayout(fontGroup))->addWidget(ListBoxPismo);

    // The printer choice and the font family run across the page, so their long texts fit.
    auto *printerGroup = new QGroupBox(QStringLiteral("Výběr tiskárny pro tisk:"), page);
    ComboBoxTiskarna = new QComboBox(printerGroup);
    ComboBoxTiskarna->setObjectName(QStringLiteral("ComboBoxTiskarna"));
    ui::setHint(ComboBoxTiskarna, QStringLiteral("Výběr tiskárny pro tisk"));
    CheckBoxVychozi = new QCheckBox(QStringLiteral("Při otevření firmy nastavit tiskárnu na výchozí"), printerGroup);
    CheckBoxVychozi->setObjectName(QStringLiteral("CheckBoxVychozi"));
    ui::setHint(CheckBoxVychozi, QStringLiteral("Při otevření firmy nastavit tiskárnu pro tisk na výchozí"));
    NastaveniButton = new QPushButton(QStringLiteral("Nastav&ení tiskárny"), printerGroup);
    NastaveniButton->setObjectName(QStringLiteral("NastaveniButton"));
    NastaveniButton->setAutoDefault(false);
    ui::setHint(NastaveniButton, QStringLiteral("Zobrazí dialog pro nastavení tiskárny"));
    auto *pl = new QGridLayout(printerGroup);
    pl->addWidget(ComboBoxTiskarna, 0, 0);
    pl->addWidget(NastaveniButton, 0, 1);
    pl->addWidget(CheckBoxVychozi, 1, 0, 1, 2);
    pl->setColumnStretch(0, 1);
    connect(ComboBoxTiskarna, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (m_loading || index < 0) return;
        ui::setCurrentPrinter(ComboBoxTiskarna->itemText(index));
        Q_EMIT printerChosen();
    });
    connect(NastaveniButton, &QPushButton::clicked, this, [this]() { Q_EMIT setupRequested(); });

    auto *f6Group = new QGroupBox(QStringLiteral("Klávesa F6"), page);
    RadioNahled = new QRadioButton(QStringLiteral("Náhled"), f6Group);
    RadioNahled->setObjectName(QStringLiteral("RadioNahled"));
    RadioTisk = new QRadioButton(QStringLiteral("Tisk"), f6Group);
    RadioTisk->setObjectName(QStringLiteral("RadioTisk"));
    m_f6Group = new QButtonGroup(this);
    m_f6Group->addButton(RadioNahled);
    m_f6Group->addButton(RadioTisk);
    RadioNahled->setChecked(true);
    auto *fl = new QVBoxLayout(f6Group);
    fl->addWidget(RadioNahled);
    fl->addWidget(RadioTisk);

    auto *faxGroup = new QGroupBox(QStringLiteral("Výběr faxu:"), page);
    ComboBoxFax = new QComboBox(faxGroup);
    ComboBoxFax->setObjectName(QStringLiteral("ComboBoxFax"));
    ui::setHint(ComboBoxFax, QStringLiteral("Pokud chcete faxovat z počítače, vyberte faxovou tiskárnu"));
    connect(ComboBoxFax, qOverload<int>(&QComboBox::activated), this,
            [this]() { ui::setHint(ComboBoxFax, ComboBoxFax->currentText()); });
    CheckBoxFaxAno = new QCheckBox(QStringLiteral("Používat fax v počítači"), faxGroup);
    CheckBoxFaxAno->setObjectName(QStringLiteral("CheckBoxFaxAno"));
    ui::setHint(CheckBoxFaxAno, QStringLiteral("Zaškrtnuto - používat fax v počítači ano, nezaškrtnuto - ne (F1)"));
    CheckBoxFaxTucne = new QCheckBox(QStringLiteral("Tučný tisk pro faxování"), faxGroup);
    CheckBoxFaxTucne->setObjectName(QStringLiteral("CheckBoxFaxTucne"));
    ui::setHint(CheckBoxFaxTucne, QStringLiteral("Zaškrtnuto - vždy použít tučný tisk pro faxování (F1)"));
    CheckBoxFaxAuto = new QCheckBox(QStringLiteral("Zapínat a vypínat obrázek"), faxGroup);
    CheckBoxFaxAuto->setObjectName(QStringLiteral("CheckBoxFaxAuto"));
    ui::setHint(CheckBoxFaxAuto,
                QStringLiteral("Zaškrtnuto - automaticky zapínat a vypínat obrázek pro faxování (při vyplněném kódu)"));
    auto *xl = new QVBoxLayout(faxGroup);
    xl->addWidget(ComboBoxFax);
    xl->addWidget(CheckBoxFaxAno);
    xl->addWidget(CheckBoxFaxTucne);
    xl->addWidget(CheckBoxFaxAuto);

    auto *typeGroup = new QGroupBox(QStringLiteral("Typ písma v tisku"), page);
    RadioPismo = new QRadioButton(QStringLiteral("Arial, Courier New, Times New Roman"), typeGroup);
    RadioPismo->setObjectName(QStringLiteral("RadioPismo"));
    RadioPismoCE = new QRadioButton(QStringLiteral("Arial CE, Courier New CE, Times New Roman CE"), typeGroup);
    RadioPismoCE->setObjectName(QStringLiteral("RadioPismoCE"));
    m_fontGroup = new QButtonGroup(this);
    m_fontGroup->addButton(RadioPismo);
    m_fontGroup->addButton(RadioPismoCE);
    RadioPismo->setChecked(true);
    auto *radios = new QGridLayout;
    radios->addWidget(RadioPismo, 0, 0);
    radios->addWidget(RadioPismoCE, 1, 0);
    radios->addWidget(new QLabel(QStringLiteral("Po změně typu písma zavřete a znovu\notevřete okno s tiskem."), typeGroup), 0, 1,
                      2, 1);
    radios->setColumnStretch(1, 1);
    auto *tl = new QVBoxLayout(typeGroup);
    tl->addLayout(radios);

    auto *left = new QVBoxLayout;
    left->addWidget(fontGroup);
    left->addWidget(f6Group);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(faxGroup);
    right->addStretch(1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(6, 6, 6, 6);
    l->addLayout(columns);
    l->addWidget(printerGroup);
    l->addWidget(typeGroup);
    l->addStretch(1);
}

void PrinterPage::fillPrinterLists(const QStringList &names)
{
    const QString fax = ComboBoxFax->currentIndex() >= 0 ? ComboBoxFax->currentText() : QString();
    QString printer = ui::currentPrinter();
    if (printer.isEmpty()) printer = ui::printers().defaultPrinter();
    m_loading = true;
    const QSignalBlocker blockPrinter(ComboBoxTiskarna);
    const QSignalBlocker blockFax(ComboBoxFax);
    ComboBoxTiskarna->clear();
    ComboBoxTiskarna->addItems(names);
    ComboBoxTiskarna->setCurrentIndex(names.indexOf(printer));
    ComboBoxFax->clear();
    ComboBoxFax->addItems(names);
    ComboBoxFax->setCurrentIndex(fax.isEmpty() ? -1 : names.indexOf(fax));
    m_loading = false;
}

bool PrinterPage::load(const PrintSettings &settings, bool ceFonts, const QStringList &printers)
{
    m_loading = true;
    (settings.f6Prints ? RadioTisk : RadioNahled)->setChecked(true);
    CheckBoxVychozi->setChecked(settings.useDefaultPrinter);
    ListBoxPismo->setCurrentRow(settings.fontStyle == 1 ? 1 : 0);
    (ceFonts ? RadioPismoCE : RadioPismo)->setChecked(true);
    fillPrinterLists(printers);
    CheckBoxFaxAno->setChecked(settings.faxOn);
    CheckBoxFaxTucne->setChecked(settings.faxBold);
    CheckBoxFaxAuto->setChecked(settings.faxAutoPicture);
    const int fax = settings.faxPrinter.isEmpty() ? -1 : ComboBoxFax->findText(settings.faxPrinter);
    ComboBoxFax->setCurrentIndex(fax);
    if (fax >= 0) ui::setHint(ComboBoxFax, settings.faxPrinter);
    m_loading = false;
    return fax >= 0 || settings.faxPrinter.isEmpty();
}

void PrinterPage::store(PrintSettings &settings) const
{
    settings.f6Prints = RadioTisk->isChecked();
    settings.fontStyle = ListBoxPismo->currentRow() == 1 ? 1 : 0;
    settings.useDefaultPrinter = CheckBoxVychozi->isChecked();
    settings.printer = ui::currentPrinter();
    settings.faxPrinter = ComboBoxFax->currentIndex() >= 0 ? ComboBoxFax->currentText() : QString();
    settings.faxOn = CheckBoxFaxAno->isChecked();
    settings.faxBold = CheckBoxFaxTucne->isChecked();
    settings.faxAutoPicture = CheckBoxFaxAuto->isChecked();
}

bool PrinterPage::ceFontsChosen() const { return RadioPismoCE->isChecked(); }
bool PrinterPage::f6Prints() const { return RadioTisk->isChecked(); }
bool PrinterPage::faxAutoPicture() const { return CheckBoxFaxAuto->isChecked(); }

} // namespace print
