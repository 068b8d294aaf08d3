#include "report/print/QtPrinter.h"

#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinterInfo>

#include "base/Rounding.h"
#include "platform/posix/WriteRefusal.h"
#include "report/paper/PaperTable.h"
#include "report/paper/ReportPrinter.h"
#include "report/print/JobRefusal.h"
#include "report/runtime/ReportErrors.h"
#include "report/runtime/RunContext.h"

namespace {

// Qt's CUPS print engine gives CUPS the options under this key (name, value, name, value...)
// along with its own; other engines ignore it.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xFE00);

bool IsInstalled(const QString& name)
{
    return !name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull();
}

QPageSize MillimetreSize(double width, double height, const QString& name = {})
{
    return QPageSize(QSizeF(width, height), QPageSize::Millimeter, name, QPageSize::ExactMatch);
}

// The paper the report printer asks for; an invalid size when there is no such paper.
QPageSize PageSizeFor(const TrpDeviceMode& mode)
{
    if (mode.PaperSize == kCustomPaper) {
        if (mode.PaperWidth <= 0 || mode.PaperHeight <= 0)
            return {};
        // A page size is upright; the report printer gives the sheet as it lies.
        const double w = mode.PaperWidth / 10.0, h = mode.PaperHeight / 10.0;
        return mode.Orientation == poLandscape ? MillimetreSize(h, w) : MillimetreSize(w, h);
    }
    const QPageSize::PageSizeId id = QPageSize::id(mode.PaperSize);
    if (id != QPageSize::Custom)
        return QPageSize(id);
    // A Windows paper that Qt has no name for.
    if (const TPaperInfo* paper = FindPaper(mode.PaperSize); paper && paper->Width > 0)
        return MillimetreSize(paper->Width / 10.0, paper->Height / 10.0, QString::fromUtf8(paper->Name));
    return {};
}

// A file's sheet: the size as it lies, else the paper's id.
QPageSize FilePageSize(const TrpDeviceMode& mode)
{
    if (mode.PaperWidth <= 0 || mode.PaperHeight <= 0)
        return PageSizeFor(mode);
    const double w = mode.PaperWidth / 10.0, h = mode.PaperHeight / 10.0;
    return mode.Orientation == poLandscape ? MillimetreSize(h, w) : MillimetreSize(w, h);
}

// The paper as a sentence names it, after "бумагу": a custom sheet by its size, another by name.
QString PaperText(const TrpDeviceMode& mode)
{
    if (mode.PaperSize == kCustomPaper)
        return SheetSizeText(mode.PaperWidth, mode.PaperHeight);
    const QPageSize size = PageSizeFor(mode);
    return size.isValid() ? size.name() : QStringLiteral("с кодом %1").arg(mode.PaperSize);
}

QPageLayout::Orientation OrientationOf(const TrpDeviceMode& mode)
{
    return mode.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QString WriteFailure(const QString& fileName, const QString& why)
{
    return QStringLiteral("Не удалось записать файл \"%1\": %2").arg(fileName, why);
}

// Qt's PDF writer ends a file it has written whole with this mark.
bool EndsLikeWholePdf(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    file.seek(file.size() - 16);
    return file.read(16).trimmed().endsWith("%%EOF");
}

void AddPaper(std::vector<TrpDeviceItem>& papers, const QPageSize& size)
{
    const int id = size.windowsId();
    if (id <= 0)
        return;
    for (const TrpDeviceItem& paper : papers)
        if (paper.Id == id)
            return;
    papers.push_back({id, size.name()});
}

}  // namespace

TrpQtPrinter::TrpQtPrinter(TPrinterLister lister, TSourceReader sources)
    : lister_(std::move(lister)), sourceReader_(std::move(sources))
{
    if (!lister_)
        lister_ = [] { return QPrinterInfo::availablePrinterNames(); };
    if (!sourceReader_)
        sourceReader_ = [](const QString& name) {
            return IsInstalled(name) ? CupsPaperSources(name) : std::vector<TrpPaperSource>();
        };
    JobRefusal = PrintSystemRefusal;
    const QStringList names = lister_();
    const QString byDefault = QPrinterInfo::defaultPrinterName();
    const QString first = names.contains(byDefault) ? byDefault : names.value(0);
    if (!first.isEmpty())
        SelectPrinter(first);
}

QStringList TrpQtPrinter::PrinterNames()
{
    return lister_();
}

QString TrpQtPrinter::CurrentPrinter()
{
    return current_;
}

void TrpQtPrinter::SelectPrinter(const QString& name)
{
    current_ = name;
    // A name that is not installed prints into a PDF file.
    printer_.setPrinterName(IsInstalled(name) ? name : QString());
    // Another printer starts on its default source.
    sources_ = sourceReader_(name);
    bin_ = -1;
}

bool TrpQtPrinter::CurrentIsListed()
{
    return !current_.isEmpty() && lister_().contains(current_);
}

std::vector<TrpDeviceItem> TrpQtPrinter::SupportedPapers() const
{
    std::vector<TrpDeviceItem> papers;
    if (IsInstalled(current_)) {
        for (const QPageSize& size : QPrinterInfo::printerInfo(current_).supportedPageSizes())
            AddPaper(papers, size);
    } else {
        for (int id = 0; id < QPageSize::LastPageSize; ++id)
            AddPaper(papers, QPageSize(QPageSize::PageSizeId(id)));
    }
    return papers;
}

std::optional<TrpDeviceSettings> TrpQtPrinter::ReadSettings()
{
    if (!CurrentIsListed())
        return std::nullopt;
    const QPageLayout layout = printer_.pageLayout();
    const QRectF sheet = layout.fullRect(QPageLayout::Millimeter);
    TrpDeviceSettings settings;
    const int id = layout.pageSize().windowsId();
    settings.PaperSize = id > 0 ? id : kCustomPaper;
    settings.PaperWidth = int(Round(sheet.width() * 10));
    settings.PaperHeight = int(Round(sheet.height() * 10));
    settings.Orientation = layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    settings.PaperBin = bin_;
    settings.Papers = SupportedPapers();
    // A PDF file takes any sheet; a printer, what its driver allows.
    settings.CustomSizes = !IsInstalled(current_) || QPrinterInfo::printerInfo(current_).supportsCustomPageSizes();
    for (const TrpPaperSource& source : sources_)
        settings.Bins.push_back({source.Id, source.Name});
    return settings;
}

void TrpQtPrinter::WriteSettings(const TrpDeviceMode& mode)
{
    if (file_) {
        const QPageSize size = FilePageSize(mode);
        if (!size.isValid() || !file_->setPageSize(size))
            throw EPrinter(QStringLiteral("Файл PDF не принимает бумагу %1").arg(PaperText(mode)));
        file_->setPageOrientation(OrientationOf(mode));
        return;
    }
    if (!CurrentIsListed())
        return;
    const QPageSize size = PageSizeFor(mode);
    if (!size.isValid() || !printer_.setPageSize(size))
        throw EPrinter(QStringLiteral("Принтер «%1» не принимает бумагу %2").arg(current_, PaperText(mode)));
    printer_.setPageOrientation(OrientationOf(mode));
    if (JobMargins)
        printer_.setPageMargins(*JobMargins, QPageLayout::Millimeter);
    // A running job (into a file) keeps its copies and source.
    if (Printing())
        return;
    printer_.setCopyCount(1);
    // The printer keeps a source it does not have as chosen, so that pages asking for it go on
    // in one job; its jobs take paper from the default source then.
    if (!IsDefaultBin(mode.PaperBin))
        bin_ = mode.PaperBin;
}

QStringList TrpQtPrinter::JobOptions() const
{
    for (const TrpPaperSource& source : sources_)
        if (source.Id == bin_)
            return {QString::fromUtf8(source.Option), QString::fromUtf8(source.Value)};
    return {};
}

TrpQtPrinter::TDeviceState TrpQtPrinter::SaveDevice()
{
    return {printer_.pageLayout(), printer_.printEngine()->property(kCupsOptions).toStringList()};
}

void TrpQtPrinter::RestoreDevice(const TDeviceState& state)
{
    JobMargins.reset();
    printer_.setPageLayout(state.Layout);
    printer_.printEngine()->setProperty(kCupsOptions, state.Options);
}

TrpDeviceMetrics TrpQtPrinter::Metrics()
{
    QPrinter& device = Job();
    const QRectF sheet = device.paperRect(QPrinter::DevicePixel);
    const QRectF page = device.pageRect(QPrinter::DevicePixel);
    const auto pixels = [](double value) { return int(Round(value)); };
    TrpDeviceMetrics m;
    m.DpiX = m.DpiY = device.resolution();
    m.PhysicalWidth = pixels(sheet.width());
    m.PhysicalHeight = pixels(sheet.height());
    m.OffsetX = pixels(page.left() - sheet.left());
    m.OffsetY = pixels(page.top() - sheet.top());
    m.PrintWidth = pixels(page.width());
    m.PrintHeight = pixels(page.height());
    return m;
}

bool TrpQtPrinter::Printing()
{
    return painter_.isActive();
}

int TrpQtPrinter::SetCopies(int copies)
{
    printer_.setCopyCount(copies);
    // The copies of each sheet come together: the engine collates by sending the pages again.
    printer_.setCollateCopies(false);
    return printer_.supportsMultipleCopies() ? copies : 1;
}

QPainter& TrpQtPrinter::BeginDoc(const QString& title)
{
    printer_.setDocName(title);
    // Options set by others stay; those that choose a source or collation are ours.
    QStringList options;
    const QStringList earlier = printer_.printEngine()->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < earlier.size(); i += 2)
        if (earlier[i] != QLatin1String("InputSlot") && earlier[i] != QLatin1String("media-source") &&
            earlier[i] != QLatin1String("Collate"))
            options << earlier[i] << earlier[i + 1];
    // Copies the printer makes are asked for uncollated, whatever the driver's default is.
    if (printer_.copyCount() > 1)
        options << QStringLiteral("Collate") << QStringLiteral("False");
    printer_.printEngine()->setProperty(kCupsOptions, options + JobOptions());
    if (!painter_.begin(&printer_))
        throw EPrinter(QStringLiteral("Не удалось начать печать на принтере «%1»").arg(current_));
    return painter_;
}

QPainter& TrpQtPrinter::BeginFileDoc(const QString& title, const QString& fileName, const TrpDeviceMode& paper)
{
    if (Printing())
        throw EPrinter(QStringLiteral("Печать уже идёт"));
    // The file is written beside its place, so that a failure leaves the one there as it was.
    const std::string target = QFile::encodeName(fileName).toStdString();
    if (const std::string refusal = RefusalToOverwrite(target); !refusal.empty())
        throw EPrinter(WriteFailure(fileName, QString::fromStdString(refusal)));
    auto part = std::make_unique<TFileReplacement>(target);
    if (std::string error; !part->Open(&error))
        throw EPrinter(WriteFailure(fileName, QString::fromStdString(error)));
    part_ = std::move(part);
    fileName_ = fileName;
    file_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    file_->setOutputFormat(QPrinter::PdfFormat);
    file_->setOutputFileName(QFile::decodeName(part_->TemporaryPath().c_str()));
    file_->setDocName(title);
    try {
        WriteSettings(paper);
        // The virtual printer leaves 5 mm unprinted on every side.
        file_->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        if (!painter_.begin(file_.get()))
            throw EPrinter(WriteFailure(fileName, QStringLiteral("файл не открылся для записи")));
    } catch (...) {
        FinishFile(false);
        throw;
    }
    return painter_;
}

bool TrpQtPrinter::PrintsToFile()
{
    return file_ || printer_.outputFormat() == QPrinter::PdfFormat;
}

void TrpQtPrinter::NewPage()
{
    if (!Job().newPage())
        throw EPrinter(QStringLiteral("Принтер «%1» не начал новый лист").arg(file_ ? fileName_ : current_));
}

void TrpQtPrinter::EndDoc()
{
    const bool ended = !painter_.isActive() || painter_.end();
    if (file_) {
        FinishFile(true);
        return;
    }
    // The job is handed over as the painter ends: a printer that did not take it is no print.
    if (!ended || printer_.printerState() == QPrinter::Error)
        throw EPrinter(QStringLiteral("Принтер «%1» не принял задание").arg(current_));
    if (const QString refusal = JobRefusal ? JobRefusal(printer_) : QString(); !refusal.isEmpty())
        throw EPrinter(QStringLiteral("Принтер «%1» не принял задание: %2").arg(current_, refusal));
}

void TrpQtPrinter::Abort()
{
    Job().abort();
    if (painter_.isActive())
        painter_.end();
    if (file_)
        FinishFile(false);
}

void TrpQtPrinter::FinishFile(bool complete)
{
    file_.reset();
    const std::unique_ptr<TFileReplacement> part = std::move(part_);   // dropped, it leaves nothing
    const QString target = std::exchange(fileName_, QString());
    if (!complete || !part)
        return;
    if (!EndsLikeWholePdf(QFile::decodeName(part->TemporaryPath().c_str())))
        throw EPrinter(WriteFailure(target, QStringLiteral("файл записан не полностью")));
    if (std::string error; !part->Commit(&error))
        throw EPrinter(WriteFailure(target, QString::fromStdString(error)));
}

void AttachInstalledPrinters(TrpRunContext& context)
{
    context.PlatformPrinter = std::make_unique<TrpQtPrinter>();
    StartReportPrinter(context);
}
