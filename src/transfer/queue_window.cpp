#include "queue_window.h"

#include "abo_settings_window.h"
#include "transfer_run.h"
#include "transferred_orders.h"

#include "data/banking_checks.h"
#include "data/data_module.h"
#include "data/data_set_check.h"
#include "data/output_path.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/errors.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/calendar_window.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/msg.h"
#include "platform/ui/pick_label.h"
#include "platform/ui/table_keys.h"
#include "platform/ui/window_place.h"
#include "platform/ui/window_tools.h"

#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace transfer {

namespace {

constexpr int kHelpAbo = 100;
constexpr int kHelpText = 36;
// The failing rows a question lists before it says how many more there are.
constexpr int kListedFindings = 15;

using ui::guarded;

// Hourglass and no per-post refresh of the status bar while a long change runs.
class BusyRun {
public:
private:
    data::ProgramState::Hold m_paused{data::Switch::StatusUpdatesPaused, true};
    ui::HourglassCursor m_hourglass;
};

QString iniPath() { return ui::dataSetIni(); }

// A check of the queue's cells as the banks check them.
QString queueCellWarning(const QString &field, const QString &text)
{
    if (field == QLatin1String("Cu1") || field == QLatin1String("Cu2")) return data::checkAccountNumber(text);
    if (field == QLatin1String("Kodi") || field == QLatin1String("Kod")) return data::checkBankCode(text);
    if (field == QLatin1String("Vs")) return data::checkVariableSymbol(text);
    if (field == QLatin1String("Ks")) return data::checkConstantSymbol(text);
    if (field == QLatin1String("Ss")) return data::checkSpecificSymbol(text);
    return QString();
}

QString defaultChooser(const FileChoice &choice, QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Výběr souboru"), choice.startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // a name may be typed
    dialog.setNameFilters(choice.filters);
    if (choice.selectedFilter >= 0 && choice.selectedFilter < choice.filters.size())
        dialog.selectNameFilter(choice.filters.at(choice.selectedFilter));
    if (!choice.proposedName.isEmpty()) dialog.selectFile(choice.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

QComboBox *pathBox(QWidget *parent, const char *name, const QString &hint)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(kRememberedPaths);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 34);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui::setHint(box, hint);
    return box;
}

void fillBox(QComboBox *box, const QStringList &paths, const QString &fallback)
{
    box->clear();
    box->addItems(paths);
    box->setEditText(paths.isEmpty() ? fallback : paths.constFirst());
}

QStringList boxItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items.append(box->itemText(i));
    return items;
}

} // namespace

// --- TEbanForm -------------------------------------------------------------------------------

TEbanForm::TEbanForm(data::TDM1 &dm, QueueWindowHooks hooks, QWidget *parent, QueueKind kind)
    : QDialog(parent), m_dm(dm), m_hooks(std::move(hooks)), m_kind(kind), m_format(formatSetting(dm))
{
    const bool variant = kind == QueueKind::TransferredOrders;
    setObjectName(QStringLiteral("EbanForm"));
    const bool abo = m_format == BankFormat::Abo;
    setWindowTitle(abo ? QStringLiteral("Elektronický přenos příkazů - ABO") : QStringLiteral("Elektronický přenos příkazů - TXT"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui::setHelpContext(this, abo ? kHelpAbo : kHelpText);
    ui::setHint(this, variant ? QStringLiteral("Nápověda (F1)") : QStringLiteral("F3 - vyhledávání podle datumu, nápověda (F1)"));

    DBGridMban = new ui::TDBGrid(this);
    DBGridMban->setObjectName(QStringLiteral("DBGridMban"));
    DBGridMban->setDataSource(&dm.MbanSource);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Numbers, symbols and dates are never cut: their columns take their whole width.
    const int digit = DBGridMban->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    auto wide = [digit](int chars) { return digit * chars + 12; };
    // Rd is the line the last run gave the row: shown, not typed.
    DBGridMban->setColumns({{QStringLiteral("Rd"), {}, true, wide(4)},
                            {QStringLiteral("Cu1"), {}, false},
                            {QStringLiteral("Kodi"), {}, false, wide(4)},
                            {QStringLiteral("Cu2"), {}, false},
                            {QStringLiteral("Kod"), {}, false, wide(4)},
                            {QStringLiteral("Vs"), {}, false, wide(10)},
                            {QStringLiteral("Ks"), {}, false, wide(4)},
                            {QStringLiteral("Ss"), {}, false, wide(10)},
                            {QStringLiteral("Ca"), {}, false, wide(14), right},
                            {QStringLiteral("Ds"), {}, false, wide(10)},
                            {QStringLiteral("Tp"), {}, false, wide(3)},
                            {QStringLiteral("Upp"), {}, false}});
    DBGridMban->setCellCheck(queueCellWarning);
    DBGridMban->setGridReadOnly(variant);
    DBGridMban->setMinimumSize(860, 260);

    const PathSections sections = pathSections(m_format);
    ini::IniFile ini(iniPath());
    ini.load();
    ComboBox1 = pathBox(this, "ComboBox1", QStringLiteral("Výběr cesty pro uložení souboru"));
    fillBox(ComboBox1, rememberedPaths(ini, sections.files), defaultBankFile(m_format, m_hooks.dataRoot));
    ComboBox2 = pathBox(this, "ComboBox2", QStringLiteral("Výběr cesty pro spuštění bankovního programu"));
    fillBox(ComboBox2, rememberedPaths(ini, sections.programs), defaultBankProgram(m_format));
    auto chooser = [this](const char *name) {
        auto *b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
        ui::setHint(b, QStringLiteral("Výběr souboru"));
        return b;
    };
    BitBtn1 = chooser("BitBtn1");
    BitBtn2 = chooser("BitBtn2");
    connect(BitBtn1, &QPushButton::clicked, this, [this]() { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this]() { BitBtn2Click(); });
    auto *fileLabel = new QLabel(QStringLiteral("Soubor:"), this);
    fileLabel->setBuddy(ComboBox1);
    auto *programLabel = new QLabel(QStringLiteral("Program:"), this);
    programLabel->setBuddy(ComboBox2);

    DBNavigator = new ui::TDBNavigator(this);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
    DBNavigator->setDataSource(&dm.MbanSource);
    using B = ui::TDBNavigator::Button;
    if (variant) DBNavigator->setVisibleButtons({B::First, B::Prior, B::Next, B::Last});
    auto button = [this](const char *name, const QString &caption, const QString &hint) {
        return ui::hintedButton(this, QString::fromLatin1(name), caption, hint);
    };
    PridaniButton = button("PridaniButton", QStringLiteral("Při&hrání příkazů"), QStringLiteral("Přihrání příkazů z jiného počítače"));
    NastavButton = button("NastavButton", QStringLiteral("&Nastavení"), QStringLiteral("Nastavení formátu ABO"));
    DatumButton = button("DatumButton", QStringLiteral("&Jiný datum"), QStringLiteral("Změní datum u všech plateb"));
    CopyButton = button("CopyButton", QStringLiteral("&Přenést"), QStringLiteral("Přenese příkazy do souboru"));
    CloseButton = button("CloseButton", QStringLiteral("&Zavřít"), QStringLiteral("Zavřít"));
    PridaniButton->setEnabled(bool(m_hooks.mergeOrders));
    PridaniButton->setVisible(!variant);
    DatumButton->setVisible(!variant);
    if (variant) {
        VymazatButton = button("VymazatButton", QStringLiteral("Vy&mazat příkaz"), QStringLiteral("Vymazat vybraný příkaz"));
        VymazatVseButton = button("VymazatVseButton", QStringLiteral("Vymazat &vše"), QStringLiteral("Vymazat všechny příkazy"));
        connect(VymazatButton, &QPushButton::clicked, this, [this]() { VymazatButtonClick(); });
        connect(VymazatVseButton, &QPushButton::clicked, this, [this]() { VymazatVseButtonClick(); });
    }
    connect(PridaniButton, &QPushButton::clicked, this, [this]() { PridaniButtonClick(); });
    connect(NastavButton, &QPushButton::clicked, this, [this]() { NastavButtonClick(); });
    connect(DatumButton, &QPushButton::clicked, this, [this]() { DatumButtonClick(); });
    connect(CopyButton, &QPushButton::clicked, this, [this]() { CopyButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *paths = new QGridLayout;
    paths->addWidget(fileLabel, 0, 0);
    paths->addWidget(ComboBox1, 0, 1);
    paths->addWidget(BitBtn1, 0, 2);
    paths->addWidget(programLabel, 1, 0);
    paths->addWidget(ComboBox2, 1, 1);
    paths->addWidget(BitBtn2, 1, 2);
    paths->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator);
    buttons->addStretch(1);
    for (QPushButton *b : {PridaniButton, VymazatButton, VymazatVseButton, NastavButton, DatumButton, CopyButton, CloseButton})
        if (b) buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGridMban, 1);
    layout->addLayout(paths);
    layout->addLayout(buttons);

    QWidget *order[] = {DBGridMban, ComboBox1, BitBtn1, ComboBox2, BitBtn2, PridaniButton, VymazatButton,
                        VymazatVseButton, NastavButton, DatumButton, CopyButton, CloseButton};
    QWidget *previous = nullptr;
    for (QWidget *w : order) {
        if (!w) continue;
        if (previous) setTabOrder(previous, w);
        previous = w;
    }

    ui::TableKeys::Options keys;
    keys.navigator = DBNavigator;
    keys.grid = DBGridMban;
    if (!variant) keys.search = [this]() { search(); };
    keys.insertAndDelete = !variant;
    keys.windowKeys = [this](QKeyEvent &e) { return windowKey(e); };
    m_keys = new ui::TableKeys(this, keys);

    m_session = std::make_unique<TransferSession>(dm, m_hooks.dataRoot);
    m_session->openProgram = [this](const QString &program) {
        const QString path = QDir::fromNativeSeparators(program);
        if (!QFileInfo(path).isFile()) {
            ui::Msg::error(QStringLiteral("Bankovní program ") + program + QStringLiteral(" nebyl nalezen."), this);
            return;
        }
        if (!m_hooks.openProgram || !m_hooks.openProgram(path))
            ui::Msg::error(QStringLiteral("Bankovní program ") + program + QStringLiteral(" nelze spustit."), this);
    };
    m_place = new ui::WindowPlace(this, QStringLiteral("Prenos1"), QPoint(0, 0), QPoint(69, 80));
    m_place->setSaveOnlyWhenNormal(true);
    m_place->setKeepSize(true);
}

TEbanForm::~TEbanForm() = default;

void TEbanForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    NastavButton->setVisible(m_format == BankFormat::Abo);
    DBGridMban->setFocus(Qt::OtherFocusReason);
    MbanR1();
}

bool TEbanForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) MbanR1();
    return QDialog::event(e);
}

void TEbanForm::MbanR1()
{
    db::Table &mban = m_dm.Mban;
    if (!mban.active()) return;
    data::tableCount(mban) = mban.recordCount();
    data::Zaznam(mban, data::tableCount(mban));
    data::StatusEdit(mban);
}

bool TEbanForm::windowKey(QKeyEvent &e)
{
    const Qt::KeyboardModifiers mods = ui::keyModifiers(e);
    if (m_kind == QueueKind::TransferredOrders) {
        // The rows are read-only here: only moving and Esc (the table keys) are left.
        const bool editKey = mods == Qt::NoModifier && (e.key() == Qt::Key_F2 || e.key() == Qt::Key_F3 ||
                                                        e.key() == Qt::Key_F4 || e.key() == Qt::Key_F9 ||
                                                        e.key() == Qt::Key_Insert);
        const bool deleteKey = mods == Qt::ControlModifier && (e.key() == Qt::Key_Y || e.key() == Qt::Key_Delete);
        return editKey || deleteKey;
    }
    if (mods != Qt::NoModifier) return false;
    db::Table &mban = m_dm.Mban;
    if (e.key() == Qt::Key_F4) {
        // F4 edits the current row; the focus goes to the grid unless it is in a path box.
        if (mban.isEditing()) return true;
        QWidget *f = QApplication::focusWidget();
        const bool inPaths = f && (f == ComboBox1 || f == ComboBox2 || ComboBox1->isAncestorOf(f) || ComboBox2->isAncestorOf(f));
        if (!inPaths) DBGridMban->setFocus(Qt::OtherFocusReason);
        DBNavigator->doAction(ui::TDBNavigator::Edit);
        return true;
    }
    if (e.key() == Qt::Key_Insert || e.key() == Qt::Key_F2) {
        DBGridMban->setFocus(Qt::OtherFocusReason);
        DBNavigator->doAction(ui::TDBNavigator::Insert);
        return true;
    }
    return false;
}

void TEbanForm::search()
{
    TFind7Form find(m_dm, this);
    find.exec();
}

QString TEbanForm::choose(const FileChoice &choice)
{
    return m_hooks.chooseFile ? m_hooks.chooseFile(choice, this) : defaultChooser(choice, this);
}

void TEbanForm::BitBtn1Click()
{
    const QString chosen = choose(bankFileChoice(m_format, ComboBox1->currentText()));
    if (!chosen.isEmpty()) ComboBox1->setEditText(chosen);
}

void TEbanForm::BitBtn2Click()
{
    const QString chosen = choose(bankProgramChoice(m_format, ComboBox2->currentText()));
    if (!chosen.isEmpty()) ComboBox2->setEditText(chosen);
}

bool TEbanForm::saveRow()
{
    if (!ui::storePendingEdits(this)) return false;
    return guarded(this, [this]() {
        if (m_dm.Modf.active() && m_dm.Modf.isEditing()) m_dm.Modf.post();
        if (m_dm.Mban.isEditing()) m_dm.Mban.post();
    });
}

void TEbanForm::CopyButtonClick()
{
    const QString file = ComboBox1->currentText().trimmed();
    // A bank file written over a table or the program would destroy it: refused before asking.
    if (const QString refusal = data::checkOutputPath(m_hooks.dataRoot, file); !file.isEmpty() && !refusal.isEmpty()) {
        ui::Msg::error(refusal, this);
        return;
    }
    // 1.
    if (!ui::Msg::confirm(QStringLiteral("Opravdu přenést příkazy do souboru ") + file, this)) return;
    // 2.
    if (!saveRow()) return;
    // What the banks would refuse is shown with the rows the run has read, before anything is
    // written; the user decides.
    m_session->checkFindings = [this](const std::vector<data::CheckFinding> &findings) {
        if (findings.empty()) return true;
        const bool blocking =
            std::any_of(findings.begin(), findings.end(), [](const data::CheckFinding &f) { return f.blocking; });
        QStringList lines;
        for (size_t i = 0; i < findings.size() && i < size_t(kListedFindings); ++i) {
            const data::CheckFinding &f = findings[i];
            lines.append(QStringLiteral("řádek %1, %2 „%3“: %4%5")
                             .arg(f.row, f.field, f.value, f.text,
                                  f.blocking ? QStringLiteral(" (") + data::blockingMark() + QLatin1Char(')') : QString()));
        }
        if (findings.size() > size_t(kListedFindings))
            lines.append(QStringLiteral("… a dalších %1").arg(findings.size() - size_t(kListedFindings)));
        const ui::NormalCursor normal;
        if (blocking) {
            // Such rows cannot be written as meant: nothing to decide, the queue is corrected first.
            ui::Msg::error(QStringLiteral("Tyto příkazy nevyhovují kontrolám bank a soubor pro banku nelze zapsat, dokud "
                                          "řádky označené „%1“ neopravíte:\n")
                               .arg(data::blockingMark()) +
                               lines.join(QLatin1Char('\n')),
                           this);
            return false;
        }
        const QString question = QStringLiteral("Tyto příkazy nevyhovují kontrolám bank:\n") + lines.join(QLatin1Char('\n')) +
                                 QStringLiteral("\n\nPřesto přenést příkazy do souboru ?");
        return ui::Msg::confirm(question, this);
    };
    // 3. and 4.
    RunOutcome outcome;
    {
        BusyRun busy;
        try {
            outcome = m_session->run(m_format, file, ComboBox2->currentText().trimmed());
        } catch (const db::DbError &e) {
            outcome.ok = false;
            outcome.error = e.message();
        } catch (const db::Abort &) {
            outcome.ok = false;
        }
    }
    MbanR1();
    if (!outcome.ok) {
        if (!outcome.error.isEmpty()) ui::Msg::error(outcome.error, this);
        return;
    }
    if (!outcome.warning.isEmpty()) ui::Msg::error(outcome.warning, this);
    // The list of the ABO file's groups, when asked for.
    if (m_format == BankFormat::Abo && m_dm.Mtt.active() && m_dm.MttZ1->asBoolean() && m_hooks.showAboList)
        m_hooks.showAboList(this);
    if (!ui::Msg::confirmDeletion(QStringLiteral("Byly příkazy vpořádku načteny do bankovního programu ?"), this)) return;
    // Only the rows in the file leave the queue: a row another computer queued meanwhile stays.
    if (!guarded(this, [this, &outcome]() { emptyQueue(m_dm, outcome.writtenRowIds); })) return;
    MbanR1();
    accept();
}

void TEbanForm::DatumButtonClick()
{
    if (!saveRow()) return;
    // 1.
    if (!guarded(this, [this]() {
            m_dm.Mtt.edit();
            m_dm.MttDpz->clear();
        }))
        return;
    // 2. and 3.
    {
        TEhpzForm form(m_dm, this);
        if (form.exec() != QDialog::Accepted) return;
    }
    const QDate date = m_dm.MttDpz->asDate();
    if (!date.isValid()) {
        // The window's rule refuses an empty date; nothing may give every row no date at all.
        ui::Msg::information(QStringLiteral("Zadejte datum, na který se mají platby přesunout."), this);
        return;
    }
    // 4. and 5.
    {
        BusyRun busy;
        guarded(this, [this, &date]() { moveQueueToDate(m_dm, date); });
    }
    MbanR1();
}

void TEbanForm::NastavButtonClick()
{
    TEbanaForm form(m_dm, this);
    form.exec();
}

void TEbanForm::PridaniButtonClick()
{
    if (!saveRow() || !m_hooks.mergeOrders) return;
    m_hooks.mergeOrders(this);
    guarded(this, [this]() {
        if (!m_dm.Mban.active()) m_dm.Mban.open();
        m_dm.Mban.refresh();
    });
    MbanR1();
    DBGridMban->setFocus(Qt::OtherFocusReason);
}

void TEbanForm::deleteRows(const QString &question, const std::function<void()> &deletion, const QString &done)
{
    db::Table &mban = m_dm.Mban;
    if (!mban.active() || mban.isEmpty()) {
        ui::Msg::information(QStringLiteral("Ve výběru není žádný příkaz."), this);
        return;
    }
    if (!ui::Msg::confirmDeletion(question, this)) return;
    const bool deleted = guarded(this, deletion);
    guarded(this, [&mban]() {
        mban.close();
        mban.open();
    });
    if (deleted) data::program().status(0, done);
    MbanR1();
}

void TEbanForm::VymazatButtonClick()
{
    deleteRows(QStringLiteral("Opravdu vymazat vybraný příkaz ?"), [this]() {
        // A row of no order goes alone; otherwise the whole order with its rows and lines.
        if (m_dm.MbanCislo->isNull()) m_dm.Mban.deleteRecord();
        else deleteTransferredOrder(m_dm, m_dm.MbanCislo->value());
    }, QStringLiteral("Vybraný příkaz byl vymazán."));
}

void TEbanForm::VymazatVseButtonClick()
{
    deleteRows(QStringLiteral("Opravdu vymazat všechny příkazy ?"), [this]() { VymazatVsePr1(m_dm); },
               QStringLiteral("Všechny příkazy byly vymazány."));
}

void TEbanForm::rememberPaths()
{
    const PathSections sections = pathSections(m_format);
    ini::IniFile ini(iniPath());
    if (ini.path().isEmpty() || !ini.load()) return;
    writeRememberedPaths(ini, sections.files, withRecentPath(boxItems(ComboBox1), ComboBox1->currentText().trimmed()));
    writeRememberedPaths(ini, sections.programs, withRecentPath(boxItems(ComboBox2), ComboBox2->currentText().trimmed()));
    ini.save();
}

void TEbanForm::done(int result)
{
    if (m_closing) return;
    // A row that cannot be saved keeps the window open with its message: nothing typed is lost.
    if (!saveRow()) return;
    m_closing = true;
    rememberPaths();
    QDialog::done(result);
    m_closing = false;
}

// --- TEhpzForm -------------------------------------------------------------------------------

TEhpzForm::TEhpzForm(data::TDM1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("EhpzForm"));
    setWindowTitle(QStringLiteral("Jiný datum"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);

    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    auto *change = new QLabel(QStringLiteral("Změnit"), this);
    DBTextA = new ui::TDBText(&dm.MttSource, QStringLiteral("A"), this);
    DBTextA->setObjectName(QStringLiteral("DBTextA"));
    DBTextA->setMinimumWidth(digit * 8);
    LabelDatum = new ui::PickLabel(QStringLiteral("datum"), this);
    LabelDatum->setObjectName(QStringLiteral("LabelDatum"));
    auto *onto = new QLabel(QStringLiteral("u všech plateb na"), this);
    DBEditDpz = new ui::TDBEditz(&dm.MttSource, QStringLiteral("Dpz"), this);
    DBEditDpz->setObjectName(QStringLiteral("DBEditDpz"));
    DBEditDpz->setFixedWidth(digit * 11 + 12);
    ui::setHint(DBEditDpz, QStringLiteral("Změní datum u všech plateb"));
    ui::bindDatePick(DBEditDpz, LabelDatum);

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    StornoButton = new QPushButton(QStringLiteral("&Storno"), this);
    StornoButton->setObjectName(QStringLiteral("StornoButton"));
    StornoButton->setAutoDefault(false);
    connect(StornoButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{change, DBTextA, LabelDatum, onto, DBEditDpz}) row->addWidget(w);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(StornoButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(DBEditDpz, OKButton);
    setTabOrder(OKButton, StornoButton);
    new ui::WindowPlace(this, QStringLiteral("JinyDatum"), QPoint(165, 160), QPoint(245, 240));
    DBEditDpz->setFocus(Qt::OtherFocusReason);
}

TEhpzForm::~TEhpzForm() = default;

void TEhpzForm::done(int result)
{
    if (m_closing) return;
    if (result == QDialog::Accepted) {
        // "&OK" saves the date; a refusal keeps the window open on the date.
        const bool saved = ui::storePendingEdits(this) && guarded(this, [this]() {
                               if (m_dm.Mtt.isEditing()) m_dm.Mtt.post();
                           });
        if (!saved) {
            DBEditDpz->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    m_closing = true;
    guarded(this, [this]() {
        if (m_dm.Mtt.isEditing()) m_dm.Mtt.cancel();
    });
    QDialog::done(result);
    m_closing = false;
}

// --- TFind7Form ------------------------------------------------------------------------------

TFind7Form::TFind7Form(data::TDM1 &dm, QWidget *parent)
    : DateSearchForm(QStringLiteral("Find7Form"), QStringLiteral("Vyhledavani7"),
                     [&dm](const QDate &date) { return findQueueDate(dm, date); }, queueDateMissing, parent)
{
}

// --- opening ---------------------------------------------------------------------------------

void showQueueWindow(data::TDM1 &dm, const QueueWindowHooks &hooks, QWidget *parent)
{
    TEbanForm form(dm, hooks, parent);
    form.exec();
}

int showTransferredQueueWindow(data::TDM1 &dm, const QueueWindowHooks &hooks, int cislo, QWidget *parent)
{
    try {
        if (!dm.Mban.active()) dm.Mban.open();
        if (cislo > 0) dm.Mban.locate(QStringLiteral("Cislo"), cislo);
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), parent);
    }
    {
        TEbanForm form(dm, hooks, parent, QueueKind::TransferredOrders);
        form.exec();
    }
    try {
        if (dm.Mban.active() && !dm.Mban.isEmpty() && !dm.MbanCislo->isNull()) return int(dm.MbanCislo->asInteger());
    } catch (const db::DbError &) {
    }
    return 0;
}

} // namespace transfer
