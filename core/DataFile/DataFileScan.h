#pragma once
// The fast way of reading the data file: expat's streaming parse, put into the sensors at its end.
//
// It takes only what it is sure the stream reader (the one the loader has always used) would read
// the same way: well-formed UTF-8 markup without a document type, comments, processing
// instructions, CDATA or namespaces, element and attribute names of ASCII characters no longer
// than a few hundred, and attributes it can read with the texts' own readers. At anything else, a
// damaged file among them, it gives up; the caller then reads the file again from the start with
// the stream reader, which reports the failure in the words it always has.
//
// The tree is changed only once the whole document has been read: the stream reader may stop
// earlier in the file than this reading gave up, and must find every sensor as it was.
#include "core/DataFile/DataFile.h"

#include <QString>

class THardConfig;

// True when the whole document was read into the tree, what went in counted in read; otherwise
// the tree is left as it was. progress hears the octets read so far.
bool ScanDataFile(const THardConfig& config, const QString& path, int averagePeriod, TPointsRead& read,
                  const TLoadProgress& progress = {});
