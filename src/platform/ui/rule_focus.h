#pragma once

// Where the table rules' focus requests land: a window registers itself under its window id,
// and a request for that id ("DBEditPc") gives the focus to the window's control of that
// object name, when it is visible and enabled.

#include <QPointer>

class QWidget;

namespace ui {

// Takes the rules' focus requests for one window while it exists (make it a member).
class RuleFocus {
public:
    template <class Id>
    RuleFocus(QWidget *window, Id id) : RuleFocus(window, static_cast<int>(id), 0)
    {
    }
    ~RuleFocus();
    RuleFocus(const RuleFocus &) = delete;
    RuleFocus &operator=(const RuleFocus &) = delete;

private:
    RuleFocus(QWidget *window, int id, int);
    QPointer<QWidget> m_window;
    int m_id;
};

} // namespace ui
