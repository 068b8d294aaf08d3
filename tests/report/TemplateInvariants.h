#pragma once
// What a generated template's report must print, worked out from its data alone, and the check
// of a built report against it: the build ends (failing, at once and naming it, only for an
// object that fits on no page); every record, group header and footer prints once and in order;
// a header prints again only at the top of a page or column that its group (or its data band's
// walk) goes on to, each once there, outer groups first, with its child unless the child moved
// there itself, and a group's header that repeats does print there when the template starts no
// page by a band's flag nor runs sub-report rows on; the footers' aggregates equal the direct computation over the records they cover; page numbers
// run 1..n with the total n; nothing lies below the bottom limit or over a page or column
// footer; every page holds a band of the report's body; a column has one column footer; no two
// printed objects of a page overlap; every object lies within a page column, and the body never
// goes back to a column it left (a sub-report's rows go on in the column of their band); saving
// and loading the prepared report keeps every page.
#include <string>
#include <vector>

#include "TemplateGenerator.h"

// The invariants the seed's report breaks, each in words; empty when it holds them all.
std::vector<std::string> CheckGeneratedTemplate(const TGenTemplate& t);
