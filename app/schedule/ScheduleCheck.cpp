#include "app/schedule/ScheduleCheck.h"

#include <algorithm>
#include <cmath>

// Checks come ten times a second; when the thread was held up for more than a second, the
// seconds it never saw are looked at too, so that nothing due in them is lost. A clock set back
// looks at the present second only.
int64_t TScheduleCheck::CheckFrom(int64_t now)
{
    const int64_t from = FLastChecked && *FLastChecked < now ? *FLastChecked + 1 : now;
    FLastChecked = now;
    return from;
}

TScheduleRound TScheduleCheck::Round(TSchedulePlan& plan, int64_t now)
{
    const TPlanWalk walk = plan.Walk(CheckFrom(now), now);
    TScheduleRound round;
    round.Next = walk.Next;
    if (!walk.Due.isEmpty() && walk.Due != FLastFired) {
        FLastFired = walk.Due;
        round.Fired = walk.Due;
    }
    return round;
}

// The poll given is remembered as fired: a check within the same second does not fire it again.
// The second of the last check is looked at again when it is the present one: what that check
// fired was made, and is neither given again nor told as not made.
THeldPolls TScheduleCheck::Resume(const std::vector<TPlanItem>& ranOn, const std::vector<TPlanItem>& taken, int64_t now)
{
    const int64_t from = CheckFrom(now);
    const auto has = [](const std::vector<TPlanItem>& items, const TPlanItem& item) {
        return std::find(items.begin(), items.end(), item) != items.end();
    };
    const auto unfired = [&](const TPlanItem& item) {
        QString due = DueWithin(item, from, now);
        return due == FLastFired ? QString() : due;
    };
    THeldPolls held;
    for (const TPlanItem& item : taken) {
        if (has(ranOn, item) && !(held.Due = unfired(item)).isEmpty()) {
            FLastFired = held.Due;
            return held;
        }
    }
    for (const TPlanItem& item : ranOn)
        if (!has(taken, item) && !(held.Dropped = unfired(item)).isEmpty())
            break;
    return held;
}

int64_t ScheduleSecond(TDateTime now)
{
    // The clock's value is a whole number of milliseconds, held in a double: it is rounded to
    // them first, so that 08:00:00.000 held as 07:59:59.9999999 still counts as 08:00:00.
    const double msecs = std::round((now - kUnixDateDelta) * kMSecsPerDay);
    if (!std::isfinite(msecs) || std::fabs(msecs) > 9e18)
        return DateTimeToUnix(now);   // raises as the program's own conversion does
    return static_cast<int64_t>(std::floor(msecs / 1000));
}
