/*
 * Sets a point's time and its Unix seconds together, and bounds the times a poll can have.
 */
#include "core/TITPoint.h"

#include <cmath>

void TTITPoint::SetTime(TDateTime time)
{
    Time = time;
    UnixTime = DateTimeToUnix(time);
}

int64_t TTITPoint::Days() const
{
    return static_cast<int64_t>(std::trunc(Time));
}

bool IsPollTime(TDateTime time)
{
    return time >= kFirstPollTime && time < kPollTimeEnd;   // false for NaN
}
