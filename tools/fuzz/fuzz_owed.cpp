// The automatic export's kept list ("<data file>.autoexport") read as the export reads it, then
// written with the program's writer and read again: a list that reads must be written, and read
// back the same. A refusal with its reason is a clear result; a list read that cannot be written
// or reads back otherwise is a fault, and so are a crash, undefined behaviour, an escaping error,
// a hang or memory without bound.
#include "app/files/OwedReadings.h"
#include "base/Exception.h"
#include "tools/fuzz/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = ScratchPath(QStringLiteral("data.dxml.autoexport"));
    WriteScratchFile(path, FuzzInput(data, size));
    TOwedReadings read;
    try {
        read = ReadOwedReadings(path);
    } catch (const Exception&) {
        return 0;   // refused, saying why
    }
    const QString written = ScratchPath(QStringLiteral("written.dxml.autoexport"));
    try {
        WriteOwedReadings(written, read);
    } catch (const Exception& e) {
        FuzzFault("The kept list's round trip is broken", std::string("a list read is not written: ") + e.what());
    }
    try {
        if (ReadOwedReadings(written) != read)
            FuzzFault("The kept list's round trip is broken", "the list written reads back otherwise");
    } catch (const Exception& e) {
        FuzzFault("The kept list's round trip is broken", std::string("the list written is refused: ") + e.what());
    }
    return 0;
}
