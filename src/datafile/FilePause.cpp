#include "datafile/FilePause.h"

#include "core/ProgramState.h"

#include <QEventLoop>
#include <QTimer>

namespace {
// How often the wait looks at FilePause; the loop answers within one cycle of about 750 ms.
constexpr int kPollMs = 10;
} // namespace

void pauseDataFile(ProgramState& state, const std::function<bool()>& threadEnded)
{
    if (state.Measuring.load() != 1)
        return;
    state.FilePause = FilePauseStep::Asked;
    const auto done = [&] { return state.FilePause.load() == FilePauseStep::KeptAway || threadEnded(); };
    if (done())
        return;

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void resumeDataFile(ProgramState& state)
{
    state.FilePause = FilePauseStep::None;
}
