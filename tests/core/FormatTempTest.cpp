#include "core/FormatTemp.h"
#include "core/Types.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace {
struct Case
{
    double value;
    const char* text;
};

const Case kCases[] = {
    {23.25, "23.3"},
    {-0.25, "-0.3"},
    {23.125, "23.1"},
    {23.75, "23.8"},
    {-0.04, "0.0"},
    {-0.06, "-0.1"},
    {1000.0, "1000.0"},
    {-55.0, "-55.0"},
    {0.0, "0.0"},
    {-0.0, "0.0"},
    {0.05, "0.1"},
    {-0.05, "-0.1"},
    {9.95, "9.9"} /* 9.9499999999999993 */,
    {9.96, "10.0"},
    {99.96, "100.0"},
    {1.3446, "1.3"},
    {2.6784, "2.7"},
    {125.0, "125.0"},
    {0.04999, "0.0"},
    {-3968.0, "-3968.0"},
    {1e20, "100000000000000000000.0"},
};
} // namespace

TEST(formatTemp, ExamplesAndRounding)
{
    for (const Case& c : kCases)
        EXPECT_EQ(formatTemp(c.value).toStdString(), c.text) << c.value;
}

TEST(formatTemp, PointWhateverTheLocale)
{
    // A locale with a decimal comma, if the machine has one; the C library's own formatting
    // would then write "23,3".
    const char* names[] = {"de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8", "de_DE", "ru_RU"};
    const char* active = nullptr;
    for (const char* name : names)
        if ((active = std::setlocale(LC_ALL, name)))
            break;
    if (!active)
        GTEST_SKIP() << "no comma-decimal locale installed";
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(formatTemp(23.25).toStdString(), "23.3");
    EXPECT_EQ(formatTemp(-0.06).toStdString(), "-0.1");
    EXPECT_EQ(exactTemp(-10.0625).toStdString(), "-10.0625");
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
}

TEST(exactTemp, EveryDigitOfTheReadingAndAtLeastOneDecimal)
{
    const Case cases[] = {
        // A sensor's steps come out whole, with no rounding and no trailing zeros.
        {31.5, "31.5"},
        {-10.0625, "-10.0625"},
        {0.125, "0.125"},
        // A whole number keeps one decimal, so every value reads as a decimal number.
        {30.0, "30.0"},
        {-55.0, "-55.0"},
        {125.0, "125.0"},
        // Zero has no sign.
        {0.0, "0.0"},
        {-0.0, "0.0"},
        // A value with no exact binary form gets the shortest digits that read back to it.
        {0.1, "0.1"},
        {-12.3, "-12.3"},
        // Never an exponent.
        {1e-7, "0.0000001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exactTemp(c.value).toStdString(), c.text) << c.value;
}

TEST(formatTemp, InTheShownUnit)
{
    // °C in, the unit's text out, with the one rounding rule; a failed reading is never converted.
    struct UnitCase
    {
        double celsius;
        const char* fahrenheit;
    };
    const UnitCase cases[] = {
        {-55.0, "-67.0"},
        {125.0, "257.0"},
        {0.0, "32.0"},
        {100.0, "212.0"},
        {-40.0, "-40.0"},
        {21.4375, "70.6"},
        {-17.8, "0.0"},
        {-17.9, "-0.2"},
        {36.6, "97.9"},
        {-0.0625, "31.9"},
        {23.25, "73.8"} /* 73.8499999999999943 */,
        {37.0, "98.6"},
    };
    for (const UnitCase& c : cases) {
        EXPECT_EQ(formatTemp(c.celsius, TempUnit::Fahrenheit).toStdString(), c.fahrenheit) << c.celsius;
        EXPECT_EQ(formatTemp(c.celsius, TempUnit::Celsius), formatTemp(c.celsius)) << c.celsius;
        EXPECT_NEAR(fromShownUnit(toShownUnit(c.celsius, TempUnit::Fahrenheit), TempUnit::Fahrenheit),
                    c.celsius, 1e-12);
    }
    EXPECT_EQ(toShownUnit(kNoReading, TempUnit::Fahrenheit), kNoReading);
    EXPECT_EQ(toShownUnit(21.4375, TempUnit::Celsius), 21.4375);
    EXPECT_EQ(unitSymbol(TempUnit::Celsius), QStringLiteral("°C"));
    EXPECT_EQ(unitSymbol(TempUnit::Fahrenheit), QStringLiteral("°F"));
}
