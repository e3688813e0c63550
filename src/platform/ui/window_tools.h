#pragma once

// Small helpers every window uses: key preview, two-part hints, help context numbers.

#include <QObject>
#include <QString>
#include <functional>

class QPushButton;

class QKeyEvent;
class QWidget;

namespace ui {

// Key preview: the window sees every key press of its controls before they do. The handler
// returns true when it handled the key (the control then never sees it). Make it a member
// of the window. Only presses aimed at the window's focused control (or the window itself
// when none has the focus) are previewed, once each.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QKeyEvent &)>;
    KeyPreview(QWidget *window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QWidget *m_window;
    Handler m_handler;
};

// The modifier state of a key press without the keypad flag (Shift, Ctrl, Alt, Meta).
Qt::KeyboardModifiers keyModifiers(const QKeyEvent &e);
// Enter on either keyboard (Return or the keypad's Enter).
bool isEnter(const QKeyEvent &e);

// A hint "short|long": the short part becomes the tool tip, the long part the status tip
// (status panel 0); a hint without "|" is both.
void setHint(QWidget *widget, const QString &hint);
// A button of a dialog with its object name and hint that Enter does not press unless it is the
// dialog's default one.
QPushButton *hintedButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint);
// Routes the status tips of every window of the program (the long hints under the mouse) to
// one place, status panel 0 of the main window; a window that closes clears it (its hint goes
// with it). Called once by the main window; an empty function stops the routing.
void routeHints(std::function<void(const QString &)> sink);

// Makes a window at least as wide as its caption needs in the title bar (with the window
// manager's icon and buttons beside it), so that the caption is never cut. Call it after
// setting the caption; titleBarWidth() is that width.
void fitTitle(QWidget *window);
int titleBarWidth(const QString &caption);

// The hourglass cursor while the object exists (long work in a window).
class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor &) = delete;
    HourglassCursor &operator=(const HourglassCursor &) = delete;
};

// The ordinary cursor while the object exists, under an hourglass (a question or a message in
// the middle of long work); the hourglass comes back afterwards.
class NormalCursor {
public:
    NormalCursor();
    ~NormalCursor();
    NormalCursor(const NormalCursor &) = delete;
    NormalCursor &operator=(const NormalCursor &) = delete;

private:
    bool m_was;
};

// Help context numbers (the topic F1 shows): set on a control or a window; helpContext()
// returns the number of the widget or its nearest parent that has one, 0 when none has.
void setHelpContext(QWidget *widget, int context);
int helpContext(const QWidget *widget);

} // namespace ui
