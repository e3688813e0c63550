/*
 * Drives the payment window (orders::TEbz2Form) through the OrdersTest fixture with simulated
 * keys, clicks and queued modal answers, then checks the payment dataset dm.Mbz, the settings row
 * dm.Modf, the print-run row dm.Mtt and the messages recorded by msg. Each test first builds its
 * rows with helpers such as payment(), account() and setting(), then calls open(), which makes the
 * window on the first payment row. A dialog the window opens is answered by a callback registered
 * with onModal or ModalAnswers before the key or click that opens it. TearDown destroys the window
 * before the print-centre hook is cleared and the base teardown runs.
 */
#include "orders_fixture.h"

#include "platform/ui/calendar_window.h"
#include "orders/date_choice_window.h"
#include "orders/own_accounts_window.h"
#include "orders/payments_window.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/own_account_pick.h"
#include "platform/ui/pick_label.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The payment window over own accounts 1 (one day early) and 2 (three days early).
class PaymentsTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        account(1, 1);
        account(2, 3);
    }
    void TearDown() override
    {
        // The window was built over dm, so it is destroyed before the base teardown. Clearing the
        // print-centre opener removes the hook set by the print test, so later tests start without
        // it.
        form.reset();
        orders::setPrintCentreOpener({});
        OrdersTest::TearDown();
    }
    // Moves Mbz to its first row before the window is made, so each test starts on the first
    // payment. The window is then shown and activated so that simulated keys reach it. The
    // returned reference is valid until form is reset or replaced by another open().
    orders::TEbz2Form &open()
    {
        dm.Mbz.first();
        form = std::make_unique<orders::TEbz2Form>(dm);
        showActive(form.get());
        return *form;
    }
    // The window under test. Tests that reopen the window, or restore the font, reset it
    // themselves; otherwise TearDown does.
    std::unique_ptr<orders::TEbz2Form> form;
};

TEST_F(PaymentsTest, APaymentTypedWithEnterThroughEveryFieldWithTheHandoverDateFollowing)
{
    open();
    // Insert starts a new row in Insert state, and the status panel shows the new-record text.
    ui::pressKey(Qt::Key_Insert);
    ASSERT_EQ(dm.Mbz.state(), db::DatasetState::Insert);
    EXPECT_EQ(focused(), form->DBEditPc); // several accounts: the new row starts in Pc
    EXPECT_EQ(status.panels[1], QStringLiteral("Nový záznam"));
    // What is typed into each field in the Enter order ("" leaves the field as it is).
    const std::vector<std::pair<ui::TDBEditz *, const char *>> typed{
        {form->DBEditPc, "1"},        {form->DBEditBai, ""},      {form->DBEditNai, ""},
        {form->DBEditCui, ""},        {form->DBEditD1, "22.3"},   {form->DBEditP, "2"},
        {form->DBEditD3, ""},         {form->DBEditCa, "1250.5"}, {nullptr, ""},
        {form->DBEditVs, "2004017"},  {nullptr, ""},              {form->DBEditNa, "Nájem kanceláře Žižkov"},
        {form->DBEditBa, "ČSOB Praha"}, {form->DBEditCu, "35-1234567"}, {form->DBEditKb, "0300"},
        {form->DBEditKs, "0308"},     {form->DBEditSs, "77"},     {form->DBEditSpl, "22"},
        {form->DBEditVm, "1.-12."},   {nullptr, ""}};
    // Before each Return, path records the name of the focused widget, so a wrong jump is reported
    // together with the whole route so far. A nullptr entry marks a check box that is passed
    // through but not typed into.
    QStringList path;
    for (const auto &[edit, text] : typed) {
        path << focused()->objectName();
        if (edit) {
            EXPECT_EQ(focused(), edit) << path.join(QLatin1Char(' ')).toStdString();
        }
        // An empty text presses Return without typing, which keeps whatever the account copy or
        // the date computation has already put in the field.
        if (*text) typeOver(QString::fromUtf8(text));
        ui::pressKey(Qt::Key_Return);
        if (edit == form->DBEditPc) {
            // The account's data came with the number; due date still empty, so no D3.
            EXPECT_EQ(dm.MbzBai->asString(), QStringLiteral("KB 1"));
            EXPECT_EQ(dm.MbzP2->asInteger(), 1);
        }
        // The typed 22.3 takes its year from the fixture's today, 20 March 2004. With P = 1 copied
        // from account 1, D3 counts back one working day from the due date.
        if (edit == form->DBEditD1) {
            EXPECT_EQ(dm.MbzD3->asDate(), QDate(2004, 3, 19)); // Monday, one day early: Friday
        }
        // Changing P alone recomputes D3 from the unchanged due date, so leaving either D1 or P
        // triggers the computation.
        if (edit == form->DBEditP) {
            EXPECT_EQ(dm.MbzD3->asDate(), QDate(2004, 3, 18)); // two days: Thursday
        }
    }
    // The full route shows that Return passes through every edit and check box of the entry part
    // in this fixed order and ends on O4. Ik and Pre never appear in it.
    EXPECT_EQ(path.join(QLatin1Char(' ')),
              QStringLiteral("DBEditPc DBEditBai DBEditNai DBEditCui DBEditD1 DBEditP DBEditD3 DBEditCa "
                             "DBCheckBoxCab DBEditVs DBCheckBoxVsb DBEditNa DBEditBa DBEditCu DBEditKb DBEditKs "
                             "DBEditSs DBEditSpl DBEditVm DBCheckBoxO4"));
    // F9 posts the row without any message. The fields copied from account 1 (Nai, Cui) are stored
    // together with the typed ones.
    ui::pressKey(Qt::Key_F9);
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(dm.Mbz.state(), db::DatasetState::Browse);
    EXPECT_EQ(dm.MbzNa->asString(), QStringLiteral("Nájem kanceláře Žižkov"));
    EXPECT_EQ(dm.MbzCui->asString(), QStringLiteral("19-1"));
    EXPECT_EQ(dm.MbzNai->asString(), QStringLiteral("v Praze"));
    EXPECT_EQ(dm.MbzD1->asDate(), QDate(2004, 3, 22));
    EXPECT_EQ(dm.MbzD3->asDate(), QDate(2004, 3, 18));
    EXPECT_DOUBLE_EQ(dm.MbzCa->asFloat(), 1250.5);
    EXPECT_EQ(dm.MbzVs->asString(), QStringLiteral("2004017"));
    EXPECT_EQ(dm.MbzCu->asString(), QStringLiteral("35-1234567"));
    EXPECT_EQ(dm.MbzSpl->asInteger(), 22);
    EXPECT_EQ(dm.MbzVm->asString(), QStringLiteral("1.-12."));
    // DBTextA and DBTextA1 show the weekday names of D1 and D3. DBTextPt shows the wording for a
    // count of two days.
    EXPECT_EQ(form->DBTextA->text(), QStringLiteral("pondělí"));
    EXPECT_EQ(form->DBTextA1->text(), QStringLiteral("čtvrtek"));
    EXPECT_EQ(form->DBTextPt->text(), QStringLiteral("dny dříve"));
    // After the post, the status panel shows the position in the form row/count.
    EXPECT_EQ(status.panels[1], QStringLiteral("1/1"));
}

TEST_F(PaymentsTest, TheAmountRowLabelsKeepTheirTextsClearOfTheirFields)
{
    // A platform whose fonts run wider than the designed ones.
    const QFont font = QApplication::font();
    // The application font is enlarged by a quarter before the window is made, so the window's
    // layout is computed with wider text.
    QFont wider = font;
    wider.setPointSizeF(font.pointSizeF() * 1.25);
    QApplication::setFont(wider);
    open();
    // Processing events lets the pending layout requests run before any geometry is measured.
    QCoreApplication::processEvents();
    QLabel *vs = nullptr;
    for (QLabel *label : form->GroupBoxCa->findChildren<QLabel *>()) {
        // A label with no text has nothing that needs to fit, so it is skipped.
        if (label->text().isEmpty()) continue;
        // At the enlarged size, each label's content area must be at least as wide as its own
        // text.
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
        if (label->text() == QStringLiteral("variabilní symbol")) vs = label;
    }
    ASSERT_NE(vs, nullptr);
    // The variable-symbol label's text must also end to the left of the VS edit, not merely fit
    // inside its own rectangle.
    EXPECT_LT(vs->geometry().left() + vs->fontMetrics().horizontalAdvance(vs->text()), form->DBEditVs->geometry().left());
    // The window is destroyed before the font is restored, so later tests make their windows at
    // the normal size.
    form.reset();
    QApplication::setFont(font);
}

TEST_F(PaymentsTest, ASaturdayDueDateIsRefusedTypedAndPicked)
{
    // The payment has no own account, so P stays 0 and D3 follows D1 unchanged.
    payment(QStringLiteral("Energie"), QStringLiteral("111"));
    open();
    form->DBEditD1->setFocus();
    typeOver(QStringLiteral("27.3.2004"));
    ui::pressKey(Qt::Key_Return);
    ASSERT_EQ(msg.shown().size(), 1u);
    EXPECT_EQ(msg.shown()[0].kind, ui::MsgKind::Information);
    EXPECT_EQ(msg.shown()[0].text, QStringLiteral("Datum splatnosti 27.03.2004 je sobota, opravte datum."));
    // Focus stays in D1 and the field stays null, so nothing of the refused date is stored.
    EXPECT_EQ(focused(), form->DBEditD1);
    EXPECT_TRUE(dm.MbzD1->isNull());

    // The edit is emptied, so the calendar opened next starts from an empty date.
    form->DBEditD1->reset();
    onModal<ui::TEvzhDtForm>([](ui::TEvzhDtForm *calendar) {
        EXPECT_EQ(calendar->date(), QDate(2004, 3, 20)); // an empty date opens on today
        calendar->setDate(QDate(2004, 3, 28));
        calendar->OKButton->click();
    });
    // Clicking the label opens the calendar. The date picked there goes through the same weekend
    // check as a typed date, so the Sunday is refused with a second message.
    ui::clickWidget(form->LabelD1);
    showActive(form.get()); // back from the calendar
    ASSERT_EQ(msg.shown().size(), 2u);
    EXPECT_EQ(msg.shown()[1].text, QStringLiteral("Datum splatnosti 28.03.2004 je neděle, opravte datum."));
    EXPECT_TRUE(dm.MbzD1->isNull());

    onModal<ui::TEvzhDtForm>([](ui::TEvzhDtForm *calendar) {
        calendar->setDate(QDate(2004, 3, 24));
        calendar->OKButton->click();
    });
    // Shift+F7 in D1 opens the same calendar. A Wednesday passes, so the count of messages stays
    // at two.
    form->DBEditD1->setFocus();
    ui::pressKey(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(dm.MbzD1->asDate(), QDate(2004, 3, 24));
    EXPECT_TRUE(dm.MbzD3->asDate() == QDate(2004, 3, 24)); // no account: no days early
    EXPECT_EQ(msg.shown().size(), 2u);
}

// A due date on a public holiday is kept, with the warning beside the field; the hand-over date
// steps over the holiday.
TEST_F(PaymentsTest, ADueDateOnAPublicHolidayIsKeptWithAWarning)
{
    payment(QStringLiteral("Energie"), QStringLiteral("111"));
    open();
    form->DBEditD1->setFocus();
    typeOver(QStringLiteral("12.4.2004")); // Easter Monday
    ui::pressKey(Qt::Key_Return);
    // No dialog appears; a holiday is only flagged.
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dm.MbzD1->asDate(), QDate(2004, 4, 12));
    // The warning is held in the edit's dynamic property "warning" and names both the date and the
    // holiday.
    EXPECT_EQ(form->DBEditD1->property("warning").toString(),
              QStringLiteral("12.04.2004 je státní svátek (Velikonoční pondělí): banky ten den příkazy nezpracují."));
    form->DBEditD1->setFocus();
    // The next day, a Tuesday that is not a holiday, empties the warning, so the property is
    // recomputed on every entry.
    typeOver(QStringLiteral("13.4.2004"));
    ui::pressKey(Qt::Key_Return);
    EXPECT_TRUE(form->DBEditD1->property("warning").toString().isEmpty());
}

TEST_F(PaymentsTest, ThePickOfThePaymentWindowCopiesRecomputesClearsAndOpensWhenAllIsEmpty)
{
    payment(QStringLiteral("Energie"), QStringLiteral("111"));
    open();
    // D1 is set directly in the dataset and posted, so the pick below works from a stored due date
    // of Wednesday 24 March.
    dm.Mbz.edit();
    dm.MbzD1->setAsDate(QDate(2004, 3, 24)); // Wednesday
    dm.Mbz.post();
    form->rememberValues();
    // This callback answers every list the window opens. It checks that the list is in pick mode
    // and shows Prenest, moves Mbzp to account 2, and clicks Prenest, so each opening picks
    // account 2.
    ModalAnswers lists([this](QDialog *w) {
        auto *list = qobject_cast<orders::TEbzpForm *>(w);
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->pickMode());
        EXPECT_TRUE(list->PrenestButton->isVisible());
        dm.Mbzp.findKey({2});
        list->PrenestButton->click();
    });
    form->DBEditPc->setFocus();
    // Shift+F7 in Pc opens the list of own accounts.
    ui::pressKey(Qt::Key_F7, Qt::ShiftModifier);
    showActive(form.get()); // back from the list
    ASSERT_EQ(lists.opened.size(), 1u);
    EXPECT_EQ(dm.MbzPc->asInteger(), 2);
    EXPECT_EQ(dm.MbzBai->asString(), QStringLiteral("KB 2"));
    EXPECT_EQ(dm.MbzCui->asString(), QStringLiteral("19-2"));
    // P takes 3 from account 2. Counting back from Wednesday 24 March gives Tuesday 23, then
    // Monday 22, then skips the weekend to Friday 19.
    EXPECT_EQ(dm.MbzP2->asInteger(), 3);
    EXPECT_EQ(dm.MbzD3->asDate(), QDate(2004, 3, 19)); // three working days before Wednesday

    // A number without an account clears the copies and P, and opens nothing (Pc is not empty).
    typeOver(QStringLiteral("7"));
    ui::pressKey(Qt::Key_Return);
    // Lists are counted only after settle(), so a list opened after the key press would also be
    // counted.
    settle();
    EXPECT_EQ(lists.opened.size(), 1u);
    EXPECT_TRUE(dm.MbzBai->isNull());
    EXPECT_TRUE(dm.MbzNai->isNull());
    EXPECT_TRUE(dm.MbzCui->isNull());
    EXPECT_EQ(dm.MbzP2->asInteger(), 0);
    // With P back to 0, D3 equals the due date again.
    EXPECT_EQ(dm.MbzD3->asDate(), QDate(2004, 3, 24));

    // Clearing Pc when the copies are empty opens the list at once.
    form->DBEditPc->setFocus();
    // The empty text and a Backspace leave Pc empty. The copies were cleared in the step before,
    // so Return opens the list, and its answer stores account 2 again.
    typeOver(QString());
    ui::pressKey(Qt::Key_Backspace);
    ui::pressKey(Qt::Key_Return);
    settle();
    EXPECT_EQ(lists.opened.size(), 2u);
    EXPECT_EQ(dm.MbzPc->asInteger(), 2);
    EXPECT_TRUE(msg.shown().empty());
}

TEST_F(PaymentsTest, TheClickOnTheBlueLabelPicksAndTheSameDatesLeaveTheIssueDateAlone)
{
    // With Dd on, D3 is a date the user chooses, so picking an account must not recompute it from
    // P.
    setting(dm.ModfDd, true);
    payment(QStringLiteral("Energie"), QStringLiteral("111"));
    open();
    dm.Mbz.edit();
    dm.MbzD1->setAsDate(QDate(2004, 3, 24));
    dm.MbzD3->setAsDate(QDate(2004, 3, 23));
    dm.Mbz.post();
    {
        // The block scope ends this answerer before the calendar below is set up, so the calendar
        // is not passed to this callback.
        ModalAnswers lists([this](QDialog *w) {
            dm.Mbzp.findKey({2});
            qobject_cast<orders::TEbzpForm *>(w)->PrenestButton->click();
        });
        // Clicking the blue Pc label opens the same list as Shift+F7.
        ui::clickWidget(form->LabelPc);
        ASSERT_EQ(lists.opened.size(), 1u);
    }
    EXPECT_EQ(dm.MbzPc->asInteger(), 2);
    EXPECT_EQ(dm.MbzD3->asDate(), QDate(2004, 3, 23)); // chosen by the user while Dd is on
    // With the same dates the issue date has its own picker.
    onModal<ui::TEvzhDtForm>([](ui::TEvzhDtForm *calendar) {
        // The calendar opens on the current D3.
        EXPECT_EQ(calendar->date(), QDate(2004, 3, 23));
        calendar->setDate(QDate(2004, 3, 22));
        calendar->OKButton->click();
    });
    showActive(form.get());
    form->DBEditD3->setFocus();
    // Shift+F7 in D3 opens that picker. Only D3 changes, and D1 stays 24 March.
    ui::pressKey(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(dm.MbzD3->asDate(), QDate(2004, 3, 22));
    EXPECT_EQ(dm.MbzD1->asDate(), QDate(2004, 3, 24));
}

TEST_F(PaymentsTest, LeavingThePrenosBoxPostsTheSettingAndZppShowsTheOverviewFirst)
{
    // overviews counts the calls of the overview hook. windowOpenAtOverview records whether the
    // payment window was registered as open at that moment; it starts true, so a missing call
    // cannot pass the check below.
    int overviews = 0;
    bool windowOpenAtOverview = true;
    orders::setPeriodicOverview([&](QWidget *) {
        ++overviews;
        windowOpenAtOverview = data::program().isOpen(data::WindowId::Payments);
    });
    // With Zpp on, opening the payments first shows the periodic overview.
    setting(dm.ModfZpp, true);
    ModalAnswers windows([this](QDialog *w) {
        auto *p = qobject_cast<orders::TEbz2Form *>(w);
        // The box takes focus only on a click, so focus is set with the mouse reason before the
        // click. Clicking it puts Modf into Edit with Pre set.
        p->DBCheckBoxPre->setFocus(Qt::MouseFocusReason); // as a real click gives it
        ui::clickWidget(p->DBCheckBoxPre);
        EXPECT_TRUE(dm.ModfPre->asBoolean());
        EXPECT_EQ(dm.Modf.state(), db::DatasetState::Edit);
        // Moving focus out of the box posts Modf, which returns to Browse.
        p->DBEditNa->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(dm.Modf.state(), db::DatasetState::Browse);
        p->ZavritButton->click();
    });
    // The menu action opens the window modally and returns only after the callback has closed it.
    orders::Platbynaty1Click(dm);
    orders::setPeriodicOverview({});
    EXPECT_EQ(overviews, 1);
    EXPECT_FALSE(windowOpenAtOverview);
    // Closing and reopening Modf rereads the row, which shows that Pre was posted and not only
    // held in the dataset.
    dm.Modf.close();
    dm.Modf.open();
    EXPECT_TRUE(dm.ModfPre->asBoolean());
}

TEST_F(PaymentsTest, DuplicatingCopiesExactlyThePayeeAndTheAccount)
{
    // bupp is the setting under which Upp is copied as well; answerYes is the reply given to the
    // confirmation.
    struct Case {
        bool bupp;
        bool answerYes;
    };
    // Three runs: a duplicate without Upp, a duplicate with Upp, and a refused duplicate.
    for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
        setting(dm.ModfBupp, c.bupp);
        // Builds one payment with every field filled, both those the duplicate copies and those it
        // clears.
        dm.Mbz.append();
        dm.MbzPc->setAsInteger(1);
        for (auto [f, v] : std::initializer_list<std::pair<db::Field *, const char *>>{
                 {dm.MbzBai, "KB 1"}, {dm.MbzNai, "v Praze"}, {dm.MbzCui, "19-1"}, {dm.MbzNa, "Leasing"},
                 {dm.MbzBa, "ČSOB"}, {dm.MbzCu, "555-1"}, {dm.MbzKb, "0300"}, {dm.MbzKs, "0308"},
                 {dm.MbzSs, "12"}, {dm.MbzUpp, "střed. 4"}, {dm.MbzVs, "99"}, {dm.MbzVm, "2,5,8"}})
            f->setAsString(QString::fromUtf8(v));
        dm.MbzIk->setAsBoolean(true);
        dm.MbzP2->setAsInteger(2);
        dm.MbzCa->setAsFloat(100);
        dm.MbzCab->setAsBoolean(true);
        dm.MbzVsb->setAsBoolean(true);
        dm.MbzO4->setAsBoolean(true);
        dm.MbzSpl->setAsInteger(8);
        dm.MbzD1->setAsDate(QDate(2004, 3, 24));
        dm.MbzD3->setAsDate(QDate(2004, 3, 23));
        dm.Mbz.post();
        // The row count before duplicating. The duplicate, while still in Insert state, is not
        // counted.
        const int rows = dm.Mbz.recordCount();
        open();
        dm.Mbz.last();
        // A change being typed is posted before the duplicate is made.
        form->DBEditKb->setFocus();
        // Kb is changed to 0800 without being posted. The duplicate must carry 0800, which shows
        // the pending change is posted first.
        typeOver(QStringLiteral("0800"));
        // The reply is queued before Ctrl+D because the confirmation is modal.
        msg.answer(c.answerYes ? ui::MsgAnswer::Yes : ui::MsgAnswer::No);
        ui::pressKey(Qt::Key_D, Qt::ControlModifier);
        ASSERT_EQ(msg.shown().back().text, QStringLiteral("Duplikovat tento záznam ?"));
        EXPECT_EQ(msg.shown().back().kind, ui::MsgKind::Confirmation);
        // After No, the typed change is still pending in Edit. It is cancelled and the window is
        // destroyed, so the next case starts with a new window.
        if (!c.answerYes) {
            EXPECT_EQ(dm.Mbz.state(), db::DatasetState::Edit);
            dm.Mbz.cancel();
            form.reset();
            continue;
        }
        ASSERT_EQ(dm.Mbz.state(), db::DatasetState::Insert);
        EXPECT_EQ(dm.Mbz.recordCount(), rows);
        // The payee and account fields are copied, and Kb shows the posted 0800.
        for (auto [f, v] : std::initializer_list<std::pair<db::Field *, const char *>>{
                 {dm.MbzPc, "1"}, {dm.MbzBai, "KB 1"}, {dm.MbzNai, "v Praze"}, {dm.MbzCui, "19-1"},
                 {dm.MbzNa, "Leasing"}, {dm.MbzBa, "ČSOB"}, {dm.MbzCu, "555-1"}, {dm.MbzKb, "0800"},
                 {dm.MbzKs, "0308"}, {dm.MbzSs, "12"}, {dm.MbzP2, "2"}, {dm.MbzIk, "True"}})
            EXPECT_EQ(f->asString(), QString::fromUtf8(v)) << f->fieldName().toStdString();
        EXPECT_EQ(dm.MbzUpp->asString(), c.bupp ? QStringLiteral("střed. 4") : QString());
        // VS, amount, both dates, Spl and Vm start empty, and the three check boxes start off, so
        // each duplicate needs its own values for them.
        for (db::Field *f : {dm.MbzVs, dm.MbzCa, dm.MbzD1, dm.MbzD3, dm.MbzSpl, dm.MbzVm})
            EXPECT_TRUE(f->isNull()) << f->fieldName().toStdString();
        for (db::Field *f : {dm.MbzO4, dm.MbzCab, dm.MbzVsb}) EXPECT_FALSE(f->asBoolean()) << f->fieldName().toStdString();
        form->DuplButton->click(); // the button asks too, and posts the first copy before the second
        EXPECT_EQ(msg.shown().back().text, QStringLiteral("Duplikovat tento záznam ?"));
        // Posting the second copy leaves two rows more than before: the copy posted by the button
        // and this one.
        dm.Mbz.post();
        EXPECT_EQ(dm.Mbz.recordCount(), rows + 2);
        // Every row is deleted, so the next case counts from an empty table.
        dm.Mbz.first();
        while (!dm.Mbz.eof()) dm.Mbz.deleteRecord();
        form.reset();
    }
}

TEST_F(PaymentsTest, TheSearchByNameAndByAccountWithTheOrderKeptInTheIni)
{
    payment(QStringLiteral("Energie"), QStringLiteral("300-5"));
    payment(QStringLiteral("Nájem"), QStringLiteral("100-9"));
    payment(QStringLiteral("Telefon"), QStringLiteral("200-1"));
    open();
    // A new window sorts by name, and its title says so.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Platby na účty - podle názvu"));
    // F3 opens the search dialog, and every check below runs while it is open.
    onModal<orders::TFind2Form>([this](orders::TFind2Form *find) {
        EXPECT_EQ(find->windowTitle(), QStringLiteral("Vyhledávání podle"));
        EXPECT_TRUE(find->RadioNa->isChecked());
        EXPECT_EQ(find->FindEdit->maxLength(), 49);
        // Each typed character moves Mbz, so "Ná" lands on Nájem.
        ui::typeText(QStringLiteral("Ná"), find->FindEdit);
        EXPECT_EQ(dm.MbzNa->asString(), QStringLiteral("Nájem"));
        // Switching to search by account number sets Mbz's index to Cu, changes the window title
        // and moves to the first row of the new order.
        find->RadioCu->click();
        EXPECT_EQ(dm.Mbz.indexName(), QStringLiteral("Cu"));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Platby na účty - podle čísla účtu"));
        EXPECT_EQ(dm.MbzCu->asString(), QStringLiteral("100-9")); // the first row of the new order
        // In the Cu order 100-9, 200-1, 300-5, the text 2 finds 200-1 (Telefon). The text 9 runs
        // past the last row, so Mbz stays on 300-5 (Energie).
        find->FindEdit->setText(QStringLiteral("2"));
        EXPECT_EQ(dm.MbzNa->asString(), QStringLiteral("Telefon"));
        find->FindEdit->setText(QStringLiteral("9"));
        EXPECT_EQ(dm.MbzNa->asString(), QStringLiteral("Energie")); // past the last: stays on the last
        find->ZavritButton->click();
    });
    ui::pressKey(Qt::Key_F3);
    EXPECT_EQ(dm.MbzNa->asString(), QStringLiteral("Energie"));
    // The chosen order is kept as 1, both by storedSearchOrder and under Vyhledavani2Podle in the
    // dataset ini for the fixture's folder.
    EXPECT_EQ(orders::storedSearchOrder(), 1);
    ini::IniFile ini(ui::dataSetIni());
    ini.load();
    EXPECT_EQ(ini.value(folder, QStringLiteral("Vyhledavani2Podle")), QStringLiteral("1"));
    form->ZavritButton->click();
    EXPECT_EQ(dm.Mbz.indexName(), QStringLiteral("Na")); // the closing returns to the name order

    open(); // the stored order is applied when the window opens
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Platby na účty - podle čísla účtu"));
    EXPECT_EQ(dm.Mbz.indexName(), QStringLiteral("Cu"));
    EXPECT_TRUE(msg.shown().empty());
}

TEST_F(PaymentsTest, SettingsShapeTheWindowWhenItIsMade)
{
    struct Case {
        bool dd, bupp;
        int tiskX;
    };
    // The two cases are all settings off, and Dd with Bupp on. Between them, the Tisk and Date
    // buttons swap the x positions 327 and 407.
    for (const Case c : {Case{false, false, 407}, Case{true, true, 327}}) {
        setting(dm.ModfDd, c.dd);
        setting(dm.ModfBupp, c.bupp);
        open();
        // With Dd off, the P row shows and the D3 label and Date button are hidden; with Dd on it
        // is the other way round.
        EXPECT_EQ(form->LabelP->isVisible(), !c.dd);
        EXPECT_EQ(form->DBEditP->isVisible(), !c.dd);
        EXPECT_EQ(form->DBTextPt->isVisible(), !c.dd);
        EXPECT_EQ(form->LabelD3->isVisible(), c.dd);
        EXPECT_EQ(form->DateButton->isVisible(), c.dd);
        EXPECT_EQ(form->TiskButton->x(), c.tiskX);
        EXPECT_EQ(form->DateButton->x(), c.dd ? 407 : 327);
        EXPECT_EQ(form->DBEditUpp->isVisible(), c.bupp);
        EXPECT_EQ(form->LabelUpp->isVisible(), c.bupp);
        EXPECT_EQ(form->GroupBoxZ->title(), QStringLiteral("PLATIT  Z  ÚČTU"));
        // Ik and Pre take focus only on a click, which is why the Return route of the first test
        // passes over them.
        EXPECT_EQ(form->DBCheckBoxIk->focusPolicy(), Qt::ClickFocus);
        EXPECT_EQ(form->DBCheckBoxPre->focusPolicy(), Qt::ClickFocus);
        EXPECT_EQ(form->DuplButton->toolTip(), QStringLiteral("Duplikovat záznam (Ctrl+D)"));
        EXPECT_EQ(form->DBEditPc->toolTip(), QStringLiteral("Číslo banky, Shift F7, modrý nápis - výběr (F1)"));
        form.reset();
    }
}

TEST_F(PaymentsTest, DatumyCopiesTheChosenDatesAndTheDateChoiceRefusesWeekends)
{
    setting(dm.ModfDd, true);
    payment(QStringLiteral("Energie"), QStringLiteral("111"));
    open();
    // The date-choice dialog opened by the Date button is handled entirely in this callback.
    ModalAnswers choice([this](QDialog *w) {
        auto *dates = qobject_cast<orders::TEmoddfForm *>(w);
        ASSERT_TRUE(dates);
        EXPECT_TRUE(dates->PrenestButton->isVisible()); // opened by the payment window
        dates->DBEditD1->setFocus();
        typeOver(QStringLiteral("27.3.2004"));
        ui::pressKey(Qt::Key_Return);
        // The Saturday is refused here as in the window, and focus stays in D1.
        EXPECT_EQ(msg.texts().value(0), QStringLiteral("Datum splatnosti 27.03.2004 je sobota, opravte datum."));
        EXPECT_EQ(focused(), dates->DBEditD1);
        typeOver(QStringLiteral("29.3.2004"));
        ui::pressKey(Qt::Key_Return);
        // After Return, 21.3 goes into the issue date. Sunday 21 March is refused with the
        // issue-date wording.
        typeOver(QStringLiteral("21.3"));
        ui::pressKey(Qt::Key_Return);
        EXPECT_EQ(msg.texts().value(1), QStringLiteral("Datum vystavení 21.03.2004 je neděle, opravte datum."));
        typeOver(QStringLiteral("26.3"));
        ui::pressKey(Qt::Key_Return);
        // Monday 29 and Friday 26 March are accepted, and the weekday labels show them.
        EXPECT_EQ(dates->DBTextA->text(), QStringLiteral("pondělí"));
        EXPECT_EQ(dates->DBTextB->text(), QStringLiteral("pátek"));
        // Prenest carries both dates into the payment and saves them in Modf.
        dates->PrenestButton->click();
    });
    form->DateButton->click();
    ASSERT_EQ(choice.opened.size(), 1u);
    // Only the two refusals were shown.
    EXPECT_EQ(msg.shown().size(), 2u);
    EXPECT_EQ(dm.MbzD1->asDate(), QDate(2004, 3, 29));
    EXPECT_EQ(dm.MbzD3->asDate(), QDate(2004, 3, 26));
    EXPECT_EQ(dm.ModfD1->asDate(), QDate(2004, 3, 29)); // saved
    EXPECT_EQ(dm.Modf.state(), db::DatasetState::Browse);
}

TEST_F(PaymentsTest, TheDateChoiceFromTheMenuHasNoPrenestAndSavesOnZavrit)
{
    ModalAnswers choice([this](QDialog *w) {
        auto *dates = qobject_cast<orders::TEmoddfForm *>(w);
        // Opened from the menu there is no payment window to fill, and Prenest is hidden.
        EXPECT_FALSE(dates->PrenestButton->isVisible());
        EXPECT_EQ(dates->windowTitle(), QStringLiteral("Výběr datumu vystavení a splatnosti"));
        dates->DBEditD1->setFocus();
        typeOver(QStringLiteral("30.3"));
        dates->ZavritButton->click(); // the typed date is stored and saved all the same
    });
    orders::Vbrdatumuvystavenasplatnosti1Click(dm);
    ASSERT_EQ(choice.opened.size(), 1u);
    EXPECT_EQ(dm.Modf.state(), db::DatasetState::Browse);
    // Reopening Modf shows the date was posted by Zavřít even though Return was never pressed.
    dm.Modf.close();
    dm.Modf.open();
    EXPECT_EQ(dm.ModfD1->asDate(), QDate(2004, 3, 30));
    // Closing also removes the dialog from the program's open windows.
    EXPECT_FALSE(data::program().isOpen(data::WindowId::DateChoice));
    // A new payment takes the chosen dates while the same dates are on.
    setting(dm.ModfDd, true);
    dm.Mbz.append();
    EXPECT_EQ(dm.MbzD1->asDate(), QDate(2004, 3, 30));
    // Cancel discards the appended row, so nothing is stored.
    dm.Mbz.cancel();
}

TEST_F(PaymentsTest, TiskWithPrenosCarriesThePaymentIntoThePrintRunAndIsReturnedTo)
{
    payment(QStringLiteral("Energie"), QStringLiteral("111"));
    payment(QStringLiteral("Nájem"), QStringLiteral("222"));
    // With Pre on, Tisk carries the current payment into the print run held in Mtt.
    setting(dm.ModfPre, true);
    std::vector<int> pages;
    // The hook records the page the print centre is asked to open and opens nothing. TearDown
    // clears it.
    orders::setPrintCentreOpener([&pages](int page, QWidget *) { pages.push_back(page); });

    // Without an issue date the print run stays as it was.
    const QVariant dzBefore = dm.MttDz->value();
    {
        ModalAnswers tisk([](QDialog *w) { qobject_cast<orders::TEbz2Form *>(w)->TiskButton->click(); });
        orders::Platbynaty1Click(dm);
        ASSERT_EQ(tisk.opened.size(), 1u);
    }
    // Neither payment has an issue date yet, so Mtt's Dz is unchanged, and the print centre was
    // asked for page 2.
    EXPECT_EQ(dm.MttDz->value(), dzBefore);
    EXPECT_EQ(pages, std::vector<int>{2});

    // With one, Mtt takes the date, the account and the account's bank data.
    dm.Mbz.locate(QStringLiteral("Na"), QStringLiteral("Nájem"));
    dm.Mbz.edit();
    dm.MbzPc->setAsInteger(2);
    dm.MbzD1->setAsDate(QDate(2004, 3, 29));
    dm.MbzD3->setAsDate(QDate(2004, 3, 24));
    dm.Mbz.post();
    // Nájem's ID, kept to compare with the remembered return below.
    const qint64 najem = dm.MbzID->asInteger();
    {
        ModalAnswers tisk([this](QDialog *w) {
            // Locating Nájem inside the window makes it the current row when Tisk is clicked.
            dm.Mbz.locate(QStringLiteral("Na"), QStringLiteral("Nájem"));
            qobject_cast<orders::TEbz2Form *>(w)->TiskButton->click();
        });
        orders::Platbynaty1Click(dm);
    }
    // Mtt takes the issue date D3 (24 March), not the due date, together with account 2 and its
    // bank data.
    EXPECT_EQ(dm.MttDz->asDate(), QDate(2004, 3, 24));
    EXPECT_EQ(dm.MttPc->asInteger(), 2);
    EXPECT_EQ(dm.MttBa->asString(), QStringLiteral("KB 2"));
    EXPECT_EQ(dm.MttCu->asString(), QStringLiteral("19-2"));
    EXPECT_EQ(dm.Mtt.state(), db::DatasetState::Browse);
    // paymentReturn remembers Nájem's ID, so the window can be reopened on it.
    EXPECT_EQ(orders::paymentReturn().id, najem);

    // The print centre's "&Platby" comes back to that payment; Zavřít forgets it.
    {
        ModalAnswers back([this](QDialog *w) {
            EXPECT_EQ(dm.MbzNa->asString(), QStringLiteral("Nájem"));
            qobject_cast<orders::TEbz2Form *>(w)->ZavritButton->click();
        });
        // Platby1 called with true reopens the window for that return, and the window comes back
        // on Nájem.
        orders::Platby1(dm, true);
        ASSERT_EQ(back.opened.size(), 1u);
    }
    // Zavřít resets the remembered ID to 0 and opens no print centre, so pages still holds two
    // entries.
    EXPECT_EQ(orders::paymentReturn().id, 0);
    EXPECT_EQ(pages.size(), 2u); // no print centre after Zavřít
}

TEST_F(PaymentsTest, KeysAndClosingOfThePaymentWindow)
{
    payment(QStringLiteral("Energie"), QStringLiteral("111"));
    payment(QStringLiteral("Nájem"), QStringLiteral("222"));
    open();
    // F9 in the due date stores it and recomputes the issue date without leaving the field.
    form->DBEditPc->setFocus();
    // Pc 1 gives P = 1 for the D3 computation.
    typeOver(QStringLiteral("1"));
    ui::pressKey(Qt::Key_Return);
    form->DBEditD1->setFocus();
    typeOver(QStringLiteral("22.3"));
    // F9 posts straight from D1. Counting one working day back from Monday 22 March gives Friday
    // 19 March.
    ui::pressKey(Qt::Key_F9);
    EXPECT_EQ(dm.Mbz.state(), db::DatasetState::Browse);
    EXPECT_EQ(dm.MbzD3->asDate(), QDate(2004, 3, 19));
    // Ctrl+Y deletes at once and ends as Home in the edit.
    ui::pressKey(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(dm.Mbz.recordCount(), 1);
    EXPECT_EQ(form->DBEditD1->cursorPosition(), 0);
    // The question names the window; Cancel keeps it open with the change.
    form->DBEditNa->setFocus();
    typeOver(QStringLiteral("Nájem 2"));
    // Cancel is queued for the save question that Zavřít raises.
    msg.answer(ui::MsgAnswer::Cancel);
    form->ZavritButton->click();
    // The question names the table by the window's title.
    EXPECT_EQ(msg.texts().value(0), QStringLiteral("V tabulce Platby na účty - podle názvu byly provedeny změny.\nUložit záznam?"));
    EXPECT_TRUE(form->isVisible());
    // The first Escape cancels the pending edit and restores Nájem. The second Escape, with
    // nothing pending, closes the window without a new question, so one message was shown in all.
    ui::pressKey(Qt::Key_Escape); // cancels
    EXPECT_EQ(dm.MbzNa->asString(), QStringLiteral("Nájem"));
    ui::pressKey(Qt::Key_Escape); // closes
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(msg.shown().size(), 1u);
}

} // namespace
