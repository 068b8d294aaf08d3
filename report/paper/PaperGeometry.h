#pragma once
// Page units and the page geometry the report printer gives for a paper. Paper sizes are kept in
// tenths of a millimetre, positions on a page in page units: 93/1.015 to the inch, so that 5 mm
// are about 18 units and an A4 sheet is 758 units wide.
#include <QRectF>

constexpr double kPageUnitsPerInch = 91.6256157635468;
constexpr int kTenthsMmPerInch = 254;

// Margins between page units and millimetres: 18 units to 5 mm, the page setup's scale, and the
// one conversion of the margins typed, kept, checked and told (a sheet and its printable area are
// judged in millimetres as the printer gives them, not through page units).
constexpr double PageUnitsToMm(double units)
{
    return units * 5 / 18;
}
constexpr double MmToPageUnits(double millimetres)
{
    return millimetres * 18 / 5;
}

// Device fields in printer pixels, the others in page units.
struct TPaperGeometry {
    int DevicePageWidth = 0, DevicePageHeight = 0;   // the whole sheet
    int PageWidth = 0, PageHeight = 0;
    int DeviceOffsetX = 0, DeviceOffsetY = 0;   // the border the printer cannot print on
    int OffsetX = 0, OffsetY = 0;
    int DevicePrintWidth = 0, DevicePrintHeight = 0;   // the printable area
    int PrintWidth = 0, PrintHeight = 0;
};

// A sheet a report is judged against: the printer's geometry of it, and its size as it lies in
// tenths of a millimetre, as the operator chose it.
struct TrpSheet {
    TPaperGeometry Geometry;
    int Width = 0;
    int Height = 0;
    // The printable area in millimetres as the printer gives it, not rounded to page units.
    QRectF Printable;
};
