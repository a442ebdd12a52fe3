/*
 * Turns temperatures into text with a point as the separator whatever the locale. formatTemp
 * rounds to one decimal by working on decimal digits, halves away from zero, while exactTemp keeps
 * the shortest digits that give the same double back.
 */
#include "core/FormatTemp.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <string>

QString formatTemp(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");

    // 18 significant digits, "d.ddddddddddddddddde±XX", formatted without the locale.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    std::string digits;
    digits.push_back(buf[0]);
    digits.append(buf + 2, 17);
    const int exponent = std::atoi(buf + 20);

    // Tenths wanted: the first (exponent + 2) digits are |value| * 10 truncated; the next one decides.
    const int keep = exponent + 2;
    // For 0.25 the exponent is -1 and keep is 1: "2" is kept, the next digit 5 rounds it to "3",
    // and the text is "0.3".
    std::string tenths;
    bool roundUp = false;
    if (keep <= 0) {
        roundUp = keep == 0 && digits[0] >= '5';
    } else if (keep >= static_cast<int>(digits.size())) {
        tenths = digits + std::string(keep - digits.size(), '0');
    } else {
        tenths = digits.substr(0, keep);
        roundUp = digits[keep] >= '5';
    }
    if (tenths.empty())
        tenths = "0";
    if (roundUp) {
        // The carry runs left through the nines: 9.96 keeps "99", which becomes "00" and then
        // "100", shown as 10.0.
        int i = static_cast<int>(tenths.size()) - 1;
        while (i >= 0 && tenths[i] == '9')
            tenths[i--] = '0';
        if (i < 0)
            tenths.insert(tenths.begin(), '1');
        else
            ++tenths[i];
    }
    const auto first = tenths.find_first_not_of('0');
    tenths = first == std::string::npos ? std::string("0") : tenths.substr(first);

    // The sign is decided after rounding, so -0.04 shows as "0.0".
    const bool negative = value < 0 && tenths != "0";
    std::string text = negative ? "-" : "";
    text += tenths.size() > 1 ? tenths.substr(0, tenths.size() - 1) : std::string("0");
    text += '.';
    text += tenths.back();
    return QString::fromLatin1(text.c_str());
}

QString formatTemp(double celsius, TempUnit unit)
{
    return formatTemp(toShownUnit(celsius, unit));
}

QString exactTemp(double value)
{
    // Negative zero also compares equal to 0.0, so it loses its sign here.
    if (value == 0.0)
        return QStringLiteral("0.0");
    // QString::number always writes the C locale's form.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}
