#include "core/TrayGlyphs.h"

#include "core/Colors.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {
// TColor keeps blue in the high byte and red in the low one, so pixels go through tcolorFromRgb
// before they are compared.
constexpr TColor kLo = 0xFF0000; // blue
constexpr TColor kHi = 0x0000FF; // red

std::set<int> occupiedColumns(const QImage& image)
{
    std::set<int> xs;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                xs.insert(x);
    return xs;
}

// Both ends count: range(0, 4) is five columns, the width of a full glyph.
std::set<int> range(int from, int to)
{
    std::set<int> xs;
    for (int x = from; x <= to; ++x)
        xs.insert(x);
    return xs;
}

std::set<int> join(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// One icon row as text, X where a glyph pixel is.
std::string row(const QImage& image, int y, int from, int to)
{
    std::string s;
    for (int x = from; x <= to; ++x)
        s += qAlpha(image.pixel(x, y)) ? 'X' : '.';
    return s;
}
} // namespace

TEST(TrayGlyphs, LayoutAndColourFollowTheWholeDegrees)
{
    struct Case
    {
        double temp;
        std::set<int> columns;
        TColor color;
    };
    // Characters start six columns apart. For 100 the third would span 12 to 16, so the text moves
    // left by one and ends at 15; for -5 it moves by two, which puts the '5' on 4 to 8 instead of
    // 6 to 10.
    const Case cases[] = {
        {0.9, range(0, 4), kLo},                                           // '0', zero counts as low
        {-0.7, range(0, 4), kLo},                                          // truncated to 0: no minus sign
        {1.0, range(0, 4), kHi},                                           // '1' in the high colour
        {99.9, join(range(0, 4), range(6, 10)), kHi},                      // '99'
        {100.0, join(join(range(0, 3), range(5, 9)), range(11, 15)), kHi}, // shifted: '1' loses column 0
        {-5.3, join(range(0, 2), range(4, 8)), kLo},                       // bar's last three columns, '5'
        {-55.0, join(join(range(0, 2), range(4, 8)), range(10, 14)), kLo},
        {-100.0, join(join(range(0, 2), range(4, 8)), range(10, 14)), kLo}, // the fourth character is off
    };
    for (const Case& c : cases) {
        const QImage image = trayTemperatureImage(c.temp, kLo, kHi);
        ASSERT_EQ(image.size(), QSize(16, 16));
        EXPECT_EQ(occupiedColumns(image), c.columns) << c.temp;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) == 0)
                    continue;
                EXPECT_EQ(tcolorFromRgb(qRed(p), qGreen(p), qBlue(p)), c.color) << c.temp;
                EXPECT_TRUE(y >= 4 && y <= 12) << "rows 0..3 and 13..15 stay clear, " << c.temp;
            }
    }
}

TEST(TrayGlyphs, GlyphsAreDrawnAsTheirPictures)
{
    const QImage four = trayTemperatureImage(4.0, kLo, kHi);
    const char* picture[] = {"...XX", "..XXX", ".XXXX", ".XXXX", "XX.XX", "XXXXX", "...XX", "...XX", "...XX"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(row(four, 4 + i, 0, 4), picture[i]) << "row " << 4 + i;

    const QImage minusFive = trayTemperatureImage(-5.0, kLo, kHi);
    EXPECT_EQ(row(minusFive, 8, 0, 3), "XXX.") << "the bar sits on row 8";
    EXPECT_EQ(row(minusFive, 7, 0, 3), "....");
}

TEST(TrayGlyphs, FahrenheitDigitsFitAndTheColourStaysByCelsius)
{
    // The digits of the same readings in °F: the range's ends fit (257 as three digits shifted left,
    // -67 as a bar and two digits), and the colour keeps telling frost from thaw in °C, so 30 °F (-1.1 °C)
    // stays in the low colour and 33.8 °F (1 °C) turns high.
    struct Case
    {
        double celsius;
        int shown; // whole °F the digits must read (the image of that °C value)
        TColor color;
    };
    const Case cases[] = {
        {125.0, 257, kHi}, {-55.0, -67, kLo}, {-1.1, 30, kLo},
        {1.0, 33, kHi},    {0.0, 32, kLo},    {-17.9, 0, kLo},
    };
    for (const Case& c : cases) {
        const QImage fahrenheit = trayTemperatureImage(c.celsius, kLo, kHi, TempUnit::Fahrenheit);
        // The same digits as a Celsius picture of that number, drawn in the expected colour.
        const QImage digits = trayTemperatureImage(c.shown, kLo, kHi);
        EXPECT_EQ(occupiedColumns(fahrenheit), occupiedColumns(digits)) << c.celsius;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                EXPECT_EQ(qAlpha(fahrenheit.pixel(x, y)) != 0, qAlpha(digits.pixel(x, y)) != 0) << c.celsius;
                const QRgb p = fahrenheit.pixel(x, y);
                if (qAlpha(p) != 0) {
                    EXPECT_EQ(tcolorFromRgb(qRed(p), qGreen(p), qBlue(p)), c.color) << c.celsius;
                }
            }
    }
    // Celsius is the picture it always was.
    EXPECT_EQ(trayTemperatureImage(23.4, kLo, kHi, TempUnit::Celsius), trayTemperatureImage(23.4, kLo, kHi));
}
