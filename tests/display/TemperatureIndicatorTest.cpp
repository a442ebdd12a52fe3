#include "display/TemperatureIndicator.h"
#include "PixelTest.h"
#include "core/UiFont.h"
#include "display/PixelPainter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr TColor kGreen = 0xC4FFC4;
constexpr TColor kRose = 0xB366FF;

struct IndicatorFixture : ::testing::Test
{
    IndicatorFixture()
    {
        indicator.setSurface([this](const QImage& image) { drawn.push_back(image); });
        indicator.setSize(36);
        indicator.setColor(kGreen);
        indicator.setTemperatureText(QStringLiteral("23.3 °C"));
        drawn.clear();
    }
    TemperatureIndicator indicator;
    std::vector<QImage> drawn;
};
} // namespace

TEST_F(IndicatorFixture, RedrawsOnlyOnChangeExceptForTheText)
{
    indicator.setColor(kGreen);
    indicator.setTextColor(indicator.textColor());
    indicator.setSize(12);
    EXPECT_TRUE(drawn.empty());

    indicator.setTemperatureText(indicator.text());
    indicator.setTemperatureText(indicator.text());
    EXPECT_EQ(drawn.size(), 2u);

    indicator.setColor(kRose);
    indicator.setTextColor(Colors::kWhite);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(pixelAt(drawn.back(), 0, 0), kRose);
}

TEST_F(IndicatorFixture, TextCentredWithItsCornerAt138MinusTw34MinusTh)
{
    indicator.setTemperatureText(QStringLiteral("-55.0 °C"));
    ASSERT_EQ(drawn.size(), 1u);
    const QImage& image = drawn.back();
    ASSERT_EQ(image.size(), QSize(277, 69));

    const QFont font = uiFontInPoints(36, true);
    ASSERT_EQ(font.pixelSize(), 48);
    const int tw = PixelPainter::textWidth(font, indicator.text()) / 2;
    const int th = PixelPainter::textHeight(font) / 2;
    const QRect cell(138 - tw, 34 - th, 2 * tw + 2, 2 * th + 2);

    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixelAt(image, x, y) != kGreen)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(cell.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                    << ink.height();
    EXPECT_NEAR(ink.center().x(), 138, 3);
    EXPECT_LE(ink.left() - cell.left(), 5); // starts at the cell, not somewhere inside it
    // The text is drawn in the text colour (black) on the background.
    bool black = false;
    for (int x = ink.left(); x <= ink.right(); ++x)
        black = black || pixelAt(image, x, ink.center().y()) == Colors::kBlack;
    EXPECT_TRUE(black);
}
