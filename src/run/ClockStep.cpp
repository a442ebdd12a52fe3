#include "run/ClockStep.h"

#include "core/Clock.h"

#include <utility>

void ClockStep::after(int ms, std::function<void()> step)
{
    cancel();
    auto* context = new QObject(&m_owner);
    m_pending = context;
    m_clock.singleShot(ms, context, [this, context, step = std::move(step)] {
        m_pending = nullptr;
        context->deleteLater();
        step();
    });
}

void ClockStep::cancel()
{
    delete std::exchange(m_pending, nullptr);
}
