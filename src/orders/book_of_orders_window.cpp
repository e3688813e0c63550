#include "book_of_orders_window.h"

#include "banking_warnings_window.h"
#include "book_of_orders.h"
#include "payments_window.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"
#include "platform/db/formats.h"
#include "platform/ui/calendar_window.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/pick_label.h"
#include "platform/ui/rule_focus.h"
#include "platform/ui/table_keys.h"
#include "platform/ui/unsaved_changes.h"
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

namespace orders {

namespace {

const QString kTitle = QStringLiteral("Kniha příkazů");

using ui::isEnter;

} // namespace

TEkfForm::TEkfForm(data::TDM1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("EkfForm"));
    setWindowTitle(kTitle);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui::setHint(this, QStringLiteral("F3 - vyhledávání podle datumu"));

    auto *group = new QGroupBox(this);
    auto edit = [&](const char *name, const char *field, const QString &hint) {
        auto *e = new ui::TDBEditz(&dm.MkfSource, QString::fromLatin1(field), group);
        e->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) ui::setHint(e, hint);
        return e;
    };
    LabelDs = new ui::PickLabel(QStringLiteral("dne"), group);
    DBEditDs = edit("DBEditDs", "Ds", QStringLiteral("Datum splatnosti"));
    DBEditNa = edit("DBEditNa", "Na", QStringLiteral("Název"));
    DBEditCu1 = edit("DBEditCu1", "Cu1", QStringLiteral("Platba z účtu"));
    DBEditKbi = edit("DBEditKbi", "Kbi", QStringLiteral("Kód banky"));
    DBEditCa = edit("DBEditCa", "Ca", QStringLiteral("Částka"));
    DBEditM = edit("DBEditM", "M", QStringLiteral("Měna"));
    DBEditCu2 = edit("DBEditCu2", "Cu2", QStringLiteral("Platba na účet"));
    DBEditKb = edit("DBEditKb", "Kb", QStringLiteral("Kód banky"));
    DBEditVs = edit("DBEditVs", "Vs", QString());
    DBEditSs = edit("DBEditSs", "Ss", QString());
    DBEditUpp = edit("DBEditUpp", "Upp", QString());
    DBEditP = edit("DBEditP", "P", QStringLiteral("Poznámka - možno dopsat další doplňující údaje"));
    DBEditP->setEnterTab(false); // Enter in the note goes back to the date
    ui::bindDatePick(DBEditDs, LabelDs);
    const int digit = DBEditDs->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    DBEditDs->setFixedWidth(digit * 11 + 12);
    for (ui::TDBEditz *e : {DBEditKbi, DBEditKb, DBEditM}) e->setFixedWidth(digit * 5 + 12);
    DBEditCa->setFixedWidth(digit * 14 + 12);

    auto label = [group](const QString &text) { return new QLabel(text, group); };
    auto *grid = new QGridLayout(group);
    grid->addWidget(LabelDs, 0, 0);
    auto *row0 = new QHBoxLayout;
    row0->addWidget(DBEditDs);
    row0->addWidget(label(QStringLiteral("platba")));
    row0->addWidget(DBEditNa, 1);
    grid->addLayout(row0, 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("z  účtu")), 1, 0);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(DBEditCu1, 1);
    row1->addWidget(DBEditKbi);
    row1->addWidget(label(QStringLiteral("částka")));
    row1->addWidget(DBEditCa);
    row1->addWidget(DBEditM);
    grid->addLayout(row1, 1, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("na účet")), 2, 0);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(DBEditCu2, 1);
    row2->addWidget(DBEditKb);
    row2->addWidget(label(QStringLiteral("VS")));
    row2->addWidget(DBEditVs);
    row2->addWidget(label(QStringLiteral("SS")));
    row2->addWidget(DBEditSs);
    grid->addLayout(row2, 2, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("údaje pro potřebu příkazce")), 3, 0, 1, 2);
    grid->addWidget(DBEditUpp, 3, 2, 1, 2);
    grid->addWidget(label(QStringLiteral("poznámka")), 4, 0);
    grid->addWidget(DBEditP, 4, 1, 1, 3);
    grid->setColumnStretch(3, 1);

    DBGrid1 = new ui::TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&dm.MkfSource);
    DBGrid1->setColumns({{QStringLiteral("Ds")}, {QStringLiteral("Na")}, {QStringLiteral("Cu1")}, {QStringLiteral("Kbi")},
                         {QStringLiteral("Ca")}, {QStringLiteral("M")}, {QStringLiteral("Cu2")}, {QStringLiteral("Kb")},
                         {QStringLiteral("Vs")}, {QStringLiteral("Ss")}, {QStringLiteral("Upp")}, {QStringLiteral("P")}});
    DBGrid1->setGridReadOnly(true);
    DBGrid1->setMinimumSize(620, 200);

    DBNavigator1 = new ui::TDBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(&dm.MkfSource);
    TiskButton = new QPushButton(QStringLiteral("&Tisk"), this);
    TiskButton->setObjectName(QStringLiteral("TiskButton"));
    ui::setHint(TiskButton, QStringLiteral("Tisk knihy příkazů"));
    connect(TiskButton, &QPushButton::clicked, this, &QDialog::accept);
    ZavritButton = new QPushButton(QStringLiteral("&Zavřít"), this);
    ZavritButton->setObjectName(QStringLiteral("ZavritButton"));
    connect(ZavritButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1);
    bottom->addStretch(1);
    bottom->addWidget(TiskButton);
    bottom->addWidget(ZavritButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);

    QWidget *order[] = {DBEditDs, DBEditNa, DBEditCu1, DBEditKbi, DBEditCa, DBEditM, DBEditCu2, DBEditKb,
                        DBEditVs, DBEditSs, DBEditUpp, DBEditP, DBGrid1, TiskButton, ZavritButton};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    ui::TableKeys::Options keys;
    keys.navigator = DBNavigator1;
    keys.grid = DBGrid1;
    keys.editOnF4 = DBEditDs;
    keys.search = [this]() { search(); };
    keys.windowKeys = [this](QKeyEvent &e) { return lastEditKey(e); };
    m_keys = new ui::TableKeys(this, keys);
    m_focus = std::make_unique<ui::RuleFocus>(this, data::WindowId::BookOfOrders);
    warnOnBankingDetails(DBEditCu1, DBEditKbi);
    warnOnBankingDetails(DBEditCu2, DBEditKb, DBEditVs, nullptr, DBEditSs);
    m_place = new ui::WindowPlace(this, QStringLiteral("KnihaPrikazu"), QPoint(20, 38), QPoint(100, 118));
    m_place->setSaveOnlyWhenNormal(true);
    m_place->setKeepSize(true);
}

TEkfForm::~TEkfForm() = default;

bool TEkfForm::lastEditKey(QKeyEvent &e)
{
    if (!isEnter(e) || QApplication::focusWidget() != DBEditP) return false;
    const Qt::KeyboardModifiers mods = ui::keyModifiers(e);
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (!DBEditP->storeValue()) return true;
    (mods & Qt::ShiftModifier ? DBEditUpp : DBEditDs)->setFocus(Qt::TabFocusReason);
    return true;
}

void TEkfForm::search()
{
    TFind3Form find(m_dm, this);
    find.exec();
}

void TEkfForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_dm.Mkf.active()) {
        data::tableCount(m_dm.Mkf) = m_dm.Mkf.recordCount();
        data::Zaznam(m_dm.Mkf, data::tableCount(m_dm.Mkf));
        data::StatusEdit(m_dm.Mkf);
    }
    DBEditDs->setFocus(Qt::OtherFocusReason);
}

void TEkfForm::done(int result)
{
    if (m_closing) return;
    if (!ui::confirmUnsavedChanges(this, m_dm.Mkf, windowTitle())) return;
    m_closing = true;
    data::ProgramState &ps = data::program();
    ps.status(1, QString());
    {
        const auto paused = ps.hold(data::Switch::StatusUpdatesPaused);
        try {
            m_dm.Mkf.close();
            m_dm.Mkf.open();
        } catch (const db::DbError &e) {
            ui::Msg::error(e.message(), this);
        }
    }
    QDialog::done(result);
    m_closing = false;
}

// --- TFind3Form ------------------------------------------------------------------------------

TFind3Form::TFind3Form(data::TDM1 &dm, QWidget *parent)
    : DateSearchForm(QStringLiteral("Find3Form"), QStringLiteral("Vyhledavani3"),
                     [&dm](const QDate &date) { return findBookDate(dm, date); }, bookDateMissing, parent)
{
}

// --- command ---------------------------------------------------------------------------------

void Knihapkaz1Click(data::TDM1 &dm, QWidget *parent)
{
    try {
        dm.Mkf.refresh();
        dm.Mkf.first();
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), parent);
        return;
    }
    bool accepted = false;
    {
        TEkfForm form(dm, parent);
        accepted = form.exec() == QDialog::Accepted;
    }
    if (accepted) openPrintCentre(2, parent);
}

} // namespace orders
