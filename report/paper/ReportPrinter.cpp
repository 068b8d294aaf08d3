/*
 * The report printer's methods keep the current paper (id, size, orientation, source) in public
 * fields and move it between the platform printer and the virtual printer. AttachPrinter lists the
 * platform's printers and appends the virtual one; ReadSettings pulls a printer's settings through
 * TakeSettings, and when it gets none or an Exception is thrown it switches to the virtual
 * printer. SetPaper and SetJobPaper store a paper with StorePaper and apply it through
 * ApplyDeviceMode, which writes it to the device and reads back what the device kept, or looks the
 * size up in the paper table for the virtual printer. FillPaperGeometry and CurrentSheet turn the
 * current paper into page units and millimetres, either from the sheet itself with a 5 mm border
 * or from the device's metrics.
 */
#include "report/paper/ReportPrinter.h"

#include <algorithm>
#include <cstdlib>

#include "base/Rounding.h"
#include "report/paper/PaperTable.h"
#include "report/paper/PlatformPrinter.h"
#include "report/runtime/Locale.h"
#include "report/runtime/ReportErrors.h"
#include "report/runtime/RunContext.h"

namespace {

constexpr int kVirtualPrinterText = 55007;
constexpr int kDefaultBinText = 55435;
constexpr int kInvalidPrinterText = 55210;
constexpr const char* kDefaultBinName = "Default source";
// The most papers and sources a printer's lists keep (the default source counts as one).
constexpr size_t kMaxPapers = 256;
constexpr size_t kMaxBins = 64;
// The virtual printer leaves 5 mm unprinted on every side.
constexpr int kVirtualBorder = 50;

int TenthsToPageUnits(int tenths)
{
    // A4's 2100 tenths give 2100 * 91.6256 / 254 = 757.5, rounded to 758; the 50-tenth border
    // gives 18.
    return int(Round(tenths * kPageUnitsPerInch / kTenthsMmPerInch));
}

int PixelsToPageUnits(int pixels, int dpi)
{
    // A dpi of zero or less yields 0 instead of dividing by it; 600 pixels at 600 dpi are one
    // inch, 91.6, rounded to 92.
    return dpi > 0 ? int(Round(kPageUnitsPerInch / dpi * pixels)) : 0;
}

QString TextOr(const TrpLocale& locale, int id, const char* fallback)
{
    const QString text = locale.LoadString(id);
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

}  // namespace

TrpPrinter::TrpPrinter(const TrpLocale& locale)
{
    Localize(locale);
}

void TrpPrinter::Localize(const TrpLocale& locale)
{
    // tableNames_ runs parallel to PaperTable, so row i takes text kFirstPaperNameText + i, or the
    // row's built-in name when the locale has none.
    tableNames_.clear();
    const auto table = PaperTable();
    for (size_t i = 0; i < table.size(); ++i)
        tableNames_.append(TextOr(locale, kFirstPaperNameText + int(i), table[i].Name));
    virtualName_ = TextOr(locale, kVirtualPrinterText, "Virtual printer");
    defaultBinName_ = TextOr(locale, kDefaultBinText, kDefaultBinName);
    invalidPrinterText_ = locale.LoadString(kInvalidPrinterText);
    // Once attached, the virtual printer is the last entry; before AttachPrinter the list is empty
    // and nothing is renamed.
    if (!Printers.isEmpty())
        Printers.last() = virtualName_;
    if (papersFromTable_)
        PaperNames = tableNames_;
    // A printer's custom size is the table's.
    for (size_t i = 0; i < PaperIds.size() && i < size_t(PaperNames.size()); ++i)
        if (PaperIds[i] == kCustomPaper)
            PaperNames[qsizetype(i)] = tableNames_.back();
    // The printer's own sources keep their names; the first entry is the default one.
    if (!BinNames.isEmpty())
        BinNames.front() = defaultBinName_;
}

void TrpPrinter::AttachPrinter(TrpPlatformPrinter* printer)
{
    Printers.clear();
    CurrentIndex = 0;
    platform_ = printer;
    hasDeviceSettings_ = false;
    if (platform_) {
        Printers = platform_->PrinterNames();
        // indexOf gives -1 for a current printer that is not listed, which falls back to entry 0.
        CurrentIndex = std::max<int>(0, Printers.indexOf(platform_->CurrentPrinter()));
    }
    const bool installed = !Printers.isEmpty();
    Printers.append(virtualName_);
    VirtualIndex = int(Printers.size()) - 1;
    // With no installed printer the only entry is the virtual one at index 0, so CurrentIndex
    // already equals VirtualIndex and the table paper is applied.
    if (!installed)
        ApplyDeviceMode();
    else
        ReadSettings();
}

void TrpPrinter::ChoosePrinter(int index)
{
    // Choosing the current entry again rereads nothing; Refresh does that.
    if (index == CurrentIndex)
        return;
    if (index < 0 || index >= Printers.size())
        throw EPrinter(invalidPrinterText_);
    CurrentIndex = index;
    if (IsVirtual()) {
        ApplyDeviceMode();
    } else if (platform_) {
        platform_->SelectPrinter(Printers[index]);
        ReadSettings();
    }
}

void TrpPrinter::ReadSettings()
{
    std::optional<TrpDeviceSettings> settings;
    if (platform_) {
        try {
            settings = platform_->ReadSettings();
        } catch (const Exception&) {
            settings.reset();
        }
    }
    hasDeviceSettings_ = settings.has_value();
    if (settings)
        TakeSettings(*settings);
    else
        ChoosePrinter(VirtualIndex);
}

void TrpPrinter::TakeSettings(const TrpDeviceSettings& settings)
{
    PaperSize = settings.PaperSize;
    PaperWidth = settings.PaperWidth;
    PaperHeight = settings.PaperHeight;
    // Any orientation other than 0 is taken as landscape.
    Orientation = settings.Orientation == poPortrait ? poPortrait : poLandscape;
    PaperIds.clear();
    PaperNames.clear();
    papersFromTable_ = false;
    if (settings.Papers.empty()) {
        TakeTablePapers();
    } else {
        for (const TrpDeviceItem& paper : settings.Papers) {
            // At most 255 listed papers are kept, leaving room for the custom size to be appended
            // within kMaxPapers.
            if (PaperIds.size() == kMaxPapers - 1)
                break;
            PaperIds.push_back(paper.Id);
            PaperNames.append(paper.Name);
        }
        const bool listed = std::find(PaperIds.begin(), PaperIds.end(), kCustomPaper) != PaperIds.end();
        if (settings.CustomSizes && !listed) {
            PaperIds.push_back(kCustomPaper);
            PaperNames.append(tableNames_.back());
        }
    }
    PaperBin = settings.PaperBin;
    // The default source is always entry 0 (id -1), so at most 63 of the printer's own sources
    // follow it.
    BinIds = {-1};
    BinNames = {defaultBinName_};
    for (const TrpDeviceItem& bin : settings.Bins) {
        if (BinIds.size() == kMaxBins)
            break;
        BinIds.push_back(bin.Id);
        BinNames.append(bin.Name);
    }
}

void TrpPrinter::Refresh()
{
    if (IsVirtual())
        ApplyDeviceMode();
    else
        ReadSettings();
}

void TrpPrinter::ApplyDeviceMode()
{
    if (IsVirtual() || !platform_) {
        ApplyVirtualPaper();
        return;
    }
    // WriteSettings may throw EPrinter before the read-back; otherwise the sizes the printer
    // actually kept replace the stored ones.
    platform_->WriteSettings(DeviceMode());
    ReadSettings();
}

TrpDeviceMode TrpPrinter::DeviceMode() const
{
    TrpDeviceMode mode;
    mode.PaperSize = PaperSize;
    mode.PaperWidth = PaperWidth;
    mode.PaperHeight = PaperHeight;
    mode.Orientation = Orientation;
    mode.PaperBin = PaperBin;
    return mode;
}

void TrpPrinter::TakeTablePapers()
{
    PaperIds.clear();
    for (const TPaperInfo& paper : PaperTable())
        PaperIds.push_back(paper.Id);
    PaperNames = tableNames_;
    papersFromTable_ = true;
}

void TrpPrinter::ApplyVirtualPaper()
{
    TakeTablePapers();
    // The virtual printer has no sources of its own.
    BinIds = {-1};
    BinNames = {defaultBinName_};
    // A custom size or an id missing from the table keeps the stored width and height.
    const TPaperInfo* paper = PaperSize != kCustomPaper ? FindPaper(PaperSize) : nullptr;
    if (!paper)
        return;
    const bool landscape = Orientation == poLandscape;
    // Table sizes are portrait, so A4 landscape becomes 2970 × 2100.
    PaperWidth = landscape ? paper->Height : paper->Width;
    PaperHeight = landscape ? paper->Width : paper->Height;
}

bool TrpPrinter::IsEqualPaper(int size, int width, int height, int bin, int orientation) const
{
    if (size != PaperSize || orientation != Orientation)
        return false;
    if (size == kCustomPaper)
        return std::abs(width - PaperWidth) <= 1 && std::abs(height - PaperHeight) <= 1;
    // Width and height are ignored for listed papers; a source matches when it equals the current
    // one or is a default source, such as 0x1FFFF.
    return bin == PaperBin || IsDefaultBin(bin);
}

void TrpPrinter::SetPaper(int paperSize, int paperWidth, int paperHeight, int bin, int orientation, bool force)
{
    // A running job keeps its paper; file jobs change paper between sheets through SetJobPaper.
    if (platform_ && platform_->Printing())
        return;
    if (!force && IsEqualPaper(paperSize, paperWidth, paperHeight, bin, orientation))
        return;
    const TrpDeviceMode had = DeviceMode();
    StorePaper(paperSize, paperWidth, paperHeight, bin, orientation);
    try {
        ApplyDeviceMode();
    } catch (const Exception&) {
        // A paper the printer refuses is not its paper: the one it kept stays current.
        StorePaper(had.PaperSize, had.PaperWidth, had.PaperHeight, had.PaperBin, had.Orientation);
        throw;
    }
}

QString TrpPrinter::PaperName(int paperSize, int paperWidth, int paperHeight) const
{
    if (paperSize == kCustomPaper && (paperWidth <= 0 || paperHeight <= 0))
        return QStringLiteral("особого размера без ширины и высоты");
    if (paperSize == kCustomPaper)
        return SheetSizeText(paperWidth, paperHeight);
    const auto listed = std::find(PaperIds.begin(), PaperIds.end(), paperSize);
    // Guards against PaperNames being shorter than PaperIds.
    if (listed != PaperIds.end() && listed - PaperIds.begin() < PaperNames.size())
        return PaperNames[listed - PaperIds.begin()];
    const auto table = PaperTable();
    for (size_t i = 0; i < table.size() && i < size_t(tableNames_.size()); ++i)
        if (table[i].Id == paperSize)
            return tableNames_[qsizetype(i)];
    // An id that neither the printer nor the table knows is named by its number.
    return QStringLiteral("с кодом %1").arg(paperSize);
}

bool TrpPrinter::HasSheet(int paperSize, int paperWidth, int paperHeight) const
{
    if (paperSize == kCustomPaper)
        return paperWidth > 0 && paperHeight > 0;
    return std::find(PaperIds.begin(), PaperIds.end(), paperSize) != PaperIds.end();
}

void TrpPrinter::SetJobPaper(int paperSize, int paperWidth, int paperHeight, int bin, int orientation)
{
    StorePaper(paperSize, paperWidth, paperHeight, bin, orientation);
    // For the virtual printer this only looks the paper up in the table; the write below then
    // reaches the PDF file the platform holds during the job.
    ApplyDeviceMode();
    // The virtual printer's file is the platform's while its job runs.
    if (IsVirtual() && platform_)
        platform_->WriteSettings(DeviceMode());
}

void TrpPrinter::StorePaper(int paperSize, int paperWidth, int paperHeight, int bin, int orientation)
{
    PaperSize = paperSize;
    // A paper asked for by id alone keeps the sheet's size until the printer gives its own:
    // a new page on a paper the virtual printer does not know is not a sheet of nothing.
    if (paperSize == kCustomPaper || (paperWidth > 0 && paperHeight > 0)) {
        PaperWidth = paperWidth;
        PaperHeight = paperHeight;
    }
    PaperBin = bin;
    Orientation = orientation == poPortrait ? poPortrait : poLandscape;
}

void TrpPrinter::FillPaperGeometry(TPaperGeometry& g) const
{
    if (UsesOwnGeometry()) {
        // The device fields stay 0; A4 portrait gives 758 × 1071 units with an 18-unit border,
        // leaving 722 × 1035 printable.
        g.PageWidth = TenthsToPageUnits(PaperWidth);
        g.PageHeight = TenthsToPageUnits(PaperHeight);
        g.OffsetX = g.OffsetY = TenthsToPageUnits(kVirtualBorder);
        g.PrintWidth = g.PageWidth - 2 * g.OffsetX;
        g.PrintHeight = g.PageHeight - 2 * g.OffsetY;
        return;
    }
    // Reached only with a platform printer, since UsesOwnGeometry is true without one.
    const TrpDeviceMetrics m = platform_->Metrics();
    g.DevicePageWidth = m.PhysicalWidth;
    g.PageWidth = PixelsToPageUnits(m.PhysicalWidth, m.DpiX);
    g.DevicePageHeight = m.PhysicalHeight;
    g.PageHeight = PixelsToPageUnits(m.PhysicalHeight, m.DpiY);
    g.DeviceOffsetX = m.OffsetX;
    g.OffsetX = PixelsToPageUnits(m.OffsetX, m.DpiX);
    g.DeviceOffsetY = m.OffsetY;
    g.OffsetY = PixelsToPageUnits(m.OffsetY, m.DpiY);
    g.DevicePrintWidth = m.PrintWidth;
    g.PrintWidth = PixelsToPageUnits(m.PrintWidth, m.DpiX);
    g.DevicePrintHeight = m.PrintHeight;
    g.PrintHeight = PixelsToPageUnits(m.PrintHeight, m.DpiY);
}

TrpSheet TrpPrinter::CurrentSheet() const
{
    TrpSheet sheet;
    FillPaperGeometry(sheet.Geometry);
    sheet.Width = PaperWidth;
    sheet.Height = PaperHeight;
    if (UsesOwnGeometry()) {
        // A 5 mm border; A4 portrait gives a printable rectangle at (5, 5) of 200 × 287 mm.
        constexpr double border = kVirtualBorder / 10.0;
        sheet.Printable = QRectF(border, border, PaperWidth / 10.0 - 2 * border, PaperHeight / 10.0 - 2 * border);
    } else {
        const TrpDeviceMetrics m = platform_->Metrics();
        // Pixels to millimetres at 25.4 per inch, 0 when the dpi is unusable.
        const auto mm = [](int pixels, int dpi) { return dpi > 0 ? pixels * 25.4 / dpi : 0.0; };
        sheet.Printable = QRectF(mm(m.OffsetX, m.DpiX), mm(m.OffsetY, m.DpiY), mm(m.PrintWidth, m.DpiX),
                                 mm(m.PrintHeight, m.DpiY));
    }
    return sheet;
}

bool TrpPrinter::UsesOwnGeometry() const
{
    // While the virtual printer prints, its file is a device with metrics of its own.
    return !platform_ || (IsVirtual() && !platform_->Printing());
}

void StartReportPrinter(TrpRunContext& context)
{
    TrpPrinter& printer = context.ReportPrinter;
    try {
        printer.AttachPrinter(context.PlatformPrinter.get());
        if (!printer.HasDeviceSettings()) {
            // PaperSize -1 is then handed on as DefaultPaperSize to mark that no printer gave
            // settings.
            printer.ChoosePrinter(printer.VirtualIndex);
            printer.PaperSize = -1;
        }
    } catch (const std::exception&) {
        // A printer that fails at start-up leaves the report printer as far as it got.
    }
    context.DefaultPaperSize = printer.PaperSize;
    context.PrinterReady = true;
}
