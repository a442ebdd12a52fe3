// The sensor dialog's procedures on the bus for real: "Сохранить в датчике" and the clone check, clicked
// in the dialog while the measuring loop runs on the simulated bus through the real adapter library.
#include "BusSimulator.h"
#include "FakeClock.h"
#include "FakeMeasureView.h"
#include "MessageAnswerer.h"

#include "app/ProbeActions.h"
#include "core/CloneCheck.h"
#include "core/ProgramState.h"
#include "core/Texts.h"
#include "dialogs/SensorSettingsDialog.h"
#include "sensor/KernelBinding.h"
#include "sensor/MeasuringThread.h"
#include "sensor/SensorEeprom.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {
using Device = BusSimulator::Device;
constexpr int kPort = 125;

QString romOf(const BusSimulator& sim, std::size_t i)
{
    QString text;
    for (std::uint8_t b : sim.rom(i))
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

class ProbeActionsTest : public ::testing::Test
{
protected:
    ProbeActionsTest() : sim({Device::DS18B20, Device::DS18B20}), view(state) {}

    void SetUp() override
    {
        qputenv("KP36_PORTS", QByteArray("COM125=") + QByteArray::fromStdString(sim.path()));
        QString error;
        kernel = KernelBinding::load(KernelBinding::defaultLibraryPath(), &error);
        ASSERT_TRUE(kernel) << error.toStdString();
        ASSERT_EQ(kernel->kpInit(kPort), 1);
        sim.makeGenuine(0);
        sim.setCloneTrait(1, BusSimulator::CloneTrait::Fixed12Bits, true);
        for (std::size_t i = 0; i < 2; ++i)
            state.addSensor(romOf(sim, i), kSensorDS18B20);
        state.BusDevices = 2;
    }
    void TearDown() override
    {
        if (kernel)
            kernel->kpDone();
    }

    // The dialog of sensor `i`, shown; the steps run one after another, each at a refresh once the one
    // before has said it is done; measuring stops after the last (or after far too many cycles).
    void runDialog(std::size_t i, const std::vector<std::function<bool()>>& steps)
    {
        SensorSettingsDialog dialog(state, placeSettingsOf(state.Sensors[i]), QString(),
                                    SensorSettingsDialog::Services{nullptr, &actions, &messages});
        dialog.show();
        current = &dialog;
        std::size_t next = 0;
        int refreshes = 0;
        view.afterEach = [&] {
            if (view.calls.back().kind != FakeMeasureView::Call::Refresh || ++refreshes > 60) {
                if (refreshes > 60)
                    state.Measuring = 0;
                return;
            }
            while (next < steps.size() && steps[next]())
                ++next;
            if (next == steps.size())
                state.Measuring = 0;
        };
        MeasuringThread thread(state, *kernel, clock, nullptr, view, &view);
        running = &thread;
        thread.waitServingCalls();
        running = nullptr;
        current = nullptr;
        EXPECT_EQ(next, steps.size()) << "steps left undone";
    }
    template <typename W> W* find(const char* name) const
    {
        return current->findChild<W*>(QLatin1String(name));
    }
    void click(const char* name) const { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    bool saved() const { return find<QLabel>("saveResult")->text() != QString(Texts::SavingToProbe); }
    bool checked() const
    {
        return find<QPlainTextEdit>("cloneResult")->toPlainText() != QString(Texts::CloneChecking);
    }

    BusSimulator sim;
    std::unique_ptr<KernelBinding> kernel;
    ProgramState state;
    FakeClock clock;
    FakeMeasureView view;
    MessageAnswerer messages;
    MeasuringThread* running = nullptr;
    SensorSettingsDialog* current = nullptr;
    ProbeActions actions{
        state, [this](MeasuringThread::BusJob job) { return running && running->postJob(std::move(job)); }};
};
} // namespace

TEST_F(ProbeActionsTest, SavingWritesTheEepromOnceOnAChangeAndNotAtAllWhenItHoldsTheResolution)
{
    QString first;
    QString second;
    runDialog(0, {
                     [&] {
                         QComboBox* box = find<QComboBox>("resolutionBox");
                         box->setCurrentIndex(box->findData(10));
                         click("saveButton");
                         return true;
                     },
                     [&] { return saved(); },
                     [&] {
                         first = find<QLabel>("saveResult")->text();
                         EXPECT_EQ(sim.eepromWrites(0), 1);
                         click("saveButton");
                         return true;
                     },
                     [&] { return saved(); },
                     [&] {
                         second = find<QLabel>("saveResult")->text();
                         return true;
                     },
                 });
    EXPECT_EQ(sim.eepromWrites(0), 1) << "the EEPROM held it already";
    EXPECT_EQ(sim.eeprom(0)[2], configurationFor(10, kFixedConfigBits));
    EXPECT_EQ(sim.eepromWrites(1), 0);
    SaveResult saved{SaveOutcome::Saved, 10, true, {}};
    EXPECT_EQ(first, saveResultText(saved));
    saved.outcome = SaveOutcome::AlreadyStored;
    EXPECT_EQ(second, saveResultText(saved));
}

TEST_F(ProbeActionsTest,
       TheCloneCheckTellsTheGenuineChipFromOneFixedAtTwelveBitsAndLeavesTheResolutionAsItWas)
{
    QString genuine;
    runDialog(0, {[&] {
                      click("cloneButton");
                      return true;
                  },
                  [&] { return checked(); },
                  [&] {
                      genuine = find<QPlainTextEdit>("cloneResult")->toPlainText();
                      return true;
                  }});
    EXPECT_TRUE(genuine.startsWith(QString(Texts::CloneLooksGenuine))) << genuine.toStdString();
    EXPECT_TRUE(genuine.contains(QString(Texts::ClonePowerUp))) << "not seen, so not checked";
    EXPECT_EQ(readResolution(*kernel, romOf(sim, 0), kSensorDS18B20), 12) << "the configuration put back";

    QString clone;
    runDialog(1, {[&] {
                      click("cloneButton");
                      return true;
                  },
                  [&] { return checked(); },
                  [&] {
                      clone = find<QPlainTextEdit>("cloneResult")->toPlainText();
                      return true;
                  }});
    EXPECT_TRUE(clone.startsWith(QString(Texts::CloneMismatches))) << clone.toStdString();
    EXPECT_TRUE(clone.contains(QString(Texts::CloneConfiguration)));
    EXPECT_EQ(sim.eepromWrites(1), 0) << "the check writes the scratchpad only";
}

TEST_F(ProbeActionsTest, WithoutARunTheProcedureIsRefusedAndAnsweredLaterOnTheUserInterfaceThread)
{
    QString answer;
    bool answered = false;
    actions.saveResolution(romOf(sim, 0), 10, [&](const QString& text) {
        answered = true;
        answer = text;
    });
    EXPECT_FALSE(answered) << "never inside the call";
    QCoreApplication::processEvents();
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, QString(Texts::ProbeNeedsRun));
    EXPECT_EQ(sim.eepromWrites(0), 0);
}

TEST(ProbeActionsRules, TheBusConversionTimeIsTheLongestTogetherAndTheSumOneAfterAnother)
{
    ProgramState state;
    const QString a = QStringLiteral("28000000000000A1");
    const QString b = QStringLiteral("28000000000000B2");
    const QString c = QStringLiteral("10000800000000C3");
    state.addSensor(a, kSensorDS18B20);
    state.addSensor(b, kSensorDS18B20);
    state.addSensor(c, kSensorDS18S20);
    ProbeActions actions(state, {});
    EXPECT_DOUBLE_EQ(conversionMsAt(kSensorDS18B20, 9), 93.75);
    EXPECT_DOUBLE_EQ(conversionMsAt(kSensorDS18B20, 12), 750.0);
    EXPECT_DOUBLE_EQ(conversionMsAt(kSensorDS18S20, 9), 750.0) << "no resolution to set";
    EXPECT_DOUBLE_EQ(actions.busConversionMs(a, 9), 750.0) << "together: the longest";
    auto candidates = [&](const QString& place) {
        actions.setPlace(place);
        std::vector<QString> roms;
        for (const auto& candidate : actions.replaceCandidates())
            roms.push_back(candidate.rom);
        return roms;
    };
    EXPECT_EQ(candidates(a), (std::vector<QString>{b, c})) << "the dialog refuses another model";
    EXPECT_EQ(candidates(b), (std::vector<QString>{c})) << "the primary's probe takes no other place";
}
