// Moving obligations into payment orders (Opa1): the hand-over dates, the payee records, the
// ticks cleared in one transaction, the print centre with the unpaid list; and the whole road
// of one obligation from entry to paid.
#include "obligations_fixture.h"

#include "obligations/obligation_payment.h"
#include "obligations/supplier_pick_window.h"
#include "obligations/obligation_payment_window.h"
#include "obligations/obligation_transfer.h"
#include "obligations/obligation_transfer_window.h"
#include "platform/db/errors.h"
#include "print/run_closing.h"
#include "support/commit_kill.h"

#include <QComboBox>
#include <QThread>
#include <map>
#include <QPushButton>

namespace {

// Closes the modal windows that open while it exists, each after a few rounds of the event
// loop (so that what a window does by itself on activation, like the print centre's unpaid
// list, happens first). A window the custom action takes (returns true) is left to it; the
// action must not block (it schedules its steps).
class Closer {
public:
    explicit Closer(std::function<bool(QDialog *)> custom = {}) : m_custom(std::move(custom))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!w) return;
            auto it = m_ticks.find(w);
            if (it == m_ticks.end()) {
                opened.push_back(w->objectName());
                w->activateWindow();
                QApplication::setActiveWindow(w);
                const bool taken = m_custom && m_custom(w);
                m_ticks[w] = taken ? -1000000 : 0;
                return;
            }
            if (++it->second > 4) {
                m_ticks.erase(it);
                w->reject();
            }
        });
        m_timer.start(5);
    }
    std::vector<QString> opened;

private:
    std::function<bool(QDialog *)> m_custom;
    std::map<QDialog *, int> m_ticks;
    QTimer m_timer;
};

class TransferTest : public ObligationsTest {
protected:
    void SetUp() override
    {
        ObligationsTest::SetUp();
        account(3, 2);
        ui::setDataSetIni(root.path() + QStringLiteral("/") + folder + QStringLiteral("/") + folder + QStringLiteral(".ini"));
    }
    int payees()
    {
        dm.Mbz.refresh();
        return dm.Mbz.recordCount();
    }
    // Answers the transfer question and closes every window that opens after it; the names of
    // those windows in the order they opened.
    std::vector<QString> transfer(ui::MsgAnswer answer)
    {
        msg.answer(answer);
        Closer answers;
        obligations::Opa1(dm);
        settle();
        return answers.opened;
    }
    bool ticked(int pcc)
    {
        dm.Mkd.refresh();
        return onObligation(pcc) && dm.MkdAa->asBoolean();
    }
};

TEST_F(TransferTest, TheHandOverDateStepsBackOverSundays)
{
    struct Case {
        QDate d1;
        int days;
        QDate d3;
    } cases[] = {
        {QDate(2004, 3, 23), 2, QDate(2004, 3, 19)},  // Tuesday, 2 days: the Friday before
        {QDate(2004, 3, 22), 1, QDate(2004, 3, 19)},  // Monday, 1 day: Friday
        {QDate(2004, 3, 24), 0, QDate(2004, 3, 24)},
        {QDate(2004, 3, 26), 5, QDate(2004, 3, 19)},
    };
    for (const Case &c : cases) EXPECT_EQ(obligations::handOverDate(c.d1, c.days), c.d3) << c.d1.toString().toStdString();
}

TEST_F(TransferTest, NoChangesNothingNotEvenTheHandOverDates)
{
    const int pcc = obligation({.due = QDate(2004, 3, 24), .days = 1, .pc = 3});
    const std::vector<QString> opened = transfer(ui::MsgAnswer::No);
    EXPECT_EQ(msg.texts(), QStringList{QStringLiteral("Přenést do příkazů do banky ?")});
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(payees(), 0);
    ASSERT_TRUE(ticked(pcc));
    EXPECT_TRUE(dm.MkdD3->isNull());
}

TEST_F(TransferTest, TickedObligationsBecomePayeesAndThePrintCentreOpensWithTheUnpaidList)
{
    // Due Wednesday 24 March, one day earlier: debited Tuesday 23; the own account hands over
    // two days earlier: Friday 19.
    const int wednesday = obligation({.name = "Středa s.r.o.", .amount = 1000, .toPay = 400, .due = QDate(2004, 3, 24),
                                      .days = 1, .pc = 3, .vs = "2004017"});
    dm.Mkd.edit();
    dm.MkdUpp->setAsString(QStringLiteral("faktura 17"));
    dm.MkdKs->setAsString(QStringLiteral("0308"));
    dm.MkdSs->setAsString(QStringLiteral("55"));
    dm.MkdSpl->setAsInteger(15);
    dm.MkdVm->setAsString(QStringLiteral("leden"));
    dm.Mkd.post();
    // Not ticked: its date is recomputed all the same, nothing copied.
    const int unticked = obligation({.name = "Bez přenosu", .due = QDate(2004, 3, 29), .pc = 1, .ticked = false});
    // An own account that does not exist: D3 = D1, P 0.
    const int unknown = obligation({.name = "Neznámý účet", .amount = 50, .due = QDate(2004, 3, 30), .pc = 9});
    // Without a debit date: no D3.
    const int dateless = obligation({.name = "Bez data", .amount = 70});

    const std::vector<QString> opened = transfer(ui::MsgAnswer::Yes);
    // The print centre, and on top of it the unpaid list.
    EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("EmtfForm"), QStringLiteral("EkpForm")}));

    dm.Mkd.refresh();
    ASSERT_TRUE(onObligation(wednesday));
    EXPECT_EQ(dm.MkdD1->asDate(), QDate(2004, 3, 23));
    EXPECT_EQ(dm.MkdD3->asDate(), QDate(2004, 3, 19));
    ASSERT_TRUE(onObligation(unticked));
    EXPECT_EQ(dm.MkdD3->asDate(), QDate(2004, 3, 26));  // Monday 29 less one day of account 1
    ASSERT_TRUE(onObligation(unknown));
    EXPECT_EQ(dm.MkdD3->asDate(), QDate(2004, 3, 30));
    ASSERT_TRUE(onObligation(dateless));
    EXPECT_TRUE(dm.MkdD3->isNull());
    // No tick left anywhere.
    for (dm.Mkd.first(); !dm.Mkd.eof(); dm.Mkd.next()) EXPECT_FALSE(dm.MkdAa->asBoolean()) << dm.MkdNa->asString().toStdString();

    // Three payee records, in the book's order, deleted after printing.
    ASSERT_EQ(payees(), 3);
    ASSERT_TRUE(dm.Mbz.locate(QStringLiteral("Na"), QStringLiteral("Středa s.r.o.")));
    EXPECT_DOUBLE_EQ(dm.MbzCa->asFloat(), 400);
    EXPECT_EQ(dm.MbzD1->asDate(), QDate(2004, 3, 23));
    EXPECT_EQ(dm.MbzP2->asInteger(), 2);
    EXPECT_EQ(dm.MbzD3->asDate(), QDate(2004, 3, 19));
    EXPECT_TRUE(dm.MbzO4->asBoolean());
    EXPECT_EQ(dm.MbzPc->asInteger(), 3);
    EXPECT_EQ(dm.MbzBai->asString(), QStringLiteral("KB 3"));
    EXPECT_EQ(dm.MbzCui->asString(), QStringLiteral("19-3"));
    EXPECT_EQ(dm.MbzNai->asString(), QStringLiteral("v Praze"));
    EXPECT_EQ(dm.MbzVs->asString(), QStringLiteral("2004017"));
    EXPECT_EQ(dm.MbzCu->asString(), QStringLiteral("35-1234567"));
    EXPECT_EQ(dm.MbzKb->asString(), QStringLiteral("0300"));
    EXPECT_EQ(dm.MbzKs->asString(), QStringLiteral("0308"));
    EXPECT_EQ(dm.MbzSs->asString(), QStringLiteral("55"));
    EXPECT_EQ(dm.MbzSpl->asInteger(), 15);
    EXPECT_EQ(dm.MbzVm->asString(), QStringLiteral("leden"));
    EXPECT_EQ(dm.MbzUpp->asString(), QStringLiteral("faktura 17"));
    ASSERT_TRUE(dm.Mbz.locate(QStringLiteral("Na"), QStringLiteral("Neznámý účet")));
    EXPECT_EQ(dm.MbzP2->asInteger(), 0);
    EXPECT_EQ(dm.MbzD3->asDate(), QDate(2004, 3, 30));
    ASSERT_TRUE(dm.Mbz.locate(QStringLiteral("Na"), QStringLiteral("Bez data")));
    EXPECT_TRUE(dm.MbzD1->isNull());
    EXPECT_TRUE(dm.MbzD3->isNull());

    // A second transfer copies nothing and rewrites no date that is already right.
    const obligations::TransferResult again = obligations::moveObligationsIntoOrders(dm);
    EXPECT_EQ(again.copied, 0);
    EXPECT_EQ(again.datesChanged, 0);
    EXPECT_EQ(payees(), 3);
}

TEST_F(TransferTest, ObligationsWithNothingToPayMakeNoPaymentAndAreNamed)
{
    // Overpaid (closing a run into the book left -20 to pay), nothing left to pay, and one to pay.
    const int overpaid = obligation({.name = "Přeplacený", .amount = 100, .paid = 120, .due = QDate(2004, 3, 24)});
    ASSERT_TRUE(onObligation(overpaid));
    dm.Mkd.edit();
    dm.MkdCaz->setAsFloat(-20);
    dm.Mkd.post();
    const int settled = obligation({.name = "Vyrovnaný", .amount = 100, .paid = 100, .toPay = 0, .due = QDate(2004, 3, 24)});
    obligation({.name = "K úhradě", .amount = 300, .due = QDate(2004, 3, 24)});
    transfer(ui::MsgAnswer::Yes);
    const QString named = QStringLiteral("Závazky bez částky k úhradě (nula nebo přeplaceno) nebyly přeneseny do příkazů: "
                                         "%1 (Přeplacený), %2 (Vyrovnaný).")
                              .arg(overpaid)
                              .arg(settled);
    EXPECT_TRUE(msg.texts().contains(named)) << msg.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(payees(), 1);
    dm.Mbz.first();
    EXPECT_EQ(dm.MbzNa->asString(), QStringLiteral("K úhradě"));
    EXPECT_DOUBLE_EQ(dm.MbzCa->asFloat(), 300);
}

TEST_F(TransferTest, AFailureHalfWayLeavesNeitherRecordsNorClearedTicks)
{
    const int first = obligation({.name = "První", .due = QDate(2004, 3, 24)});
    const int second = obligation({.name = "Chybná", .due = QDate(2004, 3, 25)});
    db::HookSubscription failing = dm.Mbz.beforePost.subscribe([this](db::Dataset &) {
        if (dm.MbzNa->asString() == QStringLiteral("Chybná")) throw db::DbError(db::ErrGeneral, QStringLiteral("Disk je plný."));
    });
    const std::vector<QString> opened = transfer(ui::MsgAnswer::Yes);
    failing.reset();
    EXPECT_TRUE(opened.empty());  // the print centre does not open
    ASSERT_EQ(msg.texts().size(), 2);
    EXPECT_EQ(msg.texts()[1], QStringLiteral("Závazek 2 (Chybná) nelze přenést do příkazů: Disk je plný."));
    EXPECT_EQ(payees(), 0);
    EXPECT_TRUE(ticked(first));
    EXPECT_TRUE(ticked(second));
    EXPECT_TRUE(dm.MkdD3->isNull());
    // Once the fault is gone, each obligation is copied exactly once.
    transfer(ui::MsgAnswer::Yes);
    EXPECT_EQ(payees(), 2);
}

TEST_F(TransferTest, TheWholeRoadFromEntryToPaid)
{
    obligations::setAfterEntry([this](QWidget *parent) { obligations::Opa1(dm, parent); });
    supplier({"Alfa leasing", 3, 1, 4500, "2004001"});
    // Entered in the entry window: the supplier picked, due Wednesday 24 March, stored.
    {
        msg.answer(ui::MsgAnswer::Yes);  // "Přenést do příkazů do banky ?"
        Closer answers([](QDialog *w) {
            if (auto *pick = qobject_cast<obligations::TEaz1Form *>(w)) {
                QTimer::singleShot(0, pick, [pick]() {
                    ui::typeText(QStringLiteral("Al"), pick->EditHledat);
                    ui::pressKey(Qt::Key_Return, Qt::NoModifier, pick->EditHledat);
                });
                return true;
            }
            auto *form = qobject_cast<obligations::TEkduForm *>(w);
            if (!form) return false;  // the print centre and its unpaid list are closed
            QTimer::singleShot(0, form, [form]() {
                form->DBEditNa->setFocus();
                ui::pressKey(Qt::Key_Return);  // the supplier pick opens on the empty name
                for (int i = 0; i < 500 && form->DBEditNa->text().isEmpty(); ++i) {
                    QCoreApplication::processEvents();
                    QThread::msleep(2);
                }
                back(form);
                form->DBEditDss->setFocus();
                ui::typeText(QStringLiteral("24.3.2004"));
                ui::pressKey(Qt::Key_Return);
                form->saveRecord();
                form->reject();
            });
            return true;
        });
        obligations::Zpisnovchzvazk1Click(dm);
        settle();
        EXPECT_EQ(answers.opened, (std::vector<QString>{QStringLiteral("EkduForm"), QStringLiteral("Eaz1Form"),
                                                        QStringLiteral("EmtfForm"), QStringLiteral("EkpForm")}));
    }
    ASSERT_EQ(payees(), 1);
    dm.Mkd.refresh();
    dm.Mkd.first();
    const int pcc = int(dm.MkdPcc->asInteger());
    EXPECT_EQ(dm.MkdD1->asDate(), QDate(2004, 3, 23));
    EXPECT_EQ(dm.MkdD3->asDate(), QDate(2004, 3, 19));

    // Printed on the run of Friday 19 March from account 3 and closed into both books.
    dm.Mtt.edit();
    dm.MttDz->setAsDate(QDate(2004, 3, 19));
    dm.MttPc->setAsInteger(3);
    dm.Mtt.post();
    print::ClosingOptions closing;
    closing.writeObligations = true;
    EXPECT_EQ(print::Zrusit1(dm, closing), 1);
    EXPECT_EQ(payees(), 0);  // the copied record is gone with its run

    // The payment window shows it paid, and the unpaid selection no longer shows it.
    msg.answer(ui::MsgAnswer::Yes);  // "Opravdu chcete zobrazit neuhrazené závazky ?"
    msg.answer(ui::MsgAnswer::No);   // the transfer after closing
    ModalAnswers answers([&](QDialog *w) {
        auto *form = qobject_cast<obligations::TEkd2uForm *>(w);
        if (!form) return w->reject();
        ASSERT_EQ(dm.MkdPcc->asInteger(), pcc);
        EXPECT_EQ(form->DBEditDp->text(), QStringLiteral("23.03.2004"));
        EXPECT_EQ(form->DBEditCa1->text(), QStringLiteral("4500,00"));
        form->ComboBoxVyber->setCurrentIndex(1);
        form->runSelection();
        EXPECT_EQ(dm.Mkd.recordCount(), 0);
        EXPECT_EQ(status.panels[1], QStringLiteral("Výběr 0"));
        form->reject();
    });
    obligations::Uhrazenzvazk1Click(dm);
    settle();
    EXPECT_EQ(answers.opened, std::vector<QString>{QStringLiteral("Ekd2uForm")});
    EXPECT_EQ(msg.texts().back(), QStringLiteral("Přenést do příkazů do banky ?"));
}

} // namespace

namespace {

// Obligations moved into orders, killed at each step of the commit, the data root then seen by
// another path: the book of obligations and the payees change together or not at all.
TEST_F(TransferTest, AMoveKilledInItsCommitIsWholeFromAnyPath)
{
    for (int i = 0; i < 60; ++i)
        obligation({.name = "Dodavatel", .amount = 100.0 + i, .due = QDate(2004, 3, 24), .days = 1, .pc = 3});
    dm.closeDataSet();
    testsupport::expectWhole(testsupport::killAtEachStep(
        root.path(), folder, {"Mkd", "Mbz"}, [](data::TDM1 &d, const QString &) { obligations::moveObligationsIntoOrders(d); }));
    data::openDataSet(dm, root.path(), folder);
}

} // namespace
