#include "dos_import_window.h"

#include "dos_import.h"

#include "platform/ui/msg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace maintenance {

namespace {

// Lines of a text file that hold something (a record each).
int countLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    int n = 0;
    while (!f.atEnd()) {
        QByteArray line = f.readLine(kDosLineLength * 4);
        const qsizetype stop = line.indexOf('\x1a');
        if (stop >= 0) line.truncate(stop);
        if (!line.trimmed().isEmpty()) ++n;
        if (stop >= 0) break;
    }
    return n;
}

} // namespace

DosImportPanel::DosImportPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DosImportPanel"));
    LabelEdit1 = new QLabel(QStringLiteral("Výchozí cesta k datovým souborům pro převod dat"), this);
    Edit1 = new QLineEdit(defaultDosFolder(), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    LabelEdit1->setBuddy(Edit1);
    ButtonFolder = new QPushButton(QStringLiteral("..."), this);
    ButtonFolder->setObjectName(QStringLiteral("ButtonFolder"));
    ButtonFolder->setToolTip(QStringLiteral("Vybrat složku s datovými soubory"));
    ButtonFolder->setAutoDefault(false);
    ButtonFolder->setFixedWidth(ButtonFolder->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
    ListFiles = new QTreeWidget(this);
    ListFiles->setObjectName(QStringLiteral("ListFiles"));
    ListFiles->setColumnCount(2);
    ListFiles->setHeaderLabels({QStringLiteral("Soubor"), QStringLiteral("Záznamů")});
    ListFiles->setRootIsDecorated(false);
    ListFiles->setFocusPolicy(Qt::NoFocus); // shows, takes no keys: Tab goes on to the buttons
    ListFiles->setSelectionMode(QAbstractItemView::NoSelection);
    ListFiles->header()->setStretchLastSection(false);
    ListFiles->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListFiles->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ListFiles->setMinimumHeight(ListFiles->fontMetrics().height() * 11);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setVisible(false);

    auto *row = new QHBoxLayout;
    row->addWidget(Edit1, 1);
    row->addWidget(ButtonFolder);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(LabelEdit1);
    l->addLayout(row);
    l->addWidget(ListFiles);
    l->addWidget(ProgressBar);

    connect(Edit1, &QLineEdit::textChanged, this, &DosImportPanel::refreshFiles);
    connect(ButtonFolder, &QPushButton::clicked, this, [this]() {
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Složka s datovými soubory pro převod"), folder());
        if (!chosen.isEmpty()) Edit1->setText(QDir::toNativeSeparators(chosen + QLatin1Char('/')));
    });
    refreshFiles();
}

QString DosImportPanel::folder() const { return QDir::fromNativeSeparators(Edit1->text().trimmed()); }

void DosImportPanel::refreshFiles()
{
    ListFiles->clear();
    const QString dir = folder();
    for (const QString &name : dosFileNames()) {
        const QString path = findDosFile(dir, name);
        QString count = QStringLiteral("není");
        if (!path.isEmpty()) {
            const int n = countLines(path);
            count = n < 0 ? QStringLiteral("nelze číst") : QString::number(n);
        }
        auto *item = new QTreeWidgetItem(ListFiles, {path.isEmpty() ? name : QFileInfo(path).fileName(), count});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        if (path.isEmpty()) item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
    }
}

void DosImportPanel::conversionChosen()
{
    refreshFiles();
    if (anyDosFile(conversionDataFolder()) || anyDosFile(folder())) return; // the data are ready
    const QString programFolder = QDir::toNativeSeparators(conversionProgramFolder());
    if (!conversionProgramInstalled()) {
#ifdef Q_OS_WIN
        const QString where = QStringLiteral("C:\\KELVOC");
#else
        const QString where = programFolder;
#endif
        ui::Msg::information(QStringLiteral("Nainstalujte program KELVOC z dosovských verzí\ndo adresáře %1 (přednastaveno).").arg(where), this);
        return;
    }
    if (!ui::Msg::confirm(QStringLiteral("Spustit program KELVOC z dosovských verzí ?\n\n"
                                         "Vložte do mechaniky A:\\ disketu s daty z dosovské verze.\n"
                                         "V programu KELVOC zvolte verzi ze které chcete převést data."),
                          this))
        return;
    const QString starter = conversionProgramStarter();
    if (starter.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(starter)))
        ui::Msg::information(QStringLiteral("Program KELVOC ve složce %1 nelze spustit.").arg(programFolder), this);
}

bool DosImportPanel::convert(const QString &dataRoot, const QString &name, std::optional<int> ownPosition, int *number)
{
    DosImportOptions options;
    options.ownPosition = ownPosition;
    ProgressBar->setRange(0, 0);
    ProgressBar->setValue(0);
    ProgressBar->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    DosImportResult result;
    try {
        result = importDosDataSet(dataRoot, name, folder(), options, [this](int done, int total) {
            ProgressBar->setRange(0, total);
            ProgressBar->setValue(done);
            if (done % 50 == 0 || done == total) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const DosImportError &e) {
        QApplication::restoreOverrideCursor();
        ProgressBar->setVisible(false);
        refreshFiles();
        ui::Msg::error(QStringLiteral("Převod dat se nepodařil, nové Velorad nebyly vytvořeny.\n\n%1").arg(e.message()), this);
        return false;
    }
    QApplication::restoreOverrideCursor();
    ProgressBar->setVisible(false);
    refreshFiles();
    if (number) *number = result.number;
    QStringList lines;
    for (const auto &c : result.counts) lines << QStringLiteral("%1: %2").arg(c.first, recordCountText(c.second));
    QString text = QStringLiteral("Data byla převedena do Velorad %1.\n\n%2").arg(name, lines.join(QLatin1Char('\n')));
    if (!result.missingFiles.isEmpty())
        text += QStringLiteral("\n\nNepřevedeno (soubor chybí): %1").arg(result.missingFiles.join(QStringLiteral(", ")));
    if (!result.undeletedFiles.isEmpty())
        text += QStringLiteral("\n\nTyto soubory nelze smazat, smažte je před dalším převodem: %1")
                    .arg(result.undeletedFiles.join(QStringLiteral(", ")));
    ui::Msg::information(text, this);
    return true;
}

} // namespace maintenance
