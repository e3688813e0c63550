#include "unpaid_window.h"

#include "payment_details_window.h"
#include "print_centre.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"
#include "platform/db/formats.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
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

// Moves the list; failures (an empty list) are ignored.
void moveIn(db::Dataset &d, const std::function<void()> &step)
{
    try {
        if (d.active() && !d.isEmpty()) step();
    } catch (const db::DbError &) {
    }
}

} // namespace

TEkpForm::TEkpForm(data::TDM1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("EkpForm"));
    setWindowTitle(QStringLiteral("Neuhrazené platby"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui::setHint(this, QStringLiteral("F3 - vyhledávání podle datumu"));

    auto *group = new QGroupBox(this);
    auto shown = [&](const char *name, const char *field) {
        auto *e = new ui::TDBEditz(&dm.MbzQrSource, QString::fromLatin1(field), group);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    DBEditD3 = shown("DBEditD3", "D3");
    DBEditNa = shown("DBEditNa", "Na");
    const PaymentDetails details(&dm.MbzQrSource, group);
    DBEditPc = details.Pc;
    DBEditCui = details.Cui;
    DBEditKbi = details.Kbi;
    DBEditCu = details.Cu;
    DBEditKb = details.Kb;
    DBEditVs = details.Vs;
    DBEditCa = details.Ca;
    DBEditMi = details.Mi;
    const int digit = DBEditD3->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    DBEditD3->setFixedWidth(digit * 11 + 12);

    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("dne"), group), 0, 0);
    auto *first = new QHBoxLayout;
    first->addWidget(DBEditD3);
    first->addWidget(DBEditNa, 1);
    grid->addLayout(first, 0, 1, 1, 3);
    details.addRows(grid, 1, QStringLiteral("z  účtu"));

    DBGrid1 = new ui::TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&dm.MbzQrSource);
    DBGrid1->setColumns({{QStringLiteral("D3")}, {QStringLiteral("Na")}, {QStringLiteral("Cu")}, {QStringLiteral("Vs")},
                         {QStringLiteral("Ca")}, {QStringLiteral("Mi")}, {QStringLiteral("Kb")}, {QStringLiteral("Pc")},
                         {QStringLiteral("Cui")}, {QStringLiteral("Kbi")}});
    DBGrid1->setGridReadOnly(true);
    DBGrid1->setMinimumSize(560, 180);
    connect(DBGrid1, &ui::TDBGrid::enterPressed, this, [this](Qt::KeyboardModifiers) { accept(); });
    connect(DBGrid1, &ui::TDBGrid::recordDoubleClicked, this, &QDialog::accept);

    DBNavigator1 = new ui::TDBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(&dm.MbzQrSource);
    using B = ui::TDBNavigator::Button;
    DBNavigator1->setVisibleButtons({B::First, B::Prior, B::Next, B::Last});
    PrenestButton = new QPushButton(QStringLiteral("&Přenést"), this);
    PrenestButton->setObjectName(QStringLiteral("PrenestButton"));
    ui::setHint(PrenestButton, QStringLiteral("Přenese datum a banku"));
    connect(PrenestButton, &QPushButton::clicked, this, &QDialog::accept);
    ZavritButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    ZavritButton->setObjectName(QStringLiteral("ZavritButton"));
    connect(ZavritButton, &QPushButton::clicked, this, &QDialog::reject);
    const bool rows = dm.MbzQr.active() && !dm.MbzQr.isEmpty();
    PrenestButton->setEnabled(rows);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addStretch(1);
    bottom->addWidget(PrenestButton);
    bottom->addWidget(ZavritButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);

    QWidget *order[] = {DBEditD3, DBEditNa, DBEditPc, DBEditCui, DBEditKbi, DBEditCu, DBEditKb, DBEditVs, DBEditCa,
                        DBGrid1, PrenestButton, ZavritButton};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    m_keys = new ui::KeyPreview(this, [this](QKeyEvent &e) { return previewKey(e); });
    m_place = new ui::WindowPlace(this, QStringLiteral("NeuhrazenePlatby"), QPoint(27, 14), QPoint(107, 94));
    m_place->setKeepSize(true);
}

TEkpForm::~TEkpForm() = default;

bool TEkpForm::previewKey(QKeyEvent &e)
{
    const Qt::KeyboardModifiers mods = ui::keyModifiers(e);
    QWidget *f = QApplication::focusWidget();
    db::Dataset &q = m_dm.MbzQr;
    if (isEnter(e) && f == DBEditCa && mods == Qt::NoModifier) {
        DBEditD3->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (isEnter(e) && f == DBEditCa && mods == Qt::ShiftModifier) {
        DBEditVs->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    if (mods == Qt::ControlModifier && e.key() == Qt::Key_Home) {
        moveIn(q, [&q]() { q.first(); });
        return true;
    }
    if (mods == Qt::ControlModifier && e.key() == Qt::Key_End) {
        moveIn(q, [&q]() { q.last(); });
        return true;
    }
    if (mods != Qt::NoModifier) return false;
    switch (e.key()) {
    case Qt::Key_PageUp: moveIn(q, [&q]() { q.prior(); }); return true;
    case Qt::Key_PageDown: moveIn(q, [&q]() { q.next(); }); return true;
    case Qt::Key_Escape: reject(); return true;
    case Qt::Key_F3: {
        TFind6Form find(m_dm, this);
        find.exec();
        return true;
    }
    default: return false;
    }
}

void TEkpForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// --- TFind6Form ------------------------------------------------------------------------------

TFind6Form::TFind6Form(data::TDM1 &dm, QWidget *parent)
    : orders::DateSearchForm(QStringLiteral("Find6Form"), QStringLiteral("Vyhledavani6"),
                             [&dm](const QDate &date) { return findUnpaidDate(dm, date); }, unpaidDateMissing, parent)
{
}

} // namespace print
