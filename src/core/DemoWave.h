#pragma once

#include <cstdint>

// The demonstration reading for a given Phase: 15 * sin(Phase * 4pi / 140), two full periods per
// history length. The angle is formed in extended precision and rounded to a double before the sine,
// so the values are the same on every run.
double demoWave(std::uint8_t phase);
