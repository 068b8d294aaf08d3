#pragma once
// One history point of a sensor: when it was measured and the temperature.
#include "base/DateTime.h"

#include <cstdint>

struct TTITPoint {
    int64_t UnixTime = 0;   // seconds since 1970-01-01 00:00 (of the same wall clock as Time)
    TDateTime Time = 0;     // days since 1899-12-30, the time of day as the fraction
    double Value = 0;       // degrees

    // Stores the time and the Unix time computed from it.
    void SetTime(TDateTime time);
    // The point's calendar date as a whole count of days (the poll history groups by it).
    int64_t Days() const;
};

// Whether a poll can have taken place at the time: the clocks that stamp polls (the machine's,
// the controllers') run from 1970 on, and the program encodes no date beyond the year 9999.
// NaN and the infinities are none.
bool IsPollTime(TDateTime time);
