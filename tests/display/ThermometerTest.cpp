#include "display/Thermometer.h"
#include "PixelTest.h"
#include "core/ThermometerGeometry.h"

#include <gtest/gtest.h>

namespace {
constexpr int kX = ThermometerGeometry::kTubeX;
constexpr int kBulbY = 151;
} // namespace

TEST(Thermometer, ColumnEndsOnItsRowInItsColour)
{
    struct Case
    {
        double T;
        bool controlT;
        TColor color;
        int endRow;
    };
    // Permitted range 10..30.
    const Case cases[] = {
        {130.0, false, Colors::kLime, 7}, {125.0, false, Colors::kLime, 7}, {25.0, true, Colors::kLime, 85},
        {0.0, true, Colors::kBlue, 105},  {0.0, false, Colors::kLime, 105}, {35.0, true, Colors::kRed, 77},
        {30.0, true, Colors::kLime, 81}, // a value equal to a limit is in range
    };
    for (const Case& c : cases) {
        const QImage image = Thermometer::composeNormal(c.T, c.controlT, 10.0, 30.0);
        ASSERT_EQ(image.size(), QSize(73, 157));
        EXPECT_EQ(pixelAt(image, kX, c.endRow), c.color) << c.T;
        EXPECT_EQ(pixelAt(image, kX, c.endRow + 10), c.color) << c.T;
        EXPECT_EQ(pixelAt(image, kX - 1, c.endRow), c.color) << c.T; // 3 pixels wide
        EXPECT_EQ(pixelAt(image, kX + 1, c.endRow), c.color) << c.T;
        EXPECT_EQ(pixelAt(image, kX, c.endRow - 1), c.endRow > 7 ? Colors::ThermTrack : kTransparent) << c.T;
        EXPECT_EQ(pixelAt(image, kX, kBulbY), c.color) << c.T;
    }
}

TEST(Thermometer, PassiveShowsTheEmptyTubeAndBulbWithItsShadow)
{
    const QImage image = Thermometer::composePassive();
    EXPECT_EQ(pixelAt(image, kX, 7), Colors::ThermTrack);
    EXPECT_EQ(pixelAt(image, kX, 146), Colors::ThermTrack);
    EXPECT_EQ(pixelAt(image, kX, kBulbY), Colors::ThermTrack);
    EXPECT_EQ(pixelAt(image, 63, 152), Colors::ThermShadow); // right of the bulb
    EXPECT_EQ(pixelAt(image, 53, 156), Colors::ThermShadow); // below it
    EXPECT_EQ(pixelAt(image, 30, 80), kTransparent);         // the picture shows through
}

TEST(Thermometer, TheFahrenheitScaleDiffersOnlyInItsLabelsAndTicks)
{
    // The glass is the same picture; the scale's ink moves (other ticks and numbers) and the unit changes.
    const QImage celsius = Thermometer::picture();
    const QImage fahrenheit = Thermometer::picture(TempUnit::Fahrenheit);
    EXPECT_EQ(celsius, Thermometer::picture(TempUnit::Celsius));
    ASSERT_EQ(celsius.size(), fahrenheit.size());
    EXPECT_NE(celsius, fahrenheit);
    // The glass right of the scale (from the tube's outline on) is the same in both.
    const int glassLeft = ThermometerGeometry::kTubeX - 4 - ThermometerGeometry::kPictureX;
    for (int y = 0; y < celsius.height(); ++y)
        for (int x = glassLeft; x < celsius.width(); ++x)
            ASSERT_EQ(celsius.pixel(x, y), fahrenheit.pixel(x, y)) << x << "," << y;
}
