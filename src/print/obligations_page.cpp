#include "obligations_page.h"

#include "print_sequence.h"
#include "report_tree.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "platform/db/errors.h"
#include "platform/ui/calendar_window.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/pick_label.h"
#include "platform/ui/printers.h"
#include "platform/ui/window_tools.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace print {

namespace {

std::function<bool(QWidget *)> &supplierPicker()
{
    static std::function<bool(QWidget *)> f;
    return f;
}

void panel(int index, const QString &text)
{
    if (data::StatusSink *sink = data::program().statusSink()) sink->setPanelText(index, text);
}

QLabel *mm(QWidget *parent) { return new QLabel(QStringLiteral("mm"), parent); }

} // namespace

void setSupplierPicker(std::function<bool(QWidget *)> pick) { supplierPicker() = std::move(pick); }

ObligationReportsPage::ObligationReportsPage(PrintSequence &sequence, data::TDM1 &dm, QWidget *parent)
    : QWidget(parent), m_sequence(sequence), m_dm(dm)
{
    setObjectName(QStringLiteral("ObligationsPage"));
    auto *treeGroup = new QGroupBox(QStringLiteral("Vyberte tiskovou sestavu"), this);
    TreeView1 = new ReportTree(ReportPage::Obligations, treeGroup);
    TreeView1->setObjectName(QStringLiteral("TreeView2"));
    connect(TreeView1, &ReportTree::nodeChanged, this, [this]() { nodeChanged(); });
    connect(TreeView1, &ReportTree::reportActivated, this, [this]() { PickReportZav(false); });
    auto *treeLayout = new QVBoxLayout(treeGroup);
    treeLayout->setContentsMargins(4, 4, 4, 4);
    treeLayout->addWidget(TreeView1);

    Panels = new QStackedWidget(this);
    Zavazky = buildZavazky();
    Zavazky->setObjectName(QStringLiteral("Zavazky"));
    Uvod = buildUvod();
    Uvod->setObjectName(QStringLiteral("Uvod"));
    Panels->addWidget(Zavazky);
    Panels->addWidget(Uvod);

    PreviewButton1 = new QPushButton(QStringLiteral("&Náhled"), this);
    PreviewButton1->setObjectName(QStringLiteral("PreviewButton1"));
    PreviewButton1->setAutoDefault(false);
    TiskButton1 = new QPushButton(QStringLiteral("&Tisk"), this);
    TiskButton1->setObjectName(QStringLiteral("TiskButton1"));
    TiskButton1->setAutoDefault(false);
    connect(PreviewButton1, &QPushButton::clicked, this, [this]() { PickReportZav(false); });
    connect(TiskButton1, &QPushButton::clicked, this, [this]() { PickReportZav(true); });

    auto *top = new QHBoxLayout;
    top->addWidget(treeGroup, 7);
    top->addWidget(Panels, 6);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(PreviewButton1);
    buttons->addWidget(TiskButton1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    nodeChanged();
}

QWidget *ObligationReportsPage::buildZavazky()
{
    auto *w = new QWidget;
    auto *group = new QGroupBox(w);
    auto edit = [&](const char *name, const char *field, const QString &hint) {
        auto *e = new ui::TDBEditz(&m_dm.MttSource, QString::fromLatin1(field), group);
        e->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) ui::setHint(e, hint);
        return e;
    };
    LabelOd = new ui::PickLabel(QStringLiteral("od"), group);
    DBEditDzh = edit("DBEditDzh", "Dzh", QStringLiteral("Počáteční datum pro vybrané tisky"));
    LabelDo = new ui::PickLabel(QStringLiteral("do"), group);
    DBEditDkh = edit("DBEditDkh", "Dkh", QStringLiteral("Konečné datum pro vybrané tisky"));
    ui::bindDatePick(DBEditDzh, LabelOd);
    ui::bindDatePick(DBEditDkh, LabelDo);
    DBEditPcc1 = edit("DBEditPcc1", "Pcc1", QStringLiteral("Tisk knihy závazků podle poř. čísla od čísla"));
    DBEditPcc2 = edit("DBEditPcc2", "Pcc2", QStringLiteral("Tisk knihy závazků podle poř. čísla do čísla"));
    DBCheckBoxStrc = new ui::TDBCheckBoxz(&m_dm.MttSource, QStringLiteral("Strc"), group);
    DBCheckBoxStrc->setObjectName(QStringLiteral("DBCheckBoxStrc"));
    DBCheckBoxStrc->setStateCaptions(QStringLiteral("ano"), QStringLiteral("ne"));
    ui::setHint(DBCheckBoxStrc, QStringLiteral("Číslovat stránky v knize závazků ano/ne"));
    LabelNah = new ui::PickLabel(QStringLiteral("výběr dodavatele"), group);
    DBEditNah = edit("DBEditNah", "Nah",
                     QStringLiteral("Shift F7, modrý nápis - výběr dodavatele dle názvu pro tisk přehledů"));
    const ui::PickAction pick = [this]() { pickSupplier(); };
    LabelNah->setPickAction(pick);
    DBEditNah->setPickAction(pick);
    auto *vl = edit("DBEditVl4", "Vl", QString());
    auto *kop = edit("DBEditKop4", "Kop", QString());
    auto *pk = new ui::TDBCheckBoxz(&m_dm.MttSource, QStringLiteral("Pk"), group);
    pk->setObjectName(QStringLiteral("DBCheckBoxPk4"));
    pk->setText(QStringLiteral("Podpora více kopií"));
    const int digit = DBEditDzh->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (ui::TDBEditz *e : {DBEditDzh, DBEditDkh}) e->setFixedWidth(digit * 11 + 12);
    for (ui::TDBEditz *e : {DBEditPcc1, DBEditPcc2}) e->setFixedWidth(digit * 8 + 12);
    for (ui::TDBEditz *e : {vl, kop}) e->setFixedWidth(digit * 4 + 12);

    auto *grid = new QGridLayout(group);
    grid->addWidget(LabelOd, 0, 0);
    grid->addWidget(DBEditDzh, 0, 1);
    grid->addWidget(LabelDo, 0, 2);
    grid->addWidget(DBEditDkh, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("tisk podle čísla"), group), 1, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("od"), group), 2, 0);
    grid->addWidget(DBEditPcc1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("do"), group), 2, 2);
    grid->addWidget(DBEditPcc2, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("číslování stránek v knize závazků"), group), 3, 0, 1, 3);
    grid->addWidget(DBCheckBoxStrc, 3, 3);
    grid->addWidget(LabelNah, 4, 0, 1, 4);
    grid->addWidget(DBEditNah, 5, 0, 1, 4);
    auto *margins = new QHBoxLayout;
    margins->addWidget(new QLabel(QStringLiteral("Levý okraj"), group));
    margins->addWidget(vl);
    margins->addWidget(mm(group));
    margins->addSpacing(12);
    margins->addWidget(new QLabel(QStringLiteral("Počet kopií"), group));
    margins->addWidget(kop);
    margins->addStretch(1);
    grid->addLayout(margins, 6, 0, 1, 4);
    grid->addWidget(pk, 7, 0, 1, 4);
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(4, 1);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(group);
    return w;
}

QWidget *ObligationReportsPage::buildUvod()
{
    auto *w = new QWidget;
    auto *group = new QGroupBox(w);
    auto edit = [&](const char *name, const char *field) {
        auto *e = new ui::TDBEditz(&m_dm.MttSource, QString::fromLatin1(field), group);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    LabelOd1 = new ui::PickLabel(QStringLiteral("od"), group);
    DBEditDzh1 = edit("DBEditDzh1", "Dzh");
    ui::setHint(DBEditDzh1, QStringLiteral("Počáteční datum pro vybrané tisky"));
    LabelDo1 = new ui::PickLabel(QStringLiteral("do"), group);
    DBEditDkh1 = edit("DBEditDkh1", "Dkh");
    ui::setHint(DBEditDkh1, QStringLiteral("Konečné datum pro vybrané tisky"));
    ui::bindDatePick(DBEditDzh1, LabelOd1);
    ui::bindDatePick(DBEditDkh1, LabelDo1);
    const int digit = DBEditDzh1->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (ui::TDBEditz *e : {DBEditDzh1, DBEditDkh1}) e->setFixedWidth(digit * 11 + 12);
    auto *grid = new QGridLayout(group);
    grid->addWidget(LabelOd1, 0, 0);
    grid->addWidget(DBEditDzh1, 0, 1);
    grid->addWidget(LabelDo1, 0, 2);
    grid->addWidget(DBEditDkh1, 0, 3);
    const std::pair<const char *, const char *> company[] = {{"firma:", "Fa"}, {"ulice:", "Ul"}, {"místo:", "Mi"},
                                                             {"PSČ:", "Psc"},  {"IČO:", "Ico"}, {"DIČ:", "Dic"}};
    int row = 1;
    for (const auto &[caption, field] : company) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), group), row, 0);
        grid->addWidget(edit((QByteArray("DBEdit") + field + "1").constData(), field), row, 1, 1, 4);
        ++row;
    }
    grid->addWidget(edit("DBEditT", "T"), row++, 0, 1, 5);
    auto *margins = new QHBoxLayout;
    margins->addWidget(new QLabel(QStringLiteral("Levý okraj"), group));
    auto *vl = edit("DBEditVl5", "Vl");
    vl->setFixedWidth(digit * 4 + 12);
    margins->addWidget(vl);
    margins->addWidget(mm(group));
    margins->addSpacing(12);
    margins->addWidget(new QLabel(QStringLiteral("Počet kopií"), group));
    auto *kop = edit("DBEditKop5", "Kop");
    kop->setFixedWidth(digit * 4 + 12);
    margins->addWidget(kop);
    margins->addStretch(1);
    grid->addLayout(margins, row++, 0, 1, 5);
    auto *pk = new ui::TDBCheckBoxz(&m_dm.MttSource, QStringLiteral("Pk"), group);
    pk->setObjectName(QStringLiteral("DBCheckBoxPk5"));
    pk->setText(QStringLiteral("Podpora více kopií"));
    grid->addWidget(pk, row++, 0, 1, 5);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(4, 1);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(group);
    return w;
}

int ObligationReportsPage::selectedNode() const { return TreeView1->selectedNode(); }

void ObligationReportsPage::selectNode(int node) { TreeView1->selectNode(node); }

void ObligationReportsPage::nodeChanged()
{
    const ReportEntry *entry = TreeView1->selectedEntry();
    if (!m_running) {
        PreviewButton1->setEnabled(TreeView1->selectedReport() != nullptr);
        TiskButton1->setEnabled(TreeView1->selectedReport() != nullptr);
    }
    Panels->setCurrentWidget(entry && entry->panel == SettingsPanel::ObligationsTitle ? Uvod : Zavazky);
}

void ObligationReportsPage::f6(bool print)
{
    if (TreeView1->selectedReport()) PickReportZav(print);
}

bool ObligationReportsPage::focusMissingPeriod()
{
    if (!m_dm.MttDzh->isNull() && !m_dm.MttDkh->isNull()) return false;
    const bool uvod = Panels->currentWidget() == Uvod;
    ui::TDBEditz *from = uvod ? DBEditDzh1 : DBEditDzh;
    ui::TDBEditz *to = uvod ? DBEditDkh1 : DBEditDkh;
    (m_dm.MttDzh->isNull() ? from : to)->setFocus(Qt::OtherFocusReason);
    return true;
}

void ObligationReportsPage::pickSupplier()
{
    if (!supplierPicker()) return;
    try {
        if (!m_dm.Maz.active()) m_dm.Maz.open();
        if (m_dm.MttNah->isNull() || !m_dm.Maz.locate(QStringLiteral("Na"), m_dm.MttNah->value())) m_dm.Maz.first();
    } catch (const db::DbError &) {
    }
    if (supplierPicker()(window())) {
        try {
            if (!m_dm.Mtt.isEditing()) m_dm.Mtt.edit();
            m_dm.MttNah->setValue(m_dm.MazNa->value());
        } catch (const db::DbError &e) {
            ui::Msg::error(e.message(), window());
        }
    }
    panel(1, QString());
    panel(2, QString());
}

void ObligationReportsPage::PickReportZav(bool print)
{
    const ReportEntry *entry = TreeView1->selectedReport();
    if (m_running || !entry) return;
    m_running = true;
    PreviewButton1->setEnabled(false);
    TiskButton1->setEnabled(false);
    m_sequence.run(print, *entry);
    m_running = false;
    nodeChanged();
}

} // namespace print
