// The settings file read as the main window reads it at its first showing: its placement, the
// sections of the record, the hardware tree made to the counts read, the users, the printer
// keys and the set-points; a file that is not INI or not the program's reads as empty. What was
// read is then written back as the window writes it at closing, and read and written again:
// every value read must be writable, and what is written must read back the same (the second
// text equals the first). Reading never fails (a bad value gives the default); a crash,
// undefined behaviour, an escaping error, a hang, memory without bound or a broken round trip is
// a fault.
#include <QFile>
#include <QWidget>

#include "app/settings/FormPlacement.h"
#include "app/settings/HardConfigCounts.h"
#include "app/settings/SettingsFileName.h"
#include "app/settings/SettingsSections.h"
#include "app/users/User.h"
#include "app/users/UserStorage.h"
#include "core/Device/HardConfig.h"
#include "core/Parameters.h"
#include "platform/posix/IniFile.h"
#include "tools/fuzz/FuzzSupport.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzApplication(true);
    return 0;
}

namespace {

struct TSettingsRead {
    Parameters settings;
    TWindowSettings window;
    TUserList users;
};

TSettingsRead ReadAll(const IniFile& ini)
{
    QWidget window;
    RestoreFormPlacement(ini, window, "TfmMain");
    TSettingsRead read;
    ReadGeneralSection(ini, read.settings, read.window);
    ReadSiteSection(ini, read.settings);
    THardwareCounts counts = ReadHardwareCounts(ini, read.settings);
    THardConfig tree(counts.Blocks, counts.Suspensions, counts.Sensors);
    ReadHardwareDetails(ini, counts);
    ApplyHardwareDetails(tree, counts);
    read.window.Hardware = counts;
    ReadConfigurationKeys(ini, read.settings, read.window);
    read.users = ReadUsers(ini);
    AddFallbackAdministrator(read.users);
    ReadPrintingKeys(ini, read.settings, read.window);
    ReadAlarmSection(ini, read.settings);
    return read;
}

[[noreturn]] void Fail(const std::string& what)
{
    FuzzFault("The settings do not read back as written", what);
}

// Writes into a new file at path, as the closing writes, and gives its text.
std::string WriteAll(const TSettingsRead& read, const QString& path)
{
    QFile::remove(path);
    IniFile ini(path.toStdString(), IsProgramSection);
    std::vector<std::string> refused;
    ini.BeginUpdate(&refused);
    WriteGeneralSection(ini, read.settings, read.window);
    WriteSiteSection(ini, read.settings);
    WriteConfigurationKeys(ini, read.settings, read.window);
    WriteUsers(ini, read.users);
    WritePrintingKeys(ini, read.settings, read.window);
    WriteAlarmSection(ini, read.settings);
    ini.EndUpdate();
    if (!refused.empty())
        Fail("a value read cannot be written: " + refused.front());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail("the file written cannot be opened");
    return file.readAll().toStdString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = ScratchPath(QStringLiteral("Tavik_zuzid.INI"));
    WriteScratchFile(path, FuzzInput(data, size));
    const TSettingsRead first = ReadAll(IniFile(path.toStdString(), IsProgramSection));

    const QString again = ScratchPath(QStringLiteral("again.INI"));
    const std::string written = WriteAll(first, again);
    const IniFile back(again.toStdString(), IsProgramSection);
    if (!back.ReadError().empty())
        Fail("the file written is not taken: " + back.ReadError());
    if (WriteAll(ReadAll(back), again) != written)
        Fail("a second writing differs from the first");
    return 0;
}
