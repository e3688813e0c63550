#include "qr_choice_window.h"

#include "platform/ui/msg.h"
#include "platform/ui/window_tools.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace orders {

namespace {

std::function<QString(QWidget *)> &fileChooser()
{
    static std::function<QString(QWidget *)> choose;
    return choose;
}

QString &lastFolder()
{
    static QString folder;
    return folder;
}

// The local picture or PDF files of a drop or a paste.
QStringList qrFiles(const QMimeData *mime)
{
    static const QStringList kinds = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("tif"),
                                      QStringLiteral("tiff"), QStringLiteral("pdf"), QStringLiteral("isdoc"),
                                      QStringLiteral("isdocx")};
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (kinds.contains(QFileInfo(path).suffix().toLower())) files << path;
    }
    return files;
}

// Tells why nothing can be used; the refusals of other codes in the same file are not shown
// when one of its codes is usable.
void tellError(const QString &error, QWidget *parent)
{
    if (!error.isEmpty()) ui::Msg::error(error, parent);
}

// Drops on the window and its edits.
class QrDropFilter : public QObject {
public:
    QrDropFilter(QWidget *window, std::function<void(const QMimeData *)> take)
        : QObject(window), m_take(std::move(take))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *d = static_cast<QDragMoveEvent *>(e);
            if (!isQrCandidate(d->mimeData())) return false;
            d->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *d = static_cast<QDropEvent *>(e);
            if (!isQrCandidate(d->mimeData())) return false;
            d->acceptProposedAction();
            m_take(d->mimeData());
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::function<void(const QMimeData *)> m_take;
};

} // namespace

// --- TQrVyberForm ----------------------------------------------------------------------------

TQrVyberForm::TQrVyberForm(const std::vector<QrPayment> &payments, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QrVyberForm"));
    setWindowTitle(QStringLiteral("Výběr QR Platby"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *caption = new QLabel(QStringLiteral("Soubor obsahuje %1 QR Platby. Vyberte tu, kterou chcete zapsat:")
                                   .arg(payments.size()), this);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    for (const QrPayment &p : payments) ListBox->addItem(p.summary());
    ListBox->setCurrentRow(0);
    const int wide = ListBox->sizeHintForColumn(0) + 2 * ListBox->frameWidth() + 24;
    ListBox->setMinimumWidth(qBound(360, wide, 900));
    ListBox->setMinimumHeight(qBound(80, ListBox->sizeHintForRow(0) * int(payments.size() + 1), 300));
    ui::setHint(ListBox, QStringLiteral("Enter nebo dvojklik - zapsat vybranou QR Platbu"));
    connect(ListBox, &QListWidget::itemActivated, this, [this]() { accept(); });
    OkButton = new QPushButton(QStringLiteral("&OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    ZavritButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    ZavritButton->setObjectName(QStringLiteral("ZavritButton"));
    connect(ZavritButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(ZavritButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(ListBox, 1);
    layout->addLayout(buttons);
    ListBox->setFocus();
}

TQrVyberForm::~TQrVyberForm() = default;

int TQrVyberForm::chosen() const { return ListBox->currentRow(); }

// --- sources ---------------------------------------------------------------------------------

std::optional<QrPayment> choosePayment(const QrFound &found, QWidget *parent)
{
    if (found.payments.empty()) {
        tellError(found.error, parent);
        return std::nullopt;
    }
    if (found.payments.size() == 1) return found.payments.front();
    TQrVyberForm choice(found.payments, parent);
    if (choice.exec() != QDialog::Accepted || choice.chosen() < 0) return std::nullopt;
    return found.payments[size_t(choice.chosen())];
}

void setQrFileChooser(std::function<QString(QWidget *)> choose) { fileChooser() = std::move(choose); }

std::optional<QrPayment> qrPaymentFromFileChoice(QWidget *parent)
{
    QString path;
    if (fileChooser()) {
        path = fileChooser()(parent);
    } else {
        path = QFileDialog::getOpenFileName(parent, QStringLiteral("Faktura s QR Platbou"), lastFolder(),
                                            QStringLiteral("obrázky a PDF (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff "
                                                           "*.pdf);;všechny soubory (*)"));
    }
    if (path.isEmpty()) return std::nullopt;
    lastFolder() = QFileInfo(path).absolutePath();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QrFound found = qrPaymentsInFile(path);
    QApplication::restoreOverrideCursor();
    return choosePayment(found, parent);
}

bool isQrCandidate(const QMimeData *mime)
{
    if (!mime) return false;
    if (!qrFiles(mime).isEmpty() || mime->hasImage()) return true;
    return mime->hasText() && looksLikeQrPayment(mime->text());
}

std::optional<QrPayment> qrPaymentFromMime(const QMimeData *mime, QWidget *parent)
{
    if (!isQrCandidate(mime)) return std::nullopt;
    QrFound found;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList files = qrFiles(mime);
    if (!files.isEmpty()) {
        // Every code of every file is offered.
        for (const QString &file : files) {
            const QrFound one = qrPaymentsInFile(file);
            found.payments.insert(found.payments.end(), one.payments.begin(), one.payments.end());
            if (found.error.isEmpty()) found.error = one.error;
        }
    } else if (mime->hasImage()) {
        found = qrPaymentsInImage(qvariant_cast<QImage>(mime->imageData()));
    } else {
        found = qrPaymentsInText(mime->text());
    }
    QApplication::restoreOverrideCursor();
    return choosePayment(found, parent);
}

void acceptQrDrops(QWidget *window, std::function<void(const QMimeData *)> take)
{
    auto *filter = new QrDropFilter(window, std::move(take));
    window->setAcceptDrops(true);
    window->installEventFilter(filter);
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->acceptDrops()) w->installEventFilter(filter);
}

QString qrButtonHint(const QString &what)
{
    return QStringLiteral("%1 z QR Platby faktury (obrázek, PDF); Ctrl+V ze schránky").arg(what);
}

} // namespace orders
