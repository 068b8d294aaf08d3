#pragma once
// The data file this copy of the program holds (FileHold.h). A data file another running copy
// holds is neither read nor written here: each copy would write its own history over the file at
// every save, and the readings the other took since its start would be lost. Nor is any other
// file such a copy holds written here.
#include "platform/posix/FileHold.h"

#include <QString>

#include <functional>
#include <memory>

class TDataFileHold {
public:
    // Holds the file at path as this copy's data file, letting the one held before go. Empty
    // when this copy may read and write it (also when no lock can be made there: then nobody
    // can write it); else who holds it, as "другой копией программы (процесс 12345)", the file
    // held before staying held. failure hears why a lock could not be made where other copies
    // might still write.
    QString Take(const QString& path, const std::function<void(const QString&)>& failure = {});
    // Lets the data file held go.
    void Release() { held_.reset(); }
    // Before path is written: the hold to keep while it is (none for the data file held, or
    // where no lock can be made), or, in `holder`, who else holds it; then it is not to be written.
    std::shared_ptr<FileHold> ForWriting(const QString& path, QString& holder) const;

private:
    std::unique_ptr<FileHold> held_;
};
