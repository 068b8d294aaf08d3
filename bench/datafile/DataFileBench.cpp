// The data file of 1,000 sensors with 1,000 points each (1M points, about 77 MB), and with
// "--large" also 5,000 each (5M points, about 390 MB). Side by side in one run:
// - "BareWriter": the same octets formatted with the same functions (FormatPointTime, to_chars)
//   into a 1 MiB buffer, fwrite, fsync; its output is checked equal to the save's.
// - "Save": SaveDataFile. Counter "x_bare": its time over the bare writer's (goal: at most 1.5).
// - "ExpatParse": expat parsing the file with every attribute converted to its number and the
//   points kept in a vector per sensor.
// - "Load": LoadDataFile into an empty tree. Counter "x_expat": its time over that parse's
//   (goal: at most 1.3).
// Quote the medians of --benchmark_repetitions=5.
#include "bench/common/TakeFlag.h"
#include "core/DataFile/DataFile.h"
#include "core/DataFile/PointText.h"
#include "core/Device/Device.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Wall-clock seconds on the steady clock since start. The fixture's baselines and the counters'
// own sums use it, apart from the benchmark's timing.
double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// 25 blocks x 8 suspensions x 5 sensors, each with `points` hourly points.
std::unique_ptr<THardConfig> MakeTree(int points)
{
    // 25 × 8 × 5 makes 1,000 sensors, so 1,000 points each gives 1M points. With points == 0 the
    // fill loop never runs, which is how BM_Load gets an empty tree of the same shape.
    auto tree = std::make_unique<THardConfig>(25, 8, 5);
    const TDateTime start = EncodeDateTime(2023, 1, 1, 0, 0, 0, 0);
    for (int b = 0; b < tree->MBCount() && points > 0; ++b)
        for (int s = 0; s < tree->SilosPerMB(); ++s)
            for (int t = 0; t < tree->TITPerSilos(); ++t) {
                std::vector<TTITPoint> history(points);
                for (int i = 0; i < points; ++i) {
                    // Each point is 1/24 of a day after the last, so point 48 falls two days after
                    // start.
                    history[i].SetTime(start + i / 24.0 + 0.000123);
                    // The values cycle through 20,000 steps of 0.001, from 10.000 to 29.999. For
                    // example, b=1, s=2, t=3, i=0 gives 131+34+21 = 186, so 10.186.
                    history[i].Value = 10.0 + 0.001 * ((b * 131 + s * 17 + t * 7 + i) % 20000);
                }
                tree->GetMB(b)->GetSilos(s)->GetTIT(t)->AssignPoints(std::move(history));
            }
    return tree;
}

// The bare writer: the document's octets straight into a buffer, fwrite, fsync.
class TBareWriter {
public:
    // The extra 4096 octets of room let a piece appended just below kChunk land without a
    // reallocation before the flush that follows it.
    explicit TBareWriter(const char* path) : file_(std::fopen(path, "wb")) { buffer_.reserve(kChunk + 4096); }
    ~TBareWriter() { std::fclose(file_); }

    void Put(std::string_view text)
    {
        buffer_.append(text);
        // Flushing at kChunk or more makes every fwrite but the last at least 1 MiB.
        if (buffer_.size() >= kChunk)
            Flush();
    }
    void Flush()
    {
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
        buffer_.clear();
    }
    // The order matters: own buffer to stdio, stdio to the kernel, then fsync. Skipping any step
    // would leave octets unwritten or the device wait out of the measured time.
    void Sync()
    {
        Flush();
        std::fflush(file_);
        fsync(fileno(file_));
    }

private:
    static constexpr size_t kChunk = 1 << 20;
    std::FILE* file_;
    std::string buffer_;
};

// histories must be in the same block, suspension, sensor order the fixture built them in, because
// h advances one sensor per tit. The output must match SaveDataFile octet for octet, which the
// fixture checks through sameOctets.
void BareWrite(const THardConfig& tree, const std::vector<std::vector<TTITPoint>>& histories, const char* path)
{
    TBareWriter out(path);
    TPointTextBuffer text;
    // Each formatted piece is appended by Put before the next format call, so one TPointTextBuffer
    // serves every number.
    out.Put("<?xml version=\"1.0\"?>\n<devices>");
    size_t h = 0;
    for (int b = 0; b < tree.MBCount(); ++b)
        for (int s = 0; s < tree.SilosPerMB(); ++s) {
            out.Put("<device Addr=\"");
            out.Put(FormatInteger(b, text));
            out.Put("\" No=\"");
            out.Put(FormatInteger(s, text));
            out.Put("\" SilosName=\"");
            // SilosName is 1-based while Addr and No stay 0-based: b=0, s=7 writes Addr "0", No
            // "7", SilosName "1-8".
            out.Put(FormatInteger(b + 1, text));
            out.Put("-");
            out.Put(FormatInteger(s + 1, text));
            out.Put("\">");
            for (int t = 0; t < tree.TITPerSilos(); ++t) {
                out.Put("<tit No=\"");
                out.Put(FormatInteger(t, text));
                out.Put("\">");
                for (const TTITPoint& point : histories[h++]) {
                    out.Put("<point time=\"");
                    out.Put(FormatPointTime(point.Time, text));
                    out.Put("\" value=\"");
                    out.Put(FormatPointValue(point.Value, text));
                    out.Put("\" unixtime=\"");
                    out.Put(FormatInteger(point.UnixTime, text));
                    out.Put("\"/>");
                }
                out.Put("</tit>");
            }
            out.Put("</device>");
        }
    out.Put("</devices>\n");
    out.Sync();
}

// Expat over the file, every attribute turned into its number and the points kept, sensor by
// sensor, as any reader of the file must keep them.
struct TExpatCount {
    std::vector<std::vector<TTITPoint>> histories;
    double sum = 0;
};

// Every attribute of every element is converted. A "tit" element opens a new history, and only a
// "point" element after one is kept. Addr and No values are summed so that their parsing is not
// skipped. A value that fails to parse counts as 0.
void XMLCALL CountStart(void* data, const XML_Char* element, const XML_Char** attributes)
{
    auto& count = *static_cast<TExpatCount*>(data);
    if (std::strcmp(element, "tit") == 0)
        count.histories.emplace_back();
    TTITPoint point;
    // Expat passes name/value pairs in one array ending with a null name, hence the step of 2.
    for (; *attributes; attributes += 2) {
        const char* name = attributes[0];
        const std::string_view value(attributes[1]);
        if (std::strcmp(name, "time") == 0)
            point.Time = ParsePointTime(value).value_or(0);
        else if (std::strcmp(name, "value") == 0)
            point.Value = ParsePointValue(value).value_or(0);
        else if (std::strcmp(name, "unixtime") == 0)
            point.UnixTime = ParseInteger(value).value_or(0);
        else if (std::strcmp(name, "SilosName") != 0)
            count.sum += static_cast<double>(ParseInteger(value).value_or(0));
    }
    if (std::strcmp(element, "point") == 0 && !count.histories.empty())
        count.histories.back().push_back(point);
}

// The file is read 1 MiB at a time straight into expat's own buffer. The result is returned whole
// so DoNotOptimize keeps the parse's work.
TExpatCount ExpatParse(const QString& path)
{
    TExpatCount count;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &count);
    XML_SetStartElementHandler(parser, CountStart);
    for (;;) {
        void* buffer = XML_GetBuffer(parser, 1 << 20);
        const qint64 n = file.read(static_cast<char*>(buffer), 1 << 20);
        // A read of 0 at end of file, or -1 on error, is passed as the final buffer. The loop then
        // ends after that final call, or on the first parse error.
        if (XML_ParseBuffer(parser, static_cast<int>(n), n <= 0) != XML_STATUS_OK || n <= 0)
            break;
    }
    XML_ParserFree(parser);
    return count;
}

struct Fixture {
    QTemporaryDir dir;
    // dir is declared before path and barePath, so the directory exists when they are initialised
    // from it.
    QString path = dir.filePath(QStringLiteral("data.dxml"));
    std::string barePath = dir.filePath(QStringLiteral("bare.dxml")).toStdString();
    std::unique_ptr<THardConfig> tree;
    // This copy is taken once from the tree, so BareWrite never reads the points through the tree.
    std::vector<std::vector<TTITPoint>> histories;   // the bare writer's own copy of the points
    // The 1e9 start lets the first of the three rounds below set the minimum.
    double bareSeconds = 1e9;
    double expatSeconds = 1e9;
    bool sameOctets = false;

    explicit Fixture(int points) : tree(MakeTree(points))
    {
        for (int b = 0; b < tree->MBCount(); ++b)
            for (int s = 0; s < tree->SilosPerMB(); ++s)
                for (int t = 0; t < tree->TITPerSilos(); ++t)
                    histories.push_back(tree->GetMB(b)->GetSilos(s)->GetTIT(t)->Points());
        SaveDataFile(*tree, path);
        // Each baseline is the best of three rounds. The bare file left by the last round is the
        // one compared with the save.
        for (int i = 0; i < 3; ++i) {
            auto start = Clock::now();
            BareWrite(*tree, histories, barePath.c_str());
            bareSeconds = std::min(bareSeconds, Since(start));
            start = Clock::now();
            benchmark::DoNotOptimize(ExpatParse(path));
            expatSeconds = std::min(expatSeconds, Since(start));
        }
        QFile saved(path), bare(QString::fromStdString(barePath));
        // This is false if either file fails to open or any octet differs.
        sameOctets = saved.open(QIODevice::ReadOnly) && bare.open(QIODevice::ReadOnly) && saved.readAll() == bare.readAll();
    }
};

// Only one fixture is held at a time. Asking for another size clears the map, dropping the null
// entry just inserted with the old one, before building. Register adds all four benchmarks of one
// size before the next, so in the usual run order each size is built once.
Fixture& Shared(int points)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& fixture = fixtures[points];
    if (!fixture) {
        fixtures.clear();   // one history in memory at a time
        fixtures[points] = std::make_unique<Fixture>(points);
        return *fixtures[points];
    }
    return *fixture;
}

// Items per iteration are range × 1,000 sensors: 1,000 gives 1M points. The ratio is the mean
// seconds per iteration over the baseline: a save of 0.6 s against a bare write of 0.4 s gives
// x_bare 1.5.
void Report(benchmark::State& state, double seconds, const char* counter, double baseline)
{
    const auto points = state.range(0) * 1000;
    state.SetItemsProcessed(state.iterations() * points);
    // MB is the size of the fixture's data file, the same for all four benchmarks of one size.
    state.counters["MB"] = static_cast<double>(QFile(Shared(state.range(0)).path).size()) / 1e6;
    if (counter)
        state.counters[counter] = seconds / static_cast<double>(state.iterations()) / baseline;
}

void BM_BareWriter(benchmark::State& state)
{
    Fixture& f = Shared(static_cast<int>(state.range(0)));
    // After SkipWithError the state loop below does not run.
    if (!f.sameOctets)
        state.SkipWithError("the bare writer's octets differ from the save's");
    for (auto _ : state)
        BareWrite(*f.tree, f.histories, f.barePath.c_str());
    Report(state, 0, nullptr, 0);
}

void BM_Save(benchmark::State& state)
{
    Fixture& f = Shared(static_cast<int>(state.range(0)));
    // The save goes to its own file, so data.dxml, which ExpatParse and Load read, stays as the
    // fixture first wrote it.
    const QString path = f.dir.filePath(QStringLiteral("saved.dxml"));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        SaveDataFile(*f.tree, path);
        seconds += Since(start);
    }
    Report(state, seconds, "x_bare", f.bareSeconds);
}

void BM_ExpatParse(benchmark::State& state)
{
    Fixture& f = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpatParse(f.path));
    Report(state, 0, nullptr, 0);
}

void BM_Load(benchmark::State& state)
{
    Fixture& f = Shared(static_cast<int>(state.range(0)));
    double seconds = 0;
    for (auto _ : state) {
        // Building and freeing the empty tree are paused out of the benchmark's time. The x_expat
        // sum covers LoadDataFile alone.
        state.PauseTiming();
        auto tree = MakeTree(0);
        state.ResumeTiming();
        const auto start = Clock::now();
        const TDataFileLoad result = LoadDataFile(*tree, f.path);
        seconds += Since(start);
        // A partial load is an error, since its time would not compare with a whole parse.
        if (result.result != TDataFileLoad::Result::Complete)
            state.SkipWithError("the file did not load whole");
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    Report(state, seconds, "x_expat", f.expatSeconds);
}

void Register(int pointsPerSensor)
{
    // Arg is the points per sensor read back as range(0). Real time is used because the writes
    // wait on the device.
    for (auto* bench : {benchmark::RegisterBenchmark("BareWriter", BM_BareWriter),
                        benchmark::RegisterBenchmark("Save", BM_Save),
                        benchmark::RegisterBenchmark("ExpatParse", BM_ExpatParse),
                        benchmark::RegisterBenchmark("Load", BM_Load)})
        bench->Arg(pointsPerSensor)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    // The flag must be taken out before Initialize, which refuses flags it does not know.
    const bool large = TakeFlag(argc, argv, "--large");
    Register(1000);
    if (large)
        Register(5000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
