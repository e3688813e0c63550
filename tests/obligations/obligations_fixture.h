#pragma once

#include "orders/orders_fixture.h"

#include "obligations/obligation_entry_window.h"

// The obligation windows' data set: own accounts 1 (one day early) and 2 (three days early),
// and helpers for suppliers, contracts and obligations. Today is Saturday 20 March 2004.
class ObligationsTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        account(1, 1);
        account(2, 3);
    }
    void TearDown() override
    {
        obligations::setAfterEntry({});
        obligations::setPeriodicOverview({});
        obligations::setBookPreview({});
        for (db::Table *t : {&dm.Mkd, &dm.Maz, &dm.Mzak})
            if (t->active()) t->cancel();
        OrdersTest::TearDown();
    }
    struct Supplier {
        const char *name;
        int pc = 1;
        int days = 0;
        double amount = 0;
        const char *vs = "";
        int spl = 0;
        const char *months = "";
        const char *cu = "35-1234567";
    };
    void supplier(const Supplier &s)
    {
        dm.Maz.append();
        dm.MazNa->setAsString(QString::fromUtf8(s.name));
        dm.MazPc->setAsInteger(s.pc);
        dm.MazP->setAsInteger(s.days);
        dm.MazBa->setAsString(QStringLiteral("ČSOB Praha"));
        dm.MazCu->setAsString(QString::fromUtf8(s.cu));
        dm.MazKb->setAsString(QStringLiteral("0300"));
        dm.MazKs->setAsString(QStringLiteral("0308"));
        dm.MazSs->setAsString(QStringLiteral("77"));
        if (s.amount) dm.MazCa->setAsFloat(s.amount);
        if (*s.vs) dm.MazVs->setAsString(QString::fromUtf8(s.vs));
        if (s.spl) dm.MazSpl->setAsInteger(s.spl);
        if (*s.months) dm.MazVm->setAsString(QString::fromUtf8(s.months));
        dm.Maz.post();
    }
    void contract(int number, const QString &name)
    {
        dm.Mzak.append();
        dm.MzakCzak->setAsInteger(number);
        dm.MzakNzak->setAsString(name);
        dm.Mzak.post();
    }
    // An obligation stored through the book (the new-record rules run: the next number, today
    // received, ticked for the transfer).
    struct Obligation {
        const char *name = "Dodavatel";
        double amount = 100;
        double paid = 0;
        double toPay = -1;            // -1: the amount
        QDate due = QDate();          // Dss; D1 is stepped back by days
        int days = 0;
        int pc = 1;
        QDate received = QDate();     // Do1; invalid: today
        bool ticked = true;
        const char *vs = "";
        QDate paidOn = QDate();       // Dp
    };
    int obligation(const Obligation &o)
    {
        dm.Mkd.append();
        dm.MkdNa->setAsString(QString::fromUtf8(o.name));
        dm.MkdCa->setAsFloat(o.amount);
        dm.MkdCa1->setAsFloat(o.paid);
        dm.MkdCaz->setAsFloat(o.toPay < 0 ? o.amount : o.toPay);
        dm.MkdPc->setAsInteger(o.pc);
        dm.MkdBai->setAsString(QStringLiteral("KB %1").arg(o.pc));
        dm.MkdNai->setAsString(QStringLiteral("v Praze"));
        dm.MkdCui->setAsString(QStringLiteral("19-%1").arg(o.pc));
        dm.MkdP->setAsInteger(o.days);
        dm.MkdCu->setAsString(QStringLiteral("35-1234567"));
        dm.MkdKb->setAsString(QStringLiteral("0300"));
        if (*o.vs) dm.MkdVs->setAsString(QString::fromUtf8(o.vs));
        if (o.due.isValid()) {
            dm.MkdDss->setAsDate(o.due);
            dm.MkdD1->setAsDate(data::stepBack(o.due, o.days));
        }
        if (o.received.isValid()) dm.MkdDo1->setAsDate(o.received);
        if (o.paidOn.isValid()) dm.MkdDp->setAsDate(o.paidOn);
        dm.MkdAa->setAsBoolean(o.ticked);
        dm.Mkd.post();
        return int(dm.MkdPcc->asInteger());
    }
    bool onObligation(int pcc) { return dm.Mkd.locate(QStringLiteral("Pcc"), pcc); }
    // Types over the focused control (empty: clears it) and leaves it with Enter.
    void enter(const QString &text)
    {
        typeOver(text);
        if (text.isEmpty()) ui::pressKey(Qt::Key_Delete);
        ui::pressKey(Qt::Key_Return);
    }
    // The window becomes the active one again (after a modal window closed; offscreen there is
    // no window manager to do it).
    static void back(QWidget *window)
    {
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            QApplication::setActiveWindow(window);
        }
        settle();
    }
    // The path of the focus through Enter presses, typing nothing, until it reaches stop.
    QStringList enterPath(QWidget *stop, int limit = 40)
    {
        QStringList path;
        for (int i = 0; i < limit && focused() && focused() != stop; ++i) {
            QWidget *window = focused()->window();
            path << focused()->objectName();
            ui::pressKey(Qt::Key_Return);
            settle();
            back(window);
        }
        if (focused()) path << focused()->objectName();
        return path;
    }
};
