#pragma once

#include "core/Units.h"

#include <QString>

// The rules of the range editors: a lower and an upper edit for each of the chart range (LoT, HiT)
// and the permitted range (LoL, HiL). Each value stays within the sensors' range and each pair at
// least kRangeGap apart; wrong input is never reported, the edit just shows the value that stays.

namespace EditorRules {

// The two ends of a pair as they stand.
struct Pair
{
    double lo;
    double hi;
};

// Which end of its pair an edit holds.
enum class End { Lower, Upper };

// An arrow step: up (the upper arrow, the Up key) or down.
enum class Step { Up, Down };

// What an edit ends with: the value to store for its end and the text to show in it.
struct Outcome
{
    double value;
    QString text;
    // A step that was taken back leaves the validated text and must not refresh the display.
    bool shown = true;
};

// '.5' -> '0.5', '12.' -> '12.0', '.' -> '0.0'; other text unchanged.
QString normalizedText(const QString& text);

// The text as a number with '.' as the decimal separator whatever the locale; text that is not a
// finite number, the empty text included, gives the no-reading value 1000.
double parseValue(const QString& text);

// Validates the edit's text for its end of the pair and says what to store and show. The range and
// gap tests use the unrounded value; an accepted value is stored rounded to one decimal.
//
// With another unit than Celsius the text is in that unit and the pair, the limits, the gap and the value
// stored stay in °C: the typed value is rounded to one decimal in the unit and then converted, and a text
// that still reads as the stored value shows it (formatTemp) keeps that value exactly, so leaving an edit
// untouched never moves a stored end.
Outcome validate(const QString& text, Pair pair, End end, TempUnit unit = TempUnit::Celsius);

// Validates the text as above, then steps the end by one degree. A value below 125 may step up past
// it (124.5 -> 125.5), one above -55 down past it. A step that would bring the pair closer than the
// gap is taken back: the validated value and text stay and the step is not shown.
// With another unit the step is one degree of that unit.
Outcome step(const QString& text, Pair pair, End end, Step direction, TempUnit unit = TempUnit::Celsius);

} // namespace EditorRules
