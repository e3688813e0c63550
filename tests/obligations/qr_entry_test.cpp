#include "obligations_fixture.h"

#include "orders/qr_choice_window.h"
#include "orders/qr_payment.h"
#include "support/qr_images.h"

#include <QAction>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The account 35-1234562/0300 of the suppliers the codes pay, as an IBAN.
const QString kSupplierIban = QStringLiteral("CZ1503000000350001234562");

class QrEntryTest : public ObligationsTest {
protected:
    void TearDown() override
    {
        form.reset();
        orders::setQrFileChooser({});
        QApplication::clipboard()->clear();
        ObligationsTest::TearDown();
    }
    void open()
    {
        form = std::make_unique<obligations::TEkduForm>(dm);
        showActive(form.get());
    }
    int nextNumber()
    {
        dm.Mtt.refresh();
        return int(dm.MttPcc->asInteger());
    }
    std::unique_ptr<obligations::TEkduForm> form;
};

TEST_F(QrEntryTest, APastedQrPlatbaFillsANewObligationOfAKnownSupplierThatIsThenSaved)
{
    supplier({"Alfa leasing", 2, 3, 0, "", 0, "", "35-1234562"});
    supplier({"Beta", 1, 0, 0, "", 0, "", "19-2000145399"});
    const int first = nextNumber();
    open();
    contract(7, QStringLiteral("Sklad Žižkov"));
    form->DBEditCzak->setFocus();
    enter(QStringLiteral("7"));

    QApplication::clipboard()->setText(QStringLiteral("SPD*1.0*ACC:%1+CEKOCZPP*AM:4200.00*CC:CZK*X-VS:2004017*"
                                                      "DT:20040331*MSG:Faktura 2004017 %2A servis*RN:ALFA LEASING AS")
                                           .arg(kSupplierIban));
    ui::pressKey(Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(dm.Mkd.state(), db::DatasetState::Insert);
    EXPECT_EQ(dm.MkdPcc->asInteger(), first);
    // The supplier found by the account, with its own account, days and symbols.
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Alfa leasing"));
    EXPECT_EQ(dm.MkdPc->asInteger(), 2);
    EXPECT_EQ(dm.MkdBai->asString(), QStringLiteral("KB 2"));
    EXPECT_EQ(dm.MkdP->asInteger(), 3);
    EXPECT_EQ(dm.MkdKs->asString(), QStringLiteral("0308"));
    EXPECT_EQ(dm.MkdSs->asString(), QStringLiteral("77"));
    EXPECT_EQ(dm.MkdBa->asString(), QStringLiteral("ČSOB Praha"));
    // The invoice from the code.
    EXPECT_EQ(dm.MkdCu->asString(), QStringLiteral("35-1234562"));
    EXPECT_EQ(dm.MkdKb->asString(), QStringLiteral("0300"));
    EXPECT_EQ(dm.MkdVs->asString(), QStringLiteral("2004017"));
    EXPECT_DOUBLE_EQ(dm.MkdCa->asFloat(), 4200);
    EXPECT_DOUBLE_EQ(dm.MkdCaz->asFloat(), 4200);
    EXPECT_EQ(dm.MkdDss->asDate(), QDate(2004, 3, 31));
    EXPECT_EQ(dm.MkdD1->asDate(), QDate(2004, 3, 26)); // three working days early
    EXPECT_EQ(dm.MkdPoz->asString(), QStringLiteral("Faktura 2004017 * servis"));
    // What was entered before stays.
    EXPECT_EQ(dm.MkdCzak->asInteger(), 7);
    EXPECT_EQ(form->DBEditVs->text(), QStringLiteral("2004017"));
    EXPECT_EQ(focused(), form->SaveButton);

    // Saved as usual.
    form->SaveButton->click();
    form->UlozitItem->trigger();
    form->PopupMenu1->hide();
    EXPECT_TRUE(msg.shown().empty()) << msg.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(nextNumber(), first + 1);
    EXPECT_EQ(focused(), form->DBEditPcc);
    form.reset();
    ASSERT_TRUE(dm.Mkd.findKey({first}));
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Alfa leasing"));
    EXPECT_EQ(dm.MkdVs->asString(), QStringLiteral("2004017"));
    EXPECT_DOUBLE_EQ(dm.MkdCaz->asFloat(), 4200);
    EXPECT_EQ(dm.MkdD1->asDate(), QDate(2004, 3, 26));
    EXPECT_EQ(dm.MkdCzak->asInteger(), 7);
    EXPECT_EQ(dm.Mkd.recordCount(), 1);
}

TEST_F(QrEntryTest, AnUnknownSupplierFromAChosenCodeOfAPdfWithAWeekendDueDate)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("faktury.pdf"));
    testqr::writeCodePdf(pdf, {QStringLiteral("SPD*1.0*ACC:%1*AM:10*X-VS:1").arg(kSupplierIban),
                               QStringLiteral("SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*X-VS:777*X-KS:308*"
                                              "DT:20040403*RN:Gama s.r.o.*MSG:Faktura 777")});
    orders::setQrFileChooser([pdf](QWidget *) { return pdf; });
    open();
    form->DBEditVs->setFocus();
    ModalAnswers answers([](QDialog *w) {
        auto *choice = qobject_cast<orders::TQrVyberForm *>(w);
        if (!choice) return w->reject();
        EXPECT_EQ(choice->ListBox->count(), 2);
        EXPECT_EQ(choice->ListBox->item(1)->text(),
                  QStringLiteral("480,50 Kč na 1265098001/5500, Gama s.r.o., VS 777, splatnost 3.4.2004, Faktura 777"));
        choice->ListBox->setCurrentRow(1);
        choice->OkButton->click();
    });
    form->QrButton->click();
    settle();
    back(form.get());
    EXPECT_EQ(answers.opened, std::vector<QString>{QStringLiteral("QrVyberForm")});
    // Saturday 3 April is refused by the due-date rule; everything else is there.
    EXPECT_EQ(msg.texts(), QStringList{QStringLiteral("Datum splatnosti 03.04.2004 je sobota, opravte datum.")});
    EXPECT_EQ(dm.MkdNa->asString(), QStringLiteral("Gama s.r.o."));
    EXPECT_EQ(dm.MkdBa->asString(), QStringLiteral("Raiffeisenbank a.s."));
    EXPECT_EQ(dm.MkdCu->asString(), QStringLiteral("1265098001"));
    EXPECT_EQ(dm.MkdKb->asString(), QStringLiteral("5500"));
    EXPECT_EQ(dm.MkdKs->asString(), QStringLiteral("308"));
    EXPECT_DOUBLE_EQ(dm.MkdCa->asFloat(), 480.5);
    EXPECT_TRUE(dm.MkdDss->isNull());
    EXPECT_EQ(focused(), form->DBEditDss);
}

TEST_F(QrEntryTest, ARefusedCodeChangesNothingAndOtherTextIsPastedIntoTheEdit)
{
    open();
    form->DBEditVs->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("SPD*1.0*ACC:%1*AM:10*CC:EUR").arg(kSupplierIban));
    ui::pressKey(Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(msg.texts(),
              QStringList{QStringLiteral("Platba je v měně EUR: tuzemský příkaz lze zadat jen v korunách (CZK).")});
    EXPECT_TRUE(dm.MkdCu->isNull());
    EXPECT_TRUE(dm.MkdCa->isNull());

    QApplication::clipboard()->setText(QStringLiteral("2004099"));
    ui::pressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->DBEditVs->text(), QStringLiteral("2004099"));
    EXPECT_EQ(msg.shown().size(), 1u);

    // A picture of a code pasted from a screenshot.
    QApplication::clipboard()->setImage(
        testqr::codeImage(QStringLiteral("SPD*1.0*ACC:%1*AM:99.90*X-VS:55").arg(kSupplierIban), 3));
    ui::pressKey(Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(msg.shown().size(), 1u) << msg.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dm.MkdVs->asString(), QStringLiteral("55"));
    EXPECT_DOUBLE_EQ(dm.MkdCa->asFloat(), 99.9);
    // No supplier has the account and the code names none: the supplier is the user's to give.
    EXPECT_EQ(focused(), form->DBEditNa);
}

} // namespace
