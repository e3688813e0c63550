// The bank statements window: a statement read, its movements and states, a movement with
// several candidates paired by hand with a key, a pairing taken back, and the list of what is
// left unpaired with its CSV rows.
#include "statement_fixture.h"
#include "statements/statements_window.h"
#include "platform/ui/msg.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include "platform/ui/test_keys.h"

namespace {

using namespace statementtest;

class StatementsWindow : public StatementBook {
protected:
    void SetUp() override
    {
        StatementBook::SetUp();
        ui::Msg::setHandler([this](ui::MsgKind, const QString &text) {
            messages << text;
            return ui::MsgAnswer::Yes;
        });
    }
    void TearDown() override
    {
        ui::Msg::setHandler(nullptr);
        StatementBook::TearDown();
    }
    static QString cell(QTableWidget *g, int row, int column) { return g->item(row, column) ? g->item(row, column)->text() : QString(); }
    // The grid's last column reaches the right edge (no empty strip after a reload).
    static bool fillsItsWidth(QTableWidget *g)
    {
        const QHeaderView *h = g->horizontalHeader();
        const int last = h->count() - 1;
        return h->sectionViewportPosition(last) + h->sectionSize(last) >= g->viewport()->width();
    }
    QStringList messages;
};

TEST_F(StatementsWindow, ReadsAStatementAndPairsAnAmbiguousMovementByHand)
{
    open();
    const QString file = write(testsupport::gpcStatements({statement()}, GpcBank::CSOB));
    statements::TEvypForm w(dm);
    w.chooseStatementFile = [&file](QWidget *) { return file; };
    print::PrintOutput listed;
    w.showList = [&listed](const print::PrintOutput &o, QWidget *) { listed = o; };
    w.show();
    ui::clickWidget(w.NacistButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Výpis č. 1 z 10.12.2026: spárováno 2, čeká 3, nespárováno 1, příjem 1."));
    ASSERT_EQ(w.GridVypisy->rowCount(), 1);
    EXPECT_EQ(cell(w.GridVypisy, 0, 3), QStringLiteral("100 000,00").replace(QLatin1Char(' '), QChar(0xA0)));
    EXPECT_EQ(cell(w.GridVypisy, 0, 5), QStringLiteral("3"));
    ASSERT_EQ(w.GridPohyby->rowCount(), 7);
    EXPECT_EQ(cell(w.GridPohyby, 0, 1), QStringLiteral("spárováno"));
    EXPECT_EQ(cell(w.GridPohyby, 6, 1), QStringLiteral("příjem"));
    // The first waiting movement is the current one, with its single candidate.
    EXPECT_EQ(w.GridPohyby->currentRow(), 1);
    EXPECT_EQ(w.GridKandidati->rowCount(), 1);
    EXPECT_EQ(cell(w.GridKandidati, 0, 6), QStringLiteral("částečná úhrada"));
    // Skipped twice: the movement with two candidates.
    ui::pressKey(Qt::Key_F5, Qt::NoModifier, w.GridPohyby);
    ui::pressKey(Qt::Key_F5, Qt::NoModifier, w.GridPohyby);
    EXPECT_EQ(w.GridPohyby->currentRow(), 3);
    ASSERT_EQ(w.GridKandidati->rowCount(), 2);
    w.GridKandidati->setCurrentCell(1, 0);
    const int chosen = cell(w.GridKandidati, 1, 0).toInt();
    ui::pressKey(Qt::Key_F9, Qt::NoModifier, w.GridKandidati);
    EXPECT_EQ(obligation(chosen), QStringLiteral("10000 10000 2026-12-10"));
    EXPECT_EQ(obligation(chosen == 4 ? 5 : 4), QStringLiteral("0 10000 -"));
    EXPECT_EQ(cell(w.GridPohyby, 3, 1), QStringLiteral("spárováno"));
    EXPECT_EQ(cell(w.GridPohyby, 3, 7), QString::number(chosen));
    EXPECT_EQ(cell(w.GridVypisy, 0, 5), QStringLiteral("2"));
    for (QTableWidget *g : {w.GridVypisy, w.GridPohyby, w.GridKandidati}) EXPECT_TRUE(fillsItsWidth(g)) << g->objectName().toStdString();
    // Taken back with its key.
    w.GridPohyby->setCurrentCell(3, 0);
    ui::pressKey(Qt::Key_F8, Qt::NoModifier, w.GridPohyby);
    EXPECT_EQ(obligation(chosen), QStringLiteral("0 10000 -"));
    EXPECT_EQ(cell(w.GridPohyby, 3, 1), QStringLiteral("čeká"));

    // What is left: three waiting and one unpaired debit, in the list and its CSV.
    ui::clickWidget(w.NesparovaneButton);
    EXPECT_EQ(listed.document.pages.size(), 1u);
    const QStringList csv = QString::fromUtf8(listed.csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 5) << listed.csv.toStdString();
    EXPECT_TRUE(csv[1].startsWith(QStringLiteral("1;10.12.2026;987654319;0300;222;Protistrana;200,00;čeká;částečná úhrada"))) << csv[1].toStdString();

    // The same file again: recognised, nothing entered.
    messages.clear();
    ui::clickWidget(w.NacistButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Výpis č. 1 z 10.12.2026 už je načten, znovu se nezapsal.")});
    EXPECT_EQ(w.GridVypisy->rowCount(), 1);
}

} // namespace
