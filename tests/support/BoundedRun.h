#pragma once
// Runs a piece of work under the bounds a reader of outside data keeps, however damaged its
// input: a few seconds of the processor's time, and a rise of the process's peak memory of no
// more than a few hundred megabytes. The time is what the process itself spent, not the time on
// the clock, which other programs on a busy machine stretch at will. The bounds are generous;
// speed goals belong to the benchmarks.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include <sys/resource.h>

inline constexpr std::chrono::seconds kReaderTimeBound{5};
inline constexpr long kReaderMemoryBoundKb = 512 * 1024;

inline long PeakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The processor time spent by all the process's threads, in user and in system mode.
inline std::chrono::microseconds ProcessorTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto micros = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}

inline void ExpectBounded(const std::string& what, const std::function<void()>& work)
{
    const long peakBefore = PeakMemoryKb();
    const auto spentBefore = ProcessorTime();
    work();
    EXPECT_LT(ProcessorTime() - spentBefore, kReaderTimeBound) << what;
    EXPECT_LT(PeakMemoryKb() - peakBefore, kReaderMemoryBoundKb) << what;
}
