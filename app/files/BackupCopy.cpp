/*
 * Decides when a configuration backup is due, checks the folder the operator chose, names the
 * dated folder inside it and copies the files there. MakeBackup makes the folder once, then reads
 * each file whole and writes it atomically under its own name. Every file ends up in exactly one
 * of the result's lists (Copied, Missing or Failed), and Problems turns the folder error and the
 * failures into the operator's message. The file system is reached through POSIX calls on names
 * encoded as QFile encodes them.
 */
#include "app/files/BackupCopy.h"

#include "platform/posix/AtomicFile.h"
#include "platform/posix/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The average month length over leap years: 365.25 / 12 = 30.4375 days.
constexpr double kDaysPerMonth = 30.4375;

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Makes the one folder level; an error text, empty when the folder is there.
QString MakeFolder(const QString& folder)
{
    const std::string path = Native(folder);
    if (mkdir(path.c_str(), 0755) == 0)
        return {};
    // Saved at once, because the stat call below may overwrite errno.
    const int error = errno;
    struct stat st {};
    // An existing directory counts as made. An existing entry that is not a directory is reported
    // as ENOTDIR rather than EEXIST.
    if (error == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return {};
    return QString::fromStdString(SystemErrorText(error == EEXIST ? ENOTDIR : error));
}

} // namespace

int BackupMonthsBetween(TDateTime now, TDateTime lastBackup)
{
    // fabs makes the order of the two moments irrelevant. For example, 75 days gives 75 / 30.4375
    // = 2.46, which truncates to 2.
    const double months = std::trunc(std::fabs(now - lastBackup) / kDaysPerMonth);
    // Clamped before the cast so that a huge gap still fits in an int.
    return months > 1e9 ? 1000000000 : static_cast<int>(months);
}

bool BackupDue(TDateTime now, TDateTime lastBackup)
{
    // "> 1" means two whole months or more. 61 days gives 2.004, so the backup is due; 60 days
    // gives 1.97, truncated to 1, so it is not.
    return BackupMonthsBetween(now, lastBackup) > 1;
}

QString BackupFolderProblem(const QString& chosen)
{
    const QString choose = QStringLiteral(" Выберите папку кнопкой справа от поля.");
    if (chosen.trimmed().isEmpty())
        return QStringLiteral("Не указана папка для резервной копии.") + choose;
    if (!QDir::isAbsolutePath(chosen))
        return QStringLiteral("Укажите полный путь к папке, начиная с \"/\": \"%1\".").arg(chosen) + choose;
    const std::string path = Native(chosen);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        const QString why = QString::fromStdString(SystemErrorText(errno));
        return QStringLiteral("Папка \"%1\" недоступна: %2.").arg(chosen, why) + choose;
    }
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("\"%1\" - не папка.").arg(chosen) + choose;
    // Judged as the copying will be: with the effective rights.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        const QString why = QString::fromStdString(SystemErrorText(errno));
        return QStringLiteral("В папку \"%1\" нельзя записать: %2. Выберите другую папку кнопкой справа от поля.")
            .arg(chosen, why);
    }
    return {};
}

QString BackupFolderName(const QString& chosen, const QDate& date, const QLocale& locale)
{
    QString day = locale.toString(date, QLocale::ShortFormat);
    day.replace(QLatin1Char('/'), QLatin1Char('.'));
    return chosen + QStringLiteral("/Tavik_zuzid backup ") + day;
}

QString TBackupResult::Problems() const
{
    QStringList lines;
    if (!FolderError.isEmpty())
        lines << QStringLiteral("Не удалось создать папку \"%1\": %2").arg(Folder, FolderError);
    for (const QString& failure : Failed)
        lines << QStringLiteral("Не удалось скопировать %1").arg(failure);
    if (lines.isEmpty())
        return {};
    return QStringLiteral("Резервная копия конфигурации сделана не полностью.\r\n") + lines.join(QStringLiteral("\r\n"));
}

TBackupResult MakeBackup(const QString& folder, const QStringList& files, const QStringList& unread)
{
    TBackupResult result;
    result.Folder = folder;
    result.FolderError = MakeFolder(folder);
    for (const QString& file : files) {
        if (file.isEmpty())
            continue;
        if (unread.contains(file)) {
            result.Failed << QStringLiteral("\"%1\": программа не смогла его прочитать; прежняя копия не заменена").arg(file);
            continue;
        }
        std::string octets, error;
        const ReadResult read = ReadWholeFile(Native(file), octets, &error);
        // Checked before the folder error, so a file that does not exist is never a failure, even
        // when the folder could not be made.
        if (read == ReadResult::Missing) {
            result.Missing << file;
            continue;
        }
        // Without the folder, every file that exists becomes a failure.
        if (!result.FolderError.isEmpty()) {
            result.Failed << QStringLiteral("\"%1\": нет папки копии").arg(file);
            continue;
        }
        const QString target = folder + QLatin1Char('/') + QFileInfo(file).fileName();
        // On a failed read, the error text is the one the reader set; otherwise it is the
        // writer's.
        if (read == ReadResult::Failed || !WriteFileAtomically(Native(target), octets, &error))
            result.Failed << QStringLiteral("\"%1\": %2").arg(file, QString::fromStdString(error));
        else
            result.Copied << file;
    }
    return result;
}
