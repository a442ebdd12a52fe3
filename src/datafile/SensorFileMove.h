#pragma once

#include <QString>

// A place's data files follow it to another probe: the daily folder named by the old probe's ROM code
// ("…/DATA/<from>/") becomes the new one's, and so does the user's own file beside the primary's
// ("<base>-<from>.<ext>", with its day index). Only for a place other than the primary, whose files are
// named by no ROM code and stay where they are. Either kind that exists moves; when any target exists
// already nothing moves. Returns why the files could not move (shown to the user), empty when they moved
// or there were none. The data file must hold none of them open.
QString moveSensorFiles(const QString& dataDir, const QString& userFile, const QString& from,
                        const QString& to);
