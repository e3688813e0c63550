#include "obligation_books_window.h"

#include "obligation_books.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "orders/payments.h"
#include "platform/db/errors.h"
#include "platform/db/formats.h"
#include "platform/ui/calendar_window.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/pick_label.h"
#include "platform/ui/window_place.h"
#include "platform/ui/window_tools.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace obligations {

namespace {

void panel(int index, const QString &text)
{
    if (data::StatusSink *sink = data::program().statusSink()) sink->setPanelText(index, text);
}

} // namespace

// --- TEdhForm --------------------------------------------------------------------------------

TEdhForm::TEdhForm(data::TDM1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("EdhForm"));
    setWindowTitle(QStringLiteral("Číslování závazků"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    DBEditPcc = new ui::TDBEditz(&m_dm.MttSource, QStringLiteral("Pcc"), GroupBox1);
    DBEditPcc->setObjectName(QStringLiteral("DBEditPcc"));
    DBEditPcc->setFixedWidth(digit * 10 + 12);
    ui::setHint(DBEditPcc, QStringLiteral("Pořadové číslo závazků - číslo, od kterého chcete pokračovat (F1)"));
    DBEditPcc->storeInstead = [this](const QString &typed) {
        checkNextNumber(m_dm, typed);
        return false;
    };
    DBEditPcc1 = new ui::TDBEditz(&m_dm.MkdSource, QStringLiteral("Pcc"), GroupBox1);
    DBEditPcc1->setObjectName(QStringLiteral("DBEditPcc1"));
    DBEditPcc1->setReadOnly(true);
    DBEditPcc1->setFocusPolicy(Qt::NoFocus);
    DBEditPcc1->setFixedWidth(digit * 10 + 12);
    ui::setHint(DBEditPcc1, QStringLiteral("Číslo posledního zapsaného závazku"));
    ZavritButton = new QPushButton(QStringLiteral("&Zavřít"), GroupBox1);
    ZavritButton->setObjectName(QStringLiteral("ZavritButton"));
    ZavritButton->setAutoDefault(false);
    connect(ZavritButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *g = new QGridLayout(GroupBox1);
    g->addWidget(new QLabel(QStringLiteral("Číslování závazků"), GroupBox1), 0, 0);
    g->addWidget(DBEditPcc, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Číslo posledního zapsaného závazku"), GroupBox1), 1, 0);
    g->addWidget(DBEditPcc1, 1, 1);
    g->addWidget(ZavritButton, 2, 1, Qt::AlignRight);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *place = new ui::WindowPlace(this, QStringLiteral("Cislovani"), QPoint(184, 150), QPoint(264, 230));
    place->setSaveOnlyWhenNormal(true);
    try {
        prepareNumbering(m_dm);
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), this);
    }
    DBEditPcc->setFocus(Qt::OtherFocusReason);
}

TEdhForm::~TEdhForm() = default;

void TEdhForm::done(int result)
{
    if (m_closing) return;
    if (!ui::storePendingEdits(this)) {
        // The refusal was shown; the stored number comes back into the field, so that the
        // window closes with it next time and never with a number the book cannot take.
        DBEditPcc->reset();
        DBEditPcc->setFocus(Qt::OtherFocusReason);
        // Selected once the message box has given the focus back, ready to be typed over.
        QTimer::singleShot(0, DBEditPcc, [this]() { DBEditPcc->selectAll(); });
        return;
    }
    m_closing = true;
    try {
        finishNumbering(m_dm);
    } catch (const db::DbError &e) {
        // A refused number keeps the window open with what was typed.
        ui::Msg::error(e.message(), this);
        m_closing = false;
        return;
    } catch (const db::Abort &) {
        m_closing = false;
        return;
    }
    QDialog::done(result);
}

// --- TEhruForm -------------------------------------------------------------------------------

TEhruForm::TEhruForm(data::TDM1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("EhruForm"));
    setWindowTitle(QStringLiteral("Odmazání knihy příkazů a závazků"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    LabelDatum = new ui::PickLabel(QStringLiteral("datumu"), GroupBox1);
    LabelDatum->setObjectName(QStringLiteral("LabelDatum"));
    DBEditD = new ui::TDBEditz(&m_dm.MttSource, QStringLiteral("D"), GroupBox1);
    DBEditD->setObjectName(QStringLiteral("DBEditD"));
    DBEditD->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 14);
    ui::setHint(DBEditD, QStringLiteral("Odmazání knihy příkazů i závazků ke zvolenému datu"));
    ui::bindDatePick(DBEditD, LabelDatum);
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    StornoButton = new QPushButton(QStringLiteral("&Storno"), this);
    StornoButton->setObjectName(QStringLiteral("StornoButton"));
    StornoButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, [this]() { ok(); });
    connect(StornoButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *row = new QHBoxLayout(GroupBox1);
    row->addWidget(new QLabel(QStringLiteral("Odmazání k"), GroupBox1));
    row->addWidget(LabelDatum);
    row->addWidget(DBEditD);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(StornoButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Wide enough for the whole caption.
    GroupBox1->setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 110);
    auto *place = new ui::WindowPlace(this, QStringLiteral("Odmazani1"), QPoint(178, 160), QPoint(258, 240));
    place->setSaveOnlyWhenNormal(true);
    setTabOrder(DBEditD, OKButton);
    setTabOrder(OKButton, StornoButton);
    DBEditD->setFocus(Qt::OtherFocusReason);
}

TEhruForm::~TEhruForm() = default;

void TEhruForm::ok()
{
    // What was typed reaches the field first.
    if (!ui::storePendingEdits(this)) return;
    try {
        if (m_dm.Mtt.isEditing()) m_dm.Mtt.post();
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), this);
        DBEditD->setFocus(Qt::OtherFocusReason);
        return;
    } catch (const db::Abort &) {
        DBEditD->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

void TEhruForm::done(int result)
{
    if (m_closing) return;
    m_closing = true;
    DBEditD->reset();
    try {
        if (m_dm.Mtt.isEditing()) m_dm.Mtt.cancel();
    } catch (const db::DbError &) {
    }
    QDialog::done(result);
    m_closing = false;
}

// --- commands --------------------------------------------------------------------------------

void slovnvknizezvazk1Click(data::TDM1 &dm, QWidget *parent)
{
    try {
        dm.Mtt.refresh();
        dm.Mtt.edit();
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), parent);
        return;
    }
    TEdhForm form(dm, parent);
    form.exec();
}

void Odmaznknihypkazazvazk1Click(data::TDM1 &dm, QWidget *parent)
{
    bool accepted = false;
    {
        try {
            dm.Mtt.edit();
        } catch (const db::DbError &e) {
            ui::Msg::error(e.message(), parent);
            return;
        }
        TEhruForm form(dm, parent);
        accepted = form.exec() == QDialog::Accepted;
    }
    if (!accepted) return;
    const QDate date = dm.MttD->asDate();
    const QString dateText = db::formatDate(date, QStringLiteral("dd.mm.yyyy"));
    panel(0, purgeWarning());
    if (!ui::Msg::confirmDeletion(purgeQuestion(dateText), parent)) return;
    if (!ui::Msg::confirmDeletion(purgeQuestion(dateText), parent)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PurgeResult purged;
    try {
        purged = purgeBooks(dm, date);
    } catch (const db::DbError &e) {
        QApplication::restoreOverrideCursor();
        ui::Msg::error(e.message(), parent);
        return;
    }
    QApplication::restoreOverrideCursor();
    panel(1, QString());
    // What went: the rows of each book.
    panel(0, purgeDoneText(dateText) +
                 QStringLiteral(" Příkazů: %1, závazků: %2.").arg(purged.orders).arg(purged.obligations));
}

} // namespace obligations
