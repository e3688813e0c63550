// The book of orders window: hand-added rows, the Enter order, the search by date, Ctrl+Y and
// "&Tisk" opening the print centre.
#include "orders_fixture.h"

#include "orders/book_of_orders.h"
#include "orders/book_of_orders_window.h"
#include "orders/payments_window.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/window_tools.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class BookOfOrdersTest : public OrdersTest {
protected:
    void book(const QString &name, const QDate &due)
    {
        dm.Mkf.append();
        dm.MkfNa->setAsString(name);
        dm.MkfDs->setAsDate(due);
        dm.MkfCa->setAsFloat(100);
        dm.Mkf.post();
    }
};

TEST_F(BookOfOrdersTest, TheGridShowsDatesAmountsAccountsAndSymbolsWholeAndTheWindowKeepsItsSize)
{
    // The widest values of each field beside a long name and empty notes.
    struct Row {
        const char *name, *cu1, *cu2, *vs, *ss;
        double amount;
        QDate due;
    } rows[] = {
        {"Stavební a obchodní společnost Jihomoravská a.s.", "000019-0123456789", "123456-7890123456", "99999999999",
         "999999999999", 9999999999.99, QDate(2004, 12, 28)},
        {"Alfa", "19-123457", "2000145399", "1", "", 150.5, QDate(2004, 1, 16)},
    };
    for (const Row &r : rows) {
        dm.Mkf.append();
        dm.MkfNa->setAsString(QString::fromUtf8(r.name));
        dm.MkfCu1->setAsString(QString::fromLatin1(r.cu1));
        dm.MkfKbi->setAsString(QStringLiteral("0800"));
        dm.MkfCu2->setAsString(QString::fromLatin1(r.cu2));
        dm.MkfKb->setAsString(QStringLiteral("0300"));
        dm.MkfVs->setAsString(QString::fromLatin1(r.vs));
        dm.MkfSs->setAsString(QString::fromLatin1(r.ss));
        dm.MkfCa->setAsFloat(r.amount);
        dm.MkfDs->setAsDate(r.due);
        dm.MkfM->setAsString(QStringLiteral("CZK"));
        dm.Mkf.post();
    }
    {
        orders::TEkfForm form(dm);
        showActive(&form);
        expectWholeColumns(*form.DBGrid1, {QStringLiteral("Ds"), QStringLiteral("Cu1"), QStringLiteral("Kbi"), QStringLiteral("Ca"),
                                           QStringLiteral("M"), QStringLiteral("Cu2"), QStringLiteral("Kb"), QStringLiteral("Vs"),
                                           QStringLiteral("Ss")});
    }
    expectSizeKept([this]() { return std::make_unique<orders::TEkfForm>(dm); }, QStringLiteral("KnihaPrikazu"));
}

TEST_F(BookOfOrdersTest, AHandAddedRowGetsTheCurrencyAndEnterRunsThroughEveryField)
{
    orders::TEkfForm form(dm);
    showActive(&form);
    EXPECT_EQ(focused(), form.DBEditDs);
    ui::pressKey(Qt::Key_Insert);
    EXPECT_EQ(dm.MkfM->asString(), QStringLiteral("Kč"));
    EXPECT_EQ(focused(), form.DBEditDs);
    ui::typeText(QStringLiteral("25.3."));
    const QList<QWidget *> order = {form.DBEditNa, form.DBEditCu1, form.DBEditKbi, form.DBEditCa, form.DBEditM,
                                    form.DBEditCu2, form.DBEditKb, form.DBEditVs, form.DBEditSs, form.DBEditUpp,
                                    form.DBEditP, form.DBEditDs};
    for (QWidget *next : order) {
        ui::pressKey(Qt::Key_Return);
        EXPECT_EQ(focused(), next) << next->objectName().toStdString();
        if (next == form.DBEditNa) ui::typeText(QStringLiteral("Ručně zapsaná platba"));
        if (next == form.DBEditCa) ui::typeText(QStringLiteral("12.345"));
    }
    form.DBEditP->setFocus();
    ui::pressKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(focused(), form.DBEditUpp);
    ui::pressKey(Qt::Key_F9);
    EXPECT_FALSE(dm.Mkf.isEditing());
    EXPECT_EQ(dm.MkfNa->asString(), QStringLiteral("Ručně zapsaná platba"));
    EXPECT_EQ(dm.MkfDs->asDate(), QDate(2004, 3, 25));
    EXPECT_EQ(dm.MkfCa->asFloat(), 12.35);
    EXPECT_TRUE(dm.MkfDv->isNull());
    // Ctrl+Y deletes at once, without asking.
    ui::pressKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(dm.Mkf.isEmpty());
    EXPECT_TRUE(msg.shown().empty());
}

TEST_F(BookOfOrdersTest, TheSearchGoesToTheDayOrTheNextRecordedOne)
{
    book(QStringLiteral("Březen"), QDate(2004, 3, 10));
    book(QStringLiteral("Duben"), QDate(2004, 4, 5));
    orders::TFind3Form find(dm);
    find.FindEdit->setText(QStringLiteral("10.3"));
    find.find();
    EXPECT_EQ(dm.MkfNa->asString(), QStringLiteral("Březen"));
    EXPECT_TRUE(msg.shown().empty());
    find.FindEdit->setText(QStringLiteral("1.4."));
    find.find();
    EXPECT_EQ(find.FindEdit->text(), QStringLiteral("01.04.2004"));
    EXPECT_EQ(dm.MkfNa->asString(), QStringLiteral("Duben"));
    EXPECT_EQ(msg.texts().last(), QStringLiteral("Datum 01.04.2004 není zapsán v knize příkazů."));
    find.FindEdit->setText(QStringLiteral("x"));
    find.find();
    EXPECT_EQ(msg.texts().last(), QStringLiteral("„x“ není platné datum."));
}

TEST_F(BookOfOrdersTest, TiskOpensThePrintCentreOnItsOrdersPage)
{
    book(QStringLiteral("Březen"), QDate(2004, 3, 10));
    int page = 0;
    orders::setPrintCentreOpener([&page](int p, QWidget *) { page = p; });
    ModalAnswers answers([](QDialog *w) {
        if (auto *b = qobject_cast<orders::TEkfForm *>(w)) b->TiskButton->click();
    });
    orders::Knihapkaz1Click(dm);
    orders::setPrintCentreOpener(nullptr);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(answers.opened, std::vector<QString>{QStringLiteral("EkfForm")});
}

} // namespace

namespace {

TEST_F(BookOfOrdersTest, AMistypedAccountIsMarkedButTheRowIsStillStored)
{
    ui::routeHints([this](const QString &t) { status.panels[0] = t; });
    orders::TEkfForm form(dm);
    showActive(&form);
    ui::pressKey(Qt::Key_Insert);
    form.DBEditCu2->setFocus();
    ui::typeText(QStringLiteral("123456"));
    EXPECT_EQ(form.DBEditCu2->property("warning").toString(), QStringLiteral("Číslo účtu nevyhovuje kontrole modulo 11."));
    form.DBEditKb->setFocus();
    EXPECT_EQ(status.panels[0], QStringLiteral("Číslo účtu nevyhovuje kontrole modulo 11."));
    form.DBEditCu2->setFocus();
    form.DBEditCu2->selectAll();
    ui::typeText(QStringLiteral("123457"));
    EXPECT_TRUE(form.DBEditCu2->property("warning").toString().isEmpty());
    form.DBEditCu2->selectAll();
    ui::typeText(QStringLiteral("123456"));
    form.DBEditKb->setFocus();
    ui::typeText(QStringLiteral("0123"));
    EXPECT_EQ(form.DBEditKb->property("warning").toString(), QStringLiteral("Kód banky 0123 není v seznamu bank."));
    ui::pressKey(Qt::Key_F9);
    EXPECT_FALSE(dm.Mkf.isEditing());
    EXPECT_EQ(dm.MkfCu2->asString(), QStringLiteral("123456"));
    EXPECT_TRUE(msg.shown().empty());
    ui::routeHints(nullptr);
}

} // namespace

namespace {

TEST_F(BookOfOrdersTest, ACzechIbanTypedIntoTheAccountBecomesAccountAndBankCode)
{
    orders::TEkfForm form(dm);
    showActive(&form);
    ui::pressKey(Qt::Key_Insert);
    struct Case {
        const char *typed;
        const char *account; // stored; "" when refused
        const char *code;
        const char *message;
    };
    for (const Case &c : {Case{"CZ65 0800 0000 1920 0014 5399", "19-2000145399", "0800", ""},
                          Case{"cz6508000000192000145399", "19-2000145399", "0800", ""},
                          Case{"CZ66 0800 0000 1920 0014 5399", "", "", "IBAN CZ66 0800 0000 1920 0014 5399 má chybné kontrolní číslice."},
                          Case{"DE89 3704 0044 0532 0130 00", "", "", "IBAN DE89 3704 0044 0532 0130 00 není IBAN českého účtu."},
                          Case{"1234567890123456789", "", "", "Číslo účtu může mít nejvýše 18 znaků."}}) {
        dm.MkfCu2->clear();
        dm.MkfKb->clear();
        form.DBEditCu2->setFocus();
        form.DBEditCu2->selectAll();
        ui::typeText(QString::fromUtf8(c.typed));
        // While typed, an IBAN is warned about only when it cannot become an account.
        if (QByteArray(c.typed).at(0) >= 'A')
            EXPECT_EQ(form.DBEditCu2->property("warning").toString().isEmpty(), !*c.message) << c.typed;
        const size_t shown = msg.shown().size();
        form.DBEditKb->setFocus();
        EXPECT_EQ(dm.MkfCu2->asString(), QString::fromUtf8(c.account)) << c.typed;
        EXPECT_EQ(dm.MkfKb->asString(), QString::fromUtf8(c.code)) << c.typed;
        if (*c.message) {
            ASSERT_EQ(msg.shown().size(), shown + 1) << c.typed;
            EXPECT_EQ(msg.texts().last(), QString::fromUtf8(c.message));
            EXPECT_EQ(form.DBEditCu2->text(), QString::fromUtf8(c.typed)); // kept for mending
            form.DBEditCu2->reset();
        } else {
            EXPECT_EQ(form.DBEditCu2->text(), QString::fromUtf8(c.account));
        }
    }
    dm.Mkf.cancel();
}

} // namespace
