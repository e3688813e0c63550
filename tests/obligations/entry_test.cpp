#include "obligations_fixture.h"

#include "obligations/contracts_window.h"
#include "obligations/supplier_pick_window.h"
#include "platform/ui/calendar_window.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/pick_label.h"

#include <QAction>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

using Kind = obligations::ObligationEntryForm::Kind;

class EntryTest : public ObligationsTest {
protected:
    void TearDown() override
    {
        form.reset();
        ObligationsTest::TearDown();
    }
    obligations::ObligationEntryForm &open(Kind kind)
    {
        switch (kind) {
        case Kind::Ordinary: form = std::make_unique<obligations::TEkduForm>(dm); break;
        case Kind::Periodic: form = std::make_unique<obligations::TEkdpuForm>(dm); break;
        case Kind::DirectDebit: form = std::make_unique<obligations::TEkdiForm>(dm); break;
        default: break;
        }
        showActive(form.get());
        return *form;
    }
    // Mtt.Pcc, the next obligation number.
    int nextNumber()
    {
        dm.Mtt.refresh();
        return int(dm.MttPcc->asInteger());
    }
    std::unique_ptr<obligations::ObligationEntryForm> form;
};

TEST_F(EntryTest, ASupplierWithPresetAmountAndSymbolIsPickedIntoANewObligationAndStored)
{
    supplier({"Alfa leasing", 2, 3, 4500, "2004001"});
    supplier({"Beta"});
    const int first = nextNumber();
    open(Kind::Ordinary);
    ASSERT_EQ(dm.Mkd.state(), db::DatasetState::Insert);
    EXPECT_EQ(focused(), form->DBEditPcc);
    EXPECT_EQ(dm.MkdPcc->asInteger(), first);
    EXPECT_EQ(dm.MkdDo1->asDate(), QDate(2004, 3, 20));
    EXPECT_TRUE(form->DBCheckBoxAa->isChecked());

    // A contract typed by number, then the supplier chosen from the pick that opens on an
    // empty name.
    contract(7, QStringLiteral("Sklad Žižkov"));
    form->DBEditCzak->setFocus();
    enter(QStringLiteral("7"));
    EXPECT_EQ(dm.MkdNzak->asString(), QStringLiteral("Sklad Žižkov"));
    form->DBEditNa->setFocus();
    ModalAnswers answers([](QDialog *w) {
        auto *pick = qobject_cast<obligations::TEaz1Form *>(w);
        ASSERT_TRUE(pick);
        ui::typeText(QStringLiteral("Al"), pick->EditHledat);
        ui::pressKey(Qt::Key_Return, Qt::NoModifier, pick->EditHledat);
    });
    ui::pressKey(Qt::Key_Return);
    settle();
    back(form.get());
    EXPECT_EQ(answers.opened, std::vector<QString>{QStringLiteral("Eaz1Form")});
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Alfa leasing"));
    EXPECT_EQ(dm.MkdVs->asString(), QStringLiteral("2004001"));
    EXPECT_DOUBLE_EQ(dm.MkdCa->asFloat(), 4500);
    EXPECT_EQ(dm.MkdPc->asInteger(), 2);
    EXPECT_EQ(dm.MkdBai->asString(), QStringLiteral("KB 2"));
    EXPECT_EQ(dm.MkdCui->asString(), QStringLiteral("19-2"));
    EXPECT_EQ(dm.MkdP->asInteger(), 3);
    EXPECT_EQ(dm.MkdCu->asString(), QStringLiteral("35-1234567"));
    EXPECT_EQ(dm.MkdKs->asString(), QStringLiteral("0308"));

    // The due date: Wednesday 31 March, three days early: Friday 26 March.
    form->DBEditDss->setFocus();
    enter(QStringLiteral("31.3"));
    EXPECT_EQ(dm.MkdD1->asDate(), QDate(2004, 3, 26));
    EXPECT_EQ(form->DBTextA->text(), QStringLiteral("středa"));
    EXPECT_EQ(form->DBTextA1->text(), QStringLiteral("pátek"));
    EXPECT_EQ(form->DBTextPt->text(), QStringLiteral("dny dříve"));

    // Leaving the amount of a new obligation copies it into the amount to pay.
    form->DBEditCa->setFocus();
    enter(QStringLiteral("4200"));
    EXPECT_DOUBLE_EQ(dm.MkdCaz->asFloat(), 4200);

    form->SaveButton->click();
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    form->UlozitItem->trigger();
    form->PopupMenu1->hide();
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
    // Stored, the next one appended with the next number, the focus back on the number.
    EXPECT_EQ(nextNumber(), first + 1);
    ASSERT_EQ(dm.Mkd.state(), db::DatasetState::Insert);
    EXPECT_EQ(dm.MkdPcc->asInteger(), first + 1);
    EXPECT_EQ(focused(), form->DBEditPcc);
    form.reset();
    ASSERT_TRUE(dm.Mkd.findKey({first}));
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Alfa leasing"));
    EXPECT_EQ(dm.MkdCzak->asInteger(), 7);
    EXPECT_DOUBLE_EQ(dm.MkdCa->asFloat(), 4200);
    EXPECT_DOUBLE_EQ(dm.MkdCaz->asFloat(), 4200);
    EXPECT_EQ(dm.MkdD1->asDate(), QDate(2004, 3, 26));
    EXPECT_EQ(dm.Mkd.recordCount(), 1); // the appended one was dropped on closing
}

TEST_F(EntryTest, APickedSupplierWithoutPresetAmountOrAccountKeepsTheTypedAmountAndClearsTheTexts)
{
    supplier({"Gama", 9, 0, 0});
    open(Kind::Ordinary);
    form->DBEditCa->setFocus();
    enter(QStringLiteral("100"));
    onModal<obligations::TEaz1Form>([](obligations::TEaz1Form *w) { w->PrenestButton->click(); });
    form->pickSupplier();
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Gama"));
    EXPECT_DOUBLE_EQ(dm.MkdCa->asFloat(), 100);
    EXPECT_EQ(dm.MkdPc->asInteger(), 9);
    EXPECT_TRUE(dm.MkdBai->isNull());
    EXPECT_TRUE(dm.MkdCui->isNull());
    EXPECT_TRUE(msg.shown().empty());
}

TEST_F(EntryTest, AnAmountPickedAndNeverLeftIsAlsoTheAmountToPay)
{
    supplier({"Leasing", 1, 1, 4500});
    open(Kind::Ordinary);
    const int number = int(dm.MkdPcc->asInteger());
    onModal<obligations::TEaz1Form>([](obligations::TEaz1Form *w) { w->PrenestButton->click(); });
    form->pickSupplier();
    EXPECT_TRUE(dm.MkdCaz->isNull()); // the pick itself leaves it
    form->UlozitItem->trigger();
    form.reset();
    ASSERT_TRUE(dm.Mkd.findKey({number}));
    EXPECT_DOUBLE_EQ(dm.MkdCaz->asFloat(), 4500);
}

TEST_F(EntryTest, TheEnterOrderOfEveryEntryWindow)
{
    const std::pair<Kind, const char *> cases[] = {
        {Kind::Ordinary,
         "DBEditPcc DBEditDo1 DBEditCzak DBEditNzak DBEditNa DBEditVs DBEditCa DBEditCaz DBEditPc DBEditBai DBEditNai "
         "DBEditCui DBEditDss DBEditP DBEditD1 DBEditBa DBEditCu DBEditKb DBEditKs DBEditSs DBCheckBoxAa DBEditPoz "
         "SaveButton"},
        {Kind::Periodic,
         "DBEditPcc DBEditDo1 DBEditCzak DBEditNzak DBEditSpl DBEditVm DBEditNa DBEditVs DBEditCa DBEditCaz DBEditPc "
         "DBEditBai DBEditNai DBEditCui DBEditDss DBEditP DBEditD1 DBEditBa DBEditCu DBEditKb DBEditKs DBEditSs "
         "DBCheckBoxAa DBEditPoz SaveButton"},
        {Kind::DirectDebit,
         "DBEditPcc DBCheckBoxIa DBEditDo1 DBEditCzak DBEditNzak DBEditNa DBEditVs DBEditCa DBEditDss DBEditDp DBEditDc "
         "DBEditCa1 DBCheckBoxAa DBEditPoz SaveButton"},
    };
    for (const auto &[kind, expected] : cases) {
        // The picks that open on empty fields are closed at once.
        ModalAnswers answers([](QDialog *w) { w->reject(); });
        open(kind);
        EXPECT_EQ(enterPath(form->SaveButton).join(QLatin1Char(' ')), QString::fromLatin1(expected));
        form.reset();
        settle();
    }
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(EntryTest, TheDueDateStepsBackByTheObligationsOwnDays)
{
    open(Kind::Ordinary);
    // (due date, days, leaving date)
    const std::tuple<const char *, const char *, QDate> cases[] = {
        {"31.3.2004", "3", QDate(2004, 3, 26)}, // Wednesday, 3 days: Friday before
        {"29.3.2004", "1", QDate(2004, 3, 26)}, // Monday, 1 day: Friday
        {"29.3.2004", "", QDate(2004, 3, 29)},  // empty days count as 0
        {"", "2", QDate()},                     // no due date, no leaving date
    };
    for (const auto &[due, days, leaving] : cases) {
        form->DBEditP->setFocus();
        enter(QString::fromLatin1(days));
        form->DBEditDss->setFocus();
        enter(QString::fromLatin1(due));
        EXPECT_EQ(dm.MkdD1->asDate(), leaving) << due << " " << days;
        if (!*days) {
            EXPECT_EQ(dm.MkdP->asInteger(), 0);
        }
    }
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(EntryTest, AWeekendDueDateIsRefusedTypedAndPickedInEveryWindow)
{
    for (Kind kind : {Kind::Ordinary, Kind::Periodic, Kind::DirectDebit}) {
        const size_t b = msg.shown().size();
        open(kind);
        form->DBEditDss->setFocus();
        typeOver(QStringLiteral("27.3.2004"));
        ui::pressKey(Qt::Key_Return);
        ASSERT_EQ(msg.shown().size(), b + 1);
        EXPECT_EQ(msg.shown()[b].text, QStringLiteral("Datum splatnosti 27.03.2004 je sobota, opravte datum."));
        EXPECT_EQ(focused(), form->DBEditDss);
        EXPECT_TRUE(dm.MkdDss->isNull());
        form->DBEditDss->reset();
        // A Sunday picked from the calendar.
        onModal<ui::TEvzhDtForm>([](ui::TEvzhDtForm *calendar) {
            calendar->setDate(QDate(2004, 3, 28));
            calendar->OKButton->click();
        });
        form->pickDueDate();
        ASSERT_EQ(msg.shown().size(), b + 2);
        EXPECT_EQ(msg.shown()[b + 1].text, QStringLiteral("Datum splatnosti 28.03.2004 je neděle, opravte datum."));
        EXPECT_TRUE(dm.MkdDss->isNull());
        // A Thursday picked: stored, and the leaving date follows (not in the direct-debit form).
        onModal<ui::TEvzhDtForm>([](ui::TEvzhDtForm *calendar) {
            calendar->setDate(QDate(2004, 4, 1));
            calendar->OKButton->click();
        });
        form->pickDueDate();
        EXPECT_EQ(dm.MkdDss->asDate(), QDate(2004, 4, 1));
        EXPECT_EQ(dm.MkdD1->asDate(), kind == Kind::DirectDebit ? QDate() : QDate(2004, 4, 1));
        form.reset();
    }
}

TEST_F(EntryTest, ADuplicateSequenceNumberIsRefusedWithTheFocusOnTheNumber)
{
    open(Kind::Ordinary);
    const int taken = int(dm.MkdPcc->asInteger());
    form->DBEditNa->setFocus();
    enter(QStringLiteral("První"));
    form->UlozitItem->trigger();
    ASSERT_EQ(dm.MkdPcc->asInteger(), taken + 1);
    form->DBEditNa->setFocus();
    enter(QStringLiteral("Druhá"));
    form->DBEditPcc->setFocus();
    enter(QString::number(taken));
    form->SaveButton->setFocus();
    form->UlozitItem->trigger();
    ASSERT_EQ(msg.shown().size(), 1u);
    EXPECT_EQ(msg.shown()[0].kind, ui::MsgKind::Error);
    EXPECT_EQ(msg.shown()[0].text, QStringLiteral("Závazek s pořadovým číslem %1 již existuje.").arg(taken));
    EXPECT_EQ(focused(), form->DBEditPcc);
    // The record stays for correction with what was typed.
    EXPECT_EQ(dm.Mkd.state(), db::DatasetState::Insert);
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Druhá"));
    enter(QString::number(taken + 5));
    form->UlozitItem->trigger();
    EXPECT_EQ(msg.shown().size(), 1u);
    EXPECT_EQ(nextNumber(), taken + 6);
}

TEST_F(EntryTest, BadInputKeepsTheRecordWithTheEnginesMessage)
{
    open(Kind::Ordinary);
    form->DBEditNa->setFocus();
    enter(QStringLiteral("Dodavatel"));
    // (edit, typed text)
    const std::pair<ui::TDBEditz *, const char *> cases[] = {
        {form->DBEditCa, "12a"},
        {form->DBEditDss, "31.13.2004"},
        {form->DBEditDo1, "32.1.2004"},
        {form->DBEditKb, "123456"},
    };
    for (const auto &[edit, typed] : cases) {
        const size_t b = msg.shown().size();
        edit->setFocus();
        typeOver(QString::fromLatin1(typed));
        ui::pressKey(Qt::Key_Return);
        if (edit == form->DBEditKb) {
            // The field takes at most its length: the edit holds no more.
            EXPECT_EQ(msg.shown().size(), b);
            EXPECT_EQ(dm.MkdKb->asString().size(), 4);
            continue;
        }
        ASSERT_EQ(msg.shown().size(), b + 1) << typed;
        EXPECT_FALSE(msg.shown()[b].text.isEmpty()) << typed;
        EXPECT_EQ(focused(), edit) << typed;
        EXPECT_EQ(edit->text(), QString::fromLatin1(typed));
        edit->reset();
    }
    EXPECT_EQ(dm.Mkd.state(), db::DatasetState::Insert);
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Dodavatel"));
}

TEST_F(EntryTest, OwnAccountContractAndNumbersThatDoNotExistClearTheirTextsSilently)
{
    contract(3, QStringLiteral("Dílna"));
    open(Kind::Ordinary);
    {
        // Leaving an empty Pc unchanged does nothing.
        ModalAnswers answers([](QDialog *w) { w->reject(); });
        form->DBEditPc->setFocus();
        ui::pressKey(Qt::Key_Return);
        settle();
        EXPECT_TRUE(answers.opened.empty());
    }
    form->DBEditPc->setFocus();
    enter(QStringLiteral("1"));
    EXPECT_EQ(dm.MkdBai->asString(), QStringLiteral("KB 1"));
    form->DBEditPc->setFocus();
    enter(QStringLiteral("8"));
    settle();
    EXPECT_TRUE(dm.MkdBai->isNull());
    EXPECT_TRUE(dm.MkdNai->isNull());
    EXPECT_TRUE(dm.MkdCui->isNull());
    form->DBEditCzak->setFocus();
    enter(QStringLiteral("3"));
    EXPECT_EQ(dm.MkdNzak->asString(), QStringLiteral("Dílna"));
    form->DBEditCzak->setFocus();
    enter(QStringLiteral("4"));
    EXPECT_TRUE(dm.MkdNzak->isNull());
    EXPECT_TRUE(msg.shown().empty());
    // Clearing Pc with no texts opens the own-account pick.
    ModalAnswers answers([](QDialog *w) { w->reject(); });
    form->DBEditPc->setFocus();
    typeOver(QString());
    ui::pressKey(Qt::Key_Delete);
    ui::pressKey(Qt::Key_Return);
    settle();
    EXPECT_EQ(answers.opened, std::vector<QString>{QStringLiteral("EbzpForm")});
}

TEST_F(EntryTest, TheContractPickTakesTheContractOnTheCloseBoxButNotOnEsc)
{
    contract(1, QStringLiteral("Jedna"));
    contract(5, QStringLiteral("Pět"));
    open(Kind::Ordinary);
    onModal<obligations::TEzakForm>([](obligations::TEzakForm *w) {
        EXPECT_TRUE(w->PrenestButton->isVisible());
        w->EditHledat->setFocus();
        ui::typeText(QStringLiteral("4"), w->EditHledat); // nearest: 5
        ui::pressKey(Qt::Key_Escape, Qt::NoModifier, w->EditHledat);
    });
    form->pickContract();
    EXPECT_TRUE(dm.MkdCzak->isNull());
    onModal<obligations::TEzakForm>([](obligations::TEzakForm *w) {
        ui::typeText(QStringLiteral("4"), w->EditHledat);
        w->close(); // the close box
    });
    form->pickContract();
    EXPECT_EQ(dm.MkdCzak->asInteger(), 5);
    EXPECT_EQ(dm.MkdNzak->asString(), QStringLiteral("Pět"));
}

TEST_F(EntryTest, APeriodicSupplierIsPickedByPaymentDay)
{
    supplier({"Nájem", 1, 1, 12000, "55", 15, "1.-12."});
    supplier({"Pojištění", 2, 0, 900, "", 8, "3,6,9,12"});
    supplier({"Ostatní"});
    open(Kind::Periodic);
    // The day typed: the supplier of that day with the periodic fields.
    form->DBEditSpl->setFocus();
    enter(QStringLiteral("15"));
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Nájem"));
    EXPECT_EQ(dm.MkdVm->asString(), QStringLiteral("1.-12."));
    EXPECT_DOUBLE_EQ(dm.MkdCa->asFloat(), 12000);
    EXPECT_EQ(dm.MkdBai->asString(), QStringLiteral("KB 1"));
    EXPECT_FALSE(dm.Maz.hasRange());
    // A day without supplier clears the months.
    form->DBEditSpl->setFocus();
    enter(QStringLiteral("20"));
    EXPECT_TRUE(dm.MkdVm->isNull());
    // The pick lists only the suppliers with a payment day, by day.
    QStringList listed;
    onModal<obligations::TEaz2Form>([&listed](obligations::TEaz2Form *w) {
        for (int i = 0; i < w->DBGrid1->model()->rowCount(); ++i) listed << w->DBGrid1->cellText(i, 0);
        ui::typeText(QStringLiteral("8"), w->EditHledat);
        ui::pressKey(Qt::Key_Return, Qt::NoModifier, w->EditHledat);
    });
    form->pickPeriodicSupplier();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Pojištění"), QStringLiteral("Nájem")}));
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Pojištění"));
    EXPECT_EQ(dm.MkdSpl->asInteger(), 8);
    EXPECT_EQ(dm.MkdVm->asString(), QStringLiteral("3,6,9,12"));
    EXPECT_EQ(dm.MkdCui->asString(), QStringLiteral("19-2"));
    // The supplier table is back in name order without range.
    EXPECT_FALSE(dm.Maz.hasRange());
    dm.Maz.first();
    EXPECT_EQ(dm.MazNa->asString(), QStringLiteral("Nájem"));
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(EntryTest, ADirectDebitInTheReducedForm)
{
    supplier({"Elektřina", 2, 3, 1500, "8001", 0, "", "111-222"});
    open(Kind::DirectDebit);
    EXPECT_TRUE(form->DBCheckBoxIa->isChecked());
    EXPECT_FALSE(form->DBCheckBoxAa->isChecked());
    EXPECT_EQ(form->GroupBoxZ, nullptr);
    EXPECT_EQ(form->DBEditCaz, nullptr);
    onModal<obligations::TEaz1Form>([](obligations::TEaz1Form *w) { w->PrenestButton->click(); });
    form->pickSupplier();
    back(form.get());
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Elektřina"));
    EXPECT_EQ(dm.MkdVs->asString(), QStringLiteral("8001"));
    EXPECT_DOUBLE_EQ(dm.MkdCa->asFloat(), 1500);
    EXPECT_EQ(dm.MkdPc->asInteger(), 2);
    // Nothing else is copied and nothing stepped back.
    EXPECT_TRUE(dm.MkdCu->isNull());
    EXPECT_TRUE(dm.MkdBai->isNull());
    EXPECT_TRUE(dm.MkdP->isNull());
    form->DBEditDss->setFocus();
    enter(QStringLiteral("1.4.2004"));
    form->DBEditDp->setFocus();
    enter(QStringLiteral("2.4.2004"));
    form->DBEditDc->setFocus();
    enter(QStringLiteral("BV-12"));
    form->DBEditCa1->setFocus();
    enter(QStringLiteral("1500"));
    const int number = int(dm.MkdPcc->asInteger());
    form->UlozitItem->trigger();
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
    form.reset();
    ASSERT_TRUE(dm.Mkd.findKey({number}));
    EXPECT_TRUE(dm.MkdIa->asBoolean());
    EXPECT_FALSE(dm.MkdAa->asBoolean());
    EXPECT_EQ(dm.MkdDp->asDate(), QDate(2004, 4, 2));
    EXPECT_EQ(dm.MkdDc->asString(), QStringLiteral("BV-12"));
    EXPECT_DOUBLE_EQ(dm.MkdCa1->asFloat(), 1500);
}

TEST_F(EntryTest, CancellingAndClosingStoreNothing)
{
    for (Kind kind : {Kind::Ordinary, Kind::Periodic, Kind::DirectDebit}) {
        open(kind);
        const int number = int(dm.MkdPcc->asInteger());
        form->DBEditNa->setFocus();
        enter(QStringLiteral("Storno"));
        form->StornovatItem->trigger();
        EXPECT_EQ(dm.Mkd.state(), db::DatasetState::Insert);
        EXPECT_EQ(dm.MkdPcc->asInteger(), number);
        EXPECT_EQ(focused(), form->DBEditPcc);
        form->DBEditNa->setFocus();
        typeOver(QStringLiteral("Zavřeno"));
        ui::pressKey(Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
        form.reset();
        EXPECT_TRUE(status.panels[1].isEmpty()) << status.panels[1].toStdString();
        EXPECT_TRUE(status.panels[2].isEmpty());
        EXPECT_EQ(dm.Mkd.state(), db::DatasetState::Browse);
        EXPECT_EQ(dm.Mkd.recordCount(), 0);
        EXPECT_EQ(nextNumber(), number);
    }
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(EntryTest, TheSaveMenuAndThePlaceOfEachWindow)
{
    ui::overrideScreenSize(QSize(1024, 768));
    const std::tuple<Kind, const char *, const char *, QPoint> cases[] = {
        {Kind::Ordinary, "Zápis nových závazků", "ZapisZavazku1", QPoint(81, 97)},
        {Kind::Periodic, "Zápis závazků - periodické platby", "ZapisZavazku2", QPoint(81, 85)},
        {Kind::DirectDebit, "Zápis inkasních plateb", "ZapisZavazku3", QPoint(81, 167)},
    };
    for (const auto &[kind, title, key, place] : cases) {
        open(kind);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(title));
        EXPECT_EQ(form->pos(), place) << key;
        EXPECT_EQ(form->SaveButton->text(), QStringLiteral("&ANO - Uložit"));
        EXPECT_TRUE(form->SaveButton->font().bold());
        QStringList items;
        for (QAction *a : form->PopupMenu1->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_EQ(items, (QStringList{QStringLiteral("&Uložit zápis"), QStringLiteral("-"), QStringLiteral("&Stornovat zápis")}));
        EXPECT_EQ(form->CloseBitBtn->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(form->TiskButton->focusPolicy(), Qt::NoFocus);
        form->move(place + QPoint(7, 9));
        form->reject();
        form.reset();
        open(kind);
        EXPECT_EQ(form->pos(), place + QPoint(7, 9)) << key;
        form.reset();
    }
}

} // namespace
