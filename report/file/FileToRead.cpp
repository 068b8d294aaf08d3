/*
 * Opens the file by descriptor through the platform call, then gives that descriptor to the QFile,
 * which closes it along with itself.
 */
#include "report/file/FileToRead.h"

#include "platform/posix/AtomicFile.h"

#include <unistd.h>

bool OpenFileToRead(QFile& file, const QString& fileName, QString& why)
{
    std::string error;
    const int descriptor = OpenToRead(QFile::encodeName(fileName).toStdString(), &error);
    if (descriptor < 0) {
        why = QString::fromStdString(error);
        return false;
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // The QFile did not take the descriptor, so it is closed here.
        close(descriptor);
        why = file.errorString();
        return false;
    }
    return true;
}
