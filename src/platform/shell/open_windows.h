#pragma once

#include <QString>
#include <functional>
#include <set>

namespace shell {

// Which windows are open, by the program's window numbers, and where requests to move the
// focus to one of their controls go. Windows register themselves; the table rules only ask.
class OpenWindows {
public:
    void setOpen(int id, bool open)
    {
        if (open) m_open.insert(id);
        else m_open.erase(id);
    }
    bool isOpen(int id) const { return m_open.count(id) > 0; }

    // Asks the open window `id` to focus its control of that object name ("DBEditPc").
    void requestFocus(int id, const QString &control) const
    {
        if (focusRequest && isOpen(id)) focusRequest(id, control);
    }
    std::function<void(int id, const QString &control)> focusRequest;

private:
    std::set<int> m_open;
};

// The one registry of the program.
OpenWindows &openWindows();

} // namespace shell
