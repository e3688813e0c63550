#include "window_place.h"

#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace ui {

namespace {
QString &iniPath()
{
    static QString p;
    return p;
}
QSize &screenOverride()
{
    static QSize s;
    return s;
}

// How far a framed window's client area lies from its frame's top left (border and title bar
// as the window manager draws them), last seen on a window of the program.
QPoint &seenFrameOffset()
{
    static QPoint p(-1, -1);
    return p;
}

bool hasFrame(const QWidget *w)
{
    // Offscreen windows (tests, headless runs) have no window manager and so no real frame.
    static const bool managed = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                                QGuiApplication::platformName() != QLatin1String("minimal");
    return managed && w->testAttribute(Qt::WA_WState_Created) && w->isVisible() && w->frameGeometry() != w->geometry();
}

QPoint frameOffset(const QWidget *except)
{
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w != except && hasFrame(w)) {
            seenFrameOffset() = w->geometry().topLeft() - w->frameGeometry().topLeft();
            break;
        }
    }
    return seenFrameOffset();
}
} // namespace

void setDataSetIni(const QString &path) { iniPath() = path; }
QString dataSetIni() { return iniPath(); }
QString dataSetSection() { return iniPath().isEmpty() ? QString() : QFileInfo(iniPath()).completeBaseName(); }

QSize screenSize()
{
    if (screenOverride().isValid()) return screenOverride();
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(800, 600);
}

void overrideScreenSize(const QSize &size) { screenOverride() = size; }

bool narrowScreen() { return screenSize().width() < 641; }

WindowPlace::WindowPlace(QWidget *window, const QString &name, QPoint narrow, QPoint wide, ReadWhen when)
    : QObject(window), m_window(window), m_name(name), m_narrow(narrow), m_wide(wide), m_when(when)
{
    m_window->installEventFilter(this);
    if (m_when == ReadWhen::Created) restore();
    else m_window->move(designedPosition());
}

QString WindowPlace::section() const { return m_section.isEmpty() ? dataSetSection() : m_section; }

QPoint WindowPlace::designedPosition() const { return narrowScreen() ? m_narrow : m_wide; }

void WindowPlace::setKeepSize(bool on)
{
    m_keepSize = on;
    if (m_keepSize && m_when == ReadWhen::Created) restoreSize();
}

void WindowPlace::restoreSize()
{
    const QString path = dataSetIni();
    if (path.isEmpty() || section().isEmpty()) return;
    ini::IniFile f(path);
    if (!f.load()) return;
    const int w = f.integer(section(), widthKey(), 0);
    const int h = f.integer(section(), heightKey(), 0);
    if (w <= 0 || h <= 0) return; // never stored: the size the window gives itself
    // Never smaller than the layout allows (an INI edited by hand, a font grown since).
    QSize least = m_window->minimumSize();
    if (m_window->layout()) least = least.expandedTo(m_window->layout()->totalMinimumSize());
    m_window->resize(QSize(w, h).expandedTo(least));
}

void WindowPlace::restore()
{
    if (m_keepSize) restoreSize();
    QPoint p = designedPosition();
    const QString path = dataSetIni();
    if (!path.isEmpty() && !section().isEmpty()) {
        ini::IniFile f(path);
        if (f.load()) {
            p.setY(f.integer(section(), topKey(), p.y()));
            p.setX(f.integer(section(), leftKey(), p.x()));
        }
    }
    placeFrameAt(p);
}

void WindowPlace::placeFrameAt(QPoint p)
{
    // A window placed by its frame before it exists and then sized to its contents while it
    // is being created ends up with its client area, not its frame, at the position: it would
    // creep up by the title bar's height on every open. So the client area is placed, at the
    // frame offset the window manager gives the program's windows; only while no window has
    // a frame yet (or the window is framed already) is the frame position handed over as is.
    m_framePos.reset();
    const QPoint offset = hasFrame(m_window) ? QPoint(-1, -1) : frameOffset(m_window);
    if (offset.x() < 0 || offset.y() < 0) {
        m_window->move(p);
        return;
    }
    const bool resized = m_window->testAttribute(Qt::WA_Resized);
    m_window->setGeometry(QRect(p + offset, m_window->size()));
    m_window->setAttribute(Qt::WA_Resized, resized); // still sized to its contents when shown
}

void WindowPlace::save()
{
    const QString path = dataSetIni();
    if (path.isEmpty() || section().isEmpty()) return;
    if (m_onlyNormal && (m_window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    ini::IniFile f(path);
    if (!f.load()) return;
    // While a window is being hidden its frame may already be gone (the window manager takes
    // it back as the window is unmapped), or the toolkit may not have learnt it yet.
    noteFrame();
    QPoint p = m_window->pos();
    if (!hasFrame(m_window)) {
        // Unframed as far as the toolkit knows: where its frame was last seen, or else where
        // a frame of the program's windows puts it around its client area.
        const QPoint offset = seenFrameOffset();
        if (m_framePos) p = *m_framePos;
        else if (offset.x() >= 0 && offset.y() >= 0 && m_window->testAttribute(Qt::WA_WState_Created)) p = m_window->geometry().topLeft() - offset;
    }
    f.setInteger(section(), topKey(), p.y());
    f.setInteger(section(), leftKey(), p.x());
    if (m_keepSize) {
        f.setInteger(section(), widthKey(), m_window->width());
        f.setInteger(section(), heightKey(), m_window->height());
    }
    f.save();
}

void WindowPlace::noteFrame()
{
    if (!hasFrame(m_window)) return;
    seenFrameOffset() = m_window->geometry().topLeft() - m_window->pos();
    m_framePos = m_window->pos();
}

bool WindowPlace::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_window && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) noteFrame();
    if (watched == m_window && !e->spontaneous()) {
        if (e->type() == QEvent::Show && m_when == ReadWhen::Shown) restore();
        else if (e->type() == QEvent::Hide) save();
    }
    return false;
}

} // namespace ui
