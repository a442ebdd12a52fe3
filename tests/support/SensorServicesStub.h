#pragma once

// Stand-ins for what the sensor's dialog asks of the program: a linear calibration rule and a bus that
// records each request and keeps its answer for the test to give when it chooses.
#include "dialogs/SensorSettingsModel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

// A linear rule like the program's: an offset up to 10 °C, or the line through two points with different
// readings that keeps the sensors' range within a sane band.
struct StubRules : SensorSettingsRules
{
    QString calibrationRefusal(const ProbeCalibration& c) const override
    {
        if (c.kind == ProbeCalibration::Kind::Offset && std::abs(c.offset) > 10.0)
            return QStringLiteral("offset too large");
        if (c.kind == ProbeCalibration::Kind::TwoPoints) {
            if (c.raw1 == c.raw2)
                return QStringLiteral("same reading");
            if (corrected(c, -55.0) < -65.0 || corrected(c, 125.0) > 135.0 || corrected(c, 125.0) < 115.0)
                return QStringLiteral("outside the band");
        }
        return {};
    }
    double corrected(const ProbeCalibration& c, double raw) const override
    {
        switch (c.kind) {
        case ProbeCalibration::Kind::Offset:
            return raw + c.offset;
        case ProbeCalibration::Kind::TwoPoints:
            return c.true1 + (raw - c.raw1) * (c.true2 - c.true1) / (c.raw2 - c.raw1);
        default:
            return raw;
        }
    }
    double conversionMs(std::uint8_t, int bits) const override { return 750.0 / (1 << (12 - bits)); }
};

// The bus: records each request and keeps its answer for the test to give.
struct StubActions : SensorProbeActions
{
    std::vector<std::pair<QString, int>> saves;
    std::vector<QString> checks;
    Done saveDone;
    Done checkDone;
    std::vector<Candidate> candidates;

    void saveResolution(const QString& rom, int bits, Done done) override
    {
        saves.emplace_back(rom, bits);
        saveDone = std::move(done);
    }
    void cloneCheck(const QString& rom, Done done) override
    {
        checks.push_back(rom);
        checkDone = std::move(done);
    }
    std::vector<Candidate> replaceCandidates() const override { return candidates; }
    // Two probes converting together: the longer of this one's and the other's 750 ms.
    double busConversionMs(const QString&, int bits) const override
    {
        return std::max(StubRules().conversionMs(kSensorDS18B20, bits), 375.0);
    }
};
