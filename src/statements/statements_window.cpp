#include "statements_window.h"

#include "statement_report.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "platform/db/errors.h"
#include "platform/ui/msg.h"
#include "platform/ui/window_place.h"
#include "print/preview_window.h"

#include "platform/ui/window_tools.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace statements {

namespace {

QString money(qint64 v) { return amountText(v); }
QString day(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

QTableWidget *grid(QWidget *parent, const QString &name, const QStringList &captions)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setColumnCount(int(captions.size()));
    g->setHorizontalHeaderLabels(captions);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setTabKeyNavigation(false);
    return g;
}

// Columns as wide as their contents, the last one to the grid's right edge (sizing the columns
// to their contents takes the stretch off the last one until it is asked for again).
void fitColumns(QTableWidget *g)
{
    g->resizeColumnsToContents();
    g->horizontalHeader()->setStretchLastSection(false);
    g->horizontalHeader()->setStretchLastSection(true);
}

void setRow(QTableWidget *g, int row, const QStringList &cells, const QList<int> &rightAligned = {})
{
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        if (rightAligned.contains(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, c, item);
    }
}

} // namespace

TEvypForm::TEvypForm(data::TDM1 &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("EvypForm"));
    setWindowTitle(QStringLiteral("Bankovní výpisy"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    GridVypisy = grid(this, QStringLiteral("GridVypisy"),
                      {QStringLiteral("Výpis"), QStringLiteral("Datum"), QStringLiteral("Účet"), QStringLiteral("Počáteční zůstatek"),
                       QStringLiteral("Konečný zůstatek"), QStringLiteral("Čeká"), QStringLiteral("Formát"), QStringLiteral("Soubor")});
    GridPohyby = grid(this, QStringLiteral("GridPohyby"),
                      {QStringLiteral("Řádek"), QStringLiteral("Stav"), QStringLiteral("Částka"), QStringLiteral("Protiúčet"), QStringLiteral("VS"),
                       QStringLiteral("Zaúčtováno"), QStringLiteral("Protistrana"), QStringLiteral("Závazek"), QStringLiteral("Poznámka")});
    GridKandidati = grid(this, QStringLiteral("GridKandidati"),
                         {QStringLiteral("Závazek"), QStringLiteral("Dodavatel"), QStringLiteral("Částka"), QStringLiteral("Zaplaceno"),
                          QStringLiteral("Zbývá"), QStringLiteral("Splatnost"), QStringLiteral("Shoda")});
    LabelPohyb = new QLabel(this);
    LabelPohyb->setObjectName(QStringLiteral("LabelPohyb"));
    LabelPohyb->setWordWrap(true);

    NacistButton = ui::hintedButton(this, QStringLiteral("NacistButton"), QStringLiteral("&Načíst výpis..."),
                          QStringLiteral("Načte výpis z banky ve formátu GPC (ABO) nebo camt.053"));
    ParovatButton = ui::hintedButton(this, QStringLiteral("ParovatButton"), QStringLiteral("&Spárovat (F9)"),
                           QStringLiteral("Spáruje pohyb s vybraným závazkem a zapíše závazek jako zaplacený"));
    ZrusitButton = ui::hintedButton(this, QStringLiteral("ZrusitButton"), QStringLiteral("Zrušit &párování (F8)"),
                          QStringLiteral("Vrátí závazek do stavu před spárováním"));
    PreskocitButton = ui::hintedButton(this, QStringLiteral("PreskocitButton"), QStringLiteral("Pře&skočit (F5)"),
                             QStringLiteral("Přejde na další pohyb, který čeká"));
    NesparovaneButton = ui::hintedButton(this, QStringLiteral("NesparovaneButton"), QStringLiteral("Nes&párované platby"),
                               QStringLiteral("Seznam plateb z výpisů, které nejsou spárovány (náhled, PDF, CSV)"));
    NesparovaneButton->setText(QStringLiteral("Nespárované p&latby"));
    ZavritButton = ui::hintedButton(this, QStringLiteral("ZavritButton"), QStringLiteral("&Zavřít"), QStringLiteral("Zavře okno"));

    auto *movementsBox = new QGroupBox(QStringLiteral("Pohyby výpisu"), this);
    auto *mv = new QVBoxLayout(movementsBox);
    mv->addWidget(GridPohyby);
    auto *candidatesBox = new QGroupBox(QStringLiteral("Kandidáti k pohybu"), this);
    auto *cv = new QVBoxLayout(candidatesBox);
    cv->addWidget(LabelPohyb);
    cv->addWidget(GridKandidati);
    auto *middle = new QHBoxLayout;
    middle->addWidget(movementsBox, 3);
    middle->addWidget(candidatesBox, 2);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {NacistButton, ParovatButton, ZrusitButton, PreskocitButton, NesparovaneButton}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(ZavritButton);
    auto *statementsBox = new QGroupBox(QStringLiteral("Výpisy"), this);
    auto *sv = new QVBoxLayout(statementsBox);
    sv->addWidget(GridVypisy);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(statementsBox, 2);
    layout->addLayout(middle, 4);
    layout->addLayout(buttons);
    resize(1180, 720);

    connect(NacistButton, &QPushButton::clicked, this, [this] {
        const QString path = chooseStatementFile ? chooseStatementFile(this) : QString();
        if (!path.isEmpty()) readFile(path);
    });
    connect(ParovatButton, &QPushButton::clicked, this, &TEvypForm::pair);
    connect(ZrusitButton, &QPushButton::clicked, this, &TEvypForm::unpair);
    connect(PreskocitButton, &QPushButton::clicked, this, &TEvypForm::skip);
    connect(NesparovaneButton, &QPushButton::clicked, this, &TEvypForm::listUnpaired);
    connect(ZavritButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(GridVypisy, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous) loadMovements();
    });
    connect(GridPohyby, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous) loadCandidates();
    });
    connect(GridKandidati, &QTableWidget::cellDoubleClicked, this, [this](int, int) { pair(); });
    chooseStatementFile = [](QWidget *p) {
        return QFileDialog::getOpenFileName(p, QStringLiteral("Načíst výpis z banky"), QString(),
                                            QStringLiteral("Výpisy z banky (*.gpc *.abo *.xml *.txt);;Všechny soubory (*)"));
    };
    showList = [](const print::PrintOutput &output, QWidget *p) {
        print::TPrevForm preview(p);
        preview.setOutput(output);
        preview.exec();
    };
    m_place = std::make_unique<ui::WindowPlace>(this, QStringLiteral("BankovniVypisy"), QPoint(0, 0), QPoint(40, 40));
    m_place->setKeepSize(true);
    loadStatements();
}

TEvypForm::~TEvypForm() = default;

void TEvypForm::keyPressEvent(QKeyEvent *e)
{
    if (e->modifiers() == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_F9: pair(); return;
        case Qt::Key_F8: unpair(); return;
        case Qt::Key_F5: skip(); return;
        default: break;
        }
    }
    QDialog::keyPressEvent(e);
}

qint64 TEvypForm::currentStatement() const
{
    const int row = GridVypisy->currentRow();
    return row >= 0 && row < int(m_statements.size()) ? m_statements[size_t(row)].id : 0;
}

qint64 TEvypForm::currentMovement() const
{
    const int row = GridPohyby->currentRow();
    return row >= 0 && row < int(m_movements.size()) ? m_movements[size_t(row)].id : 0;
}

void TEvypForm::loadStatements(qint64 keep)
{
    try {
        m_statements = storedStatements(m_dm);
    } catch (const db::DbError &e) {
        m_statements.clear();
        ui::Msg::error(e.message(), this);
    }
    const QSignalBlocker block(GridVypisy);
    GridVypisy->setRowCount(int(m_statements.size()));
    int current = 0;
    for (int i = 0; i < int(m_statements.size()); ++i) {
        const StoredStatement &s = m_statements[size_t(i)];
        setRow(GridVypisy, i,
               {QString::number(s.number), day(s.date), s.account, money(s.opening), money(s.closing),
                s.waiting ? QString::number(s.waiting) : QString(), s.format, QFileInfo(s.file).fileName()},
               {0, 3, 4, 5});
        if (s.id == keep) current = i;
    }
    fitColumns(GridVypisy);
    GridVypisy->setCurrentCell(m_statements.empty() ? -1 : current, 0);
    loadMovements();
}

void TEvypForm::loadMovements(qint64 keep)
{
    const qint64 statement = currentStatement();
    try {
        m_movements = statement ? storedMovements(m_dm, statement) : std::vector<StoredMovementRow>{};
    } catch (const db::DbError &e) {
        m_movements.clear();
        ui::Msg::error(e.message(), this);
    }
    const QSignalBlocker block(GridPohyby);
    GridPohyby->setRowCount(int(m_movements.size()));
    int current = 0;
    bool found = false;
    for (int i = 0; i < int(m_movements.size()); ++i) {
        const StoredMovementRow &m = m_movements[size_t(i)];
        setRow(GridPohyby, i,
               {QString::number(m.line), stateText(QLatin1Char(m.state)), money(m.amount),
                m.account.isEmpty() ? QString() : m.account + (m.bank.isEmpty() ? QString() : QLatin1Char('/') + m.bank), m.vs, day(m.posted),
                m.name, m.pcc ? QString::number(m.pcc) : QString(), m.note},
               {0, 2, 7});
        if (keep ? m.id == keep : (!found && m.state == state::Waiting)) {
            current = i;
            found = true;
        }
    }
    fitColumns(GridPohyby);
    // The counter-party's name is long; the note beside it stays in sight.
    GridPohyby->setColumnWidth(6, std::min(GridPohyby->columnWidth(6), GridPohyby->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 16));
    GridPohyby->setCurrentCell(m_movements.empty() ? -1 : current, 0);
    loadCandidates();
}

void TEvypForm::loadCandidates()
{
    const int row = GridPohyby->currentRow();
    m_candidates.clear();
    if (row >= 0 && row < int(m_movements.size())) {
        const StoredMovementRow &m = m_movements[size_t(row)];
        LabelPohyb->setText(QStringLiteral("Pohyb %1: %2, %3 %4, VS %5%6")
                                .arg(m.line)
                                .arg(stateText(QLatin1Char(m.state)), money(m.amount), m.name, m.vs.isEmpty() ? QStringLiteral("žádný") : m.vs,
                                     m.pcc ? QStringLiteral(", závazek %1").arg(m.pcc) : QString()));
        if (m.state == state::Waiting || m.state == state::Unpaired) {
            try {
                m_candidates = candidatesOf(m_dm, m.id);
            } catch (const db::DbError &e) {
                ui::Msg::error(e.message(), this);
            }
        }
    } else {
        LabelPohyb->setText(QString());
    }
    GridKandidati->setRowCount(int(m_candidates.size()));
    for (int i = 0; i < int(m_candidates.size()); ++i) {
        const Candidate &c = m_candidates[size_t(i)];
        setRow(GridKandidati, i,
               {QString::number(c.pcc), c.supplier, money(c.amount), money(c.paid), money(c.amount - c.paid), day(c.due), c.kind}, {0, 2, 3, 4});
    }
    fitColumns(GridKandidati);
    GridKandidati->setColumnWidth(1, std::min(GridKandidati->columnWidth(1), GridKandidati->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 14));
    if (!m_candidates.empty()) GridKandidati->setCurrentCell(0, 0);
    const bool waiting = row >= 0 && row < int(m_movements.size()) && m_movements[size_t(row)].state != state::Paired &&
                         m_movements[size_t(row)].amount < 0;
    ParovatButton->setEnabled(waiting && !m_candidates.empty());
    ZrusitButton->setEnabled(row >= 0 && row < int(m_movements.size()) && m_movements[size_t(row)].state == state::Paired);
}

void TEvypForm::readFile(const QString &path)
{
    const ReadResult read = readStatementFile(path);
    if (!read.ok()) {
        ui::Msg::error(read.error, this);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportOutcome outcome = importStatements(m_dm, read, QDir::toNativeSeparators(path), data::program().today(), false);
    QApplication::restoreOverrideCursor();
    if (!outcome.ok()) {
        ui::Msg::error(outcome.error, this);
        return;
    }
    QStringList lines;
    qint64 keep = 0;
    for (const StatementOutcome &s : outcome.statements) {
        if (s.duplicate) {
            lines << QStringLiteral("Výpis č. %1 z %2 už je načten, znovu se nezapsal.").arg(s.statement.number).arg(day(s.statement.date));
            continue;
        }
        keep = s.id;
        lines << QStringLiteral("Výpis č. %1 z %2: spárováno %3, čeká %4, nespárováno %5, příjem %6.")
                     .arg(s.statement.number)
                     .arg(day(s.statement.date))
                     .arg(s.count(state::Paired))
                     .arg(s.count(state::Waiting))
                     .arg(s.count(state::Unpaired))
                     .arg(s.count(state::Income));
        if (s.foreignAccount) lines << foreignAccountNotice(s.statement);
    }
    loadStatements(keep);
    ui::Msg::information(lines.join(QLatin1Char('\n')), this);
}

void TEvypForm::pair()
{
    const qint64 movement = currentMovement();
    const int row = GridKandidati->currentRow();
    if (!movement || row < 0 || row >= int(m_candidates.size()) || !ParovatButton->isEnabled()) return;
    const int movementRow = GridPohyby->currentRow();
    const QString refused = pairMovement(m_dm, movement, m_candidates[size_t(row)].pcc);
    if (!refused.isEmpty()) {
        ui::Msg::error(refused, this);
        return;
    }
    const qint64 statement = currentStatement();
    loadStatements(statement);
    selectMovementAfter(movementRow);
}

void TEvypForm::unpair()
{
    const int row = GridPohyby->currentRow();
    if (row < 0 || row >= int(m_movements.size()) || m_movements[size_t(row)].state != state::Paired) return;
    const StoredMovementRow m = m_movements[size_t(row)];
    if (!ui::Msg::confirm(QStringLiteral("Zrušit párování pohybu %1 se závazkem %2 ?").arg(m.line).arg(m.pcc), this)) return;
    const QString refused = unpairMovement(m_dm, m.id);
    if (!refused.isEmpty()) {
        ui::Msg::error(refused, this);
        return;
    }
    loadStatements(currentStatement());
    loadMovements(m.id);
}

void TEvypForm::skip() { selectMovementAfter(GridPohyby->currentRow()); }

void TEvypForm::selectMovementAfter(int row)
{
    for (int i = row + 1; i < int(m_movements.size()); ++i)
        if (m_movements[size_t(i)].state == state::Waiting) {
            GridPohyby->setCurrentCell(i, 0);
            return;
        }
    if (row >= 0 && row < int(m_movements.size())) GridPohyby->setCurrentCell(row, 0);
}

void TEvypForm::listUnpaired()
{
    try {
        const print::PrintOutput output = unpairedDebitsReport(unpairedDebits(m_dm));
        if (showList) showList(output, this);
    } catch (const db::DbError &e) {
        ui::Msg::error(e.message(), this);
    }
}

void BankovniVypisy1Click(data::TDM1 &dm, QWidget *parent)
{
    TEvypForm form(dm, parent);
    form.exec();
}

} // namespace statements
