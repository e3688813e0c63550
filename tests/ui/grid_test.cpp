/*
 * Exercises a data-aware grid, edit and navigator that share one data source over the own-accounts
 * table, and checks how a lone grid sizes its columns. GridTest builds one window per test with 25
 * accounts, the dataset on its first record. LoneGridTest leaves filling the table to each test,
 * which then calls build. Tests act through the grid's model, keys and navigator actions, then
 * check that the dataset's current record and state, the cells and the edit all agree. Width
 * checks compare against wholeTextWidth, which is the text's advance plus the item margins on both
 * sides.
 */
#include "ui_fixture.h"

#include "platform/db/formats.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/entry_controls.h"

#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A window with an edit, a grid and a navigator over Mbzp holding accounts 1..25.
class GridTest : public UiTest {
protected:
    // The base SetUp opens the data set, so accounts can only be appended after it. first() runs
    // before the controls are built so that they all start on record 1. Later tests rely on that:
    // the First button is disabled, and typing into the edit changes row 0.
    void SetUp() override
    {
        UiTest::SetUp();
        // Account pc is named "Banka pc", so grid row r shows "Banka r+1". The tests below use
        // that to predict cell texts.
        for (int pc = 1; pc <= 25; ++pc) addOwnAccount(pc, QStringLiteral("Banka %1").arg(pc));
        dm.Mbzp.first();
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        // The edit is bound to field Ba of the same source as the grid, so it shows whichever
        // record the grid makes current.
        edit = new ui::TDBEditz(&dm.MbzpSource, QStringLiteral("Ba"), window.get());
        grid = new ui::TDBGrid(window.get());
        grid->setDataSource(&dm.MbzpSource);
        // The Ba column gives an empty title, so its header falls back to the field's label. The
        // Cu column names its own title, which is checked in the first test.
        grid->setColumns({{QStringLiteral("Pc")}, {QStringLiteral("Ba"), QString(), false}, {QStringLiteral("Cu"), QStringLiteral("Účet")}});
        nav = new ui::TDBNavigator(window.get());
        nav->setDataSource(&dm.MbzpSource);
        layout->addWidget(edit);
        layout->addWidget(grid);
        layout->addWidget(nav);
        window->resize(500, 300);
        // Makes the window active so that pressKey and typeText reach the focused control in it.
        showActive(window.get());
    }
    void TearDown() override
    {
        // The window and every control bound to MbzpSource are destroyed here, before the base
        // TearDown closes the data set.
        window.reset();
        UiTest::TearDown();
    }
    // Reads the header text from the grid's model rather than from the column list, so it includes
    // the fallback to field labels.
    QString title(int column) const { return grid->model()->headerData(column, Qt::Horizontal).toString(); }
    std::unique_ptr<QWidget> window;
    ui::TDBEditz *edit = nullptr;
    ui::TDBGrid *grid = nullptr;
    ui::TDBNavigator *nav = nullptr;
};

TEST_F(GridTest, TitlesComeFromTheFieldLabelsUnlessTheColumnNamesOne)
{
    // Column 1's empty title must yield the field label, not an empty header.
    EXPECT_EQ(title(0), dm.MbzpPc->displayLabel());
    EXPECT_EQ(title(1), dm.MbzpBa->displayLabel());
    EXPECT_EQ(title(2), QStringLiteral("Účet"));
    // The grid shows one line per record and no extra lines while browsing.
    EXPECT_EQ(grid->model()->rowCount(), 25);
}

TEST_F(GridTest, ReadingOtherLinesLeavesTheDatasetWhereItWas)
{
    // Rows 20, 0 and 24 are read below, all away from record 5, so the dataset would have to be
    // moved to fetch them.
    dm.Mbzp.setRecNo(5);
    dm.Mbzp.edit(); // leaving edit state forgets the lines read so far
    dm.Mbzp.cancel();
    int notices = 0;
    // Counts change notices from the source while only other lines are read. The connection is
    // dropped before the checks so that later steps don't count.
    const int conn = dm.MbzpSource.dataChanged.connect([&notices]() { ++notices; });
    EXPECT_EQ(grid->cellText(20, 1), QStringLiteral("Banka 21"));
    EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(grid->cellText(24, 1), QStringLiteral("Banka 25"));
    dm.MbzpSource.dataChanged.disconnect(conn);
    // After the reads the dataset is back on record 5, with its field and the bound edit
    // unchanged.
    EXPECT_EQ(dm.Mbzp.recNo(), 5);
    EXPECT_EQ(dm.MbzpBa->asString(), QStringLiteral("Banka 5"));
    EXPECT_EQ(edit->text(), QStringLiteral("Banka 5"));
    EXPECT_LE(notices, 2); // one per block of lines read, with the record as it was
}

// Grid row and record number differ by one in both directions: record 12 is row 11, and row 20 is
// record 21.
TEST_F(GridTest, TheCurrentLineAndTheCurrentRecordFollowEachOther)
{
    dm.Mbzp.setRecNo(12);
    EXPECT_EQ(grid->currentIndex().row(), 11);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(11, {}));
    grid->setCurrentIndex(grid->model()->index(20, 1));
    EXPECT_EQ(dm.Mbzp.recNo(), 21);
    EXPECT_EQ(edit->text(), QStringLiteral("Banka 21"));
    grid->setFocus();
    // Key navigation in the grid moves the dataset one record at a time, 21 to 22 and back.
    ui::pressKey(Qt::Key_Down);
    EXPECT_EQ(dm.Mbzp.recNo(), 22);
    ui::pressKey(Qt::Key_Up);
    EXPECT_EQ(dm.Mbzp.recNo(), 21);
}

// Each Enter fires enterPressed with the modifiers held, and the grid keeps the key to itself.
TEST_F(GridTest, EnterInTheGridIsReportedAndNotPassedOn)
{
    std::vector<Qt::KeyboardModifiers> seen;
    QObject::connect(grid, &ui::TDBGrid::enterPressed, [&seen](Qt::KeyboardModifiers m) { seen.push_back(m); });
    grid->setFocus();
    ui::pressKey(Qt::Key_Return);
    ui::pressKey(Qt::Key_Return, Qt::ShiftModifier);
    // ASSERT rather than EXPECT, so that seen[1] is never read from a shorter vector.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Qt::NoModifier);
    EXPECT_EQ(seen[1], Qt::ShiftModifier);
}

TEST_F(GridTest, EditableColumnsStoreIntoTheFieldAndReadOnlyOnesRefuse)
{
    // Record 3 is grid row 2, which the index calls below use.
    dm.Mbzp.setRecNo(3);
    QAbstractItemModel *m = grid->model();
    // The Pc column refuses editing while the Ba column accepts it.
    EXPECT_FALSE(m->flags(m->index(2, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(2, 1)) & Qt::ItemIsEditable);
    // setData on an editable cell puts the dataset into Edit and writes the field. The cell then
    // shows the new text.
    EXPECT_TRUE(m->setData(m->index(2, 1), QStringLiteral("Raiffeisenbank Žďár")));
    EXPECT_EQ(dm.Mbzp.state(), db::DatasetState::Edit);
    EXPECT_EQ(dm.MbzpBa->asString(), QStringLiteral("Raiffeisenbank Žďár"));
    EXPECT_EQ(grid->cellText(2, 1), QStringLiteral("Raiffeisenbank Žďár"));
    EXPECT_EQ(grid->cellText(10, 1), QStringLiteral("Banka 11")); // other lines still shown while editing
    dm.Mbzp.post();
    // Read-only mode on the grid withdraws the editable flag from the column that had it.
    grid->setGridReadOnly(true);
    EXPECT_FALSE(m->flags(m->index(2, 1)) & Qt::ItemIsEditable);
}

TEST_F(GridTest, ANewRecordShowsAsAnExtraLineUntilCancelled)
{
    // Inserting on record 3 adds a 26th line at row 2, where record 3 was, and pushes record 3
    // down to row 3. Cancel restores 25 lines with record 3 back at row 2.
    dm.Mbzp.setRecNo(3);
    nav->doAction(ui::TDBNavigator::Insert);
    EXPECT_EQ(grid->model()->rowCount(), 26);
    EXPECT_EQ(grid->currentLine(), 2);
    EXPECT_EQ(grid->cellText(2, 1), QString());
    EXPECT_EQ(grid->cellText(3, 1), QStringLiteral("Banka 3"));
    nav->doAction(ui::TDBNavigator::Cancel);
    EXPECT_EQ(grid->model()->rowCount(), 25);
    EXPECT_EQ(grid->cellText(2, 1), QStringLiteral("Banka 3"));
}

// The button hints are fixed strings. The buttons' enabled state tracks the position and state: on
// the first record in browse, First and Post are off and Next is on. On record 25, Next is off. In
// Edit, Post is on and Edit is off.
TEST_F(GridTest, NavigatorButtonsFollowTheStateAndCarryTheHints)
{
    using N = ui::TDBNavigator;
    EXPECT_EQ(nav->hint(N::First), QStringLiteral("První záznam (Ctrl+Home)"));
    EXPECT_EQ(nav->hint(N::Delete), QStringLiteral("Smazat záznam (Ctrl+Del nebo Ctrl+Y)"));
    EXPECT_EQ(nav->hint(N::Cancel), QStringLiteral("Stornovat změny (Esc)"));
    EXPECT_FALSE(nav->button(N::First)->isEnabled());
    EXPECT_TRUE(nav->button(N::Next)->isEnabled());
    EXPECT_FALSE(nav->button(N::Post)->isEnabled());
    nav->doAction(N::Last);
    EXPECT_EQ(dm.Mbzp.recNo(), 25);
    EXPECT_FALSE(nav->button(N::Next)->isEnabled());
    EXPECT_TRUE(nav->button(N::Prior)->isEnabled());
    nav->doAction(N::Edit);
    EXPECT_TRUE(nav->button(N::Post)->isEnabled());
    EXPECT_FALSE(nav->button(N::Edit)->isEnabled());
    nav->doAction(N::Cancel);
    // Only the four moving buttons stay visible after this call.
    nav->setVisibleButtons({N::First, N::Prior, N::Next, N::Last});
    EXPECT_FALSE(nav->isButtonVisible(N::Insert));
    EXPECT_TRUE(nav->isButtonVisible(N::Last));
}

TEST_F(GridTest, NavigatorStoresWhatIsBeingTypedBeforePostingAndShowsTheRulesRefusal)
{
    using N = ui::TDBNavigator;
    // The text is typed into the edit and never leaves it, so Post must take the pending text from
    // the control itself.
    edit->setFocus();
    edit->selectAll();
    ui::typeText(QStringLiteral("Fio banka"));
    EXPECT_TRUE(nav->doAction(N::Post));
    EXPECT_EQ(dm.Mbzp.state(), db::DatasetState::Browse);
    EXPECT_EQ(dm.MbzpBa->asString(), QStringLiteral("Fio banka"));
    EXPECT_EQ(grid->cellText(0, 1), QStringLiteral("Fio banka"));

    // A second account 1: the key rule refuses the post, the record stays in insert.
    nav->doAction(N::Insert);
    // A second edit, bound to Pc, lives on the stack inside the window. It is destroyed at the end
    // of the test, before the window is.
    ui::TDBEditz pc(&dm.MbzpSource, QStringLiteral("Pc"), window.get());
    pc.show();
    pc.setFocus();
    ui::typeText(QStringLiteral("1"));
    // Typing 1 duplicates account 1, so Post returns false and the rule's message is shown exactly
    // once through the scripted msg.
    EXPECT_FALSE(nav->doAction(N::Post));
    EXPECT_EQ(msg.texts(), QStringList{QStringLiteral("Duplicitní klíč - číslo banky")});
    EXPECT_EQ(dm.Mbzp.state(), db::DatasetState::Insert);
    nav->doAction(N::Cancel);
    // After Cancel the refused record is gone and the count is back to 25.
    EXPECT_EQ(dm.Mbzp.recordCount(), 25);
}

} // namespace

namespace {

// A grid over Mbzp (or another table) alone in a window of the given width.
class LoneGridTest : public UiTest {
protected:
    // The table must already hold its rows when this is called. The source defaults to MbzpSource,
    // and its dataset is put on the first record before the grid is bound.
    void build(std::vector<ui::GridColumn> columns, int width, db::DataSource *source = nullptr)
    {
        if (!source) source = &dm.MbzpSource;
        source->dataset()->first();
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        grid = new ui::TDBGrid(window.get());
        grid->setDataSource(source);
        grid->setColumns(std::move(columns));
        layout->addWidget(grid);
        window->resize(width, 300);
        showActive(window.get());
    }
    void TearDown() override
    {
        window.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<QWidget> window;
    ui::TDBGrid *grid = nullptr;
};

TEST_F(LoneGridTest, TheOnlyRecordStaysDrawnWhileANewOneIsInserted)
{
    addOwnAccount(7, QStringLiteral("Jediná banka"));
    // The table holds one account, so inserting gives two lines.
    build({{QStringLiteral("Pc")}, {QStringLiteral("Ba")}}, 400);
    dm.Mbzp.insert();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // The test doesn't assume which row the new line takes. It checks whichever line is not
    // current, which must still show account 7.
    const int other = grid->currentLine() == 0 ? 1 : 0;
    EXPECT_EQ(grid->cellText(other, 1), QStringLiteral("Jediná banka"));
    EXPECT_EQ(grid->cellText(other, 0), QStringLiteral("7"));
    dm.Mbzp.cancel();
    EXPECT_EQ(grid->cellText(0, 1), QStringLiteral("Jediná banka"));
}

// Nine columns in 720 pixels: each must be at least as wide as its title, they must fit in the
// viewport together, and Ba must fit the longer bank name.
TEST_F(LoneGridTest, ColumnsTakeTheWidthOfTheirTextsAndAllStayInView)
{
    addOwnAccount(1, QStringLiteral("Komerční banka"));
    addOwnAccount(2, QStringLiteral("ČSOB"));
    build({{QStringLiteral("Pc")}, {QStringLiteral("Ba")}, {QStringLiteral("Na")}, {QStringLiteral("Cu")}, {QStringLiteral("M")},
           {QStringLiteral("Kb")}, {QStringLiteral("V")}, {QStringLiteral("Pt1")}, {QStringLiteral("Kti")}},
          720);
    const QFontMetrics fm = grid->fontMetrics();
    int total = 0;
    for (int i = 0; i < int(grid->columns().size()); ++i) {
        total += grid->columnWidth(i);
        const QString title = grid->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_GE(grid->columnWidth(i), fm.horizontalAdvance(title)) << title.toStdString();
    }
    EXPECT_LE(total, grid->viewport()->width());
    EXPECT_GE(grid->columnWidth(1), fm.horizontalAdvance(QStringLiteral("Komerční banka")));
    // A wide window gives the columns their full texts.
    window->resize(1200, 300);
    QCoreApplication::processEvents();
    EXPECT_GE(grid->columnWidth(2), fm.horizontalAdvance(QStringLiteral("v Praze")));
}

// Book rows with a name, an amount and a day each, from 1 January 2004 on.
void bookRows(data::TDM1 &dm, int count, const std::function<double(int)> &amount)
{
    // Each row is appended and posted on its own. Row i falls on 1 January 2004 plus i days and
    // takes amount(i).
    for (int i = 0; i < count; ++i) {
        dm.Mkf.append();
        dm.MkfNa->setAsString(QStringLiteral("Platba %1").arg(i));
        dm.MkfCu1->setAsString(QStringLiteral("19-123457"));
        dm.MkfCa->setAsFloat(amount(i));
        dm.MkfDs->setAsDate(QDate(2004, 1, 1).addDays(i));
        dm.Mkf.post();
    }
}

// Returns the index of the first column bound to the field, or -1 if none is.
int column(const ui::TDBGrid &grid, const char *field)
{
    for (int i = 0; i < int(grid.columns().size()); ++i)
        if (grid.columns()[size_t(i)].field == QLatin1String(field)) return i;
    return -1;
}

// With no rows at all, each value column is sized from what its field can hold, not from any data.
TEST_F(LoneGridTest, AnEmptyTableGivesEachValueColumnTheWidestValueItsFieldHolds)
{
    build({{QStringLiteral("Ds")}, {QStringLiteral("Na")}, {QStringLiteral("Cu1")}, {QStringLiteral("Ca")},
           {QStringLiteral("Vs")}, {QStringLiteral("Kb")}},
          500, &dm.MkfSource);
    ASSERT_EQ(grid->model()->rowCount(), 0);
    // Whatever digit is the font's widest: dates, amounts up to the field's range, accounts of
    // 18 characters, symbols of 11, bank codes of 4.
    const QString amount = db::formatFloat(-9999999999.99, QStringLiteral("0.00"));
    // Every '9' in each pattern is replaced by each digit in turn, so the widths must hold
    // whichever digit the font draws widest. For digit '3', "99.99.9999" becomes "33.33.3333".
    for (char digit = '0'; digit <= '9'; ++digit) {
        auto in = [digit](QString pattern) { return pattern.replace(QLatin1Char('9'), QLatin1Char(digit)); };
        const std::pair<const char *, QString> cases[] = {
            {"Ds", in(QStringLiteral("99.99.9999"))}, {"Cu1", in(QString(18, QLatin1Char('9')))},
            {"Ca", in(amount)},                       {"Vs", in(QString(11, QLatin1Char('9')))},
            {"Kb", in(QStringLiteral("9999"))},
        };
        for (const auto &[field, text] : cases)
            EXPECT_GE(grid->columnWidth(column(*grid, field)), wholeTextWidth(*grid, text)) << field << " " << text.toStdString();
    }
}

TEST_F(LoneGridTest, AWiderValueFurtherDownWidensItsColumnOnceItIsRead)
{
    // The first lines size the columns; line 150 holds an amount far wider than theirs.
    bookRows(dm, 160, [](int i) { return i == 150 ? 987654321.5 : 1.0 + i; });
    build({{QStringLiteral("Ds")}, {QStringLiteral("Na")}, {QStringLiteral("Ca")}}, 500, &dm.MkfSource);
    const int ca = column(*grid, "Ca");
    const QString wide = db::formatFloat(987654321.5, QStringLiteral("0.00"));
    // Row 150 is not read yet, so its column is still narrower than the wide amount.
    EXPECT_LT(grid->columnWidth(ca), wholeTextWidth(*grid, wide)); // not read yet
    // Scrolling to the bottom makes the grid read the late rows. Two rounds of events let the
    // reading and then the widening run.
    grid->scrollToBottom();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->cellText(150, ca), wide);
    EXPECT_GE(grid->columnWidth(ca), wholeTextWidth(*grid, wide));
    // After widening, the date and amount columns show every row's text whole and can still be
    // dragged.
    expectWholeColumns(*grid, {QStringLiteral("Ds"), QStringLiteral("Ca")});
}

TEST_F(LoneGridTest, LongTextsGiveUpWidthValuesNeverAndADraggedBorderStays)
{
    addOwnAccount(1, QStringLiteral("Komerční banka, pobočka Praha 1"));
    dm.Mbzp.first();
    dm.Mbzp.edit();
    // An 18-character account, so the Cu column needs real width in a 260-pixel window.
    dm.MbzpCu->setAsString(QStringLiteral("000019-0123456789"));
    dm.Mbzp.post();
    build({{QStringLiteral("Pc")}, {QStringLiteral("Ba")}, {QStringLiteral("Na")}, {QStringLiteral("Cu")}, {QStringLiteral("Kb")}},
          260);
    const int ba = column(*grid, "Ba"), cu = column(*grid, "Cu");
    // Narrow: the names give up width, the account keeps all of it, the grid scrolls sideways.
    expectWholeColumns(*grid, {QStringLiteral("Pc"), QStringLiteral("Cu"), QStringLiteral("Kb")});
    // In a narrow window the name columns are cut to their width, the value columns keep full
    // width, and the rest is reached by scrolling.
    EXPECT_LT(grid->columnWidth(ba), wholeTextWidth(*grid, QStringLiteral("Komerční banka, pobočka Praha 1")));
    // Wide: the names share what the values leave, nothing is left over.
    window->resize(1200, 300);
    QCoreApplication::processEvents();
    int total = 0;
    for (int i = 0; i < int(grid->columns().size()); ++i) total += grid->columnWidth(i);
    // In a wide window the columns fill the viewport exactly, and the long bank name fits whole.
    EXPECT_EQ(total, grid->viewport()->width());
    EXPECT_GE(grid->columnWidth(ba), wholeTextWidth(*grid, QStringLiteral("Komerční banka, pobočka Praha 1")));
    // The user drags two borders; resizing the window leaves those columns as they were put.
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(ba), QHeaderView::Interactive);
    // Two borders are dragged to 90 and 300 pixels. Later window resizes, larger and smaller, must
    // leave both widths untouched.
    grid->horizontalHeader()->resizeSection(ba, 90);
    grid->horizontalHeader()->resizeSection(cu, 300);
    for (const int width : {700, 300, 1000}) {
        window->resize(width, 300);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->columnWidth(ba), 90) << width;
        EXPECT_EQ(grid->columnWidth(cu), 300) << width;
    }
}

} // namespace
