#include "window_tools.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QVariant>
#include <QWidget>

namespace ui {

KeyPreview::KeyPreview(QWidget *window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    if (qApp) qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress || !m_handler || !watched->isWidgetType()) return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w->window() != m_window) return false;
    QWidget *focus = QApplication::focusWidget();
    QWidget *target = focus && focus->window() == m_window ? focus : m_window;
    if (w != target) return false; // the same press travelling up to the parents
    return m_handler(*static_cast<QKeyEvent *>(e));
}

bool isEnter(const QKeyEvent &e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

Qt::KeyboardModifiers keyModifiers(const QKeyEvent &e)
{
    return e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

void setHint(QWidget *widget, const QString &hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    widget->setToolTip(bar < 0 ? hint : hint.left(bar));
    widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

QPushButton *hintedButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    setHint(b, hint);
    b->setAutoDefault(false);
    return b;
}

namespace {

// Hands every status tip of the program to one sink.
class HintRouter : public QObject {
public:
    std::function<void(const QString &)> sink;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (!sink) return false;
        if (e->type() == QEvent::StatusTip) {
            sink(static_cast<QStatusTipEvent *>(e)->tip());
        } else if (e->type() == QEvent::Hide && !e->spontaneous() && watched->isWidgetType()) {
            // A window that closes takes its hint along: the mouse never leaves it, so no
            // empty tip would follow and its hint would stay under the next window.
            const auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && (w->windowType() == Qt::Dialog || w->windowType() == Qt::Window)) sink(QString());
        }
        return false;
    }
};

QPointer<HintRouter> &router()
{
    static QPointer<HintRouter> r;
    return r;
}

} // namespace

void routeHints(std::function<void(const QString &)> sink)
{
    if (!sink) {
        delete router().data();
        return;
    }
    if (!router()) {
        router() = new HintRouter;
        router()->setParent(qApp);
        qApp->installEventFilter(router());
    }
    router()->sink = std::move(sink);
}

int titleBarWidth(const QString &caption)
{
    // Window managers draw the caption in a bold face of about the program's size, with an
    // icon on the left and up to three buttons on the right.
    constexpr int kIconAndButtons = 120;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + kIconAndButtons;
}

void fitTitle(QWidget *window)
{
    window->setMinimumWidth(std::max(window->minimumWidth(), titleBarWidth(window->windowTitle())));
}

void setHelpContext(QWidget *widget, int context) { widget->setProperty("helpContext", context); }

int helpContext(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const int c = w->property("helpContext").toInt();
        if (c != 0) return c;
    }
    return 0;
}

HourglassCursor::HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
HourglassCursor::~HourglassCursor() { QApplication::restoreOverrideCursor(); }

NormalCursor::NormalCursor() : m_was(QApplication::overrideCursor() != nullptr)
{
    if (m_was) QApplication::restoreOverrideCursor();
}
NormalCursor::~NormalCursor()
{
    if (m_was) QApplication::setOverrideCursor(Qt::WaitCursor);
}

} // namespace ui
