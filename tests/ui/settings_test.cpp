/*
 * Exercises the program-settings window that app::Modifikaceprogramu1Click opens modally. SetUp
 * installs a menu-adaptation hook that counts its calls and records ModfDd and MttZak as they
 * stand at each call, so tests can tell whether the values were stored before the menus were
 * adapted. runSettings schedules its action with onModal before starting the command, because the
 * command only returns once the window closes. setMtt and queue prepare Mtt and Mban records.
 */
#include "ui_fixture.h"

#include "app/settings_rules.h"
#include "app/settings_window.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/window_tools.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

class SettingsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The hook captures this, so TearDown removes it before the fixture is gone.
        app::setMenuAdaptationHook([this]() {
            ++adaptations;
            ddAtAdaptation = dm.ModfDd->asBoolean();
            zakAtAdaptation = dm.MttZak->asBoolean();
        });
    }
    void TearDown() override
    {
        app::setMenuAdaptationHook({});
        UiTest::TearDown();
    }
    // Runs the settings command; the action works in the open window.
    void runSettings(const std::function<void(app::TEmodfForm *)> &action)
    {
        // Scheduled first, since the command blocks in the window until the action closes it.
        onModal<app::TEmodfForm>([action](app::TEmodfForm *w) { action(w); });
        app::Modifikaceprogramu1Click(dm);
    }
    void setMtt(const std::function<void()> &change)
    {
        dm.Mtt.edit();
        change();
        dm.Mtt.post();
    }
    // Appends count Mban records with amounts 10, 11, and so on. Only records built with
    // fromTransferredOrder get MbanCislo set, to 7.
    void queue(int count, bool fromTransferredOrder)
    {
        for (int i = 0; i < count; ++i) {
            dm.Mban.append();
            dm.MbanCu2->setAsString(QStringLiteral("123-45"));
            dm.MbanCa->setAsFloat(10 + i);
            if (fromTransferredOrder) dm.MbanCislo->setAsInteger(7);
            dm.Mban.post();
        }
    }
    int adaptations = 0;
    bool ddAtAdaptation = false, zakAtAdaptation = false;
};

TEST_F(SettingsTest, EveryRowWithItsCaptionAndHintAndTheCheckBoxCaptionsFollowTheirState)
{
    // Built directly without running it, so captions, hints and help topics can be read without a
    // modal loop.
    app::TEmodfForm w(dm);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Modifikace programu"));
    QStringList labels;
    // TDBText labels are skipped, so only the fixed captions are collected.
    for (QLabel *l : w.findChildren<QLabel *>())
        if (!qobject_cast<ui::TDBText *>(l)) labels << l->text();
    for (const char *caption :
         {"Tvar datumů na příkazu do banky", "např.", "Datum vystavení příkazu - den tisku",
          "Datum vystavení příkazu - prázdný", "Datum splatnosti IHNED", "Stejné datumy vystavení / splatnosti",
          "Platby z jednoho účtu", "Údaje pro potřebu příkazce", "Zobrazení / tisk periodických plateb",
          "V tisku oddělovač částky", "V el. styku s bankou oddělovač částky", "Příkaz k úhradě", "Příkaz k inkasu",
          "Změnit starší datum na aktuální", "Název firmy", "Přenos příkazů"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_EQ(w.DBCheckBoxDd->toolTip(), QStringLiteral("Zaškrtnuto - při průběžném zápisu plateb volíte datum splatnosti (F1)"));
    EXPECT_EQ(w.DBEditUh->toolTip(), QStringLiteral("Podle bankovního programu zvolte číslo pro příkaz k úhradě"));
    EXPECT_EQ(w.DBCheckBoxZak->toolTip(), QStringLiteral("Nápověda (F1)"));
    EXPECT_EQ(ui::helpContext(w.DBEditFa), 51);
    EXPECT_EQ(ui::helpContext(w.DBCheckBoxZak), 101);
    EXPECT_EQ(ui::helpContext(w.DBEditUh), 46); // the window's topic
    EXPECT_EQ(w.DBComboBoxK->count(), 6);
    EXPECT_EQ(w.DBCheckBoxZak->focusPolicy(), Qt::ClickFocus); // skipped by Tab

    struct Case {
        ui::TDBCheckBoxz *box;
        db::Field *field;
        const char *on;
        const char *off;
    };
    // Only Modf is put into Edit here. The Zak box writes to Mtt, which the check after the loop
    // expects to have entered Edit on its own.
    dm.Modf.edit();
    for (const Case &c : {Case{w.DBCheckBoxTd, dm.ModfTd, "ano", "ne"}, Case{w.DBCheckBoxTc, dm.ModfTc, "čárka", "tečka"},
                          Case{w.DBCheckBoxOdl, dm.ModfOdl, "žádný", "tečka"}, Case{w.DBCheckBoxZak, dm.MttZak, "ano", "ne"}}) {
        // Each click flips the field, and the box's caption swaps between its on text and its off
        // text.
        const bool before = c.field->asBoolean();
        EXPECT_EQ(c.box->text(), QString::fromUtf8(before ? c.on : c.off));
        c.box->click();
        EXPECT_EQ(c.field->asBoolean(), !before);
        EXPECT_EQ(c.box->text(), QString::fromUtf8(before ? c.off : c.on));
    }
    EXPECT_EQ(dm.Mtt.state(), db::DatasetState::Edit); // Mtt entered edit by itself
    dm.Modf.cancel();
    dm.Mtt.cancel();
}

TEST_F(SettingsTest, EnterWalksTheRowsInOrderAndSkipsTheTransferBox)
{
    QWidget *walked = nullptr;
    int enters = 0;
    runSettings([&](app::TEmodfForm *w) {
        EXPECT_EQ(QApplication::focusWidget(), w->DBComboBoxK);
        // Fifteen widgets in order, so 14 Enters reach the OK button. DBCheckBoxZak is left out of
        // the walk.
        const QWidget *order[] = {w->DBComboBoxK, w->DBCheckBoxTd, w->DBCheckBoxVsd, w->DBCheckBoxIhn, w->DBCheckBoxDd,
                                  w->DBCheckBoxJu, w->DBCheckBoxBupp, w->DBCheckBoxZpp, w->DBCheckBoxTc, w->DBCheckBoxOdl,
                                  w->DBEditUh, w->DBEditIk, w->DBCheckBoxZa1, w->DBEditFa, w->OKButton};
        for (size_t i = 1; i < std::size(order); ++i) {
            ui::pressKey(Qt::Key_Return);
            ++enters;
            EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
        }
        walked = QApplication::focusWidget();
        EXPECT_TRUE(w->isVisible()); // Enter moved on and closed nothing
        ui::pressKey(Qt::Key_Return); // on the button it presses the button
    });
    EXPECT_EQ(enters, 14);
    EXPECT_NE(walked, nullptr);
    // Pressing OK closes the window and adapts the menus once.
    EXPECT_EQ(adaptations, 1);
}

// Each example shows the same date, 15 January 2003, in the chosen format. The last format chosen
// is the one stored.
TEST_F(SettingsTest, ChoosingADateFormatShowsItsExample)
{
    runSettings([](app::TEmodfForm *w) {
        for (const auto &[format, example] : {std::pair{"yymmdd", "030115"}, std::pair{"dd.mm.yy", "15.01.03"},
                                              std::pair{"yyyymmdd", "20030115"}}) {
            const int index = w->DBComboBoxK->findText(QString::fromLatin1(format));
            w->DBComboBoxK->setCurrentIndex(index);
            // setCurrentIndex doesn't emit activated, which only user interaction raises, so the
            // signal is emitted by hand to update the example.
            Q_EMIT w->DBComboBoxK->activated(index);
            EXPECT_EQ(w->DBTextPri->text(), QString::fromLatin1(example));
        }
        ui::clickWidget(w->OKButton);
    });
    EXPECT_EQ(dm.ModfK->asString(), QStringLiteral("yyyymmdd"));
}

TEST_F(SettingsTest, ACompanyNameTypedAndClosedWithTheCloseBoxIsKeptInTheCaption)
{
    runSettings([](app::TEmodfForm *w) {
        w->DBEditFa->setFocus();
        w->DBEditFa->selectAll();
        ui::typeText(QStringLiteral("Žlutý kůň, s.r.o."));
        // The name is still in the edit when the window closes. It is stored anyway, Modf is back
        // in Browse, the caption takes the name, and no message appears.
        w->close(); // the close box, with the name still being typed
    });
    EXPECT_EQ(dm.ModfFa->asString(), QStringLiteral("Žlutý kůň, s.r.o."));
    EXPECT_EQ(dm.Modf.state(), db::DatasetState::Browse);
    EXPECT_EQ(status.caption, QStringLiteral("Velorad 3.10 - Žlutý kůň, s.r.o."));
    EXPECT_EQ(adaptations, 1);
    EXPECT_TRUE(msg.shown().empty());
}

TEST_F(SettingsTest, OkStoresTheValueBeingTypedAndTheMenusFollowSameDatesAndTransfer)
{
    // Panels 1 and 2 are preset so the test can show that OK clears them.
    status.panels[1] = QStringLiteral("3/17");
    status.panels[2] = QStringLiteral("EDIT");
    const bool dd = dm.ModfDd->asBoolean();
    const bool zak = dm.MttZak->asBoolean();
    runSettings([](app::TEmodfForm *w) {
        w->DBCheckBoxDd->click();
        w->DBCheckBoxZak->click();
        w->DBEditUh->setFocus();
        w->DBEditUh->selectAll();
        ui::typeText(QStringLiteral("5"));
        ui::clickWidget(w->OKButton);
    });
    EXPECT_EQ(dm.ModfUh->asString(), QStringLiteral("5"));
    EXPECT_EQ(adaptations, 1);
    // The hook sees the new values, so both fields were stored before the menus were adapted.
    EXPECT_EQ(ddAtAdaptation, !dd);
    EXPECT_EQ(zakAtAdaptation, !zak);
    EXPECT_EQ(status.panels[1], QString());
    EXPECT_EQ(status.panels[2], QString());
    // Opened and closed without changes: nothing changes, the menus are adapted again.
    runSettings([](app::TEmodfForm *w) { ui::clickWidget(w->OKButton); });
    EXPECT_EQ(dm.ModfDd->asBoolean(), !dd);
    EXPECT_EQ(dm.ModfUh->asString(), QStringLiteral("5"));
    EXPECT_EQ(adaptations, 2);
}

TEST_F(SettingsTest, SwitchingTransferOnOffersToClearTheOrdersQueuedOutsideTransfers)
{
    struct Case {
        bool zakBefore, zakAfter;
        int queuedPlain, queuedTransferred;
        ui::MsgAnswer answer;
        bool asked;
        int left;
    };
    // The question is asked only when Zak goes from off to on and plain queued orders exist. Yes
    // deletes the 2 plain ones and leaves 1; No keeps all 3. With no plain orders, Zak already on,
    // or Zak switched off, nothing is asked.
    const Case cases[] = {
        {false, true, 2, 1, ui::MsgAnswer::Yes, true, 1},
        {false, true, 2, 1, ui::MsgAnswer::No, true, 3},
        {false, true, 0, 1, ui::MsgAnswer::Yes, false, 1},
        {true, true, 2, 0, ui::MsgAnswer::Yes, false, 2},
        {true, false, 2, 0, ui::MsgAnswer::Yes, false, 2},
    };
    if (!dm.Mban.active()) dm.Mban.open();
    for (const Case &c : cases) {
        // The queue is emptied and reread at the start of each case, so counts never carry over
        // between cases.
        dm.Mban.emptyTable();
        dm.Mban.refresh();
        setMtt([&]() { dm.MttZak->setAsBoolean(c.zakBefore); });
        queue(c.queuedPlain, false);
        queue(c.queuedTransferred, true);
        // A scripted message object local to each case records only that case's questions and
        // answers them with c.answer.
        ui::ScriptedMsg answers;
        answers.answer(c.answer);
        runSettings([&c](app::TEmodfForm *w) {
            if (c.zakAfter != c.zakBefore) w->DBCheckBoxZak->click();
            w->close();
        });
        EXPECT_EQ(answers.texts(), c.asked ? QStringList{app::vymazatStykQuestion()} : QStringList{});
        if (c.asked) EXPECT_EQ(answers.shown().back().kind, ui::MsgKind::DeletionConfirmation); // "Ne" by Enter
        dm.Mban.refresh();
        EXPECT_EQ(dm.Mban.recordCount(), c.left);
    }
    EXPECT_EQ(app::vymazatStykQuestion(), QStringLiteral("Vymazat příkazy z el. styku ?"));
}

TEST_F(SettingsTest, OneAccountOperationTakesOwnAccountZeroIntoThePrintSettings)
{
    // Account 3 is set in the print settings so the test can show that switching Ju on replaces it
    // with account 0.
    addOwnAccount(3, QStringLiteral("KB"));
    setMtt([&]() {
        dm.MttPc->setAsInteger(3);
        dm.MttBa->setAsString(QStringLiteral("KB"));
    });
    auto switchJuOn = [this]() {
        runSettings([this](app::TEmodfForm *w) {
            // The box is clicked only when Ju is off. The second run finds it already on and only
            // closes the window, yet it still expects account 0's values in Mtt.
            if (!dm.ModfJu->asBoolean()) w->DBCheckBoxJu->click();
            w->close();
        });
    };
    switchJuOn();
    EXPECT_EQ(dm.MttPc->asInteger(), 0);
    // No account 0 exists yet, so Pc becomes 0 while Ba and Cu stay null.
    EXPECT_TRUE(dm.MttBa->isNull()); // no account 0: the three left empty
    EXPECT_TRUE(dm.MttCu->isNull());

    addOwnAccount(0, QStringLiteral("ČSOB"));
    switchJuOn();
    EXPECT_EQ(dm.MttBa->asString(), QStringLiteral("ČSOB"));
    EXPECT_EQ(dm.MttNa->asString(), QStringLiteral("v Praze"));
    EXPECT_EQ(dm.MttCu->asString(), QStringLiteral("19-123457"));
    // After the copy Mtt is posted, not left in Edit.
    EXPECT_EQ(dm.Mtt.state(), db::DatasetState::Browse);
}

} // namespace
