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
