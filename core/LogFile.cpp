/*
 * Builds the time-stamped lines of the text logs and appends one line per call to "<name>.log", in
 * a given folder or in the program's own folder.
 */
#include "core/LogFile.h"

#include "base/FormatDateTime.h"
#include "platform/posix/ProgramFolder.h"
#include "platform/posix/RotatingLogFile.h"


QString LogLinePrefix(TDateTime at)
{
    return QString::fromStdString(FormatDateTime("ddddd hh:nn:ss.zzz : ", at));
}

std::string LogFileLine(TDateTime at, const QString& text)
{
    return (LogLinePrefix(at) + text + QStringLiteral("\r\n")).toStdString();
}

std::string LogFilePath(const QString& folder, const QString& name)
{
    return folder.toStdString() + "/" + name.toStdString() + ".log";
}

bool WriteLogFile(const QString& folder, const QString& name, const QString& text)
{
    // The time is taken here, when the line is written, so each line's stamp is the moment it
    // reached the file.
    return AppendToLogFile(LogFilePath(folder, name), LogFileLine(Now(), text));
}

bool WriteLogFile(const QString& name, const QString& text)
{
    return WriteLogFile(QString::fromStdString(ProgramFolder()), name, text);
}
