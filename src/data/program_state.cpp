#include "program_state.h"

namespace data {

ProgramState &program()
{
    static ProgramState state;
    return state;
}

ProgramState::Hold::Hold(Switch which, bool when) : m_which(which), m_held(when)
{
    if (m_held) ++program().m_counts[size_t(m_which)];
}

ProgramState::Hold::~Hold()
{
    // A reset of the state (between tests) may have zeroed the counter meanwhile.
    int &n = program().m_counts[size_t(m_which)];
    if (m_held && n > 0) --n;
}

} // namespace data
