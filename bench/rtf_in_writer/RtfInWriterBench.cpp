// LibreOffice Writer opening the RTF export of a full board's reports: the silo card and the
// one-column protocol of 256 local blocks of 12 suspensions in silo block 255, with the widest
// names and values a configuration gives (technical numbers up to "255-256-12", names of ten
// letters "Ж", temperatures such as "-35.999", the card's crop, class and operator at the most
// their fields hold on every fifth suspension).
//
// For the first 1, 2, 4, ... pages of each report and all of them, the export of those pages is
// converted to PDF by soffice --headless (in a profile of its own, made before the timing), and
// beside it in every iteration, the bare baseline: the same cells' texts as plain paragraphs,
// one a cell, converted the same way. The time shown is the conversion of the export, "bare s"
// the baseline's, "ratio" the export's time over the baseline's; "cpu s" and "bare cpu s" are
// the processor seconds LibreOffice took for each, which a busy machine disturbs less. After the
// first conversion the PDF's words are read back (pdftotext -bbox): "outside" counts the words
// that stand outside every cell of their page whose text holds them, "cut" the cells whose text
// the PDF does not show whole (0 and 0: every word in its cell).
//
// Skipped, saying why, without soffice or pdftotext. A whole report takes some 10 to 30 s a
// conversion; --benchmark_filter chooses, --benchmark_repetitions=5 gives medians.
#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "app/reports/StateReports.h"
#include "base/DateTime.h"
#include "bench/common/QtBenchmarkMain.h"
#include "core/Device/HardConfig.h"
#include "core/Device/MB.h"
#include "core/Device/Silos.h"
#include "core/Device/TIT.h"
#include "core/Parameters.h"
#include "report/engine/EMFPages.h"
#include "report/engine/Report.h"
#include "report/export/RtfAdvExport.h"
#include "report/file/RtfEscape.h"
#include "report/objects/MemoView.h"
#include "report/runtime/ModalResult.h"
#include "report/runtime/RunContext.h"
#include "report/runtime/TextRoutines.h"
#include "tests/support/PdfWords.h"
#include "tests/support/WriterConversion.h"

namespace {

constexpr int kBlocks = 256;
constexpr int kPerBlock = 12;
constexpr int kSensors = 6;
constexpr int kConversionTimeoutMs = 30 * 60 * 1000;
// The RTF page holds the report's page at 15.05 twips, 0.7525 pt, a page unit.
constexpr double kPointsPerUnit = 15.05 / 20;

// One cell of a page as the engine built it: its box in points of the RTF page and its text.
struct TPageCell {
    QRectF Box;
    QString Text;   // its lines joined by blanks
};
using TReportCells = std::vector<std::vector<TPageCell>>;

class TWidestBoard {
public:
    TWidestBoard()
    {
        poll_.SetTime(EncodeDateTime(2024, 3, 10, 14, 30, 0, 0));
        settings_.MaxT = 30;
        settings_.CheckT1 = settings_.CheckT2 = settings_.CheckT3 = 0;
        settings_.Precision = 3;
        settings_.TextShort = QStringLiteral("КЗ");
        settings_.TextBreak = QStringLiteral("X");
        for (int b = 0; b < kBlocks; ++b)
            for (int s = 0; s < kPerBlock; ++s)
                FillSuspension(b * kPerBlock + s, *config_.GetMB(b)->GetSilos(s));
        for (QAction** action : {&actions_.acPreview, &actions_.acPevewErr, &actions_.acPrevewSelTemp,
                                 &actions_.acPreviwSilBin, &actions_.acReport2Col, &actions_.acReportColor,
                                 &actions_.acColorPrint, &actions_.acSortBySilos, &actions_.acReportExportRTF,
                                 &actions_.acReportExportTXT, &actions_.acPrint, &actions_.miReportTimeManual}) {
            *action = new QAction(&owner_);
            (*action)->setCheckable(true);
        }
        actions_.acSortBySilos->setChecked(true);
        TStateReportsWindow window;
        window.Settings = &settings_;
        window.Actions = actions_;
        window.Board = [this] { return board_; };
        window.ChosenPoll = [this] { return std::optional<TTITPoint>(poll_); };
        window.AirSensor = [] { return nullptr; };
        window.ShowPreviewPage = [] {};
        reports_ = std::make_unique<TStateReports>(context_, window);
        reports_->ShowSiloCard();
        reports_->ShowReport({});
    }

    TrpReport& SiloCard() const { return *reports_->rpSilBin; }
    TrpReport& Protocol() const { return *reports_->rpReport; }

    // The first pages of the report (all of them for 0) exported into the file.
    void Export(TrpReport& report, int pages, const QString& fileName)
    {
        TrpRtfAdvExport& filter = *reports_->rpRtfAdvExport1;
        filter.ShowDialog = true;
        context_.ExportOptionsDialog = [pages](TrpExportFilter& f) {
            static_cast<TrpRtfAdvExport&>(f).PageRange = pages > 0 ? QStringLiteral("1-%1").arg(pages) : QString();
            return int(mrOk);
        };
        if (filter.BeginExport(fileName))
            filter.WriteExport(*report.EMFPages);
    }

private:
    // Readings that cycle through no reading, a short circuit, an open line and the widest
    // temperatures; names of each kind a configuration allows.
    void FillSuspension(int index, TSilos& silos)
    {
        const double values[] = {-999, -37, 71, -36, 69.999, -35.999, -12.345};
        for (int k = 0; k < kSensors; ++k) {
            const double value = values[(index + k) % 7];
            TTITPoint point;
            point.SetTime(poll_.Time);
            point.Value = value;
            silos.GetTIT(k)->AssignPoints({point});
            silos.GetTIT(k)->AddValue(true, poll_.Time, value, settings_);
        }
        if (index % 3 == 1)
            silos.SetSilosName(QStringLiteral("Силос %1").arg(1000 + index % 1000));
        else if (index % 3 == 0)
            silos.SetSilosName(QString(10, QChar(0x0416)));
        else if (index % 9 == 5)
            silos.SetSilosName(QStringLiteral("32-256-12"));
        const bool longest = index % 5 == 0;
        silos.TypeCorn = longest ? QStringLiteral("Пшеница мягкая озимая продовольственная, урожай 24")
                                 : QStringLiteral("Пшеница");
        silos.ClassCorn = longest ? QStringLiteral("Третий класс по ГОСТ 9353-2016, клейковина 23-28 %")
                                  : QStringLiteral("3 класс");
        silos.OperName = longest ? QStringLiteral("Константинопольская-Шереметева") : QStringLiteral("Иванов И.И.");
        silos.LoadData = EncodeDateTime(2024, 12, 31, 23, 59, 0, 0);
        silos.Weight = 100;
        silos.Wet = 99999.99;
        board_.push_back({QStringLiteral("Силкорпус 1"), 255, &silos});
    }

    THardConfig config_{kBlocks, kPerBlock, kSensors};
    Parameters settings_;
    TTITPoint poll_;
    TBoardSuspensions board_;
    QObject owner_;
    TStateReportActions actions_;
    TrpRunContext context_;
    std::unique_ptr<TStateReports> reports_;
};

// The text cells of the first pages of the report, as the check and the baseline read them.
TReportCells CellsOf(TrpReport& report, int pages)
{
    TrpEMFPages& prepared = *report.EMFPages;
    const int count = pages > 0 ? std::min(pages, prepared.Count()) : prepared.Count();
    TReportCells cells(static_cast<size_t>(count));
    for (int page = 0; page < count; ++page) {
        prepared.RestoreObjects(page);
        for (const auto& view : prepared.Page(page).LivePage->Objects)
            if (const auto* memo = dynamic_cast<const TrpMemoView*>(view.get()); memo && !memo->Memo.isEmpty()) {
                const QRectF box(memo->Left * kPointsPerUnit, memo->Top * kPointsPerUnit,
                                 memo->Width * kPointsPerUnit, memo->Height * kPointsPerUnit);
                cells[size_t(page)].push_back({box, memo->Memo.join(QLatin1Char(' ')).remove(kParagraphEnd)});
            }
        prepared.ReleaseObjects(page);
    }
    return cells;
}

// The baseline's document: every cell's text a paragraph, the pages apart.
QByteArray PlainParagraphs(const TReportCells& cells)
{
    QByteArray rtf("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0\\fs16\r\n");
    for (size_t page = 0; page < cells.size(); ++page) {
        if (page > 0)
            rtf.append("\\page\r\n");
        for (const TPageCell& cell : cells[page]) {
            AppendEscapedRtf(rtf, cell.Text);
            rtf.append("\\par\r\n");
        }
    }
    return rtf.append('}');
}

QString WithoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

// Words of the PDF outside every cell of their page that holds them, and cells whose words in
// the PDF do not make their text.
void CheckWords(const TReportCells& cells, const TPdfPages& pdf, int& outside, int& cut)
{
    outside = cut = 0;
    for (size_t page = 0; page < cells.size(); ++page) {
        std::map<size_t, QString> shown;   // cell, its words as the PDF has them
        const std::vector<TPdfWord> none;
        for (const TPdfWord& word : page < pdf.size() ? pdf[page] : none) {
            const auto& pageCells = cells[page];
            const auto cell = std::find_if(pageCells.begin(), pageCells.end(), [&](const TPageCell& c) {
                return c.Box.contains(word.Box.center()) && c.Text.contains(word.Text);
            });
            if (cell == pageCells.end())
                ++outside;
            else
                shown[size_t(cell - pageCells.begin())] += word.Text;
        }
        for (size_t c = 0; c < cells[page].size(); ++c)
            if (WithoutBlanks(shown[c]) != WithoutBlanks(cells[page][c].Text))
                ++cut;
    }
}

// The processor time of the children ended so far: LibreOffice's, once a conversion is over.
double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct TConversion {
    double Seconds = 0;
    double CpuSeconds = 0;
    QString Pdf;
};

TConversion ConvertTimed(const QString& file, const QString& profile, const QString& output, QString& error)
{
    TConversion conversion;
    const double cpu = ChildrenCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    conversion.Pdf = ConvertWithWriter(file, QStringLiteral("pdf"), profile, output, kConversionTimeoutMs, error);
    conversion.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    conversion.CpuSeconds = ChildrenCpuSeconds() - cpu;
    return conversion;
}

class TWriterRun {
public:
    // Made at the first benchmark, let go before the application ends.
    static TWriterRun& Get()
    {
        if (!current)
            current.reset(new TWriterRun);
        return *current;
    }
    static void Release() { current.reset(); }

    // Why the benchmarks cannot run here; empty when they can.
    QString Missing() const { return missing_; }

    void Convert(benchmark::State& state, TrpReport& report, const char* name)
    {
        const int pages = int(state.range(0));
        const QString base = QStringLiteral("%1-%2").arg(QString::fromLatin1(name)).arg(pages);
        const QString exported = folder_.filePath(base + QStringLiteral(".rtf"));
        const QString plain = folder_.filePath(base + QStringLiteral("-bare.rtf"));
        try {
            board_->Export(report, pages, exported);
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            return;
        }
        const TReportCells cells = CellsOf(report, pages);
        QFile bare(plain);
        if (!bare.open(QIODevice::WriteOnly) || bare.write(PlainParagraphs(cells)) < 0) {
            state.SkipWithError("the baseline's file cannot be written");
            return;
        }
        bare.close();
        TConversion exportTotal;
        TConversion bareTotal;
        int outside = -1;
        int cut = -1;
        for (auto _ : state) {
            QString error;
            const TConversion conversion = ConvertTimed(exported, profile(), folder_.path(), error);
            const TConversion bareConversion = ConvertTimed(plain, profile(), folder_.path(), error);
            if (!error.isEmpty()) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
            state.SetIterationTime(conversion.Seconds);
            exportTotal.Seconds += conversion.Seconds;
            exportTotal.CpuSeconds += conversion.CpuSeconds;
            bareTotal.Seconds += bareConversion.Seconds;
            bareTotal.CpuSeconds += bareConversion.CpuSeconds;
            if (outside < 0) {
                const TPdfPages words = ReadPdfWords(conversion.Pdf, error);
                if (!error.isEmpty()) {
                    state.SkipWithError(error.toStdString().c_str());
                    return;
                }
                CheckWords(cells, words, outside, cut);
            }
        }
        const double iterations = double(state.iterations());
        state.counters["pages"] = double(cells.size());
        state.counters["octets"] = double(QFile(exported).size());
        state.counters["cpu s"] = exportTotal.CpuSeconds / iterations;
        state.counters["bare s"] = bareTotal.Seconds / iterations;
        state.counters["bare cpu s"] = bareTotal.CpuSeconds / iterations;
        state.counters["ratio"] = exportTotal.Seconds / bareTotal.Seconds;
        state.counters["outside"] = outside;
        state.counters["cut"] = cut;
    }

    TrpReport& SiloCard() const { return board_->SiloCard(); }
    TrpReport& Protocol() const { return board_->Protocol(); }

private:
    TWriterRun()
    {
        for (const char* tool : {"soffice", "pdftotext"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                missing_ += QString::fromLatin1(tool) + QStringLiteral(" is not installed; ");
        if (!missing_.isEmpty())
            return;
        board_ = std::make_unique<TWidestBoard>();
        // The profile is made by a first conversion, outside the timing.
        const QString empty = folder_.filePath(QStringLiteral("profile-made.rtf"));
        QFile file(empty);
        if (file.open(QIODevice::WriteOnly))
            file.write("{\\rtf1\\ansi x\\par}");
        file.close();
        QString error;
        ConvertWithWriter(empty, QStringLiteral("pdf"), profile(), folder_.path(), kConversionTimeoutMs, error);
        if (!error.isEmpty())
            missing_ = error;
    }

    QString profile() const { return folder_.filePath(QStringLiteral("profile")); }

    static inline std::unique_ptr<TWriterRun> current;
    QTemporaryDir folder_;
    QString missing_;
    std::unique_ptr<TWidestBoard> board_;
};

// The report's first pages through the export and LibreOffice; the report is one of the run's.
void BM_InWriter(benchmark::State& state, TrpReport& (TWriterRun::*report)() const, const char* name)
{
    TWriterRun& run = TWriterRun::Get();
    if (!run.Missing().isEmpty()) {
        state.SkipWithError(run.Missing().toStdString().c_str());
        return;
    }
    run.Convert(state, (run.*report)(), name);
}

// The pages: 1, 2, 4, ... 64, and 0 for all.
void Pages(benchmark::internal::Benchmark* benchmark)
{
    for (const int pages : {1, 2, 4, 8, 16, 32, 64, 0})
        benchmark->Arg(pages);
    benchmark->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
}

BENCHMARK_CAPTURE(BM_InWriter, SiloCard, &TWriterRun::SiloCard, "card")->Apply(Pages);
BENCHMARK_CAPTURE(BM_InWriter, Protocol, &TWriterRun::Protocol, "protocol")->Apply(Pages);

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv, [] { TWriterRun::Release(); });
}
