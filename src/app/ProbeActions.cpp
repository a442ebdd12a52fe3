#include "app/ProbeActions.h"

#include "core/CloneCheck.h"
#include "core/Decoding.h"
#include "core/ProgramState.h"
#include "core/SensorModels.h"
#include "core/Texts.h"
#include "sensor/ConversionPlan.h"
#include "sensor/SensorEeprom.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cmath>

ProbeActions::ProbeActions(const ProgramState& state, PostJob post, QObject* parent)
    : QObject(parent), m_state(state), m_post(std::move(post))
{
}

void ProbeActions::answer(Done done, QString text)
{
    m_answers.offer([&](Answers& answers) { answers.emplace_back(std::move(done), std::move(text)); });
}

void ProbeActions::takeAnswers()
{
    const Answers answers = m_answers.take([](Answers& a) { return std::exchange(a, {}); });
    for (const auto& [done, text] : answers)
        if (done)
            done(text);
}

void ProbeActions::post(MeasuringThread::BusJob job, const Done& done)
{
    if (!m_post || !m_post(std::move(job)))
        answer(done, Texts::ProbeNeedsRun); // later all the same, as the dialog expects
}

MeasuringThread::BusJob ProbeActions::saveJob(const QString& rom, int bits, const Done& done)
{
    const std::uint8_t type = identifySensor(rom);
    return {[this, rom, type, bits, done](Adapter& adapter) {
                answer(done, saveResultText(::saveResolution(adapter, rom, type, bits)));
            },
            [this, done] { answer(done, Texts::ProbeRunEnded); }};
}

MeasuringThread::BusJob ProbeActions::cloneJob(const QString& rom, const Done& done)
{
    return {[this, rom, done](Adapter& adapter) {
                if (!adapter.addressesDevices()) {
                    answer(done, Texts::ProbeNotAddressed);
                    return;
                }
                const std::optional<CloneEvidence> evidence = gatherCloneEvidence(adapter, rom);
                answer(done,
                       evidence ? cloneCheckText(checkClone(*evidence)) : QString(Texts::ProbeNotAnswering));
            },
            [this, done] { answer(done, Texts::ProbeRunEnded); }};
}

void ProbeActions::saveResolution(const QString& rom, int bits, Done done)
{
    post(saveJob(rom, bits, done), done);
}

void ProbeActions::cloneCheck(const QString& rom, Done done)
{
    post(cloneJob(rom, done), done);
}

std::vector<SensorProbeActions::Candidate> ProbeActions::replaceCandidates() const
{
    std::vector<Candidate> candidates;
    // The primary's probe measures the primary's place, which no other place takes (replaceProbe).
    for (const Sensor& sensor : m_state.Sensors)
        if (sensor.found() && sensor.romCode() != m_place && &sensor != &m_state.primary())
            candidates.push_back({sensor.romCode(), sensor.SensorType});
    return candidates;
}

double ProbeActions::busConversionMs(const QString& rom, int bits) const
{
    std::vector<double> times;
    for (const Sensor& sensor : m_state.Sensors)
        if (sensor.found() && sensor.SensorType != kSensorUnknown)
            times.push_back(sensor.romCode() == rom ? conversionMsAt(sensor.SensorType, bits)
                                                    : modelOf(sensor.SensorType).conversionMs);
    if (times.empty())
        return conversionMsAt(identifySensor(rom), bits);
    // The loop's supplies are its own; one not known converts as one with its own supply, together.
    const std::vector<PowerSupply> supplies(times.size(), PowerSupply::Unknown);
    if (conversionPlan(m_kind, supplies) == ConversionPlan::Together)
        return *std::ranges::max_element(times);
    double sum = 0.0;
    for (const double t : times)
        sum += t;
    return sum;
}

double conversionMsAt(std::uint8_t type, int bits)
{
    const SensorModel& model = modelOf(type);
    if (!model.hasConfiguration)
        return model.conversionMs;
    const int b = std::clamp(bits, kFewestResolutionBits, kMostResolutionBits);
    return std::ldexp(static_cast<double>(model.conversionMs), b - kMostResolutionBits);
}

std::optional<CloneEvidence> gatherCloneEvidence(Adapter& adapter, const QString& rom)
{
    CloneEvidence evidence;
    const QByteArray code = QByteArray::fromHex(rom.toLatin1());
    for (std::size_t i = 0; i < evidence.rom.size() && i < static_cast<std::size_t>(code.size()); ++i)
        evidence.rom.at(i) = static_cast<std::uint8_t>(code.at(static_cast<qsizetype>(i)));

    std::array<std::uint8_t, 8> pad{};
    if (adapter.kpReadMemROM(rom, pad.data()) == 0)
        return std::nullopt;
    evidence.afterConversion = pad;

    if (modelOf(identifySensor(rom)).hasConfiguration) {
        // Another resolution than it has, so a sensor that ignores the setting shows it; then its own
        // configuration back, before the next cycle converts.
        const std::uint8_t th = pad[2];
        const std::uint8_t tl = pad[3];
        const std::uint8_t config = pad[4];
        const int bits = resolutionOf(config);
        const std::uint8_t written = configurationFor(
            bits == kMostResolutionBits ? kMostResolutionBits - 1 : kMostResolutionBits, kFixedConfigBits);
        std::array<std::uint8_t, 8> back{};
        if (adapter.kpWriteScratchpadROM(rom, th, tl, written) != 0 &&
            adapter.kpReadMemROM(rom, back.data()) != 0)
            evidence.configurationChange = ConfigurationChange{written, back[4]};
        adapter.kpWriteScratchpadROM(rom, th, tl, config);
    }
    // The power-up scratchpad is not kept by the measuring loop (it reads the bytes a reading needs), so
    // that check stays "not checked" rather than guessed.
    return evidence;
}
