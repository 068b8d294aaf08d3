#include "app/files/DataFileHold.h"

#include "platform/posix/SystemError.h"

#include <QFile>

#include <cerrno>

namespace {

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Who holds the file, as the end of "занят ...": the process is named when its note was read.
QString OtherCopy(const FileHold& hold)
{
    QString text = QStringLiteral("другой копией программы");
    if (hold.OtherProcess() <= 0)
        return text;
    text += QStringLiteral(" (процесс %1").arg(hold.OtherProcess());
    if (hold.OtherHost() != ThisHost())
        text += QStringLiteral(" на компьютере «%1»").arg(QString::fromStdString(hold.OtherHost()));
    return text + QLatin1Char(')');
}

// A folder nobody may write in (a read-only file system, no right to it, none there) keeps every
// copy from writing the file: no lock is needed to keep them apart.
bool NobodyWrites(int error)
{
    return error == EROFS || error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR;
}

} // namespace

QString TDataFileHold::Take(const QString& path, const std::function<void(const QString&)>& failure)
{
    if (path.isEmpty()) {
        held_.reset();
        return {};
    }
    if (held_ && held_->Covers(Native(path)))
        return {};
    auto hold = std::make_unique<FileHold>(Native(path));
    switch (hold->GetState()) {
    case FileHold::State::HeldElsewhere:
        return OtherCopy(*hold);
    case FileHold::State::Failed:
        if (failure && !NobodyWrites(hold->Error()))
            failure(QStringLiteral("Файл данных \"%1\" не закреплён за этой копией программы: %2. Другая копия, "
                                   "открывшая тот же файл, не будет об этом знать")
                        .arg(path, QString::fromStdString(SystemErrorText(hold->Error()))));
        held_.reset();
        return {};
    case FileHold::State::Held:
        break;
    }
    held_ = std::move(hold);
    return {};
}

std::shared_ptr<FileHold> TDataFileHold::ForWriting(const QString& path, QString& holder) const
{
    holder.clear();
    if (held_ && held_->Covers(Native(path)))
        return nullptr;
    auto hold = std::make_shared<FileHold>(Native(path));
    if (hold->GetState() == FileHold::State::HeldElsewhere)
        holder = OtherCopy(*hold);
    return hold->Held() ? hold : nullptr;
}
