#include "dialogs/SensorSettingsDialog.h"
#include "dialogs/ColorSwatch.h"

#include "core/Colors.h"
#include "core/ProgramState.h"
#include "core/Texts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {
// The nine swatches in the order their settings are stored.
const char* const kSwatches[] = {"chartCurveSwatch",       "chartUpperLimitSwatch",  "chartLowerLimitSwatch",
                                 "indicatorTextSwatch",    "indicatorNormalSwatch",  "indicatorTooLowSwatch",
                                 "indicatorTooHighSwatch", "indicatorPassiveSwatch", "indicatorErrorSwatch"};
constexpr int kSwatchCount = 9;

// The nine colours in the same order, read from the state.
using Nine = std::array<TColor, kSwatchCount>;

struct ColorDialogFixture : ::testing::Test
{
    ProgramState state;
    QString reading = QStringLiteral("23.5 °C");
    // The colours the chooser was preset to, and its answers in turn (none: the user cancels).
    std::vector<QColor> presets;
    std::vector<std::optional<TColor>> answers;
    std::unique_ptr<SensorSettingsDialog> dialog;

    ColorDialogFixture()
    {
        state.shown().TempColor = 0x000001;
        state.HPTColor = 0x000002;
        state.LPTColor = 0x000003;
        state.TempValueColor = 0x000004;
        state.NormalColor = 0x000005;
        state.LoTColor = 0x000006;
        state.HiTColor = 0x000007;
        state.StopColor = 0x000008;
        state.ErrorColor = 0x000009;
        state.shown().SensorType = kSensorDS18B20;
        state.shown().SerialNumber = QStringLiteral("2891A2B3C4D5E6F7");
        dialog =
            std::make_unique<SensorSettingsDialog>(state, reading, [this](const QColor& preset, QWidget*) {
                presets.push_back(preset);
                const auto answer = answers.at(presets.size() - 1);
                return answer ? toQColor(*answer) : QColor();
            });
        dialog->show();
    }

    // The curve's colour is the sensor's own: the dialog gives it back after OK for the caller to store.
    Nine settings() const
    {
        const TColor curve =
            dialog->result() == QDialog::Accepted ? dialog->settings().color : state.shown().TempColor;
        return {curve,          state.HPTColor, state.LPTColor,  state.TempValueColor, state.NormalColor,
                state.LoTColor, state.HiTColor, state.StopColor, state.ErrorColor};
    }

    ColorSwatch* swatch(const char* name) const
    {
        return dialog->findChild<ColorSwatch*>(QLatin1String(name));
    }
    template <typename T> T* child(const char* name) const
    {
        return dialog->findChild<T*>(QLatin1String(name));
    }

    // Double-clicks every swatch in turn, the chooser answering each with `chosen` (none: cancel).
    void chooseAll(const std::vector<std::optional<TColor>>& chosen)
    {
        answers = chosen;
        for (const char* name : kSwatches)
            QTest::mouseDClick(swatch(name), Qt::LeftButton, {}, QPoint(12, 12));
    }
};

// New colours, one per swatch, unlike any of the old ones.
const std::vector<std::optional<TColor>> kChosen = {0x112233, 0x223344, 0x334455, 0x445566, 0x556677,
                                                    0x667788, 0x778899, 0x8899AA, 0x99AABB};
} // namespace

TEST_F(ColorDialogFixture, ShowsSensorAndFollowsTheReading)
{
    EXPECT_EQ(dialog->windowTitle(), Texts::ColorSettingsCaption);
    EXPECT_EQ(child<QGroupBox>("sensorGroup")->title(), QStringLiteral("DS18B20"));
    EXPECT_EQ(child<QLineEdit>("serialNumberEdit")->text(), state.shown().SerialNumber);
    EXPECT_TRUE(child<QLineEdit>("serialNumberEdit")->isReadOnly());
    auto* value = child<QLabel>("readingLabel");
    EXPECT_EQ(value->text(), reading);

    // Each new reading the indicator shows.
    dialog->showReading(Texts::IndicatorSensorError);
    EXPECT_EQ(value->text(), Texts::IndicatorSensorError);

    // Without an identified sensor the group names the device unknown.
    state.shown().SensorType = kSensorUnknown;
    SensorSettingsDialog unknown(state, reading, [](const QColor&, QWidget*) { return QColor(); });
    EXPECT_EQ(unknown.findChild<QGroupBox*>(QStringLiteral("sensorGroup"))->title(), Texts::UnknownDevice);
}

TEST_F(ColorDialogFixture, EachSwatchShowsItsColourInsideItsBevel)
{
    const QImage image = dialog->grab().toImage();
    const Nine colours = settings();
    for (int i = 0; i < kSwatchCount; ++i) {
        const ColorSwatch* s = swatch(kSwatches[i]);
        ASSERT_EQ(s->size(), QSize(25, 25)) << kSwatches[i];
        const QPoint at = s->mapTo(dialog.get(), QPoint(0, 0));
        const auto pixel = [&](int x, int y) {
            const QRgb p = image.pixel(at + QPoint(x, y));
            return tcolorFromRgb(qRed(p), qGreen(p), qBlue(p));
        };
        // A 21 x 21 square from (2, 2) to (22, 22); the bevel around it.
        EXPECT_EQ(pixel(2, 2), colours[i]) << kSwatches[i];
        EXPECT_EQ(pixel(22, 22), colours[i]) << kSwatches[i];
        EXPECT_NE(pixel(1, 1), colours[i]) << kSwatches[i];
        EXPECT_NE(pixel(23, 23), colours[i]) << kSwatches[i];
    }
}

TEST_F(ColorDialogFixture, OkStoresExactlyWhatWasChosenInOrder)
{
    const Nine before = settings();
    // The user cancels the chooser on the first swatch, then changes it after all.
    answers = {std::nullopt};
    QTest::mouseDClick(swatch("chartCurveSwatch"), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(swatch("chartCurveSwatch")->color(), before[0]);
    presets.clear();
    chooseAll(kChosen);

    // The chooser starts from each swatch's colour.
    ASSERT_EQ(presets.size(), std::size_t{kSwatchCount});
    for (int i = 0; i < kSwatchCount; ++i)
        EXPECT_EQ(presets[i], toQColor(before[i])) << kSwatches[i];
    EXPECT_EQ(settings(), before) << "nothing is stored before OK";

    child<QPushButton>("okButton")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    for (int i = 0; i < kSwatchCount; ++i)
        EXPECT_EQ(settings()[i], *kChosen[i]) << kSwatches[i];
}

TEST_F(ColorDialogFixture, CancelOrEscapeStoresNothing)
{
    for (const bool escape : {false, true}) {
        const Nine before = settings();
        presets.clear();
        chooseAll(kChosen);
        if (escape)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            child<QPushButton>("cancelButton")->click();
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << escape;
        EXPECT_EQ(settings(), before) << escape;
        dialog->show();
    }
}
