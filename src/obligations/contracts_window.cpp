#include "contracts_window.h"

#include "suppliers.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/table_keys.h"
#include "platform/ui/window_place.h"
#include "platform/ui/window_tools.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace obligations {

namespace {

using ui::guarded;

} // namespace

TEzakForm::TEzakForm(data::TDM1 &dm, bool pickMode, QWidget *parent) : QDialog(parent), m_dm(dm), m_pickMode(pickMode)
{
    setObjectName(QStringLiteral("EzakForm"));
    setWindowTitle(QStringLiteral("Číselník zakázek"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui::setHint(this, QStringLiteral("F3 - vyhledávání podle čísla"));

    DBGrid1 = new ui::TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&dm.MzakSource);
    DBGrid1->setColumns({{QStringLiteral("Czak"), QString(), false, 60}, {QStringLiteral("Nzak"), QString(), false, 260}});
    DBGrid1->setMinimumHeight(220);
    connect(DBGrid1, &ui::TDBGrid::recordDoubleClicked, this, [this]() {
        if (m_pickMode) accept();
    });

    Label1 = new QLabel(QStringLiteral("Vyhledávat podle čísla:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    EditHledat = new ui::TEditz(this);
    EditHledat->setObjectName(QStringLiteral("EditHledat"));
    EditHledat->setEnterTab(false);
    EditHledat->setMaxLength(5);
    EditHledat->setFixedWidth(EditHledat->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 6 + 12);
    ui::setHint(EditHledat, QStringLiteral("Napište hledané číslo (F1)"));
    connect(EditHledat, &QLineEdit::textChanged, this, [this](const QString &text) { findContract(m_dm, text); });
    PrenestButton = new QPushButton(QStringLiteral("&Přenést"), this);
    PrenestButton->setObjectName(QStringLiteral("PrenestButton"));
    PrenestButton->setAutoDefault(false);
    ui::setHint(PrenestButton, QStringLiteral("Přenese vybraný zápis"));
    PrenestButton->setVisible(m_pickMode);
    connect(PrenestButton, &QPushButton::clicked, this, &QDialog::accept);

    DBNavigator = new ui::TDBNavigator(this);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
    DBNavigator->setDataSource(&dm.MzakSource);
    DBNavigator->hide();

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label1);
    bottom->addWidget(EditHledat);
    bottom->addStretch(1);
    bottom->addWidget(PrenestButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
    int width = 40;
    for (int i = 0; i < int(DBGrid1->columns().size()); ++i) width += DBGrid1->columnWidth(i);
    resize(std::max(width, 380), 320);
    setTabOrder(DBGrid1, EditHledat);
    setTabOrder(EditHledat, PrenestButton);

    ui::TableKeys::Options keys;
    keys.navigator = DBNavigator;
    keys.grid = DBGrid1;
    keys.search = [this]() {
        (QApplication::focusWidget() == EditHledat ? static_cast<QWidget *>(DBGrid1) : EditHledat)
            ->setFocus(Qt::OtherFocusReason);
    };
    keys.windowKeys = [this](QKeyEvent &e) { return windowKey(e); };
    m_keys = new ui::TableKeys(this, keys);

    m_place = new ui::WindowPlace(this, QStringLiteral("CiselnikZakazek"), QPoint(186, 44), QPoint(266, 124));
    m_place->setSaveOnlyWhenNormal(true);
    m_place->setKeepSize(true);
}

TEzakForm::~TEzakForm() = default;

bool TEzakForm::cellEditorOpen() const
{
    QWidget *focus = QApplication::focusWidget();
    return focus && focus != DBGrid1 && DBGrid1->isAncestorOf(focus);
}

bool TEzakForm::windowKey(QKeyEvent &e)
{
    const Qt::KeyboardModifiers mods = ui::keyModifiers(e);
    db::Dataset &mzak = m_dm.Mzak;
    // Ctrl+Del in the grid: the grid's own delete, without a question.
    if (e.key() == Qt::Key_Delete && mods == Qt::ControlModifier && QApplication::focusWidget() == DBGrid1) {
        if (mzak.active() && !mzak.isEmpty()) {
            if (mzak.state() == db::DatasetState::Insert) DBNavigator->doAction(ui::TDBNavigator::Cancel);
            else DBNavigator->doAction(ui::TDBNavigator::Delete);
        }
        return true;
    }
    // Esc outside an edit closes without handing over the contract.
    if (e.key() == Qt::Key_Escape && mods == Qt::NoModifier && !(mzak.active() && mzak.isEditing())) {
        if (cellEditorOpen()) return false; // the cell editor's own Esc
        m_take = false;
        reject();
        return true;
    }
    return false;
}

void TEzakForm::keyPressEvent(QKeyEvent *e)
{
    // Esc reaching the window itself closes it without handing over the contract, too.
    if (e->key() == Qt::Key_Escape) m_take = false;
    QDialog::keyPressEvent(e);
}

void TEzakForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_take = true;
    if (m_dm.Mzak.active()) {
        data::tableCount(m_dm.Mzak) = m_dm.Mzak.recordCount();
        data::Zaznam(m_dm.Mzak, data::tableCount(m_dm.Mzak));
        data::StatusEdit(m_dm.Mzak);
    }
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TEzakForm::done(int result)
{
    if (m_closing) return;
    // A contract being typed is stored first; a refusal keeps the list open with it.
    if (cellEditorOpen()) DBGrid1->setFocus(Qt::OtherFocusReason);
    if (m_dm.Mzak.active() && m_dm.Mzak.isEditing() && !guarded(this, [this]() { m_dm.Mzak.post(); })) {
        m_take = true;
        return;
    }
    m_closing = true;
    data::program().status(1, QString());
    guarded(this, [this]() { closeContracts(m_dm); });
    if (m_take) result = QDialog::Accepted;
    QDialog::done(result);
    m_closing = false;
}

void selnkzakzek1Click(data::TDM1 &dm, QWidget *parent)
{
    if (!guarded(parent, [&dm]() {
            dm.Mzak.refresh();
            dm.Mzak.first();
        }))
        return;
    TEzakForm form(dm, false, parent);
    form.exec();
}

bool pickContract(data::TDM1 &dm, QWidget *parent)
{
    TEzakForm form(dm, true, parent);
    return form.exec() == QDialog::Accepted && dm.Mzak.active() && !dm.Mzak.isEmpty();
}

} // namespace obligations
