#include "split_window.h"

#include "payment_details_window.h"
#include "print_centre.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "platform/db/errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/table_keys.h"
#include "platform/ui/window_place.h"
#include "platform/ui/window_tools.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace print {

namespace {

using ui::isEnter;

} // namespace

TEkp1Form::TEkp1Form(data::TDM1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Ekp1Form"));
    setWindowTitle(QStringLiteral("Rozdělení před tiskem"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui::setHint(this, QStringLiteral("F3 - vyhledávání podle názvu"));

    auto *group = new QGroupBox(this);
    DBCheckBoxO5 = new ui::TDBCheckBoxz(&dm.MbzSource, QStringLiteral("O5"), group);
    DBCheckBoxO5->setObjectName(QStringLiteral("DBCheckBoxO5"));
    DBCheckBoxO5->setText(QStringLiteral("Vynechat v tisku platbu ?"));
    ui::setHint(DBCheckBoxO5, QStringLiteral("Zaškrtnuto - platba nebude v tisku příkazů"));
    auto *na = new ui::TDBEditz(&dm.MbzSource, QStringLiteral("Na"), group);
    na->setObjectName(QStringLiteral("DBEditNa"));
    na->setReadOnly(true);
    DBEditNa = na;
    const PaymentDetails details(&dm.MbzSource, group);
    DBEditPc = details.Pc;
    DBEditCui = details.Cui;
    DBEditKbi = details.Kbi;
    DBEditCu = details.Cu;
    DBEditKb = details.Kb;
    DBEditVs = details.Vs;
    DBEditCa = details.Ca;
    DBEditMi = details.Mi;

    auto *grid = new QGridLayout(group);
    grid->addWidget(DBCheckBoxO5, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Název"), group), 1, 0);
    grid->addWidget(DBEditNa, 1, 1, 1, 3);
    details.addRows(grid, 2, QStringLiteral("z účtu"));

    DBGrid1 = new ui::TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&dm.MbzSource);
    DBGrid1->setColumns({{QStringLiteral("O5"), {}, false}, {QStringLiteral("Na")}, {QStringLiteral("Cu")},
                         {QStringLiteral("Vs")}, {QStringLiteral("Ca")}, {QStringLiteral("Mi")}, {QStringLiteral("Kb")},
                         {QStringLiteral("Pc")}, {QStringLiteral("Cui")}, {QStringLiteral("Kbi")}});
    DBGrid1->setMinimumSize(560, 180);

    DBNavigator1 = new ui::TDBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(&dm.MbzSource);
    using B = ui::TDBNavigator::Button;
    DBNavigator1->setVisibleButtons({B::First, B::Prior, B::Next, B::Last, B::Edit, B::Post, B::Cancel});
    DBNavigator1->setEnabled(splitHasRows(dm));
    Label1 = new QLabel(QStringLiteral("Platby které nechcete v tisku, označte ANO"), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    ZavritButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    ZavritButton->setObjectName(QStringLiteral("ZavritButton"));
    connect(ZavritButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addWidget(Label1, 1, Qt::AlignCenter);
    bottom->addWidget(ZavritButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);

    QWidget *order[] = {DBCheckBoxO5, DBEditNa, DBEditPc, DBEditCui, DBEditKbi, DBEditCu, DBEditKb, DBEditVs, DBEditCa,
                        DBGrid1, ZavritButton};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    ui::TableKeys::Options keys;
    keys.navigator = DBNavigator1;
    keys.grid = DBGrid1;
    keys.editOnF4 = DBCheckBoxO5;
    keys.insertAndDelete = false;
    keys.search = [this]() {
        TFind5Form find(m_dm, this);
        find.exec();
    };
    keys.windowKeys = [this](QKeyEvent &e) { return windowKey(e); };
    m_keys = new ui::TableKeys(this, keys);

    // Every post of a payment recounts the run, so panel 1 shows what will print.
    data::program().printRunRecount = [this]() {
        try {
            VyberTisk(m_dm);
        } catch (const db::DbError &) {
        }
    };
    m_place = new ui::WindowPlace(this, QStringLiteral("Rozdeleni"), QPoint(27, 14), QPoint(107, 94));
    m_place->setKeepSize(true);
}

TEkp1Form::~TEkp1Form() { data::program().printRunRecount = nullptr; }

bool TEkp1Form::windowKey(QKeyEvent &e)
{
    if (!isEnter(e)) return false;
    QWidget *f = QApplication::focusWidget();
    const Qt::KeyboardModifiers mods = ui::keyModifiers(e);
    if (f == DBEditCa && mods == Qt::NoModifier) {
        DBCheckBoxO5->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (f == DBEditCa && mods == Qt::ShiftModifier) {
        DBEditVs->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

void TEkp1Form::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    (splitHasRows(m_dm) ? static_cast<QWidget *>(DBGrid1) : ZavritButton)->setFocus(Qt::OtherFocusReason);
}

void TEkp1Form::done(int result)
{
    if (m_closing) return;
    m_closing = true;
    ui::storePendingEdits(this);
    try {
        if (m_dm.Mbz.isEditing()) m_dm.Mbz.post();
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), this);
        m_closing = false;
        return;
    } catch (const db::Abort &) {
        m_closing = false;
        return;
    }
    try {
        m_dm.Mbz.close();
        m_dm.Mbz.open();
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), this);
    }
    QDialog::done(result);
    m_closing = false;
}

// --- TFind5Form ------------------------------------------------------------------------------

TFind5Form::TFind5Form(data::TDM1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Find5Form"));
    setWindowTitle(QStringLiteral("Vyhledávání podle názvu"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    FindEdit = new ui::TEditz(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setMaxLength(49);
    FindEdit->setEnterTab(false);
    FindEdit->setMinimumWidth(FindEdit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    ui::setHint(FindEdit, QStringLiteral("Napište název, který hledáte"));
    connect(FindEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        try {
            m_dm.Mbz.findNearest({text});
        } catch (const db::DbError &) {
        }
    });
    ZavritButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    ZavritButton->setObjectName(QStringLiteral("ZavritButton"));
    ZavritButton->setDefault(true);
    connect(ZavritButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(FindEdit, 1);
    layout->addWidget(ZavritButton);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    new ui::WindowPlace(this, QStringLiteral("Vyhledavani5"), QPoint(0, 0));
    FindEdit->setFocus(Qt::OtherFocusReason);
}

} // namespace print
