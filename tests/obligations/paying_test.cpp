// The payment window of the book of obligations: its orders and searches, the selections of
// unpaid, partly paid and overpaid obligations, and what it refuses.
#include "obligations_fixture.h"

#include "obligations/obligation_payment.h"
#include "obligations/obligation_payment_window.h"
#include "platform/db/errors.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/db_navigator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

class PayingTest : public ObligationsTest {
protected:
    void TearDown() override
    {
        form.reset();
        ObligationsTest::TearDown();
    }
    obligations::TEkd2uForm &open()
    {
        dm.Mkd.refresh();
        dm.Mkd.first();
        form = std::make_unique<obligations::TEkd2uForm>(dm);
        form->setGoToFirst(true);
        showActive(form.get());
        settle();
        return *form;
    }
    void storeIni(const QString &key, int value)
    {
        ini::IniFile f(ui::dataSetIni());
        f.load();
        f.setInteger(ui::dataSetSection(), key, value);
        f.save();
    }
    // The four states of payment: 100 paid 0, 50, 100 and 120.
    void fourStates()
    {
        obligation({.name = "Neuhrazený", .paid = 0});
        obligation({.name = "Částečně", .paid = 50});
        obligation({.name = "Uhrazený", .paid = 100});
        obligation({.name = "Přeplacený", .paid = 120});
    }
    QStringList shown()
    {
        QStringList names;
        for (dm.Mkd.first(); !dm.Mkd.eof(); dm.Mkd.next()) names << dm.MkdNa->asString();
        dm.Mkd.first();
        return names;
    }
    std::unique_ptr<obligations::TEkd2uForm> form;
};

TEST_F(PayingTest, TheSelectionsShowEachStateOfPaymentAndTheCounterSaysSo)
{
    fourStates();
    open();
    struct Case {
        int item;
        QStringList names;
        QString counter;
    } cases[] = {
        {1, {QStringLiteral("Neuhrazený")}, QStringLiteral("Výběr 1")},
        {2, {QStringLiteral("Částečně")}, QStringLiteral("Výběr 1")},
        {3, {QStringLiteral("Přeplacený")}, QStringLiteral("Výběr 1")},
        {0,
         {QStringLiteral("Neuhrazený"), QStringLiteral("Částečně"), QStringLiteral("Uhrazený"), QStringLiteral("Přeplacený")},
         QStringLiteral("1/4")},
    };
    for (const Case &c : cases) {
        form->ComboBoxVyber->setCurrentIndex(c.item);
        msg.answer(ui::MsgAnswer::Yes);
        form->VyberBitBtn->click();
        EXPECT_EQ(msg.texts().back(), obligations::paymentSelectionQuestion(c.item));
        EXPECT_EQ(focused(), form->DBEditDp);
        EXPECT_EQ(status.panels[1].left(c.counter.size()), c.counter) << c.item;
        EXPECT_EQ(shown(), c.names) << c.item;
    }
    EXPECT_EQ(obligations::paymentSelectionQuestion(1), QStringLiteral("Opravdu chcete zobrazit neuhrazené závazky ?"));
    // From the keyboard: Enter in the list moves to "&Výběr", Enter there runs it.
    form->ComboBoxVyber->setFocus();
    form->ComboBoxVyber->setCurrentIndex(3);
    ui::pressKey(Qt::Key_Return);
    EXPECT_EQ(focused(), form->VyberBitBtn);
    msg.answer(ui::MsgAnswer::Yes);
    ui::pressKey(Qt::Key_Return);
    EXPECT_EQ(msg.texts().back(), QStringLiteral("Opravdu chcete zobrazit přeplacené závazky ?"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Přeplacený")});
}

TEST_F(PayingTest, TheMarkStaysUntilTheNextSelectionAndNoChangesNothing)
{
    fourStates();
    open();
    form->ComboBoxVyber->setCurrentIndex(1);
    msg.answer(ui::MsgAnswer::Yes);
    form->VyberBitBtn->click();
    ASSERT_EQ(shown(), QStringList{QStringLiteral("Neuhrazený")});
    // Paid now, still shown: the mark is not recomputed.
    form->DBEditCa1->setFocus();
    typeOver(QStringLiteral("100"));
    ui::pressKey(Qt::Key_F9);
    EXPECT_DOUBLE_EQ(dm.MkdCa1->asFloat(), 100);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Neuhrazený")});
    // A pending change and No: nothing changes, the change still pending.
    form->DBEditDc->setFocus();
    typeOver(QStringLiteral("PD-7"));
    ui::pressKey(Qt::Key_Return);
    ASSERT_TRUE(dm.Mkd.isEditing());
    form->ComboBoxVyber->setCurrentIndex(0);
    msg.answer(ui::MsgAnswer::No);
    form->VyberBitBtn->click();
    EXPECT_TRUE(dm.Mkd.isEditing());
    EXPECT_EQ(dm.Mkd.recordCount(), 1);
    EXPECT_TRUE(dm.Mkd.filtered());
    ui::pressKey(Qt::Key_Escape);  // the change dropped
    EXPECT_FALSE(dm.Mkd.isEditing());
    EXPECT_TRUE(dm.MkdDc->isNull());
}

TEST_F(PayingTest, InsertAndDeleteAreRefusedSilently)
{
    fourStates();
    open();
    EXPECT_FALSE(form->DBNavigator->isButtonVisible(ui::TDBNavigator::Insert));
    EXPECT_FALSE(form->DBNavigator->isButtonVisible(ui::TDBNavigator::Delete));
    for (auto key : {std::pair{Qt::Key_Insert, Qt::NoModifier}, std::pair{Qt::Key_F2, Qt::NoModifier},
                     std::pair{Qt::Key_Y, Qt::ControlModifier}})
        ui::pressKey(key.first, key.second);
    // Even straight through the table.
    EXPECT_THROW(dm.Mkd.deleteRecord(), db::Abort);
    EXPECT_THROW(dm.Mkd.append(), db::Abort);
    dm.Mkd.refresh();
    EXPECT_EQ(dm.Mkd.recordCount(), 4);
    EXPECT_FALSE(dm.Mkd.isEditing());
    EXPECT_TRUE(msg.texts().isEmpty());
}

TEST_F(PayingTest, SearchesInEachOrder)
{
    obligation({.name = "Gama", .amount = 300, .due = QDate(2004, 3, 24), .vs = "300"});
    obligation({.name = "Alfa", .amount = 100, .due = QDate(2004, 3, 29), .vs = "100"});
    obligation({.name = "Beta", .amount = 200, .due = QDate(2004, 3, 31), .vs = "200"});
    open();
    // Text orders: the nearest key at or after the typed text; "abc" for an amount moves nothing.
    struct Case {
        int order;
        QString typed;
        QString name;
    } cases[] = {
        {2, QStringLiteral("Ba"), QStringLiteral("Beta")},
        {3, QStringLiteral("150"), QStringLiteral("Beta")},
        {3, QStringLiteral("abc"), QStringLiteral("Beta")},
        {0, QStringLiteral("25"), QStringLiteral("Gama")},
        {1, QStringLiteral("2"), QStringLiteral("Alfa")},
    };
    for (const Case &c : cases) {
        obligations::setPaymentOrder(dm, c.order);
        obligations::findObligationText(dm, c.order, c.typed);
        EXPECT_EQ(dm.MkdNa->asString(), c.name) << c.order << " " << c.typed.toStdString();
    }

    // The date search through the dialog: a date without an obligation shows the message and
    // stands on the next later due date.
    storeIni(QStringLiteral("Vyhledavani9Podle"), 4);
    ModalAnswers answers([](QDialog *w) {
        auto *find = qobject_cast<obligations::TFind9Form *>(w);
        ASSERT_TRUE(find);
        EXPECT_TRUE(find->FindEdit2->isVisibleTo(find));
        EXPECT_FALSE(find->FindEdit1->isVisibleTo(find));
        find->FindEdit2->setText(QStringLiteral("25.3"));
        find->ButtonD->click();
        EXPECT_EQ(find->FindEdit2->text(), QStringLiteral("25.03.2004"));
        find->CheckBoxN->setChecked(true);
        find->CloseButton->click();
    });
    ui::pressKey(Qt::Key_F3);
    settle();
    EXPECT_EQ(answers.opened, std::vector<QString>{QStringLiteral("Find9Form")});
    EXPECT_EQ(msg.texts(), QStringList{QStringLiteral("Datum 25.03.2004 není zapsán v závazcích.")});
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Alfa"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Uhrazení závazků - podle datumu splatnosti"));
    // "nastavit": the cursor on the date paid after the dialog and on every activation.
    back(form.get());
    EXPECT_EQ(form->focusWidget(), form->DBEditDp);
    form->DBEditNa->setFocus();
    form->Podle1();
    EXPECT_EQ(form->focusWidget(), form->DBEditDp);
}

TEST_F(PayingTest, TheMenuCommandStartsOnTheFirstObligationOfTheStoredOrder)
{
    obligation({.name = "Gama", .amount = 300});
    obligation({.name = "Alfa", .amount = 100});
    storeIni(QStringLiteral("Vyhledavani9Podle"), 2);
    bool after = false;
    obligations::setAfterEntry([&after](QWidget *) { after = true; });
    QString first, title;
    ModalAnswers answers([&](QDialog *w) {
        first = dm.MkdNa->asString();
        title = w->windowTitle();
        w->reject();
    });
    obligations::Uhrazenzvazk1Click(dm);
    settle();
    EXPECT_EQ(first, QStringLiteral("Alfa"));
    EXPECT_EQ(title, QStringLiteral("Uhrazení závazků - podle dodavatele"));
    EXPECT_TRUE(after);
    // Back in number order, no filter.
    EXPECT_EQ(dm.Mkd.indexName(), QString());
    EXPECT_FALSE(dm.Mkd.filtered());
}

TEST_F(PayingTest, ClosingWithAChangeAsksAndCancelKeepsTheWindow)
{
    obligation({.name = "Alfa"});
    open();
    form->DBEditDc->setFocus();
    typeOver(QStringLiteral("PD-1"));
    ui::pressKey(Qt::Key_Return);
    msg.answer(ui::MsgAnswer::Cancel);
    form->CloseButton->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(msg.texts().back(),
              QStringLiteral("V tabulce Uhrazení závazků - podle variabilního symbolu byly provedeny změny.\nUložit záznam?"));
    msg.answer(ui::MsgAnswer::Yes);
    form->CloseButton->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(status.panels[1], QString());
    dm.Mkd.first();
    EXPECT_EQ(dm.MkdDc->asString(), QStringLiteral("PD-1"));
}

} // namespace

namespace {

TEST_F(PayingTest, EnterInTheNoteGoesBackToTheDatePaid)
{
    obligation({.name = "Alfa"});
    open();
    EXPECT_EQ(focused(), form->DBEditDp);  // the payment group comes first
    form->DBEditPoz->setFocus();
    ui::pressKey(Qt::Key_Return);
    EXPECT_EQ(focused(), form->DBEditDp);
    form->DBEditPoz->setFocus();
    ui::pressKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(focused(), form->DBCheckBoxAa);
    // From the date paid Enter goes on through the payment fields into the book.
    form->DBEditDp->setFocus();
    EXPECT_EQ(enterPath(form->DBEditPcc),
              (QStringList{QStringLiteral("DBEditDp"), QStringLiteral("DBEditDc"), QStringLiteral("DBEditCa1"),
                           QStringLiteral("DBEditPcc")}));
}

} // namespace
