#pragma once
// How much later than asked a wait may end on a loaded machine (every core busy, the suites run
// side by side, sanitizers on) and still be right. An upper bound on elapsed time keeps this
// margin: it tells a wait without end, or a wait for a much longer time-out, from a late wake.
#include <chrono>

inline constexpr std::chrono::seconds kLateWakeMargin{5};
