#include "orders_page.h"

#include "print_centre.h"
#include "print_sequence.h"
#include "report_tree.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "orders/own_accounts_window.h"
#include "platform/ui/calendar_window.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/own_account_pick.h"
#include "platform/ui/pick_label.h"
#include "platform/ui/window_tools.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace print {

namespace {

void panel(int index, const QString &text)
{
    if (data::StatusSink *sink = data::program().statusSink()) sink->setPanelText(index, text);
}

using ui::guarded;

QLabel *mmLabel(QWidget *parent) { return new QLabel(QStringLiteral("mm"), parent); }

} // namespace

OrdersPage::OrdersPage(PrintSequence &sequence, std::function<bool()> faxAutoPicture, data::TDM1 &dm, QWidget *parent)
    : QWidget(parent), m_sequence(sequence), m_faxAutoPicture(std::move(faxAutoPicture)), m_dm(dm)
{
    setObjectName(QStringLiteral("OrdersPage"));
    auto *treeGroup = new QGroupBox(QStringLiteral("Vyberte tiskovou sestavu"), this);
    TreeView1 = new ReportTree(ReportPage::Orders, treeGroup);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    connect(TreeView1, &ReportTree::nodeChanged, this, [this]() { nodeChanged(); });
    connect(TreeView1, &ReportTree::reportActivated, this, [this]() { PickReport(false); });
    auto *treeLayout = new QVBoxLayout(treeGroup);
    treeLayout->setContentsMargins(4, 4, 4, 4);
    treeLayout->addWidget(TreeView1);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    PagePrikaz1 = buildOrderSettings(false);
    PagePrikaz1->setObjectName(QStringLiteral("Prikaz1"));
    PagePrikaz2 = buildOrderSettings(true);
    PagePrikaz2->setObjectName(QStringLiteral("Prikaz2"));
    PageTisky = buildListSettings();
    PageTisky->setObjectName(QStringLiteral("Tisky"));
    Notebook1->addWidget(PagePrikaz1);
    Notebook1->addWidget(PagePrikaz2);
    Notebook1->addWidget(PageTisky);

    ModifikaceButton = new QPushButton(QStringLiteral("&Modifikace programu"), this);
    ModifikaceButton->setObjectName(QStringLiteral("ModifikaceButton"));
    ModifikaceButton->setFocusPolicy(Qt::ClickFocus);
    ModifikaceButton->setAutoDefault(false);
    ui::setHint(ModifikaceButton, QStringLiteral("Výběr tvaru datumu a další údaje"));
    NahledButton = new QPushButton(QStringLiteral("&Náhled"), this);
    NahledButton->setObjectName(QStringLiteral("NahledButton"));
    NahledButton->setAutoDefault(false);
    TiskButton = new QPushButton(QStringLiteral("&Tisk"), this);
    TiskButton->setObjectName(QStringLiteral("TiskButton"));
    TiskButton->setAutoDefault(false);
    connect(ModifikaceButton, &QPushButton::clicked, this, &OrdersPage::modifyRequested);
    connect(NahledButton, &QPushButton::clicked, this, [this]() { PickReport(false); });
    connect(TiskButton, &QPushButton::clicked, this, [this]() { PickReport(true); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ModifikaceButton);
    buttons->addStretch(1);
    buttons->addWidget(NahledButton);
    buttons->addWidget(TiskButton);
    auto *top = new QHBoxLayout;
    top->addWidget(treeGroup, 8);
    top->addWidget(Notebook1, 5);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    page->addLayout(top, 1);
    page->addLayout(buttons);
    nodeChanged();
}

QWidget *OrdersPage::buildOrderSettings(bool ownAccountReadOnly)
{
    auto *pageWidget = new QWidget;
    auto *group = new QGroupBox(QStringLiteral("Velorad"), pageWidget);
    auto edit = [&](const char *name, const char *field, const QString &hint) {
        auto *e = new ui::TDBEditz(&m_dm.MttSource, QString::fromLatin1(field), group);
        e->setObjectName(QString::fromLatin1(name) + (ownAccountReadOnly ? QStringLiteral("2") : QString()));
        if (!hint.isEmpty()) ui::setHint(e, hint);
        return e;
    };
    auto *labelBanka = new ui::PickLabel(QStringLiteral("banka"), group);
    auto *pc = edit("DBEditPc", "Pc", QStringLiteral("Číslo banky, pokud si ho nepamatujete (Shift F7, modrý nápis)"));
    auto *ba = edit("DBEditBa", "Ba", QStringLiteral("Název banky (F1)"));
    auto *na = edit("DBEditNa", "Na", QStringLiteral("Místo pobočky"));
    auto *cu = edit("DBEditCu", "Cu", QStringLiteral("Číslo účtu"));
    for (ui::TDBEditz *e : {ba, na, cu}) e->setFocusPolicy(Qt::ClickFocus);
    auto *labelDatum = new ui::PickLabel(QStringLiteral("datum"), group);
    auto *dz = edit("DBEditDz", "Dz", QStringLiteral("Datum předání bance (viz Neuhrazené platby)"));
    auto *vh = edit("DBEditVh", "Vh", QString());
    auto *vl = edit("DBEditVl", "Vl", QString());
    auto *kop = edit("DBEditKop", "Kop", QString());
    auto *pk = new ui::TDBCheckBoxz(&m_dm.MttSource, QStringLiteral("Pk"), group);
    pk->setObjectName(QStringLiteral("DBCheckBoxPk") + (ownAccountReadOnly ? QStringLiteral("2") : QString()));
    pk->setText(QStringLiteral("Podpora více kopií"));
    ui::setHint(pk, QStringLiteral("Zašktněte pokud tiskárna podporuje tisk více kopií, jestli-že ne nezaškrtávejte"));
    auto *kod = edit("DBEditKod", "Kod",
                     QStringLiteral("Napište kód podle kódové tabulky pokud příkaz posíláte faxem (např. u ČSOB) (F1)"));
    auto *obr = new ui::TDBCheckBoxz(&m_dm.MttSource, QStringLiteral("Obr"), group);
    obr->setObjectName(QStringLiteral("DBCheckBoxObr") + (ownAccountReadOnly ? QStringLiteral("2") : QString()));
    obr->setText(QStringLiteral("Obrázek"));
    ui::setHint(obr, QStringLiteral("Zaškrtnuto - obázek (např. razítko) se objeví na příkazu, nezaškrtnuto - neobjeví se (F1)"));
    const int digit = pc->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    pc->setFixedWidth(digit * 6 + 12);
    for (ui::TDBEditz *e : {vh, vl, kop}) e->setFixedWidth(digit * 4 + 12);
    dz->setFixedWidth(digit * 11 + 12);
    kod->setFixedWidth(digit * 6 + 12);

    ui::bindDatePick(dz, labelDatum);
    connect(kod, &ui::TDBEditz::exited, this, [this]() {
        guarded(window(), [this]() { faxCodeLeft(m_dm, m_faxAutoPicture()); });
    });
    if (ownAccountReadOnly) {
        for (ui::TDBEditz *e : {pc, ba, na, cu}) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        labelBanka->setEnabled(false);
        DBEditPc2 = pc, DBEditDz2 = dz, DBEditKod2 = kod;
    } else {
        LabelBanka = labelBanka;
        DBEditPc = pc, DBEditBa = ba, DBEditNa = na, DBEditCu = cu;
        LabelDatum = labelDatum, DBEditDz = dz, DBEditVh = vh, DBEditVl = vl, DBEditKop = kop;
        DBCheckBoxPk = pk, DBEditKod = kod, DBCheckBoxObr = obr;
        ui::OwnAccountVariant v;
        v.record = &m_dm.Mtt;
        v.bank = QStringLiteral("Ba");
        v.branch = QStringLiteral("Na");
        v.account = QStringLiteral("Cu");
        v.list = [this](QWidget *parent) { return orders::pickOwnAccountCompact(m_dm, parent); };
        v.everyExit = true;
        v.positionList = true;
        v.afterCopy = []() {
            panel(1, QString());
            panel(2, QString());
        };
        m_pick = new ui::OwnAccountPick(m_dm.Mbzp, pc, labelBanka, v);
    }

    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setVerticalSpacing(6);
    grid->addWidget(labelBanka, 0, 0);
    grid->addWidget(pc, 0, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(ba, 1, 0, 1, 4);
    grid->addWidget(na, 2, 0, 1, 4);
    grid->addWidget(cu, 3, 0, 1, 4);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(labelDatum);
    dateRow->addWidget(new QLabel(QStringLiteral("předání bance"), group));
    dateRow->addWidget(dz);
    dateRow->addStretch(1);
    grid->addLayout(dateRow, 4, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Horní okraj"), group), 5, 0);
    grid->addWidget(vh, 5, 1);
    grid->addWidget(mmLabel(group), 5, 2);
    grid->addWidget(new QLabel(QStringLiteral("Levý okraj"), group), 6, 0);
    grid->addWidget(vl, 6, 1);
    grid->addWidget(mmLabel(group), 6, 2);
    grid->addWidget(new QLabel(QStringLiteral("Počet kopií"), group), 7, 0);
    grid->addWidget(kop, 7, 1);
    grid->addWidget(pk, 7, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Kód:"), group), 8, 0);
    grid->addWidget(kod, 8, 1);
    grid->addWidget(obr, 8, 2, 1, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(9, 1);
    auto *l = new QVBoxLayout(pageWidget);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(group);

    QWidget *order[] = {pc, dz, vh, vl, kop, pk, kod, obr};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    return pageWidget;
}

QWidget *OrdersPage::buildListSettings()
{
    auto *pageWidget = new QWidget;
    auto *group = new QGroupBox(QStringLiteral("tisk knihy příkazů a neuhrazených plateb"), pageWidget);
    auto edit = [&](const char *name, const char *field, const QString &hint) {
        auto *e = new ui::TDBEditz(&m_dm.MttSource, QString::fromLatin1(field), group);
        e->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) ui::setHint(e, hint);
        return e;
    };
    auto *LabelOd = new ui::PickLabel(QStringLiteral("od"), group);
    DBEditDs = edit("DBEditDs", "Ds", QStringLiteral("Tisk od datumu"));
    auto *LabelDo = new ui::PickLabel(QStringLiteral("do"), group);
    DBEditDk = edit("DBEditDk", "Dk", QStringLiteral("Tisk do datumu"));
    auto *DBEditVl3 = edit("DBEditVl3", "Vl", QString());
    auto *DBEditKop3 = edit("DBEditKop3", "Kop", QString());
    auto *DBCheckBoxPk3 = new ui::TDBCheckBoxz(&m_dm.MttSource, QStringLiteral("Pk"), group);
    DBCheckBoxPk3->setObjectName(QStringLiteral("DBCheckBoxPk3"));
    DBCheckBoxPk3->setText(QStringLiteral("Podpora více kopií"));
    ui::setHint(DBCheckBoxPk3, QStringLiteral("Zašktněte pokud tiskárna podporuje tisk více kopií, jestli-že ne nezaškrtávejte"));
    ui::bindDatePick(DBEditDs, LabelOd);
    ui::bindDatePick(DBEditDk, LabelDo);
    const int digit = DBEditDs->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    DBEditDs->setFixedWidth(digit * 11 + 12);
    DBEditDk->setFixedWidth(digit * 11 + 12);
    DBEditVl3->setFixedWidth(digit * 4 + 12);
    DBEditKop3->setFixedWidth(digit * 4 + 12);

    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addWidget(LabelOd, 0, 0);
    grid->addWidget(DBEditDs, 0, 1, Qt::AlignLeft);
    grid->addWidget(LabelDo, 1, 0);
    grid->addWidget(DBEditDk, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Levý okraj"), group), 2, 0);
    auto *margin = new QHBoxLayout;
    margin->addWidget(DBEditVl3);
    margin->addWidget(mmLabel(group));
    margin->addStretch(1);
    grid->addLayout(margin, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Počet kopií"), group), 3, 0);
    grid->addWidget(DBEditKop3, 3, 1, Qt::AlignLeft);
    grid->addWidget(DBCheckBoxPk3, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    auto *l = new QVBoxLayout(pageWidget);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(group);
    QWidget *order[] = {DBEditDs, DBEditDk, DBEditVl3, DBEditKop3, DBCheckBoxPk3};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    return pageWidget;
}

int OrdersPage::selectedNode() const { return TreeView1->selectedNode(); }

void OrdersPage::selectNode(int node) { TreeView1->selectNode(node); }

bool OrdersPage::oneAccount() const { return m_dm.Modf.active() && m_dm.ModfJu->asBoolean(); }

void OrdersPage::nodeChanged()
{
    if (!m_running) {
        NahledButton->setEnabled(TreeView1->selectedReport() != nullptr);
        TiskButton->setEnabled(TreeView1->selectedReport() != nullptr);
    }
    applyNotebookPage();
}

void OrdersPage::applyNotebookPage()
{
    const ReportEntry *entry = TreeView1->selectedEntry();
    if (entry && entry->panel == SettingsPanel::ListPeriod) Notebook1->setCurrentWidget(PageTisky);
    else Notebook1->setCurrentWidget(oneAccount() ? PagePrikaz2 : PagePrikaz1);
}

void OrdersPage::f6(bool print)
{
    if (TreeView1->selectedReport()) PickReport(print);
}

void OrdersPage::PickReport(bool print)
{
    const ReportEntry *entry = TreeView1->selectedReport();
    if (m_running || !entry) return;
    m_running = true;
    NahledButton->setEnabled(false);
    TiskButton->setEnabled(false);
    m_showingMissingDate = false;
    const bool ran = m_sequence.run(print, *entry);
    if (!m_showingMissingDate) applyNotebookPage();
    if (ran) m_lastNode = entry->node;
    m_running = false;
    NahledButton->setEnabled(TreeView1->selectedReport() != nullptr);
    TiskButton->setEnabled(TreeView1->selectedReport() != nullptr);
    // The closing menu follows every order.
    if (ran && entry->isOrder()) Q_EMIT orderDone(entry->node);
}

bool OrdersPage::dateMissing() const
{
    return m_dm.MttDz->isNull() || m_dm.MttDs->isNull() || m_dm.MttDk->isNull();
}

bool OrdersPage::showMissingDate()
{
    m_showingMissingDate = true;
    ui::TDBEditz *edit = nullptr;
    if (m_dm.MttDz->isNull()) {
        if (Notebook1->currentWidget() == PageTisky) Notebook1->setCurrentWidget(oneAccount() ? PagePrikaz2 : PagePrikaz1);
        edit = Notebook1->currentWidget() == PagePrikaz2 ? DBEditDz2 : DBEditDz;
    } else if (m_dm.MttDs->isNull() || m_dm.MttDk->isNull()) {
        Notebook1->setCurrentWidget(PageTisky);
        edit = m_dm.MttDs->isNull() ? DBEditDs : DBEditDk;
    }
    if (edit) edit->setFocus(Qt::OtherFocusReason);
    return edit != nullptr;
}

} // namespace print
