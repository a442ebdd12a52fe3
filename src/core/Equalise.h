#pragma once

#include <cstddef>
#include <span>
#include <vector>

// "Выровнять": probes placed together should read alike; each one's offset changes so that it reads
// the common mean. A pure rule over each probe's newest held readings (corrected, newest first).
//
// A probe's level is the mean of its kReadings newest readings, so one noisy reading (a sixteenth of a
// degree) does not become an offset; the common mean is the mean of the levels, and each change is the
// common mean minus the probe's level. Refused with fewer than two probes, a probe without a good
// reading (one failing or not yet read), or a change beyond kMaxChange (the probes are not together,
// or one is broken: no offset should hide that).
namespace Equalise {

inline constexpr std::size_t kReadings = 5;
inline constexpr double kMaxChange = 5.0; // °C

enum class Refusal { None, TooFew, NoReading, TooFar };

struct Result
{
    Refusal refusal = Refusal::None;
    double mean = 0.0;
    std::vector<double> changes; // per probe, what its offset gains; empty when refused
    std::size_t farthest = 0;    // with TooFar: the probe farthest from the mean
    double farthestBy = 0.0;     // and how far (°C, not signed)
};

// `readings`: per probe its held good readings, newest first.
Result offsets(const std::vector<std::vector<double>>& readings);

} // namespace Equalise
