#pragma once

#include "ProgramState.h"
#include "SettingsRules.h"

#include <QString>

class MessageBoxes;

// The stored settings that live in the main window rather than in ProgramState: the check boxes
// "Контролировать" and "Автомасштабирование" and the indicator's text colour.
class SettingsUi
{
public:
    virtual ~SettingsUi() = default;
    virtual bool controlT() const = 0;
    virtual void setControlT(bool checked) = 0;
    virtual bool autoScale() const = 0;
    virtual void setAutoScale(bool checked) = 0;
    // The indicator's FFontColor, and its setTextColor.
    virtual TColor fontColor() const = 0;
    virtual void setFontColor(TColor color) = 0;
};

// Where the settings are: the store file and the key, under which the sections GENERAL, COLORS,
// LIMITS, LEVELS and OPTIONS lie.
struct SettingsLocation
{
    QString filePath;
    QString keyPath;

    // settings.reg in the user's configuration folder, key "HKEY_CURRENT_USER\Software\<program name>".
    static SettingsLocation standard();
};

// Puts every setting into the program state and the window, in the store's key order.
void applySettings(ProgramState& state, SettingsUi& ui, const Settings& settings);
// Takes every setting from the program state and the window.
Settings collectSettings(const ProgramState& state, const SettingsUi& ui);

// Reads the store, corrects what must be corrected and applies the result. A missing, unreadable
// or damaged store gives the defaults for whatever it cannot provide; loading never fails.
void loadSettings(ProgramState& state, SettingsUi& ui,
                  const SettingsLocation& where = SettingsLocation::standard());

// Writes every setting into the store, keeping everything else the store holds. When the store
// cannot be written, says so once in a message box and returns false; the caller goes on closing.
bool saveSettings(const ProgramState& state, const SettingsUi& ui, MessageBoxes& messages,
                  const SettingsLocation& where = SettingsLocation::standard());
