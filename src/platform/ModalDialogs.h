#pragma once

class QDialog;

// Rejects every dialog shown now, as if cancelled, except `keep`: a close request does not wait for
// the program's own dialogs, nor for a message box or the desktop's colour or file chooser opened from
// one of them. Each dialog's own event loop returns and the code that opened it goes on as after a
// cancel (a nested one's loop returns first, as loops always unwind). User-interface thread only.
void rejectOpenDialogs(const QDialog* keep = nullptr);
