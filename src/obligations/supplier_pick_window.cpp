#include "supplier_pick_window.h"

#include "supplier_book_window.h"
#include "suppliers.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/window_place.h"
#include "platform/ui/window_tools.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace obligations {

namespace {

int g_picksOpen = 0;
int g_periodicOpen = 0;

using ui::isEnter;

using ui::guarded;

} // namespace

bool supplierPickOpen() { return g_picksOpen > 0; }
bool periodicPickOpen() { return g_periodicOpen > 0; }

SupplierPickForm::SupplierPickForm(data::TDM1 &dm, bool periodic, bool withMenu, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_periodic(periodic)
{
    ++g_picksOpen;
    if (periodic) ++g_periodicOpen;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    DBGrid1 = new ui::TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&dm.MazSource);
    if (periodic)
        DBGrid1->setColumns({{QStringLiteral("Na"), QStringLiteral("Název"), true, 300},
                             {QStringLiteral("Spl"), QStringLiteral("Platba")},
                             {QStringLiteral("Vm"), QStringLiteral("v měsících")}});
    else
        DBGrid1->setColumns({{QStringLiteral("Na"), QStringLiteral("Název"), true, 300},
                             {QStringLiteral("Cu"), QStringLiteral("Číslo účtu")},
                             {QStringLiteral("Kb"), QStringLiteral("Kód")}});
    DBGrid1->setGridReadOnly(true);
    DBGrid1->setMinimumHeight(220);
    connect(DBGrid1, &ui::TDBGrid::recordDoubleClicked, this, &QDialog::accept);

    Label1 = new QLabel(periodic ? QStringLiteral("Vyhledávat podle periodické platby:")
                                 : QStringLiteral("Vyhledávat podle názvu:"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    EditHledat = new ui::TEditz(this);
    EditHledat->setObjectName(QStringLiteral("EditHledat"));
    EditHledat->setEnterTab(false);
    EditHledat->setMaxLength(periodic ? 4 : 49);
    ui::setHint(EditHledat, periodic ? QStringLiteral("Začněte psát, platba se vyhledá")
                                     : QStringLiteral("Začněte psát název dodavatele a ten se vyhledá"));
    if (periodic) EditHledat->setFixedWidth(EditHledat->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 5 + 12);
    connect(EditHledat, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_periodic) findPeriodicSupplier(m_dm, text);
        else findSupplier(m_dm, text);
    });
    PrenestButton = new QPushButton(QStringLiteral("&Přenést"), this);
    PrenestButton->setObjectName(QStringLiteral("PrenestButton"));
    PrenestButton->setAutoDefault(false);
    ui::setHint(PrenestButton, QStringLiteral("Přenese vybraný zápis"));
    connect(PrenestButton, &QPushButton::clicked, this, &QDialog::accept);

    if (withMenu) {
        PopupMenu1 = new QMenu(this);
        PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
        EditovatItem = PopupMenu1->addAction(QStringLiteral("&Editovat záznam"), this, [this]() { editSupplier(); });
        NovyItem = PopupMenu1->addAction(QStringLiteral("&Nový záznam"), this, [this]() { newSupplier(); });
        DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(DBGrid1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
    }

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label1);
    bottom->addWidget(EditHledat, periodic ? 0 : 1);
    bottom->addStretch(periodic ? 1 : 0);
    bottom->addWidget(PrenestButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
    setTabOrder(DBGrid1, EditHledat);
    setTabOrder(EditHledat, PrenestButton);
    resize(520, 320);

    new ui::KeyPreview(this, [this](QKeyEvent &e) { return previewKey(e); });
}

SupplierPickForm::~SupplierPickForm()
{
    --g_picksOpen;
    if (m_periodic) --g_periodicOpen;
}

bool SupplierPickForm::previewKey(QKeyEvent &e)
{
    const Qt::KeyboardModifiers mods = ui::keyModifiers(e);
    QWidget *focus = QApplication::focusWidget();
    if (isEnter(e) && !(mods & Qt::ShiftModifier) && (focus == DBGrid1 || focus == EditHledat)) {
        accept();
        return true;
    }
    if (e.key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        reject();
        return true;
    }
    if (e.key() == Qt::Key_F3 && mods == Qt::NoModifier) {
        (focus == EditHledat ? static_cast<QWidget *>(DBGrid1) : EditHledat)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void SupplierPickForm::editSupplier()
{
    openAddressBook(m_dm, this);
    data::Zaznam(m_dm.Maz, m_dm.Maz.active() ? m_dm.Maz.recordCount() : 0);
}

void SupplierPickForm::newSupplier()
{
    if (!guarded(this, [this]() { m_dm.Maz.append(); })) return;
    openAddressBook(m_dm, this);
    data::Zaznam(m_dm.Maz, m_dm.Maz.active() ? m_dm.Maz.recordCount() : 0);
}

void SupplierPickForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_dm.Maz.active()) data::Zaznam(m_dm.Maz, m_dm.Maz.recordCount());
    EditHledat->setFocus(Qt::OtherFocusReason);
}

void SupplierPickForm::done(int result)
{
    if (data::StatusSink *sink = data::program().statusSink()) {
        sink->setPanelText(1, QString());
        sink->setPanelText(2, QString());
    }
    if (m_periodic) guarded(this, [this]() { KonecSpl(m_dm); });
    data::MbzRef1(m_dm);
    QDialog::done(result);
}

// --- TEaz1Form -------------------------------------------------------------------------------

TEaz1Form::TEaz1Form(data::TDM1 &dm, bool fromPrintCentre, QWidget *parent)
    : SupplierPickForm(dm, false, !fromPrintCentre, parent)
{
    setObjectName(QStringLiteral("Eaz1Form"));
    setWindowTitle(QStringLiteral("Výběr dodavatele"));
    const bool printCentre = fromPrintCentre || data::program().isOpen(data::WindowId::PrintCentre);
    m_place = new ui::WindowPlace(this, printCentre ? QStringLiteral("VyberDodavatele2") : QStringLiteral("VyberDodavatele1"),
                                  QPoint(145, 168), QPoint(225, 248));
    m_place->setSaveOnlyWhenNormal(true);
    m_place->setKeepSize(true);
    guarded(this, [&dm]() { KonecSpl(dm); });
}

TEaz1Form::~TEaz1Form() = default;

// --- TEaz2Form -------------------------------------------------------------------------------

TEaz2Form::TEaz2Form(data::TDM1 &dm, QWidget *parent) : SupplierPickForm(dm, true, true, parent)
{
    setObjectName(QStringLiteral("Eaz2Form"));
    setWindowTitle(QStringLiteral("Výběr dodavatele - periodické platby"));
    m_place = new ui::WindowPlace(this, QStringLiteral("VyberDodavatele3"), QPoint(11, 114), QPoint(92, 199));
    m_place->setSaveOnlyWhenNormal(true);
    m_place->setKeepSize(true);
}

TEaz2Form::~TEaz2Form() = default;

// --- entry points ----------------------------------------------------------------------------

bool pickSupplier(data::TDM1 &dm, QWidget *parent, bool fromPrintCentre)
{
    TEaz1Form form(dm, fromPrintCentre, parent);
    return form.exec() == QDialog::Accepted && dm.Maz.active() && !dm.Maz.isEmpty();
}

bool pickPeriodicSupplier(data::TDM1 &dm, QWidget *parent)
{
    TEaz2Form form(dm, parent);
    const bool ok = form.exec() == QDialog::Accepted && dm.Maz.active() && !dm.Maz.isEmpty();
    return ok;
}

} // namespace obligations
