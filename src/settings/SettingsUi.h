#pragma once

#include "Types.h"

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
    // The indicator's text colour, and its setTextColor.
    virtual TColor fontColor() const = 0;
    virtual void setFontColor(TColor color) = 0;
};
