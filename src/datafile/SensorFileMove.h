#pragma once

#include <QString>

// A place's data files follow it to another probe: the daily folder named by the old probe's ROM code
// ("…/DATA/<from>/") becomes the new one's, and so does the user's own file beside the primary's
// ("<base>-<from>.<ext>", with its day index). Only for a place other than the primary, whose files are
// named by no ROM code and stay where they are. Either kind that exists moves. The new probe's own files,
// which it wrote from the moment it was found until the user gave it the place, are not mixed in and not
// lost: they move aside first, each to its name with `asideSuffix` appended (".before-20270103-104512").
// All of it or nothing: when an aside name is taken too, or a rename fails, everything stays or goes back.
// Returns why the files could not move (shown to the user), empty when they moved or there were none. The
// data file must hold none of them open.
QString moveSensorFiles(const QString& dataDir, const QString& userFile, const QString& from,
                        const QString& to, const QString& asideSuffix);
