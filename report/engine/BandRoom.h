#pragma once
// Whether a sheet has room for a report's bands and columns as its template lays them out. A page
// needs, above its Page footer, the taller of its first page's furniture (Report title, the Page
// header when it prints on the first page, Column header) and a later page's (Page header and
// Column header) with the tallest band that flows under it and the Column footer's room. Across,
// it needs room from its left limit to the right edge of its columns: the objects of its flowing
// bands that stand where they were put (those aligned to the band's sides or width follow the
// limits; a title or header wider than the columns only has blank room cut). A page laid out on the
// whole sheet is drawn into what the margins leave of the printable area, which must not be
// empty. A sheet with less than that is refused before it is applied: a band that does not fit
// on an empty page stops every build, and columns beyond the sheet or an area turned inside out
// print nothing readable.
#include <optional>

#include <QMargins>
#include <QString>

class TrpPage;
class TrpReport;
struct TPaperGeometry;

// The least height between the top and the bottom limit that holds the page's bands (page units).
int BandsHeight(const TrpPage& page);
// The right edge of the objects in the page's flowing bands (the report's columns) that stand
// where they were put; 0 without any.
int ColumnsRight(const TrpPage& page);

// Empty when every visible report page of the report has room for its bands and columns on the
// sheet; else
// the reason, in millimetres, for the first that has not. The margins (page units) are those the
// pages would take; without them each page keeps its own.
QString BandsRoomRefusal(const TrpReport& report, const TPaperGeometry& sheet,
                         const std::optional<QMargins>& margins = std::nullopt);
