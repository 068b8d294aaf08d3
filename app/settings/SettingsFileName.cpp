/*
 * Gives the settings file's path and the rule that tells its sections from foreign ones, and opens
 * the file with that rule applied.
 */
#include "app/settings/SettingsFileName.h"

#include "app/schedule/SchedulePlanFile.h"
#include "app/settings/SettingsSections.h"
#include "app/users/UserStorage.h"
#include "platform/posix/IniDocument.h"
#include "platform/posix/ProgramFolder.h"

#include <algorithm>

std::string SettingsFileName()
{
    return ProgramFile("Tavik_zuzid.INI");
}

bool IsProgramSection(std::string_view section)
{
    // "Tree": the silo picker's last choice.
    static const char* const kSections[] = {kGeneralSection, kSiteSection,     kConfigurationSection, kUsersSection,
                                            kAlarmSection,   kScheduleSection, "Tree"};
    const std::string folded = FoldIniName(section);
    // Both names are folded by FoldIniName before comparing. So any section beginning with "tfm"
    // counts, as does one matching a listed name in its folded form.
    return folded.starts_with("tfm")
        || std::any_of(std::begin(kSections), std::end(kSections),
                       [&](const char* name) { return FoldIniName(name) == folded; });
}

IniFile SettingsFile()
{
    return IniFile(SettingsFileName(), IsProgramSection);
}
