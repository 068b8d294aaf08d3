#pragma once
// The settings file: "Tavik_zuzid.INI" in the program's folder.
#include "platform/posix/IniFile.h"

#include <string>
#include <string_view>

std::string SettingsFileName();

// The sections the program keeps in its settings file: those of the settings themselves and the
// windows' placements, named after their classes ("TfmMain", "TfmHardCfg"...). A file holding
// text but none of them is not the program's, and counts as unreadable.
bool IsProgramSection(std::string_view section);

// The settings file, checked to be the program's.
IniFile SettingsFile();
