#include "orders_fixture.h"

#include "orders/payments_window.h"
#include "support/qr_images.h"

#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

namespace {

class QrPaymentsTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        account(1, 1);
        account(2, 3);
    }
    void TearDown() override
    {
        form.reset();
        QApplication::clipboard()->clear();
        OrdersTest::TearDown();
    }
    void open()
    {
        dm.Mbz.first();
        form = std::make_unique<orders::TEbz2Form>(dm);
        showActive(form.get());
    }
    // Drops the data on a control of the window, as a file dragged from the file manager.
    static void drop(QWidget *on, QMimeData *mime)
    {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &dropped);
    }
    std::unique_ptr<orders::TEbz2Form> form;
};

TEST_F(QrPaymentsTest, ADroppedInvoicePictureBecomesAOneOffPaymentToAKnownPayee)
{
    payment(QStringLiteral("Nájem kanceláře"), QStringLiteral("000035-0001234562"));
    dm.Mbz.first();
    dm.Mbz.edit();
    dm.MbzKb->setAsString(QStringLiteral("0300"));
    dm.Mbz.post();
    open();
    const int before = dm.Mbz.recordCount();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("faktura.jpg"));
    ASSERT_TRUE(testqr::turned(testqr::codeImage(QStringLiteral("SPD*1.0*ACC:CZ1503000000350001234562*AM:1250.50*"
                                                                "X-VS:2004017*X-SS:99*DT:20040331*MSG:Nájem duben"),
                                                 4),
                               12)
                    .save(file, "JPEG", 80));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    drop(form->DBEditNa, &mime);
    settle();
    // The settings hide the payer's data: the message is kept in them all the same, and said.
    EXPECT_EQ(msg.texts(), QStringList{QStringLiteral("Zpráva z QR Platby „Nájem duben“ je uložena v údajích pro potřebu "
                                                      "příkazce, které se podle nastavení programu netisknou ani neposílají do banky.")});
    ASSERT_EQ(dm.Mbz.state(), db::DatasetState::Insert);
    EXPECT_EQ(dm.MbzNa->asString(), QStringLiteral("Nájem kanceláře"));
    EXPECT_EQ(dm.MbzBa->asString(), QStringLiteral("Československá obchodní"));
    EXPECT_EQ(dm.MbzCu->asString(), QStringLiteral("35-1234562"));
    EXPECT_EQ(dm.MbzKb->asString(), QStringLiteral("0300"));
    EXPECT_EQ(dm.MbzVs->asString(), QStringLiteral("2004017"));
    EXPECT_EQ(dm.MbzSs->asString(), QStringLiteral("99"));
    EXPECT_DOUBLE_EQ(dm.MbzCa->asFloat(), 1250.5);
    EXPECT_EQ(dm.MbzD1->asDate(), QDate(2004, 3, 31));
    EXPECT_TRUE(dm.MbzO4->asBoolean()); // deleted once printed
    EXPECT_EQ(dm.MbzUpp->asString(), QStringLiteral("Nájem duben"));
    // Several own accounts: the one to pay from is the user's choice.
    EXPECT_EQ(focused(), form->DBEditPc);
    typeOver(QStringLiteral("2"));
    ui::pressKey(Qt::Key_Return);
    EXPECT_EQ(dm.MbzD3->asDate(), QDate(2004, 3, 26)); // three working days early
    ui::pressKey(Qt::Key_F9);
    EXPECT_EQ(msg.shown().size(), 1u) << msg.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(dm.Mbz.state(), db::DatasetState::Browse);
    EXPECT_EQ(dm.Mbz.recordCount(), before + 1);
    EXPECT_EQ(dm.MbzCui->asString(), QStringLiteral("19-2"));
    EXPECT_TRUE(dm.MbzO4->asBoolean());
}

TEST_F(QrPaymentsTest, APastedTextWithTheMessageForThePayerAndAWeekendDueDate)
{
    setting(dm.ModfBupp, true);
    setting(dm.ModfJu, true);
    open();
    QApplication::clipboard()->setText(
        QStringLiteral("SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*DT:20040403*RN:Gama s.r.o.*"
                       "MSG:Faktura 777 za servis tiskáren v dubnu 2004*"));
    ui::pressKey(Qt::Key_V, Qt::ControlModifier);
    settle();
    // Longer than the 35 characters the payer's data hold: kept shortened, and said.
    EXPECT_EQ(msg.texts(), (QStringList{QStringLiteral("Datum splatnosti 03.04.2004 je sobota, opravte datum."),
                                        QStringLiteral("Zpráva z QR Platby má více než 35 znaků; v údajích pro potřebu příkazce je "
                                                       "uloženo jen „Faktura 777 za servis tiskáren v du“.")}));
    ASSERT_EQ(dm.Mbz.state(), db::DatasetState::Insert);
    EXPECT_EQ(dm.MbzNa->asString(), QStringLiteral("Gama s.r.o."));
    EXPECT_EQ(dm.MbzUpp->asString(), QStringLiteral("Faktura 777 za servis tiskáren v du"));
    EXPECT_TRUE(dm.MbzD1->isNull());
    EXPECT_EQ(focused(), form->DBEditD1);
}

} // namespace
