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

// The times a poll can have taken place at: from kFirstPollTime on and before kPollTimeEnd. The
// clocks that stamp polls (the machine's, the controllers') run from 1970 on, and the program
// encodes no date beyond the year 9999 (IsDateTimeInRange). A query for readings asks for these.
inline constexpr TDateTime kFirstPollTime = kUnixDateDelta;
inline constexpr TDateTime kPollTimeEnd = 2958466;   // 01.01.10000

// Whether a poll can have taken place at the time; NaN and the infinities are none.
bool IsPollTime(TDateTime time);
