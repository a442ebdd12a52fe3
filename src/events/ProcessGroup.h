#pragma once

#include <sys/types.h>

// The process group an alarm command runs in (it becomes the group's leader, so the group's number is
// its process id). What the command started stays in the group unless it left on purpose (setsid), so
// signalling the group reaches it even after the command itself has ended.
namespace ProcessGroup {
// Sends the signal to every member; false when there is none.
bool signal(pid_t group, int signal);
// A member that still runs, by /proc: one that has ended but waits to be reaped (a zombie, whose new
// parent reaps it in its own time) does not count.
bool hasRunningMember(pid_t group);
} // namespace ProcessGroup
