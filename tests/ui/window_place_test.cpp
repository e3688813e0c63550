/*
 * Tests that ui::WindowPlace puts dialogs at a designed place or at the one stored in a data set's
 * ini file and writes the place back when the dialog hides, and that ui::WindowRegistration marks
 * a window open only while it lives. Stored keys are named after the dialog plus Top, Left, Width
 * or Height, in the section named by the data-set folder unless setSection picks another.
 */
#include "ui_fixture.h"

#include "platform/ini/ini_file.h"
#include "platform/ui/window_registration.h"

#include <QDialog>
#include <QVBoxLayout>

namespace {

class WindowPlaceTest : public UiTest {
protected:
    // Each data set keeps its ini inside its own folder under root, so "x" maps to root/x/x.ini.
    QString iniOf(const QString &f) const { return root.path() + QLatin1Char('/') + f + QLatin1Char('/') + f + QStringLiteral(".ini"); }
};

TEST_F(WindowPlaceTest, TheDesignedPlaceFollowsTheScreenWidth)
{
    struct Case {
        int width;
        QPoint expected;
    };
    // The screen width picks the designed point: at 640 or narrower the first point (130, 10) is
    // used, and from 641 up the second one (210, 90).
    for (const Case &c : {Case{640, QPoint(130, 10)}, Case{641, QPoint(210, 90)}, Case{1920, QPoint(210, 90)}}) {
        ui::overrideScreenSize(QSize(c.width, 480));
        QDialog d;
        ui::WindowPlace place(&d, QStringLiteral("Modifikace2"), QPoint(130, 10), QPoint(210, 90));
        EXPECT_EQ(d.pos(), c.expected) << c.width;
    }
}

TEST_F(WindowPlaceTest, ADialogPlaceIsStoredPerDataSet)
{
    data::DatasetRegistry registry(root.path());
    const QString second = registry.createDataSet(QStringLiteral("Druhá firma"));
    // Reports where the dialog first appeared, then moves it unless moveTo.x() is negative, and
    // hides it so the place is stored.
    auto openDialog = [](QPoint *shownAt, QPoint moveTo) {
        QDialog d;
        new ui::WindowPlace(&d, QStringLiteral("UdajeProPlatby"), QPoint(20, 55), QPoint(100, 135));
        d.show();
        *shownAt = d.pos();
        if (moveTo.x() >= 0) d.move(moveTo);
        d.hide(); // closing writes the place
    };
    QPoint at;
    openDialog(&at, QPoint(333, 222));
    EXPECT_EQ(at, QPoint(100, 135)); // no keys yet: the designed place
    ini::IniFile first(iniOf(folder));
    ASSERT_TRUE(first.load());
    EXPECT_EQ(first.integer(folder, QStringLiteral("UdajeProPlatbyTop"), -1), 222);
    EXPECT_EQ(first.integer(folder, QStringLiteral("UdajeProPlatbyLeft"), -1), 333);

    // The new data set has no keys, so the designed place comes back rather than the place stored
    // in the first data set.
    ui::setDataSetIni(iniOf(second));
    openDialog(&at, QPoint(-1, -1));
    EXPECT_EQ(at, QPoint(100, 135));

    ui::setDataSetIni(iniOf(folder));
    openDialog(&at, QPoint(-1, -1));
    EXPECT_EQ(at, QPoint(333, 222));
}

TEST_F(WindowPlaceTest, HandEditedKeysAndOtherSectionsAreRespected)
{
    QFile f(iniOf(folder));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The lowercase key kalendartop is still read, so key names match without regard to case,
    // while the Tisk2Top key sits in another section.
    f.write("; upraveno rucne\r\n[d1]\r\nkalendartop = 77\r\nKalendarLeft=abc\r\n[Tisk]\r\nTisk2Top=5\r\n");
    f.close();
    QDialog d;
    ui::WindowPlace place(&d, QStringLiteral("Kalendar"), QPoint(148, 128), QPoint(228, 188));
    EXPECT_EQ(d.pos(), QPoint(228, 77)); // a key that is not a number gives the default
    QDialog printCentre;
    ui::WindowPlace tisk(&printCentre, QStringLiteral("Tisk2"), QPoint(0, 0), QPoint(1, 1));
    // The constructor has already read the default section, so restore has to run again to take
    // the Tisk keys; the missing Left gives its default of 1.
    tisk.setSection(QStringLiteral("Tisk"));
    tisk.restore();
    EXPECT_EQ(printCentre.pos(), QPoint(1, 5));
}

TEST_F(WindowPlaceTest, AWindowThatKeepsItsSizeTakesTheStoredOneNeverBelowItsLayout)
{
    // A dialog whose layout needs at least 300 x 200.
    auto openDialog = [](QSize *shown, QSize resizeTo) {
        QDialog d;
        auto *layout = new QVBoxLayout(&d);
        auto *inside = new QWidget(&d);
        inside->setMinimumSize(300, 200);
        layout->addWidget(inside);
        d.resize(d.sizeHint());
        // Keeping the size is switched on before show, so the stored width and height are applied
        // when the dialog appears.
        auto *place = new ui::WindowPlace(&d, QStringLiteral("KnihaPrikazu"), QPoint(20, 38), QPoint(100, 118));
        place->setKeepSize(true);
        d.show();
        *shown = d.size();
        if (resizeTo.isValid()) d.resize(resizeTo);
        d.hide();
    };
    QSize shown;
    openDialog(&shown, QSize(640, 480));
    const QSize own = shown; // no keys yet: the size it gives itself
    EXPECT_GE(own.width(), 300);
    ini::IniFile f(iniOf(folder));
    ASSERT_TRUE(f.load());
    EXPECT_EQ(f.integer(folder, QStringLiteral("KnihaPrikazuWidth"), -1), 640);
    EXPECT_EQ(f.integer(folder, QStringLiteral("KnihaPrikazuHeight"), -1), 480);
    // (stored width and height, size shown): too small or missing keys give way to the layout.
    struct Case {
        const char *width, *height;
        QSize expected;
    } cases[] = {
        {"640", "480", QSize(640, 480)},
        {"50", "700", QSize(own.width(), 700)},
        {"", "", own},
        {"abc", "480", own},
    };
    for (const Case &c : cases) {
        f.setValue(folder, QStringLiteral("KnihaPrikazuWidth"), QString::fromLatin1(c.width));
        f.setValue(folder, QStringLiteral("KnihaPrikazuHeight"), QString::fromLatin1(c.height));
        ASSERT_TRUE(f.save());
        openDialog(&shown, QSize());
        EXPECT_EQ(shown, c.expected) << c.width << " x " << c.height;
    }
}

TEST_F(WindowPlaceTest, AWindowRegistrationMarksTheWindowOpenWhileItExists)
{
    // Payments is closed before the registration exists and again once it leaves scope.
    EXPECT_FALSE(data::program().isOpen(data::WindowId::Payments));
    {
        ui::WindowRegistration open(data::WindowId::Payments);
        EXPECT_TRUE(data::program().isOpen(data::WindowId::Payments));
    }
    EXPECT_FALSE(data::program().isOpen(data::WindowId::Payments));
}

} // namespace
