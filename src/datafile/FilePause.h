#pragma once

#include <functional>

struct ProgramState;

// The handshake that lets the user-interface thread close or reopen the data file while the
// measuring thread may be writing. The measuring loop answers FilePause 1 with 2 at its next
// counted cycle and writes nothing until FilePause is 0 again.

// When measuring: sets FilePause to 1 and waits until the loop answers 2 or `threadEnded` says its
// thread has ended.
// The wait serves the user-interface thread's timers, paints and queued calls (the loop's
// synchronous calls among them) but no user input, so a second click cannot re-enter the command
// that is waiting; it does not spin.
void pauseDataFile(ProgramState& state, const std::function<bool()>& threadEnded);

// Lets the loop write again (FilePause 0).
void resumeDataFile(ProgramState& state);
