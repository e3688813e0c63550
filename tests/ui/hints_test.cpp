/*
 * Covers three window helpers: routing of status hints to a sink, widening a dialog to fit its
 * caption, and the default button of a deletion question. TearDown clears the hint route so that a
 * lambda bound to a test's locals is never called once they are gone.
 */
#include "ui_fixture.h"

#include "platform/ui/msg.h"
#include "platform/ui/test_keys.h"
#include "platform/ui/window_tools.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QStatusTipEvent>

namespace {

class HintsTest : public UiTest {
protected:
    void TearDown() override
    {
        ui::routeHints({});
        UiTest::TearDown();
    }
};

TEST_F(HintsTest, AWindowThatClosesTakesItsHintAlong)
{
    // panel0 starts as "-", so reading an empty string after closing shows that the hint was
    // actively cleared.
    QString panel0 = QStringLiteral("-");
    ui::routeHints([&panel0](const QString &t) { panel0 = t; });
    QDialog payments;
    ui::setHint(&payments, QStringLiteral("F3 - vyhledávání podle názvu, čísla účtu"));
    showActive(&payments);
    // A status-tip event carrying the window's hint is sent, as hovering the mouse over it would.
    QStatusTipEvent tip(payments.statusTip()); // the mouse over the window
    QCoreApplication::sendEvent(&payments, &tip);
    EXPECT_EQ(panel0, QStringLiteral("F3 - vyhledávání podle názvu, čísla účtu"));
    payments.close();
    EXPECT_EQ(panel0, QString());
}

TEST_F(HintsTest, ACaptionFitsTheWindowThatCarriesIt)
{
    // fitTitle must widen each dialog well past its caption drawn in bold, by more than 100
    // pixels.
    for (const QString &caption : {QStringLiteral("Název příkazů do banky č. 1"), QStringLiteral("Heslo pro Velorad Stavební společnost a s.r.o.")}) {
        QDialog d;
        d.setWindowTitle(caption);
        ui::fitTitle(&d);
        d.show();
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GT(d.width(), QFontMetrics(bold).horizontalAdvance(caption) + 100) << caption.toStdString();
    }
}

// A question whose "Ano" deletes has "Ne" as its default button: Enter keeps the data.
TEST_F(HintsTest, AQuestionWhoseYesDeletesAnswersNoToEnter)
{
    // The timer fires inside the real box's modal loop. It reads the default button's text, then
    // presses Return on the box.
    ui::Msg::setHandler(nullptr); // the real box
    QString defaultText;
    QTimer::singleShot(0, [&defaultText]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        ui::pressKey(Qt::Key_Return, Qt::NoModifier, box);
    });
    // Return picks the default button, so confirmDeletion returns false.
    EXPECT_FALSE(ui::Msg::confirmDeletion(QStringLiteral("Vymazat příkazy z el. styku ?")));
    EXPECT_EQ(defaultText, QStringLiteral("&Ne"));
}

} // namespace
