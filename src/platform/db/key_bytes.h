#pragma once

// Keys of a key set are byte strings ordered as memcmp orders them, a shorter one first when one
// is the start of the other.

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace db {

inline int compareBytes(const char *a, size_t la, const char *b, size_t lb)
{
    const int c = std::memcmp(a, b, std::min(la, lb));
    if (c != 0) return c;
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

} // namespace db
