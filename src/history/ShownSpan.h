#pragma once

#include "history/WallTime.h"

// The part of the loaded span the chart shows, with the zoom and pan that change it. The shown part
// stays inside the whole span and is never shorter than kShortest.
class ShownSpan
{
public:
    // The shortest span a zoom reaches: a few readings still show as a curve.
    static constexpr WallSeconds kShortest = 2 * kSecondsPerMinute;

    void setWhole(WallSeconds from, WallSeconds to);
    // Narrows (factor < 1) or widens (factor > 1) the shown span, keeping `at` where it is on the screen.
    void zoom(WallSeconds at, double factor);
    // Moves the shown span by `seconds` (later when positive), stopping at the ends of the whole span.
    void pan(WallSeconds seconds);
    // Shows [from, to), cut to the whole span.
    void show(WallSeconds from, WallSeconds to);
    // Shows the whole span again.
    void reset() { show(m_wholeFrom, m_wholeTo); }

    WallSeconds from() const { return m_from; }
    WallSeconds to() const { return m_to; }
    WallSeconds wholeFrom() const { return m_wholeFrom; }
    WallSeconds wholeTo() const { return m_wholeTo; }
    bool showsWhole() const { return m_from == m_wholeFrom && m_to == m_wholeTo; }

private:
    WallSeconds m_wholeFrom = 0;
    WallSeconds m_wholeTo = kShortest;
    WallSeconds m_from = 0;
    WallSeconds m_to = kShortest;
};
