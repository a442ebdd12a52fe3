#include "history/ShownSpan.h"

#include <algorithm>
#include <cmath>

void ShownSpan::setWhole(WallSeconds from, WallSeconds to)
{
    m_wholeFrom = from;
    m_wholeTo = std::max(to, from + kShortest);
    reset();
}

void ShownSpan::show(WallSeconds from, WallSeconds to)
{
    const WallSeconds whole = m_wholeTo - m_wholeFrom;
    const WallSeconds length = std::clamp(to - from, std::min(kShortest, whole), whole);
    m_from = std::clamp(from, m_wholeFrom, m_wholeTo - length);
    m_to = m_from + length;
}

void ShownSpan::zoom(WallSeconds at, double factor)
{
    at = std::clamp(at, m_from, m_to);
    const auto scaled = [&](WallSeconds d) {
        return static_cast<WallSeconds>(std::llround(static_cast<double>(d) * factor));
    };
    WallSeconds before = scaled(at - m_from);
    WallSeconds after = scaled(m_to - at);
    // Never narrower than the shortest span, with `at` still at its share of it.
    if (before + after < kShortest) {
        const double share =
            (m_to > m_from) ? static_cast<double>(at - m_from) / static_cast<double>(m_to - m_from) : 0.5;
        before = static_cast<WallSeconds>(std::llround(static_cast<double>(kShortest) * share));
        after = kShortest - before;
    }
    show(at - before, at + after);
}

void ShownSpan::pan(WallSeconds seconds)
{
    show(m_from + seconds, m_to + seconds);
}
