/*
 * Tests the date picker `TEvzhDtForm` and the date fields bound to it. The picker's own tests
 * cover its Czech captions and Monday-first grid, page keys moving by month or year, Czech names
 * whatever the default locale, and holidays drawn like Sundays with their names as tips and status
 * hints. `DatePickTest` puts a date edit and a `PickLabel` in a window and binds them with
 * `bindDatePick`. It then opens the picker modally by Shift+F7 or a click and checks what reaches
 * the D1 field. Each fixture builds its widgets after `UiTest::SetUp` and destroys them before
 * `UiTest::TearDown`.
 */
#include "ui_fixture.h"

#include "platform/calendar/holidays.h"
#include "platform/ui/calendar_window.h"
#include "platform/ui/czech_locale.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/entry_controls.h"
#include "platform/ui/pick_label.h"
#include "platform/ui/window_registration.h"
#include "platform/ui/window_tools.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

class CalendarTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        picker = std::make_unique<ui::TEvzhDtForm>();
    }
    void TearDown() override
    {
        picker.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<ui::TEvzhDtForm> picker;
};

TEST_F(CalendarTest, ButtonsCaptionsAndAMondayFirstGrid)
{
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Kalendář"));
    const std::pair<QPushButton *, const char *> captions[] = {
        {picker->PrevYear, "< rok"}, {picker->PrevMonth, "< měsíc"}, {picker->NextMonth, "měsíc >"},
        {picker->NextYear, "rok >"}, {picker->OKButton, "&OK"},      {picker->CancelButton, "&Storno"}};
    for (const auto &[button, caption] : captions) EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    EXPECT_EQ(picker->PrevYear->toolTip(), QStringLiteral("Předchozí rok v kalendáři (Ctrl+PgUp)"));
    EXPECT_EQ(picker->NextMonth->toolTip(), QStringLiteral("Další měsíc v kalendáři (PgDn)"));
    EXPECT_EQ(picker->Label3->text(), QStringLiteral("datum kalendáře:"));
    EXPECT_EQ(picker->Calendar->firstDayOfWeek(), Qt::Monday);
    EXPECT_TRUE(picker->OKButton->isDefault());
    // Worked case: 31.01.2004 plus one month has no 31st in February of the leap year 2004, so the
    // day falls back to the month's last day, 29.
    picker->setDate(QDate(2004, 1, 31));
    EXPECT_EQ(picker->LabelDate->text(), QStringLiteral("31.01.2004"));
    picker->NextMonth->click();
    EXPECT_EQ(picker->LabelDate->text(), QStringLiteral("29.02.2004")); // the month's last day
}

TEST_F(CalendarTest, PageKeysMoveOnlyWithExactlyTheirModifiers)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QDate expected;
    };
    const Case cases[] = {
        {Qt::Key_PageDown, Qt::NoModifier, QDate(2004, 2, 29)},
        {Qt::Key_PageUp, Qt::NoModifier, QDate(2003, 12, 31)},
        {Qt::Key_PageDown, Qt::ControlModifier, QDate(2005, 1, 31)},
        {Qt::Key_PageUp, Qt::ControlModifier, QDate(2003, 1, 31)},
        {Qt::Key_Right, Qt::NoModifier, QDate(2004, 2, 1)},
        {Qt::Key_Left, Qt::NoModifier, QDate(2004, 1, 30)},
    };
    showActive(picker.get());
    for (const Case &c : cases) {
        picker->setDate(QDate(2004, 1, 31));
        ui::pressKey(c.key, c.mods);
        // The key and modifier values are streamed so that a failure names its case.
        EXPECT_EQ(picker->date(), c.expected) << c.key << " " << int(c.mods);
        EXPECT_EQ(picker->LabelDate->text(), c.expected.toString(QStringLiteral("dd.MM.yyyy")));
    }
    // Ctrl+Shift+PgUp is not the window's: no year back.
    picker->setDate(QDate(2004, 1, 31));
    // With Shift added the combination must not act as Ctrl+PgUp, and the picker must stay open.
    ui::pressKey(Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(picker->date(), QDate(2003, 1, 31));
    EXPECT_TRUE(picker->isVisible());
}

// The header row of the picker's month grid: the names of the days as drawn.
QStringList dayHeader(const ui::TEvzhDtForm &p)
{
    // The `QCalendarWidget`'s inner table holds the day names in row 0. Its columns run from the
    // first day of the week, which is Monday here.
    const QAbstractItemModel *grid = p.Calendar->findChild<QTableView *>()->model();
    QStringList names;
    for (int column = 0; column < 7; ++column) names << grid->index(0, column).data().toString();
    return names;
}

TEST_F(CalendarTest, CzechWhateverTheSystemLocale)
{
    // The toolkit's default as a system locale of "C" leaves it: English names and formats.
    const QLocale before;
    // With the "C" default, Czech names can only come from the picker itself, not from the
    // application default.
    QLocale::setDefault(QLocale::c());
    const QStringList czechDays = {QStringLiteral("po"), QStringLiteral("út"), QStringLiteral("st"), QStringLiteral("čt"),
                                   QStringLiteral("pá"), QStringLiteral("so"), QStringLiteral("ne")};
    const std::pair<QDate, const char *> titles[] = {
        {QDate(2004, 3, 20), "březen 2004"}, {QDate(2004, 7, 1), "červenec 2004"}, {QDate(2011, 12, 31), "prosinec 2011"}};
    {
        // The picker asks for Czech itself.
        ui::TEvzhDtForm beforeSetup(nullptr);
        EXPECT_EQ(dayHeader(beforeSetup), czechDays);
        // `applicationCreated` switches the application default locale to Czech, as the next
        // checks show.
        ui::CzechLocale czech;
        czech.applicationCreated();
        EXPECT_EQ(QLocale().language(), QLocale::Czech);
        EXPECT_EQ(QLocale().territory(), QLocale::CzechRepublic);
        // 1234.5 to two decimals: a non-breaking space groups thousands and a comma marks
        // decimals.
        EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1\u00a0234,50"));
        EXPECT_EQ(QLocale().toString(QDate(2004, 12, 13), QLocale::ShortFormat), QStringLiteral("13.12.04"));
        // Qt's own texts where its Czech translations are installed (the setup script installs them).
        if (czech.translated()) {
            EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Hledat v:"));
            EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
                      QStringLiteral("Složka"));
        }
        ui::TEvzhDtForm p(nullptr);
        EXPECT_EQ(dayHeader(p), czechDays);
        for (const auto &[date, title] : titles) {
            p.setDate(date);
            // `LabelMesic` shows the month name in lower case followed by the year.
            EXPECT_EQ(p.LabelMesic->text(), QString::fromUtf8(title));
        }
        // From December 2011 one month forward crosses the year boundary, giving January 2012.
        p.NextMonth->click();
        EXPECT_EQ(p.LabelMesic->text(), QStringLiteral("leden 2012"));
    }
    // Leaving the block destroys `czech`. The check expects that this puts back the default it
    // replaced, which is "C" here.
    EXPECT_EQ(QLocale(), QLocale::c()); // the default as it was before
    // Restores the default the process had before this test, for the tests that follow.
    QLocale::setDefault(before);
}

TEST_F(CalendarTest, PublicHolidaysLookLikeSundaysWithTheirNames)
{
    // The list mixes dates with and without a holiday name. `holidayName` is the reference, so the
    // test checks only that the picker agrees with it, and checks the Sunday colour only where a
    // name exists.
    const QDate days[] = {QDate(2004, 1, 1), QDate(2004, 4, 12), QDate(2004, 10, 28), QDate(2004, 12, 24),
                          QDate(2016, 3, 25), QDate(2004, 4, 13), QDate(2004, 4, 9)};
    const QBrush sunday = picker->Calendar->weekdayTextFormat(Qt::Sunday).foreground();
    for (const QDate &d : days) {
        picker->setDate(d);
        const QString name = calendar::holidayName(d);
        EXPECT_EQ(picker->holidayTip(d), name) << d.toString(Qt::ISODate).toStdString();
        if (!name.isEmpty()) EXPECT_EQ(picker->Calendar->dateTextFormat(d).foreground(), sunday) << name.toStdString();
    }
    // Shown in December, New Year's Day of the next year is marked among the days of January.
    picker->setDate(QDate(2004, 12, 1));
    // The December grid also shows early January days of 2005, and their tips must come from the
    // next year's holidays.
    EXPECT_EQ(picker->holidayTip(QDate(2005, 1, 1)), calendar::holidayName(QDate(2005, 1, 1)));

    // The grid's cell of Easter Monday 2004: drawn as Sundays are, its name as the tool tip.
    picker->setDate(QDate(2004, 4, 11));
    const QAbstractItemModel *grid = picker->Calendar->findChild<QTableView *>()->model();
    QModelIndex cell;
    // Row 0 is the header, so the scan starts at row 1. Around April 2004 only one cell of the
    // grid reads "12", so the match is unambiguous.
    for (int row = 1; row < grid->rowCount(); ++row)
        for (int column = 0; column < 7; ++column)
            if (grid->index(row, column).data().toString() == QLatin1String("12")) cell = grid->index(row, column);
    ASSERT_TRUE(cell.isValid());
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), QStringLiteral("Velikonoční pondělí"));
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), sunday.color());

    // The keyboard cursor on a holiday puts its name into the status bar, leaving it clears it.
    QStringList tips;
    ui::routeHints([&tips](const QString &t) { tips << t; });
    showActive(picker.get());
    // Right moves from 11.04 to 12.04, the holiday, which posts its name.
    ui::pressKey(Qt::Key_Right);
    EXPECT_EQ(picker->date(), QDate(2004, 4, 12));
    ASSERT_FALSE(tips.isEmpty());
    EXPECT_EQ(tips.last(), QStringLiteral("Velikonoční pondělí"));
    ui::pressKey(Qt::Key_Right);
    // 13.04.2004 has no name expected, so moving there posts an empty hint that clears the status.
    EXPECT_TRUE(tips.last().isEmpty());
    ui::routeHints({});
}

// A window with a date edit on Modf.D1 and its blue label, bound to the picker.
class DatePickTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        label = new ui::PickLabel(QStringLiteral("splatnost"), window.get());
        edit = new ui::TDBEditz(&dm.ModfSource, QStringLiteral("D1"), window.get());
        other = new ui::TDBEditz(&dm.ModfSource, QStringLiteral("Fa"), window.get());
        layout->addWidget(label);
        layout->addWidget(edit);
        layout->addWidget(other);
        // Binds both the edit (Shift+F7) and the label (click) to opening the picker for D1.
        ui::bindDatePick(edit, label);
        showActive(window.get());
        edit->setFocus();
    }
    void TearDown() override
    {
        window.reset();
        UiTest::TearDown();
    }
    // Posts after setting, so the dataset is back in Browse, which the Cancel test relies on.
    void setD1(const QDate &d)
    {
        dm.Modf.edit();
        dm.ModfD1->setAsDate(d);
        dm.Modf.post();
    }
    std::unique_ptr<QWidget> window;
    ui::PickLabel *label = nullptr;
    ui::TDBEditz *edit = nullptr;
    ui::TDBEditz *other = nullptr;
};

TEST_F(DatePickTest, ShiftF7OpensOnTodayForAnEmptyFieldAndEnterStoresTheDate)
{
    dm.Modf.edit();
    dm.ModfD1->clear();
    dm.Modf.post();
    QDate opened;
    onModal<ui::TEvzhDtForm>([&opened](ui::TEvzhDtForm *p) {
        opened = p->date();
        // PgDn moves 20.03 to 20.04 and Return accepts, so 20.04.2004 is stored.
        ui::pressKey(Qt::Key_PageDown);
        ui::pressKey(Qt::Key_Return);
    });
    ui::pressKey(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(opened, QDate(2004, 3, 20));
    EXPECT_EQ(dm.ModfD1->asDate(), QDate(2004, 4, 20));
    EXPECT_EQ(dm.Modf.state(), db::DatasetState::Edit);
    EXPECT_EQ(edit->text(), QStringLiteral("20.04.2004"));
    dm.Modf.cancel();
}

TEST_F(DatePickTest, CancelAndEscLeaveTheFieldUnchanged)
{
    setD1(QDate(2004, 3, 5));
    // `way` 0 leaves by Escape and 1 by the Cancel button. Both must discard the date.
    for (int way = 0; way < 2; ++way) {
        QDate opened;
        onModal<ui::TEvzhDtForm>([&opened, way](ui::TEvzhDtForm *p) {
            opened = p->date();
            // PgUp first changes the picker's date, so an unchanged field proves the change was
            // thrown away.
            ui::pressKey(Qt::Key_PageUp);
            if (way == 0) ui::pressKey(Qt::Key_Escape);
            else ui::clickWidget(p->CancelButton);
        });
        ui::pressKey(Qt::Key_F7, Qt::ShiftModifier, edit);
        EXPECT_EQ(opened, QDate(2004, 3, 5));
        EXPECT_EQ(dm.ModfD1->asDate(), QDate(2004, 3, 5));
        EXPECT_EQ(dm.Modf.state(), db::DatasetState::Browse);
    }
}

TEST_F(DatePickTest, AClickOnTheBlueLabelOpensThePickerAndADoubleClickOnADayStoresIt)
{
    setD1(QDate(2004, 3, 5));
    onModal<ui::TEvzhDtForm>([](ui::TEvzhDtForm *p) {
        p->setDate(QDate(2004, 3, 11));
        auto *view = p->Calendar->findChild<QTableView *>();
        ASSERT_NE(view, nullptr);
        // A double-click on the centre of the current day's cell both picks and closes.
        ui::doubleClickWidget(view->viewport(), view->visualRect(view->currentIndex()).center());
    });
    ui::clickWidget(label);
    EXPECT_EQ(dm.ModfD1->asDate(), QDate(2004, 3, 11));
    dm.Modf.cancel();
}

TEST_F(DatePickTest, AWeekendDateForAPaymentIsRefusedWhileThePaymentsWindowIsOpen)
{
    // The Payments window counts as open only while `payments` lives. That is what turns on the
    // weekend rule.
    ui::WindowRegistration payments(data::WindowId::Payments);
    dm.Mbz.append();
    ui::TDBEditz d1(&dm.MbzSource, QStringLiteral("D1"), window.get());
    d1.show();
    ui::bindDatePick(&d1);
    onModal<ui::TEvzhDtForm>([](ui::TEvzhDtForm *p) {
        p->setDate(QDate(2004, 3, 6));
        // 06.03.2004 is a Saturday according to the expected message, so the field must stay null.
        ui::pressKey(Qt::Key_Return);
    });
    ui::pressKey(Qt::Key_F7, Qt::ShiftModifier, &d1);
    EXPECT_EQ(msg.texts(), QStringList{QStringLiteral("Datum splatnosti 06.03.2004 je sobota, opravte datum.")});
    EXPECT_TRUE(dm.MbzD1->isNull());
    dm.Mbz.cancel();
}

TEST_F(DatePickTest, ThePickerKeepsItsPlacePerDataSet)
{
    data::DatasetRegistry registry(root.path());
    const QString second = registry.createDataSet(QStringLiteral("Druhá"));
    const QString firstIni = ui::dataSetIni();
    // Returns where the picker opened. A non-negative `moveTo` moves it before closing, and even a
    // rejected close stores the place.
    auto pickAndMove = [this](QPoint moveTo) {
        QPoint at;
        onModal<ui::TEvzhDtForm>([&at, moveTo](ui::TEvzhDtForm *p) {
            at = p->pos();
            if (moveTo.x() >= 0) p->move(moveTo);
            p->reject();
        });
        ui::pressKey(Qt::Key_F7, Qt::ShiftModifier, edit);
        return at;
    };
    // The first open uses the default place. The next open returns where the picker was moved.
    EXPECT_EQ(pickAndMove(QPoint(400, 300)), QPoint(228, 188));
    EXPECT_EQ(pickAndMove(QPoint(-1, -1)), QPoint(400, 300));
    // Switching to the second data set's ini file gives the default place again, so places are
    // kept per data set.
    ui::setDataSetIni(root.path() + QLatin1Char('/') + second + QLatin1Char('/') + second + QStringLiteral(".ini"));
    EXPECT_EQ(pickAndMove(QPoint(-1, -1)), QPoint(228, 188));
    ini::IniFile f(firstIni);
    ASSERT_TRUE(f.load());
    EXPECT_EQ(f.integer(folder, QStringLiteral("KalendarTop"), 0), 300);
    EXPECT_EQ(f.integer(folder, QStringLiteral("KalendarLeft"), 0), 400);
}

} // namespace
