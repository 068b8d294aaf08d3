#pragma once
// The fast way of reading the data file: expat's streaming parse straight into the sensors.
//
// It takes only what it is sure the stream reader (the one the loader has always used) would read
// the same way: well-formed UTF-8 markup without a document type, comments, processing
// instructions, CDATA or namespaces, and attributes it can read with the texts' own readers. At
// anything else, a damaged file among them, it gives up; the caller then reads the file again from
// the start with the stream reader, which puts back every sensor this reading touched and reports
// the failure in the words it always has.
#include "core/DataFile/DataFile.h"

#include <QString>

class THardConfig;

// True when the whole document was read into the tree; progress hears the octets read so far.
bool ScanDataFile(const THardConfig& config, const QString& path, int averagePeriod, const TLoadProgress& progress = {});
