#pragma once
// The data file's octets, formatted straight into a buffer that goes to the file a chunk at a
// time: a file of years of readings is written at the speed of its octets, in memory that does
// not grow with it.
#include "core/TITPoint.h"

#include <QString>

#include <string>
#include <string_view>

class TDataFileWriter {
public:
    // Writes into the open file descriptor; `path` names the file in the failure messages.
    TDataFileWriter(int descriptor, const QString& path);

    void Append(std::string_view text);
    void AppendInteger(int64_t value);
    // The start tag of a "device": its name goes through the XML writer, so its escaping (and
    // the refusal of a character XML cannot hold) is that writer's own.
    void DeviceStart(int addr, int no, const QString& silosName);
    // A "point" element with "time", "value" and "unixtime", in that order.
    void Point(const TTITPoint& point);
    // Hands what is buffered to the file. A failed write raises Exception with the system's reason.
    void Flush();

private:
    void FlushWhenFull();
    [[noreturn]] void FailWrite(const QString& reason) const;

    const int descriptor_;
    const QString path_;
    std::string buffer_;
};
