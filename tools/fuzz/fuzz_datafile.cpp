// The data file (.dxml) read as the program loads it, into a hardware tree of two blocks of six
// suspensions of six sensors, with averaged points, that already holds two readings per sensor
// (so that what a reading leaves alone, or gives up on, shows), and read again with the stream
// reader alone into a tree alike: the two readers must agree. A partial load with its reason is a clear
// result; a difference in the result, the reason, the counts of what was read or any sensor's
// points and averaged points is a fault, and so are a crash, undefined behaviour, an escaping
// error, a hang or memory without bound.
#include "core/DataFile/DataFile.h"
#include "core/Device/HardConfig.h"
#include "tools/fuzz/FuzzSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

void FillTwoReadingsEach(const THardConfig& tree)
{
    const TDateTime day = EncodeDateTime(2024, 4, 1, 0, 0, 0, 0);
    for (int b = 0; b < tree.MBCount(); ++b)
        for (int s = 0; s < tree.SilosPerMB(); ++s)
            for (int t = 0; t < tree.TITPerSilos(); ++t) {
                std::vector<TTITPoint> points(2);
                for (int i = 0; i < 2; ++i) {
                    points[i].SetTime(day + t + i / 24.0);
                    points[i].Value = 10.0 * b + s + 0.5 * i;
                }
                tree.GetMB(b)->GetSilos(s)->GetTIT(t)->AssignPoints(std::move(points), 60);
            }
}

// The octets of each point, so that NaN values compare too.
bool SamePoints(const std::vector<TTITPoint>& a, const std::vector<TTITPoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i].Time, &b[i].Time, sizeof a[i].Time) != 0 || a[i].UnixTime != b[i].UnixTime ||
            std::memcmp(&a[i].Value, &b[i].Value, sizeof a[i].Value) != 0)
            return false;
    return true;
}

[[noreturn]] void Disagree(const std::string& what)
{
    FuzzFault("The data file's readers disagree", what);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = ScratchPath(QStringLiteral("data.dxml"));
    WriteScratchFile(path, FuzzInput(data, size));
    THardConfig fast(2, 6, 6);
    THardConfig stream(2, 6, 6);
    FillTwoReadingsEach(fast);
    FillTwoReadingsEach(stream);
    const TDataFileLoad a = LoadDataFile(fast, path, 60);
    const TDataFileLoad b = LoadDataFileByStream(stream, path, 60);
    if (a.result != b.result)
        Disagree("result " + std::to_string(int(a.result)) + " against " + std::to_string(int(b.result)));
    if (a.error != b.error)
        Disagree("reason \"" + a.error.toStdString() + "\" against \"" + b.error.toStdString() + "\"");
    if (a.read != b.read)
        Disagree("read " + std::to_string(a.read.sensors) + " sensors, " + std::to_string(a.read.points) +
                 " points against " + std::to_string(b.read.sensors) + ", " + std::to_string(b.read.points));
    for (int bl = 0; bl < 2; ++bl)
        for (int s = 0; s < 6; ++s)
            for (int t = 0; t < 6; ++t) {
                const TTIT& x = *fast.GetMB(bl)->GetSilos(s)->GetTIT(t);
                const TTIT& y = *stream.GetMB(bl)->GetSilos(s)->GetTIT(t);
                const std::string where = std::to_string(bl) + "-" + std::to_string(s) + "-" + std::to_string(t);
                if (!SamePoints(x.Points(), y.Points()))
                    Disagree("the points of sensor " + where);
                if (!SamePoints(x.Averages(), y.Averages()))
                    Disagree("the averaged points of sensor " + where);
            }
    return 0;
}
