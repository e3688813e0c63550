#include "open_windows.h"

namespace shell {

OpenWindows &openWindows()
{
    static OpenWindows w;
    return w;
}

} // namespace shell
