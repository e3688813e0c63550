#include "program_clock.h"

namespace shell {

namespace {
QDate &injected()
{
    static QDate d;
    return d;
}
} // namespace

QDate today()
{
    return injected().isValid() ? injected() : QDate::currentDate();
}

void setToday(const QDate &date)
{
    injected() = date;
}

} // namespace shell
