#pragma once
// A name for a new file that takes nothing another file holds: a file kept so that the operator
// can take its text back is never written over by the next one.
#include <QString>

// "<folder>/<stem><extension>", or, when something is there, the first of
// "<stem> (2)<extension>", "<stem> (3)<extension>"... that nothing holds. extension keeps its dot.
QString FreeFileName(const QString& folder, const QString& stem, const QString& extension);
