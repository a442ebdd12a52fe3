#pragma once

#include "LineReading.h"
#include "core/DataLineWriter.h"
#include "core/ProgramState.h"

#include <QObject>

#include <atomic>
#include <functional>

// Runs in each synchronous call of the loop stand-in, on the user-interface thread; set and read there
// only. (The call itself captures nothing: the thread sanitizer cannot see Qt hand a capture over.)
inline std::function<void()> g_loopStandInUiCall;

// The data-file steps of one counted cycle of the measuring loop, followed by its synchronous display
// call on the user-interface thread, repeated as fast as possible. Run it on a thread of its own; every
// line goes through the given writer.
struct LoopStandIn
{
    LoopStandIn(ProgramState& s, DataLineWriter& w) : state(s), writer(w) {}

    ProgramState& state;
    DataLineWriter& writer;
    QObject ui; // lives on the user-interface thread
    std::atomic<bool> answersPause{true};
    std::atomic<bool> stop{false};
    std::atomic<int> cycles{0};
    std::atomic<int> lines{0};
    std::atomic<int> pauses{0};    // pause requests answered
    std::atomic<bool> done{false}; // set as the thread's last step: the tests' view of its end

    void run()
    {
        loop();
        done = true;
    }

    void loop()
    {
        while (!stop) {
            if (answersPause && state.FilePause == FilePauseStep::Asked) {
                state.FilePause = FilePauseStep::KeptAway;
                ++pauses;
            }
            if (state.Save == Logging::On && state.FilePause == FilePauseStep::None) {
                if (!writer.writeLine(lineReading(21.0, -55.0, 125.0)))
                    return;
                ++lines;
            }
            QMetaObject::invokeMethod(
                &ui,
                [] {
                    if (g_loopStandInUiCall)
                        g_loopStandInUiCall();
                },
                Qt::BlockingQueuedConnection);
            ++cycles;
        }
    }
};
