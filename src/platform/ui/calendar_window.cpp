#include "calendar_window.h"

#include "platform/calendar/holidays.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/field.h"
#include "platform/shell/program_clock.h"
#include "czech_locale.h"
#include "entry_controls.h"
#include "msg.h"
#include "pick_label.h"
#include "window_place.h"
#include "window_tools.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace ui {

namespace {
QPointer<TEvzhDtForm> &picker()
{
    static QPointer<TEvzhDtForm> p;
    return p;
}
} // namespace

TEvzhDtForm::TEvzhDtForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EvzhDtForm"));
    setWindowTitle(QStringLiteral("Kalendář"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto makeButton = [this](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        setHint(b, hint);
        return b;
    };
    PrevYear = makeButton("PrevYear", QStringLiteral("< rok"), QStringLiteral("Předchozí rok v kalendáři (Ctrl+PgUp)"));
    PrevMonth = makeButton("PrevMonth", QStringLiteral("< měsíc"), QStringLiteral("Předchozí měsíc v kalendáři (PgUp)"));
    NextMonth = makeButton("NextMonth", QStringLiteral("měsíc >"), QStringLiteral("Další měsíc v kalendáři (PgDn)"));
    NextYear = makeButton("NextYear", QStringLiteral("rok >"), QStringLiteral("Další rok v kalendáři (Ctrl+PgDn)"));
    connect(PrevYear, &QPushButton::clicked, this, [this]() { moveMonths(-12); });
    connect(PrevMonth, &QPushButton::clicked, this, [this]() { moveMonths(-1); });
    connect(NextMonth, &QPushButton::clicked, this, [this]() { moveMonths(1); });
    connect(NextYear, &QPushButton::clicked, this, [this]() { moveMonths(12); });

    // The month and year the grid shows, between the buttons that turn them.
    LabelMesic = new QLabel(this);
    LabelMesic->setObjectName(QStringLiteral("LabelMesic"));
    LabelMesic->setAlignment(Qt::AlignCenter);
    QFont bold = LabelMesic->font();
    bold.setBold(true);
    LabelMesic->setFont(bold);
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, LabelMesic->fontMetrics().horizontalAdvance(monthTitle(QDate(2888, month, 1))));
    LabelMesic->setMinimumWidth(widest + 8);

    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setLocale(czechLocale()); // Czech day names whatever the system's locale
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    Calendar->setNavigationBarVisible(false);
    Calendar->setGridVisible(true);
    Calendar->setSelectedDate(shell::today());
    connect(Calendar, &QCalendarWidget::selectionChanged, this, [this]() { showDate(); });
    connect(Calendar, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) { showPage(year, month); });
    connect(Calendar, &QCalendarWidget::activated, this, [this](const QDate &) { accept(); });

    Label3 = new QLabel(QStringLiteral("datum kalendáře:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    LabelDate = new QLabel(this);
    LabelDate->setObjectName(QStringLiteral("LabelDate"));

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Storno"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *nav = new QHBoxLayout;
    nav->addWidget(PrevYear);
    nav->addWidget(PrevMonth);
    nav->addWidget(LabelMesic, 1);
    nav->addWidget(NextMonth);
    nav->addWidget(NextYear);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(Label3);
    dateRow->addWidget(LabelDate);
    dateRow->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nav);
    layout->addWidget(Calendar);
    layout->addLayout(dateRow);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_place = new WindowPlace(this, QStringLiteral("Kalendar"), QPoint(148, 128), QPoint(228, 188),
                                  WindowPlace::ReadWhen::Shown);
    m_keys = new KeyPreview(this, [this](QKeyEvent &e) { return previewKey(e); });
    showPage(Calendar->yearShown(), Calendar->monthShown());
    showDate();
}

QString TEvzhDtForm::monthTitle(const QDate &date)
{
    return czechLocale().standaloneMonthName(date.month()) + QLatin1Char(' ') + QString::number(date.year());
}

void TEvzhDtForm::showPage(int year, int month)
{
    LabelMesic->setText(monthTitle(QDate(year, month, 1)));
    if (year == m_holidaysYear) return;
    // Public holidays look like Sundays and carry their name; the grid also shows days of the
    // months before and after, so the years around are marked too.
    m_holidaysYear = year;
    Calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat holiday = Calendar->weekdayTextFormat(Qt::Sunday);
    for (QDate d(year - 1, 12, 1); d <= QDate(year + 1, 1, 31); d = d.addDays(1)) {
        const QString name = calendar::holidayName(d);
        if (name.isEmpty()) continue;
        holiday.setToolTip(name);
        Calendar->setDateTextFormat(d, holiday);
    }
}

TEvzhDtForm::~TEvzhDtForm() = default;

void TEvzhDtForm::setDate(const QDate &date)
{
    Calendar->setSelectedDate(date);
    Calendar->setCurrentPage(date.year(), date.month());
    showDate();
}

QDate TEvzhDtForm::date() const { return Calendar->selectedDate(); }

void TEvzhDtForm::moveMonths(int months) { setDate(date().addMonths(months)); }

void TEvzhDtForm::showDate()
{
    LabelDate->setText(date().toString(QStringLiteral("dd.MM.yyyy")));
    // The name of a public holiday the cursor is on goes to the status bar, as hints do.
    const QString holiday = calendar::holidayName(date());
    if (holiday.isEmpty() && !m_holidayShown) return;
    m_holidayShown = !holiday.isEmpty();
    QStatusTipEvent tip(holiday);
    QCoreApplication::sendEvent(Calendar, &tip);
}

QString TEvzhDtForm::holidayTip(const QDate &date) const { return Calendar->dateTextFormat(date).toolTip(); }

void TEvzhDtForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Calendar->setFocus(Qt::OtherFocusReason);
    showDate();
}

bool TEvzhDtForm::previewKey(QKeyEvent &e)
{
    const Qt::KeyboardModifiers mods = keyModifiers(e);
    switch (e.key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int sign = e.key() == Qt::Key_PageUp ? -1 : 1;
        if (mods == Qt::NoModifier) moveMonths(sign);
        else if (mods == Qt::ControlModifier) moveMonths(12 * sign);
        else return false; // other modifier states: the grid's own handling
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

TEvzhDtForm &calendarPicker()
{
    if (!picker()) picker() = new TEvzhDtForm(nullptr);
    return *picker();
}

void createCalendarPicker(QWidget *parent)
{
    if (!picker()) picker() = new TEvzhDtForm(parent);
}

bool KDatum(db::Dataset &table, db::Field &field)
{
    TEvzhDtForm &p = calendarPicker();
    p.setDate(field.isNull() ? shell::today() : field.asDate());
    if (p.exec() != QDialog::Accepted) return false;
    try {
        // The field's own checks run (a weekend refusal), the date completion does not.
        table.edit();
        field.setAsDate(p.date());
        return true;
    } catch (const db::DbError &e) {
        Msg::error(e.message());
    } catch (const db::Abort &) {
    }
    return false;
}

void bindDatePick(TDBEditz *edit, PickLabel *label)
{
    QPointer<TDBEditz> target(edit);
    const PickAction pick = [target]() {
        if (!target) return;
        target->reset(); // the picked date replaces whatever was being typed
        if (db::Field *f = target->field()) KDatum(f->dataset(), *f);
    };
    edit->setPickAction(pick);
    if (label) label->setPickAction(pick);
}

} // namespace ui
