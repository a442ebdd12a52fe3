/*
 * Averages each probe's newest readings into a level, then returns the change that moves each
 * level onto the common mean, or a refusal with no changes.
 */
#include "core/Equalise.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Equalise {

Result offsets(const std::vector<std::vector<double>>& readings)
{
    Result result;
    if (readings.size() < 2) {
        result.refusal = Refusal::TooFew;
        return result;
    }
    std::vector<double> levels;
    for (const std::vector<double>& r : readings) {
        if (r.empty()) {
            result.refusal = Refusal::NoReading;
            return result;
        }
        // A probe with fewer than kReadings readings is averaged over what it has, and still
        // weighs as much as the others in the common mean.
        const std::size_t n = std::min(r.size(), kReadings);
        levels.push_back(std::accumulate(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n), 0.0) /
                         static_cast<double>(n));
    }
    result.mean = std::accumulate(levels.begin(), levels.end(), 0.0) / static_cast<double>(levels.size());
    for (const double level : levels)
        result.changes.push_back(result.mean - level);
    const auto far = std::max_element(result.changes.begin(), result.changes.end(),
                                      [](double a, double b) { return std::abs(a) < std::abs(b); });
    // Levels of 20 and 32 give a mean of 26 and changes of +6 and -6: refused, and the tie names
    // the first probe.
    if (std::abs(*far) > kMaxChange) {
        result.refusal = Refusal::TooFar;
        result.farthest = static_cast<std::size_t>(far - result.changes.begin());
        result.farthestBy = std::abs(*far);
        result.changes.clear();
    }
    return result;
}

} // namespace Equalise
