#pragma once

#include "core/ProgramState.h"
#include "settings/SettingsRules.h"

#include <QString>

class MessageBoxes;

// Where the settings are: the store file and the key, under which the sections GENERAL, COLORS,
// LIMITS, LEVELS and OPTIONS lie.
struct SettingsLocation
{
    QString filePath;
    QString keyPath;

    // settings.reg in the user's configuration folder, key "HKEY_CURRENT_USER\Software\<program name>".
    static SettingsLocation standard();
};

// Puts every setting into its field of the program state, in kSettingTable's order.
void applySettings(ProgramState& state, const Settings& settings);
// Takes every setting from the program state.
Settings collectSettings(const ProgramState& state);

// Reads the store, corrects what must be corrected and applies the result. A missing, unreadable
// or damaged store gives the defaults for whatever it cannot provide; loading never fails.
void loadSettings(ProgramState& state, const SettingsLocation& where = SettingsLocation::standard());

// Writes every setting into the store, keeping everything else the store holds. When the store
// cannot be written, says so once in a message box and returns false; the caller goes on closing.
bool saveSettings(const ProgramState& state, MessageBoxes& messages,
                  const SettingsLocation& where = SettingsLocation::standard());
