/*
 * Reduces each sensor's series to one rise and keeps the two largest, so the leader can be tested
 * against its runner-up in a single pass.
 */
#include "core/FindByWarming.h"

#include <algorithm>

namespace FindByWarming {

double rise(std::span<const double> readings)
{
    if (readings.size() < 2)
        return 0.0;
    const std::span<const double> last = readings.last(std::min(readings.size(), kWindow));
    // The newest reading is itself in the window, so a cooling probe gives 0, not a negative rise.
    return last.back() - *std::min_element(last.begin(), last.end());
}

std::optional<std::size_t> warmest(const std::vector<std::vector<double>>& series)
{
    std::optional<std::size_t> best;
    double bestRise = 0.0;
    double secondRise = 0.0;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const double r = rise(series[i]);
        if (!best || r > bestRise) {
            if (best)
                secondRise = bestRise;
            best = i;
            bestRise = r;
        } else {
            secondRise = std::max(secondRise, r);
        }
    }
    // Rises of 1.0 and 0.4 name the first; 1.0 and 0.6 name none.
    if (!best || bestRise < kMinRise || bestRise < kLead * secondRise)
        return std::nullopt;
    return best;
}

} // namespace FindByWarming
