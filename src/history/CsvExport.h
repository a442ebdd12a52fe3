#pragma once

#include "history/HistorySeries.h"

#include <QIODevice>

// Writes the readings of [from, to) as CSV: a header line, then one line per reading with its local date
// and time in ISO 8601 ("2026-12-15T09:05:03"), the temperature and the lower and upper permitted limit
// in the data files' form (one decimal, "." as the decimal point: "20.0"); a failed reading has an empty
// temperature. Lines end with CR LF, as
// RFC 4180 has it. Returns false when the device would not take everything.
bool writeCsv(const HistorySeries& series, WallSeconds from, WallSeconds to, QIODevice& out);
