#pragma once
// Whether a sheet has room for a report. A page needs, above its Page footer, the taller of its
// first page's furniture (Report title, the Page header when it prints on the first page, Column
// header) and a later page's (Page header and Column header) with the tallest band that flows
// under it and the Column footer's room. Across, it needs room from its left limit to the right
// edge of its columns: the objects of its flowing bands that stand where they were put (those
// aligned to the band's sides or width follow the limits; a title or header wider than the columns
// only has blank room cut). A sheet with less than that is refused before it is applied: a band
// that does not fit on an empty page stops every build, and columns beyond the sheet print
// nothing readable.
//
// A page laid out on the whole sheet is printed shrunk into what the margins leave of the
// printable area. Margins that leave it less than two thirds of the sheet across or down are
// refused: the reports' smallest letters (8 points in the two-column protocol's cells) would fall
// below 5 1/3 points, or be squeezed flat, and no longer read; the templates' own margins keep
// about three quarters across.
//
// A refusal gives its figures in millimetres as the check compares them: a sheet's side as the
// operator chose it and the least side that takes the report, so that a sheet that is taken
// never falls short of the figure told.
#include <optional>

#include <QMarginsF>
#include <QString>

#include "report/paper/PaperGeometry.h"

class TrpEMFPages;
class TrpPage;
class TrpReport;

// The least height between the top and the bottom limit that holds the page's bands (page units).
int BandsHeight(const TrpPage& page);
// The right edge of the objects in the page's flowing bands (the report's columns) that stand
// where they were put; 0 without any.
int ColumnsRight(const TrpPage& page);

// Empty when the margins (page units; without them each page keeps its own) leave every visible
// report page laid out on the whole sheet at least two thirds of the sheet across and down; else
// the reason.
QString MarginsRoomRefusal(const TrpReport& report, const TrpSheet& sheet,
                           const std::optional<QMarginsF>& margins = std::nullopt);
// Empty when every visible report page of the report has room for its bands and columns on the
// sheet and the margins leave it the room above; else the reason for the first that has not.
QString BandsRoomRefusal(const TrpReport& report, const TrpSheet& sheet,
                         const std::optional<QMarginsF>& margins = std::nullopt);
// The same for prepared pages (a report read from a file, whose template is not at hand): what
// each page draws must lie within the sheet's limits, and a page laid out on the whole sheet keeps
// the room above between the margins. The caption names the report in the reason; a page the
// file holds damaged is refused with the reader's reason.
QString PreparedPagesRoomRefusal(TrpEMFPages& pages, const QString& caption, const TrpSheet& sheet,
                                 const std::optional<QMarginsF>& margins = std::nullopt);
