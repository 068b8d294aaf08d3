#pragma once
// The rows of the poll history tree: the times at which readings exist, grouped by calendar date,
// without widgets, so that they can be built beside the window (a year of polls of a whole board
// is millions of points; the data file's thread builds them after a load).
//
// The polls are one sorted array, the dates another with the index of each date's first poll.
// Each suspension's sensors are merged in with one linear pass per sensor, read where the sensor
// keeps them (under its lock), which keeps the first point of every time and date as a
// sensor-by-sensor walk would: a date holds a copy of the first point that created it, a poll the
// first point seen at that Unix second.
//
// After a pass the sensors have only gained points after their last: Refresh reads just those,
// so that the end of a pass does not take longer as the history grows.
#include "core/TITPoint.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class TSilos;
class TTIT;

class THistoryRows {
public:
    // A row's point, and the place in the walk of the sensor it was taken from: of the points of
    // one time or date, the rows hold the one a walk of the sensors in order sees first.
    struct TRow {
        TTITPoint Point;
        uint32_t Source = 0;
    };

    // The rows of every suspension's averaged points (nullptr skipped), remembering how far each
    // sensor was read, for Refresh. The sensors may be read from any thread while none of them
    // is replaced.
    static THistoryRows Built(const std::vector<TSilos*>& suspensions);

    // The rows Built would make, reading only the averaged points each sensor gained after its
    // last since the rows were built from the same suspensions. False, the rows left for a
    // rebuild, when a sensor's averaged points changed otherwise (TPointHistory::Revision), the
    // suspensions are others, or rows were added by hand since.
    bool Refresh(const std::vector<TSilos*>& suspensions);

    // Rows added by hand: the averaged points of every sensor of a suspension, or one sensor's
    // points given in time order. Group makes the dates' polls findable once they are in.
    void Clear();
    void AddSilos(const TSilos& silos);
    void AddPoints(std::span<const TTITPoint> points);
    void Group();

    const std::vector<TRow>& Dates() const { return dates_; }
    const std::vector<TRow>& Polls() const { return polls_; }
    // The polls of the date at a position: [DateStart(date), DateStart(date + 1)).
    uint32_t DateStart(size_t date) const { return dateStart_[date]; }
    bool IsEmpty() const { return polls_.empty(); }

private:
    // How far a sensor was read, and at which revision of its averaged points.
    struct TSensorRead {
        const TTIT* Sensor = nullptr;
        uint64_t Revision = 0;
        size_t Count = 0;
    };

    template <class Points>
    void AddSensor(const Points& points);
    // The points the sensors gained after what was read of them, each with its sensor's place in
    // the walk; false when a sensor changed otherwise, or the walk is not the one read.
    bool ReadGained(const std::vector<TSilos*>& suspensions, std::vector<TRow>& gained);

    std::vector<TRow> polls_;             // by (date, Unix second), one per pair
    std::vector<TRow> dates_;             // by date, one per date
    std::vector<uint32_t> dateStart_{0};  // dates_.size() + 1 entries: the first poll of each date
    std::vector<TRow> scratch_;           // reused by the merges
    std::vector<TSensorRead> read_;       // in the walk's order, while the rows are what it read
    uint32_t nextSource_ = 0;
};
