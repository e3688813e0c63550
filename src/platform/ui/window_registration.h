#pragma once

#include "platform/shell/open_windows.h"

namespace ui {

// Marks a window as open for the table rules while this object exists (make it a member of
// the window): the rules see the window open from construction to destruction. The id is
// the program's window number (an enumeration of the data module).
class WindowRegistration {
public:
    template <class Id>
    explicit WindowRegistration(Id id) : m_id(static_cast<int>(id))
    {
        shell::openWindows().setOpen(m_id, true);
    }
    ~WindowRegistration() { shell::openWindows().setOpen(m_id, false); }
    WindowRegistration(const WindowRegistration &) = delete;
    WindowRegistration &operator=(const WindowRegistration &) = delete;
    int id() const { return m_id; }

private:
    int m_id;
};

} // namespace ui
