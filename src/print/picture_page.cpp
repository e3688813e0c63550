#include "picture_page.h"

#include "platform/report/picture_file.h"
#include "platform/report/report_engine.h"
#include "platform/ui/msg.h"
#include "platform/ui/window_tools.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace print {

namespace {

QLabel *mmLabel(QWidget *parent) { return new QLabel(QStringLiteral("mm"), parent); }

} // namespace

PicturePage::PicturePage(std::function<std::unique_ptr<SettingsStore>()> openStore, QWidget *parent)
    : QWidget(parent), m_openStore(std::move(openStore))
{
    setObjectName(QStringLiteral("PicturePage"));
    QWidget *page = this;
    ScrollBoxObrazek = new QScrollArea(page);
    ScrollBoxObrazek->setObjectName(QStringLiteral("ScrollBoxObrazek"));
    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(true);
    QPalette pal = canvas->palette();
    pal.setColor(QPalette::Window, Qt::white);
    canvas->setPalette(pal);
    LabelKonec = new QLabel(QStringLiteral("Konec sestavy"), canvas);
    LabelKonec->setObjectName(QStringLiteral("LabelKonec"));
    LabelKonec->move(0, 0);
    ImageObrazek = new QLabel(canvas);
    ImageObrazek->setObjectName(QStringLiteral("ImageObrazek"));
    ImageObrazek->setScaledContents(true);
    ScrollBoxObrazek->setWidget(canvas);
    ScrollBoxObrazek->viewport()->setAutoFillBackground(true);
    ScrollBoxObrazek->viewport()->setPalette(pal);
    ScrollBoxObrazek->setWidgetResizable(false);

    auto spin = [page](const char *name, int min, int max, const QString &hint) {
        auto *s = new QSpinBox(page);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(min, max);
        ui::setHint(s, hint);
        return s;
    };
    SpinZleva = spin("SpinZleva", 0, 600, QStringLiteral("Odsazení obrázku zleva"));
    SpinOdTextu = spin("SpinOdTextu", 0, 300, QStringLiteral("Odsazení obrázku od textu"));
    SpinMeritko = spin("SpinMeritko", 20, 200, QStringLiteral("Mění velikost obrázku v rozmezí 20 - 200%"));
    SpinMeritko->setValue(100);
    for (QSpinBox *s : {SpinZleva, SpinOdTextu, SpinMeritko})
        connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this]() {
            if (!m_loading) placePicture();
        });
    LabelSirka = new QLabel(page);
    LabelSirka->setObjectName(QStringLiteral("LabelSirka"));
    LabelVyska = new QLabel(page);
    LabelVyska->setObjectName(QStringLiteral("LabelVyska"));

    ComboBoxSoubor = new QComboBox(page);
    ComboBoxSoubor->setObjectName(QStringLiteral("ComboBoxSoubor"));
    ComboBoxSoubor->setEditable(true);
    ComboBoxSoubor->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxSoubor->setMaxVisibleItems(20);
    ui::setHint(ComboBoxSoubor, QStringLiteral("Výběr souboru *.bmp (potvrďte Entrem)"));
    connect(ComboBoxSoubor->lineEdit(), &QLineEdit::returnPressed, this, [this]() { loadTypedPicture(); });
    connect(ComboBoxSoubor, qOverload<int>(&QComboBox::activated), this, [this]() { loadTypedPicture(); });
    SouborButton = new QPushButton(QStringLiteral("..."), page);
    SouborButton->setObjectName(QStringLiteral("SouborButton"));
    SouborButton->setAutoDefault(false);
    SouborButton->setFixedWidth(SouborButton->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
    ui::setHint(SouborButton, QStringLiteral("Výběr *.bmp souboru"));
    VymazatButton = new QPushButton(QStringLiteral("&Vymazat"), page);
    VymazatButton->setObjectName(QStringLiteral("VymazatButton"));
    VymazatButton->setAutoDefault(false);
    ui::setHint(VymazatButton, QStringLiteral("Vymaže uložené cesty k souborům"));
    choosePictureFile = [](QWidget *parent, const QString &folder) {
        return QFileDialog::getOpenFileName(
            parent, QStringLiteral("Obrázek"), folder,
            QStringLiteral("rastrový obrázek (*.bmp);;obrázek PNG nebo JPEG (*.png *.jpg *.jpeg);;všechny soubory (*)"));
    };
    connect(SouborButton, &QPushButton::clicked, this, [this]() {
        const QString current = ComboBoxSoubor->currentText().trimmed();
        QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
        if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
        const QString file = choosePictureFile ? choosePictureFile(window(), folder) : QString();
        if (!file.isEmpty()) pictureChosen(QDir::toNativeSeparators(file));
    });
    connect(VymazatButton, &QPushButton::clicked, this, [this]() { clearPictureHistory(); });

    auto *controls = new QGridLayout;
    controls->addWidget(new QLabel(QStringLiteral("Odsazení obrázku zleva"), page), 0, 0);
    controls->addWidget(SpinZleva, 0, 1);
    controls->addWidget(mmLabel(page), 0, 2);
    controls->addWidget(new QLabel(QStringLiteral("Odsazení obrázku od textu"), page), 1, 0);
    controls->addWidget(SpinOdTextu, 1, 1);
    controls->addWidget(mmLabel(page), 1, 2);
    controls->addWidget(new QLabel(QStringLiteral("Měřítko"), page), 2, 0);
    controls->addWidget(SpinMeritko, 2, 1);
    controls->addWidget(new QLabel(QStringLiteral("%"), page), 2, 2);
    controls->addWidget(new QLabel(QStringLiteral("Šířka:"), page), 3, 0);
    controls->addWidget(LabelSirka, 3, 1, Qt::AlignRight);
    controls->addWidget(new QLabel(QStringLiteral("pixelů"), page), 3, 2);
    controls->addWidget(new QLabel(QStringLiteral("Výška:"), page), 4, 0);
    controls->addWidget(LabelVyska, 4, 1, Qt::AlignRight);
    controls->addWidget(new QLabel(QStringLiteral("pixelů"), page), 4, 2);
    controls->setRowStretch(5, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(ScrollBoxObrazek, 1);
    top->addLayout(controls);
    auto *file = new QHBoxLayout;
    file->addWidget(ComboBoxSoubor, 1);
    file->addWidget(SouborButton);
    file->addWidget(VymazatButton);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(6, 6, 6, 6);
    l->addLayout(top, 1);
    l->addLayout(file);
}

void PicturePage::load(const PrintSettings &settings)
{
    m_loading = true;
    m_files = settings.pictureFiles;
    ComboBoxSoubor->clear();
    ComboBoxSoubor->addItems(m_files);
    m_picture = QImage();
    if (!m_files.isEmpty()) {
        ComboBoxSoubor->setCurrentIndex(0);
        m_picture = report::readPictureFile(QDir::fromNativeSeparators(m_files.first())).image;
        if (m_picture.isNull()) ComboBoxSoubor->setEditText(QString());
    }
    SpinZleva->setValue(settings.pictureLeftMm);
    SpinOdTextu->setValue(settings.pictureBelowTextMm);
    SpinMeritko->setValue(std::clamp(settings.pictureScale, 20, 200));
    m_loading = false;
    placePicture();
}

void PicturePage::store(PrintSettings &settings) const
{
    settings.pictureLeftMm = SpinZleva->value();
    settings.pictureBelowTextMm = SpinOdTextu->value();
    settings.pictureScale = SpinMeritko->value();
    settings.pictureFiles = m_files;
    rememberPictureFile(settings, ComboBoxSoubor->currentText().trimmed());
}

OrderPicture PicturePage::picture() const
{
    OrderPicture p;
    p.image = m_picture;
    p.leftMm = SpinZleva->value();
    p.belowTextMm = SpinOdTextu->value();
    p.scalePercent = SpinMeritko->value();
    return p;
}

void PicturePage::placePicture()
{
    const OrderPicture p = picture();
    const QSize size = p.size();
    const int x = report::settingMmToLayout(p.leftMm);
    const int y = report::settingMmToLayout(p.belowTextMm) + 17;
    if (m_picture.isNull()) {
        ImageObrazek->clear();
        ImageObrazek->hide();
    } else {
        ImageObrazek->setPixmap(QPixmap::fromImage(m_picture));
        ImageObrazek->setGeometry(x, y, size.width(), size.height());
        ImageObrazek->show();
    }
    LabelSirka->setText(QString::number(size.width()));
    LabelVyska->setText(QString::number(size.height()));
    QWidget *canvas = ScrollBoxObrazek->widget();
    const QSize view = ScrollBoxObrazek->viewport()->size();
    const QSize label = LabelKonec->sizeHint();
    canvas->resize(std::max({view.width(), x + size.width() + 8, label.width()}),
                   std::max({view.height(), y + size.height() + 8, label.height()}));
}

void PicturePage::remember(const QString &file)
{
    PrintSettings history;
    history.pictureFiles = m_files;
    rememberPictureFile(history, file);
    m_files = history.pictureFiles;
}

void PicturePage::showHistory()
{
    m_loading = true;
    ComboBoxSoubor->clear();
    ComboBoxSoubor->addItems(m_files);
    ComboBoxSoubor->setCurrentIndex(0);
    m_loading = false;
}

void PicturePage::loadTypedPicture()
{
    const QString name = ComboBoxSoubor->currentText().trimmed();
    const report::PictureFile read =
        name.isEmpty() ? report::PictureFile() : report::readPictureFile(QDir::fromNativeSeparators(name));
    if (!read.image.isNull()) {
        m_picture = read.image;
        remember(name);
        showHistory();
    } else {
        m_picture = QImage();
        // A file that is there but is no picture, or a damaged one, is told as such.
        if (!name.isEmpty() && QFileInfo(QDir::fromNativeSeparators(name)).isFile())
            ui::Msg::error(read.error, window());
        else if (!name.isEmpty())
            ui::Msg::error(QStringLiteral("Soubor ") + name + QLatin1Char('\n') +
                               QStringLiteral("neexistuje, nebo není dostupný na síťové jednotce."),
                           window());
        ComboBoxSoubor->setEditText(QString());
    }
    placePicture();
}

void PicturePage::pictureChosen(const QString &file)
{
    const report::PictureFile read = report::readPictureFile(QDir::fromNativeSeparators(file));
    if (read.image.isNull()) {
        ComboBoxSoubor->setEditText(file);
        loadTypedPicture(); // says why and empties the picture
        return;
    }
    m_picture = read.image;
    remember(file);
    showHistory();
    m_loading = true;
    SpinMeritko->setValue(100);
    m_loading = false;
    placePicture();
}

void PicturePage::clearPictureHistory()
{
    if (!ui::Msg::confirmDeletion(QStringLiteral("Vymazat uložené cesty k souborům ?"), window())) return;
    if (m_openStore) {
        auto store = m_openStore();
        store->removeSection(kPictureSection);
        store->save();
    }
    m_files.clear();
    m_picture = QImage();
    ComboBoxSoubor->clear();
    ComboBoxSoubor->setEditText(QString());
    placePicture();
}

void PicturePage::showEndLabel(int fontKind)
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(15);
    if (fontKind == 1) font.setFamily(QStringLiteral("Courier New CE"));
    LabelKonec->setFont(font);
    LabelKonec->adjustSize();
    placePicture();
}

} // namespace print
