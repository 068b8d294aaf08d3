#pragma once
// What the body of a generated template's report must print, worked out from its data alone: its
// lines in order, and the spans of them that a header begins, above which a page or column break
// may print that header again while the span goes on.
#include <cstddef>
#include <vector>

#include <QString>
#include <QStringList>

#include "TemplateGenerator.h"

// A run of the body a header begins: a group (its header with its child, its records and its
// footer), or the walk of a data band over its records (its header and its records, without its
// footer).
struct TBodySpan {
    QString name;            // the header's memo
    QString header, child;   // the first lines of the header and of its child ("" without one)
    int begin = 0, end = 0;  // the span's lines [begin, end), its header's first
    int headerEnd = 0, childEnd = 0;   // the header's lines are [begin, headerEnd), its child's [headerEnd, childEnd)
    bool group = false;
};

struct TExpectedBody {
    QStringList lines;
    std::vector<TBodySpan> spans;   // in the order they begin
};

// Whether a master record prints: with a detail record that prints, or by its band's flag; and
// a detail record, with a sub-detail record or by its band's flag.
bool PrintedMaster(const TGenTemplate& t, const TGenRecord& r);
bool PrintedDetail(const TGenTemplate& t, const TGenRecord& r, size_t d);

TExpectedBody ExpectedBody(const TGenTemplate& t);
