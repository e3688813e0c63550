#include "obligations_fixture.h"

#include "app/main_window.h"
#include "app/settings_window.h"
#include "app/startup_window.h"
#include "orders/own_accounts_window.h"
#include "obligations/contracts_window.h"
#include "obligations/supplier_book_window.h"
#include "obligations/supplier_pick_window.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/own_account_pick.h"
#include "platform/ui/window_tools.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

class SuppliersTest : public ObligationsTest {
protected:
    void TearDown() override
    {
        book.reset();
        ObligationsTest::TearDown();
    }
    obligations::TEazForm &openBook()
    {
        dm.Maz.first();
        book = std::make_unique<obligations::TEazForm>(dm);
        showActive(book.get());
        return *book;
    }
    std::unique_ptr<obligations::TEazForm> book;
};

TEST_F(SuppliersTest, TheNameSearchMovesToTheNearestSupplier)
{
    for (const char *name : {"Alfa", "Beta", "Gama"}) supplier({name});
    openBook();
    onModal<obligations::TFind8Form>([](obligations::TFind8Form *find) {
        EXPECT_EQ(find->windowTitle(), QStringLiteral("Vyhledávání podle dodavatele"));
        EXPECT_EQ(find->FindEdit->maxLength(), 49);
        ui::typeText(QStringLiteral("B"), find->FindEdit);
        ui::typeText(QStringLiteral("a"), find->FindEdit);
        find->ZavritButton->click();
    });
    ui::pressKey(Qt::Key_F3);
    EXPECT_EQ(dm.MazNa->asString(), QStringLiteral("Beta"));
    EXPECT_EQ(book->DBEditNa->text(), QStringLiteral("Beta"));
}

TEST_F(SuppliersTest, ASupplierTypedWithEnterAndStoredWithF9)
{
    openBook();
    ui::pressKey(Qt::Key_Insert);
    ASSERT_EQ(dm.Maz.state(), db::DatasetState::Insert);
    EXPECT_EQ(focused(), book->DBEditNa);
    const std::vector<std::pair<ui::TDBEditz *, const char *>> typed{
        {book->DBEditNa, "Stavebniny Říčany"}, {book->DBEditPc, "2"},       {book->DBEditBai, ""},
        {book->DBEditNai, ""},                 {book->DBEditCui, ""},       {book->DBEditP, ""},
        {book->DBEditBa, "KB Říčany"},         {book->DBEditCu, "43-99"},   {book->DBEditKb, "0100"},
        {book->DBEditKs, "0308"},              {book->DBEditSs, ""},        {book->DBEditCa, "0"},
        {book->DBEditVs, ""},                  {book->DBEditSpl, "8"},      {book->DBEditVm, "1.-12."},
        {book->DBEditJm, "Jan Novák"},         {book->DBEditUl, "Hlavní 1"}, {book->DBEditPsc, "251 01"},
        {book->DBEditMi, "Říčany"},            {book->DBEditTel, "323 000 000"}, {book->DBEditP1, ""},
        {book->DBEditIco, "12345678"},         {book->DBEditDic, "CZ12345678"}};
    for (const auto &[edit, text] : typed) {
        EXPECT_EQ(focused(), edit) << edit->objectName().toStdString();
        if (*text) typeOver(QString::fromUtf8(text));
        ui::pressKey(Qt::Key_Return);
        if (edit == book->DBEditPc) {
            // The own account came with its days.
            EXPECT_EQ(dm.MazBai->asString(), QStringLiteral("KB 2"));
            EXPECT_EQ(dm.MazP->asInteger(), 3);
            EXPECT_EQ(book->DBTextPt->text(), QStringLiteral("dny dříve"));
        }
    }
    // Enter in the tax number starts the form again; Shift+Enter goes back.
    EXPECT_EQ(focused(), book->DBEditNa);
    book->DBEditDic->setFocus();
    ui::pressKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(focused(), book->DBEditIco);
    book->DBMemoPp->setFocus();
    ui::typeText(QStringLiteral("Platit včas."));
    ui::pressKey(Qt::Key_F9);
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(dm.Maz.state(), db::DatasetState::Browse);
    EXPECT_EQ(dm.MazNa->asString(), QStringLiteral("Stavebniny Říčany"));
    EXPECT_EQ(dm.MazCui->asString(), QStringLiteral("19-2"));
    EXPECT_EQ(dm.MazSpl->asInteger(), 8);
    EXPECT_EQ(dm.MazPsc->asString(), QStringLiteral("251 01"));
    EXPECT_EQ(dm.MazDic->asString(), QStringLiteral("CZ12345678"));
    EXPECT_EQ(dm.MazPp->asString(), QStringLiteral("Platit včas."));
    EXPECT_FALSE(dm.MazO->asBoolean());
}

TEST_F(SuppliersTest, ClearingTheOwnAccountClearsItsTextsAndDaysAndOpensThePick)
{
    supplier({"Alfa", 2, 3});
    dm.Maz.first();
    dm.Maz.edit();
    dm.MazBai->setAsString(QStringLiteral("KB 2"));
    dm.Maz.post();
    openBook();
    // A number without an account: texts and days cleared, no message, no list.
    {
        ModalAnswers answers([](QDialog *w) { w->reject(); });
        book->DBEditPc->setFocus();
        enter(QStringLiteral("9"));
        settle();
        EXPECT_TRUE(answers.opened.empty());
    }
    EXPECT_TRUE(dm.MazBai->isNull());
    EXPECT_EQ(dm.MazP->asInteger(), 0);
    // Cleared: the list opens; the account picked there comes with its days.
    ModalAnswers answers([](QDialog *w) {
        auto *accounts = qobject_cast<orders::TEbzpForm *>(w);
        ASSERT_TRUE(accounts);
        accounts->DBGridMbzp->setFocus();
        ui::pressKey(Qt::Key_End, Qt::ControlModifier);
        accounts->PrenestButton->click();
    });
    book->DBEditPc->setFocus();
    enter(QString());
    settle();
    EXPECT_EQ(answers.opened, std::vector<QString>{QStringLiteral("EbzpForm")});
    EXPECT_EQ(dm.MazPc->asInteger(), 2);
    EXPECT_EQ(dm.MazCui->asString(), QStringLiteral("19-2"));
    EXPECT_EQ(dm.MazP->asInteger(), 3);
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SuppliersTest, CtrlYDeletesAtOnceAndADuplicateNameIsRefused)
{
    for (const char *name : {"Alfa", "Beta"}) supplier({name});
    openBook();
    ui::pressKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(msg.shown().empty());
    EXPECT_EQ(dm.Maz.recordCount(), 1);
    EXPECT_EQ(dm.MazNa->asString(), QStringLiteral("Beta"));
    ui::pressKey(Qt::Key_Insert);
    enter(QStringLiteral("Beta"));
    ui::pressKey(Qt::Key_F9);
    ASSERT_EQ(msg.shown().size(), 1u);
    EXPECT_EQ(msg.shown()[0].text, QStringLiteral("Duplicitní klíč - dodavatel"));
    EXPECT_EQ(dm.Maz.state(), db::DatasetState::Insert);
    EXPECT_EQ(dm.Maz.recordCount(), 1);
}

TEST_F(SuppliersTest, ClosingWithAnUnsavedChangeAsks)
{
    supplier({"Alfa"});
    openBook();
    book->DBEditTel->setFocus();
    typeOver(QStringLiteral("602 111 222"));
    msg.answer(ui::MsgAnswer::Cancel);
    book->ZavritButton->click();
    ASSERT_EQ(msg.shown().size(), 1u);
    EXPECT_EQ(msg.shown()[0].text, QStringLiteral("V tabulce Adresář dodavatelů byly provedeny změny.\nUložit záznam?"));
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(book->DBEditTel->text(), QStringLiteral("602 111 222"));
    book->DBMemoPp->setFocus();
    ui::typeText(QStringLiteral("Volat ráno."));
    msg.answer(ui::MsgAnswer::Yes);
    book->ZavritButton->click();
    EXPECT_FALSE(book->isVisible());
    book.reset();
    dm.Maz.first();
    EXPECT_EQ(dm.MazTel->asString(), QStringLiteral("602 111 222"));
    EXPECT_EQ(dm.MazPp->asString(), QStringLiteral("Volat ráno."));
    // Esc drops a note being typed.
    openBook();
    book->DBMemoPp->setFocus();
    ui::typeText(QStringLiteral(" Ne."));
    EXPECT_EQ(dm.Maz.state(), db::DatasetState::Edit);
    ui::pressKey(Qt::Key_Escape);
    EXPECT_EQ(dm.Maz.state(), db::DatasetState::Browse);
    EXPECT_EQ(book->DBMemoPp->toPlainText(), QStringLiteral("Volat ráno."));
}

TEST_F(SuppliersTest, ThePlacesOfTheAddressBookAndItsSearchAreKept)
{
    ui::overrideScreenSize(QSize(1024, 768));
    openBook();
    EXPECT_EQ(book->pos(), QPoint(110, 73));
    book->move(150, 90);
    {
        obligations::TFind8Form find(dm, book.get());
        showActive(&find);
        EXPECT_EQ(find.pos(), QPoint(0, 0));
        find.move(20, 30);
        find.accept();
    }
    book->reject();
    book.reset();
    openBook();
    EXPECT_EQ(book->pos(), QPoint(150, 90));
    obligations::TFind8Form find(dm, book.get());
    showActive(&find);
    EXPECT_EQ(find.pos(), QPoint(20, 30));
    find.accept();
    ini::IniFile f(ui::dataSetIni());
    ASSERT_TRUE(f.load());
    EXPECT_EQ(f.integer(ui::dataSetSection(), QStringLiteral("AdresarDodavateluTop"), -1), 90);
    EXPECT_EQ(f.integer(ui::dataSetSection(), QStringLiteral("Vyhledavani8Left"), -1), 20);
}

TEST_F(SuppliersTest, TheSupplierPickSearchesAndItsMenuAddsASupplier)
{
    for (const char *name : {"Alfa", "Beta", "Gama"}) supplier({name});
    obligations::TEaz1Form pick(dm, false);
    showActive(&pick);
    EXPECT_EQ(focused(), pick.EditHledat);
    ui::typeText(QStringLiteral("g"));
    EXPECT_EQ(dm.MazNa->asString(), QStringLiteral("Gama"));
    // F3 to the list and back.
    ui::pressKey(Qt::Key_F3);
    EXPECT_EQ(focused(), pick.DBGrid1);
    ui::pressKey(Qt::Key_F3);
    EXPECT_EQ(focused(), pick.EditHledat);
    ASSERT_TRUE(pick.PopupMenu1);
    ModalAnswers answers([](QDialog *w) {
        auto *book = qobject_cast<obligations::TEazForm *>(w);
        ASSERT_TRUE(book);
        ui::typeText(QStringLiteral("Delta"), book->DBEditNa);
        ui::pressKey(Qt::Key_F9, Qt::NoModifier, book->DBEditNa);
        book->ZavritButton->click();
    });
    pick.NovyItem->trigger();
    EXPECT_EQ(answers.opened, std::vector<QString>{QStringLiteral("EazForm")});
    EXPECT_EQ(dm.Maz.recordCount(), 4);
    EXPECT_EQ(dm.MazNa->asString(), QStringLiteral("Delta"));
    EXPECT_EQ(pick.DBGrid1->cellText(1, 0), QStringLiteral("Beta"));
    EXPECT_EQ(pick.DBGrid1->cellText(2, 0), QStringLiteral("Delta"));
    // From the print centre: no menu.
    obligations::TEaz1Form fromPrint(dm, true);
    EXPECT_EQ(fromPrint.PopupMenu1, nullptr);
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SuppliersTest, TheContractListFromTheMenuEditsAndSearches)
{
    contract(10, QStringLiteral("Deset"));
    contract(20, QStringLiteral("Dvacet"));
    contract(30, QStringLiteral("Třicet"));
    dm.Mzak.first();
    obligations::TEzakForm list(dm, false);
    showActive(&list);
    EXPECT_FALSE(list.PrenestButton->isVisible());
    list.EditHledat->setFocus();
    // (typed, contract the list is on): letters are ignored
    const std::pair<const char *, int> searches[] = {{"15", 20}, {"x", 20}, {"3", 10}, {"30", 30}};
    for (const auto &[typed, on] : searches) {
        list.EditHledat->selectAll();
        ui::typeText(QString::fromLatin1(typed));
        EXPECT_EQ(dm.MzakCzak->asInteger(), on) << typed;
    }
    // A double click does not close the list outside pick mode.
    list.DBGrid1->setFocus();
    ui::doubleClickWidget(list.DBGrid1->viewport(), list.DBGrid1->visualRect(list.DBGrid1->model()->index(0, 1)).center());
    EXPECT_TRUE(list.isVisible());
    back(&list);
    list.DBGrid1->setFocus();
    ASSERT_EQ(focused(), list.DBGrid1);
    // Ctrl+Y deletes at once; Ctrl+Del in the grid too.
    ui::pressKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(dm.Mzak.recordCount(), 2);
    ui::pressKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(dm.Mzak.recordCount(), 1);
    // A new contract typed in the grid; a duplicate number refused.
    const qint64 left = dm.MzakCzak->asInteger();
    ui::pressKey(Qt::Key_Insert);
    ASSERT_EQ(dm.Mzak.state(), db::DatasetState::Insert);
    dm.MzakCzak->setAsInteger(left);
    dm.MzakNzak->setAsString(QStringLiteral("Znovu"));
    ui::pressKey(Qt::Key_F9);
    ASSERT_EQ(msg.shown().size(), 1u);
    EXPECT_EQ(msg.shown()[0].text, QStringLiteral("Duplicitní klíč - číslo zakázky"));
    dm.MzakCzak->setAsInteger(left + 1);
    ui::pressKey(Qt::Key_F9);
    EXPECT_EQ(dm.Mzak.recordCount(), 2);
    list.close();
    EXPECT_FALSE(list.isVisible());
}

TEST_F(SuppliersTest, ThePickAndContractGridsShowValuesWholeAndTheirWindowsKeepTheirSize)
{
    supplier({"Alfa"});
    supplier({"Stavební a obchodní společnost Jihomoravská a.s.", 1, 0, 0, "", 99, "leden, duben, červenec, říjen",
              "123456-7890123456"});
    contract(1, QStringLiteral("Oprava"));
    contract(999, QStringLiteral("Rekonstrukce administrativní budovy v Hradci Králové"));
    dm.Maz.first();
    dm.Mzak.first();
    {
        obligations::TEaz1Form pick(dm, false);
        showActive(&pick);
        expectWholeColumns(*pick.DBGrid1, {QStringLiteral("Cu"), QStringLiteral("Kb")});
        pick.reject();
        obligations::TEaz2Form periodic(dm);
        showActive(&periodic);
        expectWholeColumns(*periodic.DBGrid1, {QStringLiteral("Spl")});
        periodic.reject();
        obligations::TEzakForm contracts(dm, false);
        showActive(&contracts);
        expectWholeColumns(*contracts.DBGrid1, {QStringLiteral("Czak")});
        contracts.reject();
    }
    expectSizeKept([this]() { return std::make_unique<obligations::TEaz1Form>(dm, false); }, QStringLiteral("VyberDodavatele1"));
    expectSizeKept([this]() { return std::make_unique<obligations::TEaz1Form>(dm, true); }, QStringLiteral("VyberDodavatele2"));
    expectSizeKept([this]() { return std::make_unique<obligations::TEaz2Form>(dm); }, QStringLiteral("VyberDodavatele3"));
    expectSizeKept([this]() { return std::make_unique<obligations::TEzakForm>(dm, false); }, QStringLiteral("CiselnikZakazek"));
}

TEST_F(SuppliersTest, DeletingASupplierOrContractKeepsTheObligationsCopies)
{
    supplier({"Alfa", 1});
    contract(4, QStringLiteral("Čtyři"));
    dm.Mkd.append();
    dm.MkdNa->setAsString(QStringLiteral("Alfa"));
    dm.MkdCzak->setAsInteger(4);
    dm.MkdNzak->setAsString(QStringLiteral("Čtyři"));
    dm.Mkd.post();
    openBook();
    ui::pressKey(Qt::Key_Y, Qt::ControlModifier);
    book->reject();
    book.reset();
    dm.Mzak.first();
    dm.Mzak.deleteRecord();
    dm.Mkd.first();
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Alfa"));
    EXPECT_EQ(dm.MkdNzak->asString(), QStringLiteral("Čtyři"));
    EXPECT_TRUE(dm.Maz.isEmpty());
    EXPECT_TRUE(msg.shown().empty());
}

TEST_F(SuppliersTest, TheObligationMenuCommandsOpenTheirWindows)
{
    app::TMainForm main(dm, root.path());
    main.setDataRoot(root.path());
    main.setDataSetFolder(folder);
    app::wireMainWindow(main, dm);
    int afterEntry = 0;
    obligations::setAfterEntry([&afterEntry](QWidget *) { ++afterEntry; });
    const std::pair<const char *, const char *> commands[] = {{"Zpisnovchzvazk1", "EkduForm"},
                                                              {"Zpiszvazkperiodickplatby1", "EkdpuForm"},
                                                              {"Zpisinkasnchplateb1", "EkdiForm"},
                                                              {"Adresdodavatel1", "EazForm"},
                                                              {"selnkzakzek1", "EzakForm"}};
    for (const auto &[action, window] : commands) {
        QAction *a = main.action(QString::fromLatin1(action));
        ASSERT_TRUE(a && a->isEnabled()) << action;
        ModalAnswers answers([](QDialog *w) { w->reject(); });
        a->trigger();
        EXPECT_EQ(answers.opened, std::vector<QString>{QString::fromLatin1(window)}) << action;
    }
    EXPECT_EQ(afterEntry, 3);
    for (const char *button : {"SpeedButton4", "SpeedButton6"}) {
        auto *b = main.findChild<QToolButton *>(QString::fromLatin1(button));
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->isEnabled()) << button;
    }
    app::setMenuAdaptationHook({});
    ui::routeHints({});
    EXPECT_EQ(dm.Mkd.recordCount(), 0);
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
