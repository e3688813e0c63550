#include "obligation_payment_window.h"

#include "obligation_payment.h"
#include "suppliers.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "orders/payments.h"
#include "platform/db/errors.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/table_keys.h"
#include "platform/ui/unsaved_changes.h"
#include "platform/ui/window_place.h"
#include "platform/ui/window_tools.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace obligations {

namespace {

const QString kOrderKey = QStringLiteral("Vyhledavani9Podle");
const QString kSetKey = QStringLiteral("Vyhledavani9Nastav");

int readIni(const QString &key)
{
    if (ui::dataSetIni().isEmpty()) return 0;
    ini::IniFile f(ui::dataSetIni());
    f.load();
    return f.integer(ui::dataSetSection(), key, 0);
}

void writeIni(const QString &key, int value)
{
    if (ui::dataSetIni().isEmpty()) return;
    ini::IniFile f(ui::dataSetIni());
    f.load();
    f.setInteger(ui::dataSetSection(), key, value);
    f.save();
}

using ui::isEnter;

using Hourglass = ui::HourglassCursor;

} // namespace

int storedPaymentOrder() { return paymentOrderIndex(readIni(kOrderKey)); }
bool storedSetDatePaid() { return readIni(kSetKey) == 1; }

// --- TEkd2uForm ------------------------------------------------------------------------------

TEkd2uForm::TEkd2uForm(data::TDM1 &dm, QWidget *parent) : ObligationEntryForm(dm, Kind::Paying, parent)
{
    setObjectName(QStringLiteral("Ekd2uForm"));
    setWindowTitle(paymentOrderCaption(storedPaymentOrder()));
    ui::setHint(this, QStringLiteral("F3 - vyhledávání"));

    DBNavigator = new ui::TDBNavigator(this);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
    DBNavigator->setDataSource(&m_dm.MkdSource);
    DBNavigator->setVisibleButtons({ui::TDBNavigator::First, ui::TDBNavigator::Prior, ui::TDBNavigator::Next,
                                    ui::TDBNavigator::Last, ui::TDBNavigator::Edit, ui::TDBNavigator::Post,
                                    ui::TDBNavigator::Cancel});
    DBNavigator->setConfirmDelete(false);
    ComboBoxVyber = new QComboBox(this);
    ComboBoxVyber->setObjectName(QStringLiteral("ComboBoxVyber"));
    for (int i = 0; i < kPaymentSelections; ++i) ComboBoxVyber->addItem(paymentSelectionText(i));
    ComboBoxVyber->setCurrentIndex(0);
    ui::setHint(ComboBoxVyber, QStringLiteral("Výběr pro zobrazení závazků"));
    VyberBitBtn = new QPushButton(QStringLiteral("&Výběr"), this);
    VyberBitBtn->setObjectName(QStringLiteral("VyberBitBtn"));
    // Enter on the button runs the selection (Enter in the list moves here).
    VyberBitBtn->setAutoDefault(true);
    connect(VyberBitBtn, &QPushButton::clicked, this, [this]() { runSelection(); });
    CloseButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(DBNavigator);
    row->addSpacing(12);
    row->addWidget(ComboBoxVyber);
    row->addWidget(VyberBitBtn);
    row->addStretch(1);
    row->addWidget(CloseButton);
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    layout->addLayout(row);
    setFixedWidth(std::max(width(), layout->minimumSize().width()));
    setFixedHeight(layout->sizeHint().height());
    setTabOrder(DBEditPoz, ComboBoxVyber);
    setTabOrder(ComboBoxVyber, VyberBitBtn);
    setTabOrder(VyberBitBtn, CloseButton);

    DBNavigator->beforeAction = [this](ui::TDBNavigator::Button b) {
        if (b == ui::TDBNavigator::Cancel) {
            for (ui::TDBEditz *e : findChildren<ui::TDBEditz *>()) e->reset();
            return true;
        }
        return ui::storePendingEdits(this);
    };
    connect(DBNavigator, &ui::TDBNavigator::clicked, this, [this]() { Nastaveni1(); });

    ui::TableKeys::Options keys;
    keys.navigator = DBNavigator;
    keys.insertAndDelete = false;
    keys.search = [this]() { search(); };
    keys.windowKeys = [this](QKeyEvent &e) { return windowKey(e); };
    m_keys = new ui::TableKeys(this, keys);

    m_place = new ui::WindowPlace(this, QStringLiteral("UhrazeniZavazku"), QPoint(0, 0), QPoint(81, 79));
    m_place->setSaveOnlyWhenNormal(true);
    Nastaveni1();
}

TEkd2uForm::~TEkd2uForm() = default;

bool TEkd2uForm::previewKey(QKeyEvent &e) { return ObligationEntryForm::previewKey(e); }

bool TEkd2uForm::windowKey(QKeyEvent &e)
{
    QWidget *focus = QApplication::focusWidget();
    const Qt::KeyboardModifiers mods = ui::keyModifiers(e);
    if (isEnter(e) && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (focus == DBEditPoz) {
            if (!DBEditPoz->storeValue()) return true;
            if (mods & Qt::ShiftModifier) DBCheckBoxAa->setFocus(Qt::BacktabFocusReason);
            else DBEditDp->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (focus == ComboBoxVyber && !(mods & Qt::ShiftModifier)) {
            VyberBitBtn->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

bool TEkd2uForm::event(QEvent *e)
{
    const bool result = ObligationEntryForm::event(e);
    if (e->type() == QEvent::WindowActivate && !m_closing && m_dm.Mkd.active()) {
        data::MkdR1(m_dm);
        Podle1();
    }
    return result;
}

void TEkd2uForm::Podle1()
{
    const int order = storedPaymentOrder();
    ui::guarded(this, [this, order]() { setPaymentOrder(m_dm, order); });
    setWindowTitle(paymentOrderCaption(order));
    if (storedSetDatePaid()) DBEditDp->setFocus(Qt::OtherFocusReason);
    if (m_goToFirst) {
        m_goToFirst = false;
        ui::guarded(this, [this]() { m_dm.Mkd.first(); });
    }
    Nastaveni1();
}

void TEkd2uForm::runSelection()
{
    const int item = ComboBoxVyber->currentIndex();
    if (!ui::Msg::confirm(paymentSelectionQuestion(item), this)) return;
    {
        Hourglass hourglass;
        if (!ui::storePendingEdits(this)) return;
        ui::guarded(this, [this, item]() { selectObligations(m_dm, item); });
    }
    DBEditDp->setFocus(Qt::OtherFocusReason);
    Nastaveni1();
}

void TEkd2uForm::search()
{
    if (!ui::storePendingEdits(this)) return;
    {
        TFind9Form find(m_dm, this);
        find.exec();
    }
    Podle1();
}

void TEkd2uForm::done(int result)
{
    if (m_closing) return;
    if (!ui::confirmUnsavedChanges(this, m_dm.Mkd, windowTitle(), [this]() { return ui::storePendingEdits(this); }))
        return;
    m_closing = true;
    for (ui::TDBEditz *e : findChildren<ui::TDBEditz *>()) e->reset();
    ui::guarded(this, [this]() { closePayingObligations(m_dm); });
    // Cleared once the book is back in its order (which would show the counter again).
    if (data::StatusSink *sink = data::program().statusSink()) {
        sink->setPanelText(1, QString());
        sink->setPanelText(2, QString());
    }
    QDialog::done(result);
}

// --- TFind9Form ------------------------------------------------------------------------------

TFind9Form::TFind9Form(data::TDM1 &dm, TEkd2uForm *payments) : QDialog(payments), m_dm(dm), m_payments(payments)
{
    setObjectName(QStringLiteral("Find9Form"));
    setWindowTitle(QStringLiteral("Vyhledávání podle"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    ComboBox = new QComboBox(this);
    ComboBox->setObjectName(QStringLiteral("ComboBox"));
    for (int i = 0; i < kPaymentOrders; ++i) ComboBox->addItem(paymentOrderItem(i));
    ui::setHint(ComboBox, QStringLiteral("Vyberte podle čeho chcete vyhledávat"));
    FindEdit1 = new ui::TEditz(this);
    FindEdit1->setObjectName(QStringLiteral("FindEdit1"));
    FindEdit1->setMaxLength(49);
    FindEdit1->setEnterTab(false);
    FindEdit1->setMinimumWidth(FindEdit1->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 22);
    ui::setHint(FindEdit1, QStringLiteral("Napište název dodavatele, částku, poř. číslo nebo VS, který hledáte"));
    FindEdit2 = new ui::TEditz(this);
    FindEdit2->setObjectName(QStringLiteral("FindEdit2"));
    FindEdit2->setMaxLength(10);
    FindEdit2->setEnterTab(false);
    FindEdit2->setFixedWidth(FindEdit2->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    ButtonD = new QPushButton(QStringLiteral("&Najdi"), this);
    ButtonD->setObjectName(QStringLiteral("ButtonD"));
    ButtonD->setAutoDefault(false);
    CheckBoxN = new QCheckBox(QStringLiteral("nastavit"), this);
    CheckBoxN->setObjectName(QStringLiteral("CheckBoxN"));
    ui::setHint(CheckBoxN, QStringLiteral("zaškrtnuto - po zavření okna nastaví kurzor na datum zaplacení"));
    CloseButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(ComboBox, 1);
    top->addWidget(CheckBoxN);
    layout->addLayout(top);
    auto *inputs = new QHBoxLayout;
    inputs->addWidget(FindEdit1, 1);
    inputs->addWidget(FindEdit2);
    inputs->addWidget(ButtonD);
    inputs->addStretch(0);
    layout->addLayout(inputs);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    new ui::WindowPlace(this, QStringLiteral("Vyhledavani9"), QPoint(0, 0));

    const int order = storedPaymentOrder();
    ComboBox->setCurrentIndex(order);
    CheckBoxN->setChecked(storedSetDatePaid());
    showInputs(order);
    connect(ComboBox, &QComboBox::currentIndexChanged, this, [this](int index) { orderChosen(index); });
    connect(FindEdit1, &QLineEdit::textChanged, this, [this](const QString &text) {
        findObligationText(m_dm, ComboBox->currentIndex(), text);
        if (m_payments) m_payments->Nastaveni1();
    });
    connect(ButtonD, &QPushButton::clicked, this, [this]() { findDate(); });
    (isDateOrder(order) ? FindEdit2 : FindEdit1)->setFocus(Qt::OtherFocusReason);
}

TFind9Form::~TFind9Form() = default;

void TFind9Form::showInputs(int index)
{
    const bool date = isDateOrder(index);
    FindEdit1->setVisible(!date);
    FindEdit2->setVisible(date);
    ButtonD->setVisible(date);
}

void TFind9Form::orderChosen(int index)
{
    try {
        setPaymentOrder(m_dm, index);
        m_dm.Mkd.first();
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), this);
    }
    if (m_payments) {
        m_payments->setWindowTitle(paymentOrderCaption(index));
        m_payments->Nastaveni1();
    }
    showInputs(index);
    writeIni(kOrderKey, paymentOrderIndex(index));
    (isDateOrder(index) ? FindEdit2 : FindEdit1)->setFocus(Qt::OtherFocusReason);
}

void TFind9Form::findDate()
{
    DateSearch s;
    try {
        s = findObligationDate(m_dm, ComboBox->currentIndex(), FindEdit2->text());
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), this);
        return;
    }
    if (!s.valid) {
        ui::Msg::information(QStringLiteral("„%1“ není platné datum.").arg(FindEdit2->text()), this);
        FindEdit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    FindEdit2->setText(s.text);
    if (!s.found) ui::Msg::information(obligationDateMissing(s.date), this);
    if (m_payments) m_payments->Nastaveni1();
}

void TFind9Form::done(int result)
{
    writeIni(kOrderKey, paymentOrderIndex(ComboBox->currentIndex()));
    writeIni(kSetKey, CheckBoxN->isChecked() ? 1 : 0);
    QDialog::done(result);
}

// --- command ---------------------------------------------------------------------------------

void Uhrazenzvazk1Click(data::TDM1 &dm, QWidget *parent)
{
    try {
        dm.Mkd.refresh();
        dm.Mkd.first();
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), parent);
        return;
    }
    {
        TEkd2uForm form(dm, parent);
        form.setGoToFirst(true);
        form.exec();
    }
    runAfterEntry(parent);
}

} // namespace obligations
