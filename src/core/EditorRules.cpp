#include "core/EditorRules.h"

#include "core/FormatTemp.h"
#include "core/RoundHalfEven.h"
#include "core/Types.h"

#include <charconv>
#include <cmath>
#include <string>

namespace EditorRules {

namespace {
// Far below a tenth of a degree, far above a conversion's rounding error.
constexpr double kConvertedSlack = 1e-9;
} // namespace

QString normalizedText(const QString& text)
{
    QString t = text;
    if (t.isEmpty())
        return t;
    if (t.endsWith(QLatin1Char('.')))
        t.append(QLatin1Char('0'));
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    return t;
}

double parseValue(const QString& text)
{
    // Pasted text may carry spaces around the number or a plus sign.
    std::string s = text.trimmed().toStdString();
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+')
        s.erase(0, 1);
    double x = 0.0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, x);
    // "nan" and "inf" parse as numbers, but no edit may ever hold them.
    if (s.empty() || ec != std::errc() || ptr != end || !std::isfinite(x))
        return kNoReading;
    return x;
}

Outcome validate(const QString& text, Pair pair, End end, TempUnit unit)
{
    const double own = end == End::Lower ? pair.lo : pair.hi;
    const QString normalized = normalizedText(text);
    if (unit != TempUnit::Celsius && normalized.trimmed() == formatTemp(own, unit))
        return {own, formatTemp(own, unit)};
    const double shown = parseValue(normalized);
    const double x = fromShownUnit(shown, unit);
    if (x < kSensorMin || x > kSensorMax)
        return {own, formatTemp(own, unit)};
    // A gap typed in another unit ("33.8" °F over 0 °C) converts a hair short of itself.
    const double gap = unit == TempUnit::Celsius ? kRangeGap : kRangeGap - kConvertedSlack;
    if (end == End::Lower && pair.hi - x < gap)
        return {pair.lo, formatTemp(pair.lo, unit)};
    if (end == End::Upper && x - pair.lo < gap)
        return {pair.hi, formatTemp(pair.hi, unit)};
    const double value = fromShownUnit(roundToTenth(shown), unit);
    return {value, formatTemp(value, unit)};
}

Outcome step(const QString& text, Pair pair, End end, Step direction, TempUnit unit)
{
    const Outcome validated = validate(text, pair, end, unit);
    (end == End::Lower ? pair.lo : pair.hi) = validated.value;
    double shown = toShownUnit(validated.value, unit);

    // The bound is tested before the step, so a value with a fraction may pass it by up to one degree.
    if (direction == Step::Up && validated.value < kSensorMax)
        shown += 1.0;
    else if (direction == Step::Down && validated.value > kSensorMin)
        shown -= 1.0;
    const double t = fromShownUnit(shown, unit);

    // Taking a step back restores the value it started from exactly: adding and then subtracting 1 can
    // leave a value such as 0.1 a hair off, and a pair a hair closer than the gap.
    if (end == End::Lower && pair.hi - t < kRangeGap)
        return {validated.value, validated.text, false};
    if (end == End::Upper && t - pair.lo < kRangeGap)
        return {validated.value, validated.text, false};
    return {t, formatTemp(t, unit), true};
}

} // namespace EditorRules
