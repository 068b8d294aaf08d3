#pragma once
// An import of the readings table, whole or not at all: every sensor's new history is made from
// its rows of the table off the tree, the sensors being only read meanwhile, and only once all
// are made do the sensors take them, each in one short step under its own lock. A cancellation
// or a failure before that leaves every sensor with exactly the readings it had.
#include "core/Device/PointHistory.h"

#include <QtGlobal>

#include <vector>

class IRowProgress;
class TReadingsQuery;
class TSilos;
class TTIT;

// The readings an import would drop: the sensors' points at times (within kSamePointSpan) for
// which the table holds no row of that sensor, and how many sensors hold them.
struct TReadingsLeftOut {
    int Sensors = 0;
    qint64 Readings = 0;
};

class TImportedHistories {
public:
    // Makes the history of every sensor of the suspensions (each suspension once) from its rows,
    // which leave the query; a sensor without rows gets an empty one. Stops with EAbort once the
    // progress is cancelled.
    TImportedHistories(const std::vector<TSilos*>& suspensions, TReadingsQuery& query, int averagePeriod,
                       const IRowProgress* progress = nullptr);
    TImportedHistories(const TImportedHistories&) = delete;
    TImportedHistories& operator=(const TImportedHistories&) = delete;

    // The rows the sensors take.
    qint64 Rows() const { return rows_; }
    // What the sensors hold now that their new histories lack.
    TReadingsLeftOut LeftOut() const;
    // Every sensor takes its new history; the one it had stays here until this goes. Once only.
    void TakeIn();

private:
    struct TSensor {
        TTIT* Sensor;
        TPointHistory History;
    };
    std::vector<TSensor> sensors_;
    qint64 rows_ = 0;
    bool taken_ = false;
};
