/*
 * Maps a phase to a sine between -15 and 15; 70 phases make one period.
 */
#include "core/DemoWave.h"

#include "core/Types.h"

#include <cmath>
#include <numbers>

double demoWave(std::uint8_t phase)
{
    constexpr long double fourPi = 4.0L * std::numbers::pi_v<long double>;
    const double x = static_cast<double>(static_cast<long double>(phase) * fourPi / kHistorySize);
    return static_cast<double>(15.0L * std::sin(static_cast<long double>(x)));
}
