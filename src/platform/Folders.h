#pragma once

#include <QString>

namespace Folders {
// The program's name: its file name without folder and extension ("kp36").
QString programName();
// ${XDG_DATA_HOME:-~/.local/share}/ with a trailing "/"; empty when no home is known.
QString userDataFolder();
// ${XDG_CONFIG_HOME:-~/.config}/ with a trailing "/"; empty when no home is known.
QString userConfigFolder();
} // namespace Folders
