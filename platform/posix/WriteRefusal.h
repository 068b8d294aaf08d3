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
