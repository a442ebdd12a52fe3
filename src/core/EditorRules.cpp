#include "core/EditorRules.h"

#include "core/FormatTemp.h"
#include "core/RoundHalfEven.h"
#include "core/Types.h"

#include <charconv>
#include <cmath>
#include <string>

namespace EditorRules {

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

Outcome validate(const QString& text, Pair pair, End end)
{
    const double own = end == End::Lower ? pair.lo : pair.hi;
    const double x = parseValue(normalizedText(text));
    if (x < kSensorMin || x > kSensorMax)
        return {own, formatTemp(own)};
    if (end == End::Lower && pair.hi - x < kRangeGap)
        return {pair.lo, formatTemp(pair.lo)};
    if (end == End::Upper && x - pair.lo < kRangeGap)
        return {pair.hi, formatTemp(pair.hi)};
    const double value = roundToTenth(x);
    return {value, formatTemp(value)};
}

Outcome step(const QString& text, Pair pair, End end, Step direction)
{
    const Outcome validated = validate(text, pair, end);
    (end == End::Lower ? pair.lo : pair.hi) = validated.value;
    double t = validated.value;

    // The bound is tested before the step, so a value with a fraction may pass it by up to one degree.
    if (direction == Step::Up && t < kSensorMax)
        t += 1.0;
    else if (direction == Step::Down && t > kSensorMin)
        t -= 1.0;

    // Taking a step back restores the value it started from exactly: adding and then subtracting 1 can
    // leave a value such as 0.1 a hair off, and a pair a hair closer than the gap.
    if (end == End::Lower && pair.hi - t < kRangeGap)
        return {validated.value, validated.text, false};
    if (end == End::Upper && t - pair.lo < kRangeGap)
        return {validated.value, validated.text, false};
    return {t, formatTemp(t), true};
}

} // namespace EditorRules
