#pragma once
// Why a file may not be written, in the system's own words. A library that asks only whether a
// file is writable says of every refusal that the file is write-protected; a file system mounted
// read-only (a write-protected stick, a disk the system remounted after errors) is another cause
// with another remedy, and the operator is told that one.
#include <string>

// The reason to show for a failed write of `path` (an existing file, else a new one in its
// folder): the system's text (SystemErrorText) when what keeps it from being written is anything
// but a missing right to it (EACCES, EPERM), which the library's own text already tells; else
// `libraryText`, also when nothing keeps it from being written and the write failed otherwise.
std::string WriteFailureReason(const std::string& path, const std::string& libraryText);

// Why an existing file is not to be written over: the user may not write it, or its file system
// is read-only (WriteFailureReason, the missing right told as "Отказано в доступе"). Empty when
// there is no file at the path or it may be written. A replacement (AtomicFile.h) needs a right
// to the folder alone, and would otherwise take the place of a file the operator protected.
std::string RefusalToOverwrite(const std::string& path);
