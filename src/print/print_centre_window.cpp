#include "print_centre_window.h"

#include "preview_window.h"
#include "print_centre.h"
#include "obligation_reports.h"
#include "obligations_page_window.h"
#include "print_progress_window.h"
#include "run_closing.h"
#include "split_window.h"
#include "transferred_orders_page_window.h"
#include "unpaid_window.h"

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "orders/own_accounts_window.h"
#include "orders/payments_window.h"
#include "platform/db/errors.h"
#include "platform/ini/ini_file.h"
#include "platform/report/picture_file.h"
#include "platform/report/report_engine.h"
#include "platform/ui/calendar_window.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/own_account_pick.h"
#include "platform/ui/pick_label.h"
#include "platform/ui/printers.h"
#include "platform/ui/window_place.h"
#include "platform/ui/window_tools.h"
#include "transfer/transfer_run.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace print {

namespace {

constexpr int kHelpPrintCentre = 40;
const QString kActivePageKey = QStringLiteral("AktivniStranka");
const QString kNoPrinter = QStringLiteral("Tiskárna není dostupná.");

TEmtfForm *&openForm()
{
    static TEmtfForm *form = nullptr;
    return form;
}

std::function<void(QWidget *)> &settingsOpener()
{
    static std::function<void(QWidget *)> f;
    return f;
}

std::function<void(QWidget *)> &queueOpener()
{
    static std::function<void(QWidget *)> f;
    return f;
}

std::function<int(QWidget *, int)> &transferredQueueOpener()
{
    static std::function<int(QWidget *, int)> f;
    return f;
}

void panel(int index, const QString &text)
{
    if (data::StatusSink *sink = data::program().statusSink()) sink->setPanelText(index, text);
}

// The settings file of the open data set, read afresh (other windows write into it too).
std::unique_ptr<SettingsStore> openSettings()
{
    if (ui::dataSetIni().isEmpty()) return std::make_unique<MemorySettingsStore>();
    return std::make_unique<IniSettingsStore>(ui::dataSetIni());
}

using ui::guarded;

using ui::HourglassCursor;

// The nodes of the orders tree: caption and whether it is a group.
struct TreeNode {
    const char *caption;
    bool group;
};
const TreeNode kTree[] = {
    {"Příkaz k úhradě", true},
    {"Příkaz pro většinu bank", false},
    {"Příkaz pro většinu bank s kódem tiskopisu", false},
    {"Příkaz pro ČNB", false},
    {"Hromadný příkaz k úhradě", true},
    {"Příkaz pro většinu bank", false},
    {"Příkaz pro většinu bank s kódem tiskopisu", false},
    {"Příkaz pro ČNB", false},
    {"Další tisky", true},
    {"Kniha příkazů", false},
    {"Kalendář periodických plateb", false},
    {"Neuhrazené platby", false},
    {"Seznam účtů", false},
    {"Elektronický přenos příkazů", false},
};

// The nodes after whose report the fax printer may be followed by the ordinary one.
bool faxQuestionNode(int node) { return node == 1 || node == 3 || node == 5 || node == 7; }

QLabel *mmLabel(QWidget *parent) { return new QLabel(QStringLiteral("mm"), parent); }

} // namespace

TEmtfForm *printCentre() { return openForm(); }

void setProgramSettingsOpener(std::function<void(QWidget *)> open) { settingsOpener() = std::move(open); }
void setQueueWindowOpener(std::function<void(QWidget *)> open) { queueOpener() = std::move(open); }
void setTransferredQueueOpener(std::function<int(QWidget *, int)> open) { transferredQueueOpener() = std::move(open); }

// --- construction ----------------------------------------------------------------------------

TEmtfForm::TEmtfForm(data::TDM1 &dm, int pageChoice, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("EmtfForm"));
    setWindowTitle(QStringLiteral("Tisk"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    ui::setHelpContext(this, kHelpPrintCentre);
    openForm() = this;

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabSheetPrikazy = new QWidget;
    TabSheetPrikazy->setObjectName(QStringLiteral("TabSheetPrikazy"));
    TabSheetZavazky = new QWidget;
    TabSheetZavazky->setObjectName(QStringLiteral("TabSheetZavazky"));
    TabSheetPrenos = new QWidget;
    TabSheetPrenos->setObjectName(QStringLiteral("TabSheetPrenos"));
    TabSheetTiskarna = new QWidget;
    TabSheetTiskarna->setObjectName(QStringLiteral("TabSheetTiskarna"));
    TabSheetObrazek = new QWidget;
    TabSheetObrazek->setObjectName(QStringLiteral("TabSheetObrazek"));
    PageControl->addTab(TabSheetPrikazy, QStringLiteral("Velorad"));
    PageControl->addTab(TabSheetZavazky, QStringLiteral("Závazky"));
    PageControl->addTab(TabSheetPrenos, QStringLiteral("Přenos příkazů"));
    PageControl->addTab(TabSheetTiskarna, QStringLiteral("Tiskárna"));
    PageControl->addTab(TabSheetObrazek, QStringLiteral("Obrázek"));
    buildOrdersPage();
    buildObligationsPage();
    buildTransferPage();
    buildPrinterPage();
    buildPicturePage();
    buildClosingMenu();

    auto button = [this](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) ui::setHint(b, hint);
        b->setAutoDefault(false);
        return b;
    };
    NeuhrazeneButton = button("NeuhrazeneButton", QStringLiteral("Neu&hrazené"), QStringLiteral("Neuhrazené platby"));
    RozdeleniButton = button("RozdeleniButton", QStringLiteral("&Rozdělení"), QStringLiteral("Rozdělení před tiskem"));
    BankaButton = button("BankaButton", QStringLiteral("&Banka"), QStringLiteral("Elektronický styk s bankou"));
    DBCheckBoxBanka = new ui::TDBCheckBoxz(&dm.MttSource, QStringLiteral("Banka"), this);
    DBCheckBoxBanka->setObjectName(QStringLiteral("DBCheckBoxBanka"));
    DBCheckBoxBanka->setStateCaptions(QStringLiteral("formát TXT"), QStringLiteral("formát ABO"));
    PlatbyButton = button("PlatbyButton", QStringLiteral("&Platby"), QStringLiteral("Platby na účty"));
    ZavritButton = button("ZavritButton", QStringLiteral("&Zavřít"), QString());
    connect(NeuhrazeneButton, &QPushButton::clicked, this, [this]() { Neuhrazene(); });
    connect(RozdeleniButton, &QPushButton::clicked, this, [this]() { Rozdeleni(); });
    connect(BankaButton, &QPushButton::clicked, this, [this]() { Banka(); });
    connect(PlatbyButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ZavritButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(NeuhrazeneButton);
    bottom->addWidget(RozdeleniButton);
    bottom->addWidget(BankaButton);
    bottom->addWidget(DBCheckBoxBanka);
    bottom->addStretch(1);
    bottom->addWidget(PlatbyButton);
    bottom->addWidget(ZavritButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl, 1);
    layout->addLayout(bottom);
    // The window's size, wider when the trees' captions and the pages' fields need it (a
    // larger system font).
    const QSize needed = layout->minimumSize();
    setFixedSize(std::max(604, needed.width()), std::max(432, needed.height()));

    connect(PageControl, &QTabWidget::currentChanged, this, [this]() { pageChanged(); });
    m_keys = new ui::KeyPreview(this, [this](QKeyEvent &e) { return previewKey(e); });
    m_place = new ui::WindowPlace(this, QStringLiteral("Tisk2"), QPoint(0, 14), QPoint(81, 94));
    m_place->setSection(kPrintSection);
    m_place->restore();

    Nacist1();
    updateTransferPage();
    choosePage(pageChoice);
    pageChanged();
    nodeChanged();
}

TEmtfForm::~TEmtfForm()
{
    if (openForm() == this) openForm() = nullptr;
}

void TEmtfForm::buildOrdersPage()
{
    auto *treeGroup = new QGroupBox(QStringLiteral("Vyberte tiskovou sestavu"), TabSheetPrikazy);
    TreeView1 = new QTreeWidget(treeGroup);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(14);
    // Long captions are not cut: the tree scrolls sideways, as a tree view does.
    TreeView1->setTextElideMode(Qt::ElideNone);
    TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setItemsExpandable(false);
    TreeView1->setExpandsOnDoubleClick(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leafIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QTreeWidgetItem *group = nullptr;
    for (int i = 0; i < int(std::size(kTree)); ++i) {
        QTreeWidgetItem *item = kTree[i].group ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(group);
        item->setText(0, QString::fromUtf8(kTree[i].caption));
        item->setToolTip(0, item->text(0));
        item->setData(0, Qt::UserRole, i);
        item->setIcon(0, kTree[i].group ? groupIcon : leafIcon);
        if (kTree[i].group) group = item;
    }
    TreeView1->expandAll();
    // As wide as its longest caption: none is cut and nothing scrolls sideways.
    TreeView1->setMinimumWidth(static_cast<QAbstractItemView *>(TreeView1)->sizeHintForColumn(0) + 2 * TreeView1->frameWidth() +
                               TreeView1->verticalScrollBar()->sizeHint().width() + 4);
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) { item->setExpanded(true); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this]() { nodeChanged(); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { treeActivated(item); });
    auto *treeLayout = new QVBoxLayout(treeGroup);
    treeLayout->setContentsMargins(4, 4, 4, 4);
    treeLayout->addWidget(TreeView1);

    Notebook1 = new QStackedWidget(TabSheetPrikazy);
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

    ModifikaceButton = new QPushButton(QStringLiteral("&Modifikace programu"), TabSheetPrikazy);
    ModifikaceButton->setObjectName(QStringLiteral("ModifikaceButton"));
    ModifikaceButton->setFocusPolicy(Qt::ClickFocus);
    ModifikaceButton->setAutoDefault(false);
    ui::setHint(ModifikaceButton, QStringLiteral("Výběr tvaru datumu a další údaje"));
    NahledButton = new QPushButton(QStringLiteral("&Náhled"), TabSheetPrikazy);
    NahledButton->setObjectName(QStringLiteral("NahledButton"));
    NahledButton->setAutoDefault(false);
    TiskButton = new QPushButton(QStringLiteral("&Tisk"), TabSheetPrikazy);
    TiskButton->setObjectName(QStringLiteral("TiskButton"));
    TiskButton->setAutoDefault(false);
    connect(ModifikaceButton, &QPushButton::clicked, this, [this]() { Modifikace(); });
    connect(NahledButton, &QPushButton::clicked, this, [this]() { PickReport(Mode::Preview); });
    connect(TiskButton, &QPushButton::clicked, this, [this]() { PickReport(Mode::Print); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ModifikaceButton);
    buttons->addStretch(1);
    buttons->addWidget(NahledButton);
    buttons->addWidget(TiskButton);
    auto *top = new QHBoxLayout;
    top->addWidget(treeGroup, 8);
    top->addWidget(Notebook1, 5);
    auto *page = new QVBoxLayout(TabSheetPrikazy);
    page->setContentsMargins(6, 6, 6, 6);
    page->addLayout(top, 1);
    page->addLayout(buttons);
}

QWidget *TEmtfForm::buildOrderSettings(bool ownAccountReadOnly)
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
        guarded(this, [this]() { faxCodeLeft(m_dm, CheckBoxFaxAuto->isChecked()); });
    });
    if (ownAccountReadOnly) {
        for (ui::TDBEditz *e : {pc, ba, na, cu}) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        labelBanka->setEnabled(false);
        DBEditPc2 = pc, DBEditBa2 = ba, DBEditNa2 = na, DBEditCu2 = cu;
        LabelDatum2 = labelDatum, DBEditDz2 = dz, DBEditVh2 = vh, DBEditVl2 = vl, DBEditKop2 = kop;
        DBCheckBoxPk2 = pk, DBEditKod2 = kod, DBCheckBoxObr2 = obr;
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

QWidget *TEmtfForm::buildListSettings()
{
    auto *pageWidget = new QWidget;
    auto *group = new QGroupBox(QStringLiteral("tisk knihy příkazů a neuhrazených plateb"), pageWidget);
    auto edit = [&](const char *name, const char *field, const QString &hint) {
        auto *e = new ui::TDBEditz(&m_dm.MttSource, QString::fromLatin1(field), group);
        e->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) ui::setHint(e, hint);
        return e;
    };
    LabelOd = new ui::PickLabel(QStringLiteral("od"), group);
    DBEditDs = edit("DBEditDs", "Ds", QStringLiteral("Tisk od datumu"));
    LabelDo = new ui::PickLabel(QStringLiteral("do"), group);
    DBEditDk = edit("DBEditDk", "Dk", QStringLiteral("Tisk do datumu"));
    DBEditVl3 = edit("DBEditVl3", "Vl", QString());
    DBEditKop3 = edit("DBEditKop3", "Kop", QString());
    DBCheckBoxPk3 = new ui::TDBCheckBoxz(&m_dm.MttSource, QStringLiteral("Pk"), group);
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

void TEmtfForm::buildObligationsPage()
{
    ObligationsPageBody = new ObligationReportsPage(*this, m_dm, TabSheetZavazky);
    auto *l = new QVBoxLayout(TabSheetZavazky);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ObligationsPageBody);
}

void TEmtfForm::buildTransferPage()
{
    TransferPageBody = new TransferredOrdersPage(*this, m_dm, TabSheetPrenos);
    auto *l = new QVBoxLayout(TabSheetPrenos);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(TransferPageBody);
}

void TEmtfForm::buildPrinterPage()
{
    QWidget *page = TabSheetTiskarna;
    auto *fontGroup = new QGroupBox(QStringLiteral("Výběr písma pro tisk"), page);
    ListBoxPismo = new QListWidget(fontGroup);
    ListBoxPismo->setObjectName(QStringLiteral("ListBoxPismo"));
    ListBoxPismo->addItems({QStringLiteral("Normální písmo"), QStringLiteral("Tučné písmo")});
    ListBoxPismo->setFixedHeight(ListBoxPismo->sizeHintForRow(0) * 2 + 6);
    (new QVBoxLayout(fontGroup))->addWidget(ListBoxPismo);

    auto *printerGroup = new QGroupBox(QStringLiteral("Výběr tiskárny pro tisk:"), page);
    ComboBoxTiskarna = new QComboBox(printerGroup);
    ComboBoxTiskarna->setObjectName(QStringLiteral("ComboBoxTiskarna"));
    ui::setHint(ComboBoxTiskarna, QStringLiteral("Výběr tiskárny pro tisk"));
    CheckBoxVychozi = new QCheckBox(QStringLiteral("Při otevření firmy nastavit tiskárnu na výchozí"), printerGroup);
    CheckBoxVychozi->setObjectName(QStringLiteral("CheckBoxVychozi"));
    ui::setHint(CheckBoxVychozi, QStringLiteral("Při otevření firmy nastavit tiskárnu pro tisk na výchozí"));
    NastaveniButton = new QPushButton(QStringLiteral("Nastav&ení tiskárny"), printerGroup);
    NastaveniButton->setObjectName(QStringLiteral("NastaveniButton"));
    NastaveniButton->setAutoDefault(false);
    ui::setHint(NastaveniButton, QStringLiteral("Zobrazí dialog pro nastavení tiskárny"));
    auto *pl = new QGridLayout(printerGroup);
    pl->addWidget(ComboBoxTiskarna, 0, 0, 1, 2);
    pl->addWidget(CheckBoxVychozi, 1, 0);
    pl->addWidget(NastaveniButton, 1, 1);
    connect(ComboBoxTiskarna, qOverload<int>(&QComboBox::activated), this, [this](int index) { printerChosen(index); });
    connect(NastaveniButton, &QPushButton::clicked, this, [this]() { printerSetup(); });

    auto *f6Group = new QGroupBox(QStringLiteral("Klávesa F6"), page);
    RadioNahled = new QRadioButton(QStringLiteral("Náhled"), f6Group);
    RadioNahled->setObjectName(QStringLiteral("RadioNahled"));
    RadioTisk = new QRadioButton(QStringLiteral("Tisk"), f6Group);
    RadioTisk->setObjectName(QStringLiteral("RadioTisk"));
    m_f6Group = new QButtonGroup(this);
    m_f6Group->addButton(RadioNahled);
    m_f6Group->addButton(RadioTisk);
    RadioNahled->setChecked(true);
    auto *fl = new QVBoxLayout(f6Group);
    fl->addWidget(RadioNahled);
    fl->addWidget(RadioTisk);

    auto *faxGroup = new QGroupBox(QStringLiteral("Výběr faxu:"), page);
    ComboBoxFax = new QComboBox(faxGroup);
    ComboBoxFax->setObjectName(QStringLiteral("ComboBoxFax"));
    ui::setHint(ComboBoxFax, QStringLiteral("Pokud chcete faxovat z počítače, vyberte faxovou tiskárnu"));
    connect(ComboBoxFax, qOverload<int>(&QComboBox::activated), this,
            [this]() { ui::setHint(ComboBoxFax, ComboBoxFax->currentText()); });
    CheckBoxFaxAno = new QCheckBox(QStringLiteral("Používat fax v počítači"), faxGroup);
    CheckBoxFaxAno->setObjectName(QStringLiteral("CheckBoxFaxAno"));
    ui::setHint(CheckBoxFaxAno, QStringLiteral("Zaškrtnuto - používat fax v počítači ano, nezaškrtnuto - ne (F1)"));
    CheckBoxFaxTucne = new QCheckBox(QStringLiteral("Tučný tisk pro faxování"), faxGroup);
    CheckBoxFaxTucne->setObjectName(QStringLiteral("CheckBoxFaxTucne"));
    ui::setHint(CheckBoxFaxTucne, QStringLiteral("Zaškrtnuto - vždy použít tučný tisk pro faxování (F1)"));
    CheckBoxFaxAuto = new QCheckBox(QStringLiteral("Zapínat a vypínat obrázek"), faxGroup);
    CheckBoxFaxAuto->setObjectName(QStringLiteral("CheckBoxFaxAuto"));
    ui::setHint(CheckBoxFaxAuto,
                QStringLiteral("Zaškrtnuto - automaticky zapínat a vypínat obrázek pro faxování (při vyplněném kódu)"));
    auto *xl = new QVBoxLayout(faxGroup);
    xl->addWidget(ComboBoxFax);
    xl->addWidget(CheckBoxFaxAno);
    xl->addWidget(CheckBoxFaxTucne);
    xl->addWidget(CheckBoxFaxAuto);

    auto *typeGroup = new QGroupBox(QStringLiteral("Typ písma v tisku"), page);
    RadioPismo = new QRadioButton(QStringLiteral("Arial, Courier New, Times New Roman"), typeGroup);
    RadioPismo->setObjectName(QStringLiteral("RadioPismo"));
    RadioPismoCE = new QRadioButton(QStringLiteral("Arial CE, Courier New CE, Times New Roman CE"), typeGroup);
    RadioPismoCE->setObjectName(QStringLiteral("RadioPismoCE"));
    m_fontGroup = new QButtonGroup(this);
    m_fontGroup->addButton(RadioPismo);
    m_fontGroup->addButton(RadioPismoCE);
    RadioPismo->setChecked(true);
    auto *tl = new QVBoxLayout(typeGroup);
    tl->addWidget(RadioPismo);
    tl->addWidget(RadioPismoCE);
    tl->addWidget(new QLabel(QStringLiteral("Po změně typu písma zavřete a znovu\notevřete okno s tiskem."), typeGroup));

    // The printer choice and the font family run across the page, so their long texts fit.
    pl->removeWidget(ComboBoxTiskarna);
    pl->removeWidget(CheckBoxVychozi);
    pl->removeWidget(NastaveniButton);
    pl->addWidget(ComboBoxTiskarna, 0, 0);
    pl->addWidget(NastaveniButton, 0, 1);
    pl->addWidget(CheckBoxVychozi, 1, 0, 1, 2);
    pl->setColumnStretch(0, 1);
    auto *typeLayout = static_cast<QVBoxLayout *>(typeGroup->layout());
    typeLayout->removeWidget(RadioPismo);
    typeLayout->removeWidget(RadioPismoCE);
    QLayoutItem *note = typeLayout->takeAt(0);
    auto *radios = new QGridLayout;
    radios->addWidget(RadioPismo, 0, 0);
    radios->addWidget(RadioPismoCE, 1, 0);
    radios->addItem(note, 0, 1, 2, 1);
    radios->setColumnStretch(1, 1);
    typeLayout->insertLayout(0, radios);

    auto *left = new QVBoxLayout;
    left->addWidget(fontGroup);
    left->addWidget(f6Group);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(faxGroup);
    right->addStretch(1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(6, 6, 6, 6);
    l->addLayout(columns);
    l->addWidget(printerGroup);
    l->addWidget(typeGroup);
    l->addStretch(1);
}

void TEmtfForm::buildPicturePage()
{
    QWidget *page = TabSheetObrazek;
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

    auto spin = [page](const char *name, int max, const QString &hint) {
        auto *s = new QSpinBox(page);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(name == QLatin1String("SpinMeritko") ? 20 : 0, max);
        ui::setHint(s, hint);
        return s;
    };
    SpinZleva = spin("SpinZleva", 600, QStringLiteral("Odsazení obrázku zleva"));
    SpinOdTextu = spin("SpinOdTextu", 300, QStringLiteral("Odsazení obrázku od textu"));
    SpinMeritko = spin("SpinMeritko", 200, QStringLiteral("Mění velikost obrázku v rozmezí 20 - 200%"));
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
        const QString file = choosePictureFile ? choosePictureFile(this, folder) : QString();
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

void TEmtfForm::buildClosingMenu()
{
    ClosingMenu = new QMenu(this);
    ClosingMenu->setObjectName(QStringLiteral("ClosingMenu"));
    ClosingMenu->setToolTipsVisible(true);
    auto item = [this](const char *name, const QString &caption) {
        QAction *a = ClosingMenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(caption);
        a->setStatusTip(caption);
        return a;
    };
    ZapsatKnihy = item("ZapsatKnihy", QStringLiteral("Zrušit tisk, zapsat do knihy příkazů ?"));
    ZapsatKnihyZavazky =
        item("ZapsatKnihyZavazky", QStringLiteral("Zrušit tisk, zapsat do knihy příkazů a do knihy závazků ?"));
    Nezapsat = item("Nezapsat", QStringLiteral("Zrušit tisk, nezapsat do knihy příkazů ?"));
    PokracovatEditace = item("PokracovatEditace", QStringLiteral("Pokračovat v editaci příkazu ?"));
    popupClosingMenu = [](QMenu *menu, const QPoint &at) { return menu->exec(at); };
}

// --- pages and the tree ----------------------------------------------------------------------

void TEmtfForm::updateTransferPage()
{
    const bool on = m_dm.Mtt.active() && m_dm.MttZak->asBoolean();
    PageControl->setTabVisible(TransferPage, on);
}

void TEmtfForm::choosePage(int pageChoice)
{
    int page = OrdersPage;
    if (pageChoice == 1) {
        auto store = openSettings();
        const int stored = store->integer(kPrintSection, kActivePageKey, 1);
        if (stored == 2) page = ObligationsPage;
        else if (stored == 3) page = TransferPage;
    } else if (pageChoice == 3) {
        page = ObligationsPage;
    } else if (pageChoice == 4) {
        page = TransferPage;
    }
    if (page == TransferPage && !PageControl->isTabVisible(TransferPage)) page = OrdersPage;
    PageControl->setCurrentIndex(page);
    if (page == OrdersPage) TreeView1->setFocus(Qt::OtherFocusReason);
}

void TEmtfForm::pageChanged()
{
    const int page = PageControl->currentIndex();
    const bool orders = page == OrdersPage;
    const bool transfer = page == TransferPage;
    NeuhrazeneButton->setEnabled(orders);
    RozdeleniButton->setEnabled(orders);
    const bool transferMode = m_dm.Mtt.active() && m_dm.MttZak->asBoolean();
    BankaButton->setEnabled((orders || transfer) && (bool(queueOpener()) || (transferMode && bool(transferredQueueOpener()))));
    DBCheckBoxBanka->setEnabled(orders || transfer);
    PlatbyButton->setEnabled(orders || transfer);
    // The printers are read again whenever their page is shown: one installed since (a print
    // service started after the program) is offered at once.
    if (page == PrinterPage && !m_loading) fillPrinterLists(ui::printers().printerNames());
}

int TEmtfForm::selectedNode() const
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TEmtfForm::selectNode(int node)
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == node) {
            TreeView1->setCurrentItem(*it);
            return;
        }
}

void TEmtfForm::nodeChanged()
{
    const int node = selectedNode();
    const bool leaf = node >= 0 && !kTree[node].group;
    if (!m_running) {
        NahledButton->setEnabled(leaf);
        TiskButton->setEnabled(leaf);
    }
    applyNotebookPage();
}

void TEmtfForm::applyNotebookPage()
{
    const int node = selectedNode();
    if (node >= 8) {
        Notebook1->setCurrentWidget(PageTisky);
    } else {
        const bool oneAccount = m_dm.Modf.active() && m_dm.ModfJu->asBoolean();
        Notebook1->setCurrentWidget(oneAccount ? PagePrikaz2 : PagePrikaz1);
    }
}

void TEmtfForm::treeActivated(QTreeWidgetItem *item)
{
    if (!item) return;
    const int node = item->data(0, Qt::UserRole).toInt();
    if (node < 0 || kTree[node].group) return;
    PickReport(Mode::Preview);
}

void TEmtfForm::f6()
{
    if (PageControl->currentIndex() == ObligationsPage) {
        ObligationsPageBody->f6(RadioTisk->isChecked());
        return;
    }
    if (PageControl->currentIndex() == TransferPage) {
        TransferPageBody->f6(RadioTisk->isChecked());
        return;
    }
    if (PageControl->currentIndex() != OrdersPage) return;
    const int node = selectedNode();
    if (node < 0 || kTree[node].group) return;
    PickReport(RadioTisk->isChecked() ? Mode::Print : Mode::Preview);
}

bool TEmtfForm::previewKey(QKeyEvent &e)
{
    if (PageControl->currentIndex() == TransferPage && TransferPageBody->handleKey(e)) return true;
    const Qt::KeyboardModifiers mods = ui::keyModifiers(e);
    if (mods != Qt::NoModifier) return false;
    if (e.key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (e.key() == Qt::Key_F6) {
        settleFocusedEdit();
        f6();
        return true;
    }
    return false;
}

bool TEmtfForm::settleFocusedEdit()
{
    QWidget *f = QApplication::focusWidget();
    if (!f || f->window() != this) return true;
    if (auto *e = qobject_cast<ui::TDBEditz *>(f)) return e->storeValue();
    return true;
}

// --- the preview and print sequence ----------------------------------------------------------

TPrevForm *TEmtfForm::previewWindow()
{
    if (PrevForm) return PrevForm;
    if (!m_ownPreview) {
        m_ownPreview = new TPrevForm(this);
        if (TiskInfoForm) m_ownPreview->setProgressWindow(TiskInfoForm);
    }
    return m_ownPreview;
}

bool TEmtfForm::sendToPrinter(const PrintOutput &output, const QString &printer)
{
    for (int run = 0; run < output.printRuns; ++run)
        if (!ui::printers().print(output.document, printer, output.printerCopies)) return false;
    return true;
}

void TEmtfForm::PickReport(Mode mode)
{
    if (m_running) return;
    const int node = selectedNode();
    if (!isReportNode(node)) return;
    m_running = true;
    NahledButton->setEnabled(false);
    TiskButton->setEnabled(false);
    m_showingMissingDate = false;
    const auto prepare = [this, node](const PrintOptions &options) {
        if (isOrderNode(node) && printRunCount(m_dm) == 0) {
            QApplication::restoreOverrideCursor();
            ui::Msg::information(QStringLiteral("Ve výběru není žádný příkaz."), this);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            throw db::Abort();
        }
        return printNode(m_dm, node, options);
    };
    const bool ran = runPageReport(mode == Mode::Print, prepare, faxQuestionNode(node), [this]() { showMissingDate(); });
    if (!m_showingMissingDate) applyNotebookPage();
    if (ran) m_lastNode = node;
    m_running = false;
    const int now = selectedNode();
    const bool leaf = now >= 0 && !kTree[now].group;
    NahledButton->setEnabled(leaf);
    TiskButton->setEnabled(leaf);
    // 10. The closing menu after every order.
    if (ran && isOrderNode(node)) showClosingMenu(node);
}

bool TEmtfForm::runPageReport(bool print, const std::function<PrintOutput(const PrintOptions &)> &prepare, bool faxQuestion,
                              const std::function<void()> &missingDate)
{
    if (!settleFocusedEdit() || !ui::storePendingEdits(this)) return false;
    // 1. What is restored at the end whatever happens (the decimal separator is kept by the
    //    preparation itself).
    const QString rememberedPrinter = ui::currentPrinter();
    const int rememberedFont = m_settings.fontStyle;
    // 2. The settings are saved and the dates checked by the rules of Mtt.
    Ulozit1();
    if (!guarded(this, [this]() {
            if (!postPrintRunSettings(m_dm)) throw db::Abort();
        })) {
        if (missingDate) missingDate();
        return false;
    }
    bool ran = false;
    {
        HourglassCursor hourglass;
        try {
            m_dm.Mtt.close();
            m_dm.Mtt.open();
            // 3. and 4.
            panel(0, print ? QStringLiteral("Odesílám data do tiskárny ...") : QStringLiteral("Připravuje se náhled před tiskem ..."));
            TPrevForm *preview = previewWindow();
            preview->setStatusText(QStringLiteral("Budou vytištěny všechny stránky."));
            // 5. and 6.
            PrintSettings settings = m_settings;
            settings.ceFonts = data::program().fontKind == 1;
            const PrintOutput output = prepare(PrintOptions::fromSettings(settings, picture()));
            if (output.document.pageCount() == 0) throw db::Abort(); // nothing to show (an empty number range)
            if (output.useFaxPrinter && !m_settings.faxPrinter.isEmpty()) ui::setCurrentPrinter(m_settings.faxPrinter);
            // 7.
            if (!print) {
                preview->setOutput(output);
                auto store = openSettings();
                preview->setSettingsStore(store.get());
                QApplication::restoreOverrideCursor();
                preview->exec();
                QApplication::setOverrideCursor(Qt::WaitCursor);
                preview->setSettingsStore(nullptr);
            } else if (!sendToPrinter(output, ui::currentPrinter())) {
                throw db::DbError(db::ErrGeneral, kNoPrinter);
            }
            // 8.
            if (faxQuestion && output.askAlsoOnPrinter) {
                QApplication::restoreOverrideCursor();
                const bool again = ui::Msg::confirm(QStringLiteral("Vytisknout tento příkaz i na tiskárně ?"), this);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                if (again) {
                    ui::setCurrentPrinter(rememberedPrinter);
                    if (!sendToPrinter(output, rememberedPrinter)) throw db::DbError(db::ErrGeneral, kNoPrinter);
                }
            }
            ran = true;
        } catch (const db::DbError &e) {
            QApplication::restoreOverrideCursor();
            panel(0, QString());
            ui::Msg::error(e.message(), this);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } catch (const db::Abort &) {
        }
        // 10.
        panel(0, QString());
    }
    // 11.
    ui::setCurrentPrinter(rememberedPrinter);
    m_settings.fontStyle = rememberedFont;
    return ran;
}

void TEmtfForm::showMissingDate()
{
    // The refusal names no field: the page with the empty date is shown with the focus in it.
    m_showingMissingDate = true;
    ui::TDBEditz *edit = nullptr;
    const bool ordersDate = m_dm.MttDz->isNull() || m_dm.MttDs->isNull() || m_dm.MttDk->isNull();
    if (ordersDate) PageControl->setCurrentIndex(OrdersPage);
    if (m_dm.MttDz->isNull()) {
        edit = Notebook1->currentWidget() == PagePrikaz2 ? DBEditDz2 : DBEditDz;
        if (Notebook1->currentWidget() == PageTisky) {
            const bool oneAccount = m_dm.Modf.active() && m_dm.ModfJu->asBoolean();
            Notebook1->setCurrentWidget(oneAccount ? PagePrikaz2 : PagePrikaz1);
            edit = oneAccount ? DBEditDz2 : DBEditDz;
        }
    } else if (m_dm.MttDs->isNull() || m_dm.MttDk->isNull()) {
        Notebook1->setCurrentWidget(PageTisky);
        edit = m_dm.MttDs->isNull() ? DBEditDs : DBEditDk;
    } else if (m_dm.MttDzh->isNull() || m_dm.MttDkh->isNull()) {
        PageControl->setCurrentIndex(ObligationsPage);
        ObligationsPageBody->focusMissingPeriod();
    }
    if (edit) edit->setFocus(Qt::OtherFocusReason);
}

void TEmtfForm::showClosingMenu(int node)
{
    const QRect frame = frameGeometry();
    const QPoint at(frame.left() + 34, node * 16 + geometry().top() + 68);
    QAction *chosen = popupClosingMenu ? popupClosingMenu(ClosingMenu, at) : nullptr;
    if (chosen) closingChosen(chosen);
}

void TEmtfForm::closingChosen(QAction *action)
{
    if (action == PokracovatEditace) {
        accept();
        return;
    }
    ClosingOptions options;
    if (action == ZapsatKnihy) options.writeBooks = true;
    else if (action == ZapsatKnihyZavazky) options.writeBooks = options.writeObligations = true;
    else if (action == Nezapsat) options.writeBooks = false;
    else return;
    options.printedNode = m_lastNode;
    options.faxAutoPicture = CheckBoxFaxAuto->isChecked();
    if (!ui::Msg::confirmDeletion(QStringLiteral("Opravdu provést ?"), this)) return;
    bool done = false;
    {
        HourglassCursor hourglass;
        try {
            Zrusit1(m_dm, options);
            done = true;
        } catch (const db::DbError &e) {
            QApplication::restoreOverrideCursor();
            ui::Msg::error(e.message() + QStringLiteral("\nTisk zůstal otevřený, nic nebylo zapsáno."), this);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } catch (const db::Abort &) {
        }
    }
    if (done) panel(0, closingDoneText(options));
}

// --- the other buttons -----------------------------------------------------------------------

void TEmtfForm::Rozdeleni()
{
    if (!settleFocusedEdit()) return;
    if (!guarded(this, [this]() { beginSplit(m_dm); })) {
        guarded(this, [this]() { endSplit(m_dm); });
        return;
    }
    {
        TEkp1Form split(m_dm, this);
        split.exec();
    }
    guarded(this, [this]() { endSplit(m_dm); });
}

void TEmtfForm::Neuhrazene()
{
    if (!settleFocusedEdit()) return;
    if (!guarded(this, [this]() { openUnpaidList(m_dm); })) return;
    bool accepted = false;
    {
        TEkpForm unpaid(m_dm, this);
        accepted = unpaid.exec() == QDialog::Accepted;
    }
    if (accepted) guarded(this, [this]() { takeUnpaidPayment(m_dm); });
    guarded(this, [this]() { closeUnpaidList(m_dm); });
}

void TEmtfForm::Modifikace()
{
    if (!settingsOpener()) return;
    if (!settleFocusedEdit()) return;
    data::ProgramState &ps = data::program();
    const bool suspended = ps.printCentreChecksSuspended;
    ps.printCentreChecksSuspended = true;
    settingsOpener()(this);
    ps.printCentreChecksSuspended = suspended;
    applyNotebookPage();
    updateTransferPage();
    pageChanged();
}

void TEmtfForm::Banka()
{
    const bool transferMode = m_dm.Mtt.active() && m_dm.MttZak->asBoolean() && bool(transferredQueueOpener());
    if (!queueOpener() && !transferMode) return;
    if (!settleFocusedEdit()) return;
    data::ProgramState &ps = data::program();
    const bool suspended = ps.printCentreChecksSuspended;
    ps.printCentreChecksSuspended = true;
    guarded(this, [this]() {
        if (m_dm.Mtt.isEditing()) m_dm.Mtt.post();
    });
    // The queue in due-date order (entry order in transfer mode) on its first row while the
    // window is open; afterwards Mban and Mban1 are closed and the order is back to dates.
    if (guarded(this, [this]() { transfer::openQueue(m_dm); })) {
        if (transferMode) {
            int cislo = 0;
            guarded(this, [this, &cislo]() {
                if (!m_dm.Pmdf.active()) m_dm.Pmdf.open();
                if (!m_dm.Pmdf.isEmpty()) cislo = int(m_dm.PmdfCislo->asInteger());
            });
            const int current = transferredQueueOpener()(this, cislo);
            // The page follows the order of the queue row the window was left on.
            guarded(this, [this, current]() {
                if (current > 0 && m_dm.Pmdf.active()) m_dm.Pmdf.locate(QStringLiteral("Cislo"), current);
            });
            TransferPageBody->updateCount();
        } else {
            queueOpener()(this);
        }
    }
    guarded(this, [this]() { transfer::closeQueue(m_dm); });
    ps.status(1, QString());
    ps.printCentreChecksSuspended = suspended;
}

// --- the printer page ------------------------------------------------------------------------

void TEmtfForm::fillPrinterLists(const QStringList &names)
{
    const QString fax = ComboBoxFax->currentIndex() >= 0 ? ComboBoxFax->currentText() : QString();
    QString printer = ui::currentPrinter();
    if (printer.isEmpty()) printer = ui::printers().defaultPrinter();
    m_loading = true;
    const QSignalBlocker blockPrinter(ComboBoxTiskarna);
    const QSignalBlocker blockFax(ComboBoxFax);
    ComboBoxTiskarna->clear();
    ComboBoxTiskarna->addItems(names);
    ComboBoxTiskarna->setCurrentIndex(names.indexOf(printer));
    ComboBoxFax->clear();
    ComboBoxFax->addItems(names);
    ComboBoxFax->setCurrentIndex(fax.isEmpty() ? -1 : names.indexOf(fax));
    m_loading = false;
}

void TEmtfForm::printerChosen(int index)
{
    if (m_loading || index < 0) return;
    ui::setCurrentPrinter(ComboBoxTiskarna->itemText(index));
    Ulozit1();
}

void TEmtfForm::printerSetup()
{
    Ulozit1();
    VyberTisk1(m_dm, 1, this);
}

// --- the picture page ------------------------------------------------------------------------

OrderPicture TEmtfForm::picture() const
{
    OrderPicture p;
    p.image = m_picture;
    p.leftMm = SpinZleva->value();
    p.belowTextMm = SpinOdTextu->value();
    p.scalePercent = SpinMeritko->value();
    return p;
}

void TEmtfForm::placePicture()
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

void TEmtfForm::loadTypedPicture()
{
    const QString name = ComboBoxSoubor->currentText().trimmed();
    const report::PictureFile read =
        name.isEmpty() ? report::PictureFile() : report::readPictureFile(QDir::fromNativeSeparators(name));
    if (!read.image.isNull()) {
        m_picture = read.image;
        rememberPictureFile(m_settings, name);
        m_loading = true;
        ComboBoxSoubor->clear();
        ComboBoxSoubor->addItems(m_settings.pictureFiles);
        ComboBoxSoubor->setCurrentIndex(0);
        m_loading = false;
    } else {
        m_picture = QImage();
        // A file that is there but is no picture, or a damaged one, is told as such.
        if (!name.isEmpty() && QFileInfo(QDir::fromNativeSeparators(name)).isFile())
            ui::Msg::error(read.error, this);
        else if (!name.isEmpty())
            ui::Msg::error(QStringLiteral("Soubor ") + name + QLatin1Char('\n') +
                               QStringLiteral("neexistuje, nebo není dostupný na síťové jednotce."),
                           this);
        ComboBoxSoubor->setEditText(QString());
    }
    placePicture();
}

void TEmtfForm::pictureChosen(const QString &file)
{
    const report::PictureFile read = report::readPictureFile(QDir::fromNativeSeparators(file));
    if (read.image.isNull()) {
        ComboBoxSoubor->setEditText(file);
        loadTypedPicture(); // says why and empties the picture
        return;
    }
    m_picture = read.image;
    rememberPictureFile(m_settings, file);
    m_loading = true;
    ComboBoxSoubor->clear();
    ComboBoxSoubor->addItems(m_settings.pictureFiles);
    ComboBoxSoubor->setCurrentIndex(0);
    SpinMeritko->setValue(100);
    m_loading = false;
    placePicture();
}

void TEmtfForm::clearPictureHistory()
{
    if (!ui::Msg::confirmDeletion(QStringLiteral("Vymazat uložené cesty k souborům ?"), this)) return;
    auto store = openSettings();
    store->removeSection(kPictureSection);
    store->save();
    m_settings.pictureFiles.clear();
    m_picture = QImage();
    ComboBoxSoubor->clear();
    ComboBoxSoubor->setEditText(QString());
    placePicture();
}

// --- saving and loading the settings ---------------------------------------------------------

void TEmtfForm::readControls()
{
    m_settings.f6Prints = RadioTisk->isChecked();
    m_settings.fontStyle = ListBoxPismo->currentRow() == 1 ? 1 : 0;
    m_settings.useDefaultPrinter = CheckBoxVychozi->isChecked();
    m_settings.printer = ui::currentPrinter();
    m_settings.faxPrinter = ComboBoxFax->currentIndex() >= 0 ? ComboBoxFax->currentText() : QString();
    m_settings.faxOn = CheckBoxFaxAno->isChecked();
    m_settings.faxBold = CheckBoxFaxTucne->isChecked();
    m_settings.faxAutoPicture = CheckBoxFaxAuto->isChecked();
    m_settings.pictureLeftMm = SpinZleva->value();
    m_settings.pictureBelowTextMm = SpinOdTextu->value();
    m_settings.pictureScale = SpinMeritko->value();
    rememberPictureFile(m_settings, ComboBoxSoubor->currentText().trimmed());
}

void TEmtfForm::Ulozit1()
{
    readControls();
    auto store = openSettings();
    // The preview keeps its zoom in the same section.
    m_settings.previewZoom = store->integer(kPrintSection, QStringLiteral("Nahled"), m_settings.previewZoom);
    if (m_settings.printer.isEmpty()) m_settings.printer = ui::printers().defaultPrinter();
    savePrintSettings(*store, m_settings);
    store->save();
    data::program().fontKind = RadioPismoCE->isChecked() ? 1 : 0;
}

void TEmtfForm::Nacist1()
{
    auto store = openSettings();
    m_settings = loadPrintSettings(*store);
    m_loading = true;
    // 1.
    (m_settings.f6Prints ? RadioTisk : RadioNahled)->setChecked(true);
    CheckBoxVychozi->setChecked(m_settings.useDefaultPrinter);
    ListBoxPismo->setCurrentRow(m_settings.fontStyle == 1 ? 1 : 0);
    (data::program().fontKind == 1 ? RadioPismoCE : RadioPismo)->setChecked(true);
    // 2.
    fillPrinterLists(ui::printers().printerNames());
    CheckBoxFaxAno->setChecked(m_settings.faxOn);
    CheckBoxFaxTucne->setChecked(m_settings.faxBold);
    CheckBoxFaxAuto->setChecked(m_settings.faxAutoPicture);
    const int fax = m_settings.faxPrinter.isEmpty() ? -1 : ComboBoxFax->findText(m_settings.faxPrinter);
    if (fax < 0 && !m_settings.faxPrinter.isEmpty()) {
        m_settings.faxPrinter.clear();
        store->setValue(kPrintSection, QStringLiteral("Fax"), QString());
        store->save();
    }
    ComboBoxFax->setCurrentIndex(fax);
    if (fax >= 0) ui::setHint(ComboBoxFax, m_settings.faxPrinter);
    // 3.
    ComboBoxSoubor->clear();
    ComboBoxSoubor->addItems(m_settings.pictureFiles);
    m_picture = QImage();
    if (!m_settings.pictureFiles.isEmpty()) {
        ComboBoxSoubor->setCurrentIndex(0);
        m_picture = report::readPictureFile(QDir::fromNativeSeparators(m_settings.pictureFiles.first())).image;
        if (m_picture.isNull()) ComboBoxSoubor->setEditText(QString());
    }
    // 4.
    SpinZleva->setValue(m_settings.pictureLeftMm);
    SpinOdTextu->setValue(m_settings.pictureBelowTextMm);
    SpinMeritko->setValue(std::clamp(m_settings.pictureScale, 20, 200));
    m_loading = false;
    placePicture();
    // 5.
    VyberTisk1(m_dm, 2, this);
}

// --- lifecycle -------------------------------------------------------------------------------

void TEmtfForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    TreeView1->expandAll();
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(15);
    if (data::program().fontKind == 1) font.setFamily(QStringLiteral("Courier New CE"));
    LabelKonec->setFont(font);
    LabelKonec->adjustSize();
    placePicture();
}

void TEmtfForm::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_unpaidRequested) {
        m_unpaidRequested = false;
        QPointer<TEmtfForm> self(this);
        QMetaObject::invokeMethod(
            this,
            [self]() {
                if (self) self->Neuhrazene();
            },
            Qt::QueuedConnection);
    }
}

void TEmtfForm::done(int result)
{
    if (m_closing) return;
    if (!settleFocusedEdit()) return;
    ui::storePendingEdits(this);
    m_closing = true;
    m_place->save();
    const int page = PageControl->currentIndex();
    if (page == OrdersPage || page == ObligationsPage || page == TransferPage) {
        auto store = openSettings();
        store->setInteger(kPrintSection, kActivePageKey, page + 1);
        store->save();
    }
    Ulozit1();
    for (db::Table *t : {&m_dm.Mban, &m_dm.Mban1, &m_dm.Mbp}) {
        try {
            t->close();
        } catch (const db::DbError &) {
        }
    }
    try {
        m_dm.Mbp.emptyTable();
    } catch (const db::DbError &) {
    }
    // Closing keeps what was typed: the date checks of the print run are for printing.
    data::ProgramState &ps = data::program();
    const bool suspended = ps.printCentreChecksSuspended;
    ps.printCentreChecksSuspended = true;
    guarded(this, [this]() {
        if (m_dm.Mtt.isEditing()) m_dm.Mtt.post();
    });
    if (m_dm.Mtt.isEditing()) m_dm.Mtt.cancel();
    guarded(this, [this]() {
        m_dm.Mtt.close();
        m_dm.Mtt.open();
    });
    ps.printCentreChecksSuspended = suspended;
    m_unpaidRequested = false;
    QDialog::done(result);
    m_closing = false;
}

// --- commands --------------------------------------------------------------------------------

void VyberTisku1(data::TDM1 &dm, int pageChoice, QWidget *parent, bool askUnpaid)
{
    try {
        if (dm.Mbz.active()) dm.Mbz.cancelRange();
        data::Obnovit1(dm);
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), parent);
        return;
    }
    for (int p = 0; p <= 2; ++p) panel(p, QString());
    try {
        fillEmptyPeriods(dm, data::program().today());
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), parent);
    } catch (const db::Abort &) {
    }
    if (askUnpaid) {
        auto store = openSettings();
        store->setInteger(kPrintSection, kActivePageKey, 1);
        store->save();
    }
    bool accepted = false;
    {
        TEmtfForm form(dm, askUnpaid ? 1 : pageChoice, parent);
        if (askUnpaid) form.askForUnpaidList();
        accepted = form.exec() == QDialog::Accepted;
    }
    if (accepted) orders::Platby1(dm, true, parent);
}

namespace {

// Shows a prepared list in the program's preview window (outside the print centre).
void showList(data::TDM1 &dm, QWidget *parent, const std::function<PrintOutput(const PrintOptions &)> &prepare)
{
    auto store = openSettings();
    PrintSettings settings = loadPrintSettings(*store);
    settings.ceFonts = data::program().fontKind == 1;
    TPrevForm *preview = PrevForm;
    std::unique_ptr<TPrevForm> own;
    if (!preview) {
        own = std::make_unique<TPrevForm>(parent);
        preview = own.get();
    }
    try {
        HourglassCursor hourglass;
        preview->setOutput(prepare(PrintOptions::fromSettings(settings)));
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), parent);
        return;
    }
    (void)dm;
    preview->setStatusText(QStringLiteral("Budou vytištěny všechny stránky."));
    preview->setSettingsStore(store.get());
    preview->exec();
    preview->setSettingsStore(nullptr);
}

} // namespace

void showPeriodicOverview(data::TDM1 &dm, QWidget *parent)
{
    showList(dm, parent, [&dm](const PrintOptions &o) { return printPeriodicOverview(dm, o); });
}

void showQueueGroups(data::TDM1 &dm, QWidget *parent)
{
    showList(dm, parent, [&dm](const PrintOptions &o) { return printQueueGroups(dm, o); });
}

void TiskF10(data::TDM1 &dm, QWidget *parent)
{
    showList(dm, parent, [&dm](const PrintOptions &o) { return printObligationBook(dm, o); });
}

void showSupplierOverview(data::TDM1 &dm, QWidget *parent)
{
    showList(dm, parent, [&dm](const PrintOptions &o) { return printSupplierOverview(dm, o); });
}

void VyberTisk1(data::TDM1 &dm, int mode, QWidget *parent)
{
    (void)dm;
    auto store = openSettings();
    const PrintSettings settings = loadPrintSettings(*store);
    // Read now, not kept from the start: a printer installed meanwhile is among them.
    QStringList installed = ui::printers().printerNames();
    // 1.
    if (mode == 2) ui::setCurrentPrinter(printerAtOpening(settings, installed));
    // The print centre's boxes are filled from the same reading of the printers.
    auto selectCurrent = [&installed]() {
        if (TEmtfForm *form = printCentre()) form->fillPrinterLists(installed);
    };
    // 2.
    selectCurrent();
    if (mode != 1) return;
    // 3.
    const std::optional<QString> reported = ui::printers().setup(ui::currentPrinter(), parent);
    if (!reported) return;
    installed = ui::printers().printerNames(); // the setup dialog may have found one more
    const QString chosen = printerFromSetup(*reported, installed);
    if (!chosen.isEmpty()) ui::setCurrentPrinter(chosen);
    if (!settings.useDefaultPrinter) {
        QString name = ui::currentPrinter();
        if (name.isEmpty()) name = ui::printers().defaultPrinter();
        store->setValue(kPrintSection, QStringLiteral("Tiskarna"), name);
        store->save();
    }
    selectCurrent();
}

} // namespace print
