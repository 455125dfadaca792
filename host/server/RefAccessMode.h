#pragma once
#include <cstdint>

// The current user's access to a server reference: 0 and 3 allow editing, 1 and 2 only viewing; the
// server may hold other values, which a caller treats as neither.
using TRefAccessMode = std::uint8_t;
