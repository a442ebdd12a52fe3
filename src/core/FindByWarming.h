#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// "Найти датчик": the user warms one probe in hand, and the sensor whose reading rises fastest is the
// one held. A pure rule over each sensor's readings since the search began.
//
// A sensor's rise is its newest reading above the lowest of its last kWindow readings (a hand warms a
// probe by a degree or more within a few readings; a room drifts by hundredths). The warmest sensor is
// named only when its rise reaches kMinRise, which a DS18B20's noise (a sixteenth or two) never does,
// and is at least kLead times the second's, so two probes warming together (the sun, a heater) name
// neither.
namespace FindByWarming {

inline constexpr std::size_t kWindow = 5;
inline constexpr double kMinRise = 0.5; // °C
inline constexpr double kLead = 2.0;

// The rise over the last kWindow of `readings` (oldest first); 0 with fewer than two.
double rise(std::span<const double> readings);

// The index of the sensor held in hand, when one stands out; `series` holds each sensor's good readings
// since the search began, oldest first (a failed reading left out).
std::optional<std::size_t> warmest(const std::vector<std::vector<double>>& series);

} // namespace FindByWarming
