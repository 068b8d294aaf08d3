#include "report/file/AtomicFile.h"

#include "platform/posix/AtomicFile.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/SystemError.h"
#include "platform/posix/WriteRefusal.h"
#include "report/runtime/ReportErrors.h"

#include <QFile>

#include <cerrno>
#include <string>

namespace {

EWriteError WriteFailure(const QString& fileName, const QString& why)
{
    return EWriteError(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(fileName, why));
}

QString Russian(const std::string& reason)
{
    return QString::fromStdString(reason);
}

// The temporary file as the writers see it. Their many small writes are gathered into large
// ones; a failed write says why in the system's words, as every file of the program does.
class TReplacementDevice : public QIODevice {
public:
    explicit TReplacementDevice(int descriptor) : descriptor_(descriptor)
    {
        buffer_.reserve(kBuffer);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // Hands on what is gathered; false, errorString() saying why, when the system refuses it.
    bool Flush()
    {
        if (failed_)
            return false;
        if (!buffer_.empty() && !WriteAll(descriptor_, buffer_)) {
            failed_ = true;
            setErrorString(Russian(SystemErrorText(errno)));
            return false;
        }
        buffer_.clear();
        return true;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        buffer_.append(data, static_cast<size_t>(size));
        if (buffer_.size() >= kBuffer && !Flush())
            return -1;
        return size;
    }

private:
    static constexpr size_t kBuffer = 1 << 16;
    const int descriptor_;
    std::string buffer_;
    bool failed_ = false;
};

} // namespace

void WriteFileAtomically(const QString& fileName, const std::function<void(QIODevice& file)>& write)
{
    const std::string path = QFile::encodeName(fileName).toStdString();
    if (const std::string refusal = RefusalToOverwrite(path); !refusal.empty())
        throw WriteFailure(fileName, Russian(refusal));
    TFileReplacement replacement(path);   // dropped uncommitted, it leaves the old file as it was
    std::string error;
    if (!replacement.Open(&error))
        throw WriteFailure(fileName, Russian(error));
    TReplacementDevice file(replacement.Descriptor());
    try {
        write(file);
    } catch (const EWriteError& failure) {
        throw WriteFailure(fileName, QString::fromUtf8(failure.what()));
    }
    if (!file.Flush())
        throw WriteFailure(fileName, file.errorString());
    if (!replacement.Commit(&error))
        throw WriteFailure(fileName, Russian(error));
}
