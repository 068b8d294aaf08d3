// The window's event loop measured while work runs beside it: the longest gap between its turns,
// the highest resident memory seen and the time it took.
#pragma once

#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QTimer>

#include <algorithm>
#include <chrono>

// The resident memory of the process in bytes.
inline double ResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 : 0;
}

struct TTurns {
    double longestMs = 0;
    double peakBytes = 0;
    double seconds = 0;
};

// Runs the event loop with a 5 ms timer from `start` until `ended` holds, handing each turn's end
// and length in milliseconds to onTurn(now, ms).
template <class Start, class OnTurn, class Ended>
double MeasureTurnsEach(Start start, OnTurn onTurn, Ended ended)
{
    using Clock = std::chrono::steady_clock;
    QEventLoop loop;
    QTimer tick;
    Clock::time_point last = Clock::now();
    const Clock::time_point begin = last;
    const auto turn = [&] {
        const Clock::time_point now = Clock::now();
        onTurn(now, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        turn();
        if (ended())
            loop.quit();
    });
    tick.start(5);
    QTimer::singleShot(0, &loop, [&] {
        last = Clock::now();
        start();
        turn();
    });
    loop.exec();
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// The same, keeping the longest turn and the highest resident memory seen.
template <class Start, class Ended>
TTurns MeasureTurns(Start start, Ended ended)
{
    TTurns turns;
    turns.peakBytes = ResidentBytes();
    turns.seconds = MeasureTurnsEach(
        start,
        [&](auto, double ms) {
            turns.longestMs = std::max(turns.longestMs, ms);
            turns.peakBytes = std::max(turns.peakBytes, ResidentBytes());
        },
        ended);
    return turns;
}
