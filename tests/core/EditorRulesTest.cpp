#include "core/EditorRules.h"

#include "core/FormatTemp.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace EditorRules;

namespace {
constexpr Pair kFull{-55.0, 125.0};
constexpr End L = End::Lower;
constexpr End U = End::Upper;

struct ValidateCase
{
    const char* text;
    Pair pair;
    End end;
    double value;
    const char* shown;
};

const ValidateCase kValidateCases[] = {
    // Completed text.
    {"12.", kFull, L, 12.0, "12.0"},
    {".5", kFull, L, 0.5, "0.5"},
    {".", kFull, U, 0.0, "0.0"},
    {"-.5", kFull, L, -0.5, "-0.5"},
    // One decimal, halves to the even neighbour on the product taken in extended precision.
    {"0.25", kFull, L, 0.2, "0.2"},
    {"0.75", kFull, L, 0.8, "0.8"},
    {"-0.25", kFull, L, -0.2, "-0.2"},
    {"1.15", kFull, L, 1.1, "1.1"},
    {"-0.04", kFull, L, 0.0, "0.0"},
    // Not a number or out of range: the value stays and its text comes back.
    {"", {10.0, 30.0}, L, 10.0, "10.0"},
    {"-", {10.0, 30.0}, L, 10.0, "10.0"},
    {"126", {10.0, 30.0}, U, 30.0, "30.0"},
    {"-55.01", {10.0, 30.0}, L, 10.0, "10.0"},
    {"1,5", {10.0, 30.0}, L, 10.0, "10.0"},
    {"12a", {10.0, 30.0}, L, 10.0, "10.0"},
    {"nan", {10.0, 30.0}, L, 10.0, "10.0"},
    {"inf", {10.0, 30.0}, U, 30.0, "30.0"},
    // The ends of the sensors' range are allowed; pasted spaces are not a fault.
    {"125", {10.0, 30.0}, U, 125.0, "125.0"},
    {"-55", {10.0, 30.0}, L, -55.0, "-55.0"},
    {" 12 ", {10.0, 30.0}, L, 12.0, "12.0"},
    // The gap, tested on the unrounded value: exactly 1 is allowed.
    {"29.5", {10.0, 30.0}, L, 10.0, "10.0"},
    {"29", {10.0, 30.0}, L, 29.0, "29.0"},
    {"29.04", {10.0, 30.0}, L, 10.0, "10.0"},
    {"28.96", {10.0, 30.0}, L, 29.0, "29.0"},
    {"10.5", {10.0, 30.0}, U, 30.0, "30.0"},
    {"11", {10.0, 30.0}, U, 11.0, "11.0"},
};

struct StepCase
{
    const char* text;
    Pair pair;
    End end;
    Step step;
    double value;
    const char* shown;
    bool isShown;
};

const StepCase kStepCases[] = {
    {"20.0", {10.0, 30.0}, U, Step::Up, 21.0, "21.0", true},
    {"10.0", {10.0, 30.0}, L, Step::Down, 9.0, "9.0", true},
    // Text typed but not yet applied counts; text that is no number leaves the stored value to step.
    {"20", {10.0, 30.0}, L, Step::Up, 21.0, "21.0", true},
    {"abc", {10.0, 30.0}, L, Step::Up, 11.0, "11.0", true},
    // At a bound the value stays and is shown again.
    {"125.0", {10.0, 125.0}, U, Step::Up, 125.0, "125.0", true},
    {"-55.0", {-55.0, 30.0}, L, Step::Down, -55.0, "-55.0", true},
    // A fraction steps past the bound, and stays there.
    {"124.5", {10.0, 124.5}, U, Step::Up, 125.5, "125.5", true},
    {"-54.5", {-54.5, 30.0}, L, Step::Down, -55.5, "-55.5", true},
    {"125.5", {10.0, 125.5}, U, Step::Up, 125.5, "125.5", true},
    // A step into the gap is taken back and not shown.
    {"29.0", {29.0, 30.0}, L, Step::Up, 29.0, "29.0", false},
    {"30.0", {29.0, 30.0}, U, Step::Down, 30.0, "30.0", false},
    {"28.5", {28.5, 30.5}, L, Step::Up, 29.5, "29.5", true},
    // The typed value is applied even when its step is taken back.
    {"25", {10.0, 26.0}, L, Step::Up, 25.0, "25.0", false},
};
} // namespace

TEST(EditorRules, NormalizedText)
{
    EXPECT_EQ(normalizedText(".5"), "0.5");
    EXPECT_EQ(normalizedText("12."), "12.0");
    EXPECT_EQ(normalizedText("."), "0.0");
    EXPECT_EQ(normalizedText(""), "");
    EXPECT_EQ(normalizedText("-"), "-");
}

TEST(EditorRules, Validate)
{
    for (const ValidateCase& c : kValidateCases) {
        SCOPED_TRACE(c.text);
        const Outcome o = validate(QString::fromUtf8(c.text), c.pair, c.end);
        EXPECT_EQ(o.value, c.value);
        EXPECT_EQ(o.text, QString::fromUtf8(c.shown));
    }
}

TEST(EditorRules, ValidateIgnoresTheLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const Outcome dot = validate(QStringLiteral("12.5"), kFull, L);
    const Outcome comma = validate(QStringLiteral("12,5"), {0.0, 30.0}, L);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(dot.value, 12.5);
    EXPECT_EQ(comma.value, 0.0);
}

TEST(EditorRules, Step)
{
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(testing::Message() << c.text << (c.step == Step::Up ? " up" : " down"));
        const Outcome o = step(QString::fromUtf8(c.text), c.pair, c.end, c.step);
        EXPECT_EQ(o.value, c.value);
        EXPECT_EQ(o.text, QString::fromUtf8(c.shown));
        EXPECT_EQ(o.shown, c.isShown);
    }
}

TEST(EditorRules, StepTakenBackKeepsTheValueExactly)
{
    // 0.1 + 1 - 1 is not 0.1 in doubles; the pair must keep its full gap.
    const Outcome o = step(QStringLiteral("0.1"), {0.1, 1.1}, L, Step::Up);
    EXPECT_FALSE(o.shown);
    EXPECT_EQ(o.value, 0.1);
    EXPECT_GE(1.1 - o.value, 1.0);
}

TEST(EditorRules, FahrenheitTypedCelsiusStored)
{
    // The user types °F; the pair, the limits and the gap stay in °C.
    constexpr TempUnit F = TempUnit::Fahrenheit;
    struct Case
    {
        const char* text;
        Pair pair;
        End end;
        double value; // °C stored
        const char* shown;
    };
    const Case cases[] = {
        {"77", kFull, L, 25.0, "77.0"},
        {"257", kFull, U, 125.0, "257.0"},   // the upper limit itself
        {"257.1", kFull, U, 125.0, "257.0"}, // past it: the old value stays
        {"-67", kFull, L, -55.0, "-67.0"},
        {"-67.1", {0.0, 30.0}, L, 0.0, "32.0"},
        {"31.9", {0.0, 30.0}, U, 30.0, "86.0"}, // 31.9 °F is -0.06 °C: under the gap to 0 °C
        {"33.8", {0.0, 30.0}, U, 1.0, "33.8"},  // exactly the gap of 1 °C
        {"70.64", kFull, L, (70.6 - 32.0) * 5.0 / 9.0, "70.6"}, // rounded in °F, then converted
        {"abc", {20.0, 30.0}, L, 20.0, "68.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome o = validate(QString::fromUtf8(c.text), c.pair, c.end, F);
        EXPECT_DOUBLE_EQ(o.value, c.value);
        EXPECT_EQ(o.text, QString::fromUtf8(c.shown));
    }

    // Steps of one °F, bounded like the °C steps.
    const Outcome up = step(QStringLiteral("77.0"), kFull, L, Step::Up, F);
    EXPECT_EQ(up.text, QStringLiteral("78.0"));
    EXPECT_DOUBLE_EQ(up.value, 230.0 / 9.0);
    const Outcome top = step(QStringLiteral("257.0"), kFull, U, Step::Up, F);
    EXPECT_EQ(top.value, 125.0);
    EXPECT_EQ(top.text, QStringLiteral("257.0"));
}

TEST(EditorRules, FahrenheitRoundTripsDoNotDrift)
{
    // A stored end shown in °F and left as shown keeps its °C value exactly, however often the edit is
    // left; a value typed in °F is shown again as typed after any number of validations.
    constexpr TempUnit F = TempUnit::Fahrenheit;
    for (double stored : {25.05, -54.95, 21.4375, 124.96, 0.1}) {
        Pair pair{stored, 125.0};
        if (stored > 124.0)
            pair = {-55.0, stored};
        const End end = stored > 124.0 ? U : L;
        QString text = formatTemp(stored, F);
        for (int i = 0; i < 5; ++i) {
            const Outcome o = validate(text, pair, end, F);
            EXPECT_EQ(o.value, stored) << stored;
            text = o.text;
        }
    }
    Pair pair{-55.0, 125.0};
    QString text = QStringLiteral("70.7");
    for (int i = 0; i < 5; ++i) {
        const Outcome o = validate(text, pair, L, F);
        EXPECT_EQ(o.text, QStringLiteral("70.7"));
        pair.lo = o.value;
        text = o.text;
    }
    // And with Celsius nothing changed: a stored 25.05 left as "25.1" stores 25.1, as it always did.
    EXPECT_EQ(validate(QStringLiteral("25.1"), {25.05, 125.0}, L).value, 25.1);
}
