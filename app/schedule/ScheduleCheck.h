#pragma once
// The schedule thread's memory from one check to the next: the last text it fired (so that
// the ten checks within one second fire an occurrence once) and the last second it checked (so
// that an occurrence falling in seconds that a late check skipped still fires, once). It outlives
// a thread stopped while the schedule window is open, so that what fell due meanwhile is found
// when the window closes.
#include "app/schedule/SchedulePlan.h"
#include "base/DateTime.h"

#include <optional>
#include <vector>

struct TScheduleRound {
    QString Fired;   // the due text when this check starts a poll, else empty
    QString Next;    // the next scheduled poll as the walk saw it
};

// What fell due while the plan went unchecked.
struct THeldPolls {
    QString Due;       // an entry still in the plan fell due: its poll runs now (its due text)
    QString Dropped;   // none did, but one the plan no longer has did: its poll is not made
};

class TScheduleCheck {
public:
    // One check of the plan at `now` (local Unix seconds).
    TScheduleRound Round(TSchedulePlan& plan, int64_t now);

    // The check after a time without checks (the schedule window open): what fell due from the
    // second after the last check to `now` in the plan the checks ran on, `ranOn`, now that
    // `taken` replaces it. An entry of both that fell due gives the poll, once whatever fell due,
    // the first in the order of `taken`; one that `taken` no longer has gives no poll (nor one
    // that `ranOn` did not have: it was never due). What the last check fired, in the second that
    // is `now` again, was made and counts as neither. The checks after this one go on from `now`.
    THeldPolls Resume(const std::vector<TPlanItem>& ranOn, const std::vector<TPlanItem>& taken, int64_t now);

private:
    // The first second this check looks at, and `now` marked as checked.
    int64_t CheckFrom(int64_t now);

    QString FLastFired;
    std::optional<int64_t> FLastChecked;
};

// The local second (Unix seconds) that has begun at `now`. The checks count in whole seconds
// that have begun, not in the nearest second: an occurrence then falls due only once its second
// has come, so the poll it starts is never stamped before it.
int64_t ScheduleSecond(TDateTime now);
