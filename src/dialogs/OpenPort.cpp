/*
 * Moves the adapter to another port and keeps the menu and status bar in step with the outcome.
 */
#include "OpenPort.h"

#include "Adapter.h"
#include "MessageBoxes.h"
#include "PortView.h"
#include "Texts.h"

bool openPort(std::uint8_t p, Adapter& adapter, PortView& view, MessageBoxes& messages)
{
    adapter.kpDone();
    view.uncheckAllPorts();
    // Port 0 stops here, with the old port already closed.
    if (p == 0)
        return false;
    if (adapter.kpInit(p) != 0) {
        view.checkPort(p);
        view.setPortPanel(Texts::PortPanel.arg(int{p}));
        return true;
    }
    messages.show(MsgIcon::Error, Texts::PortUnavailable.arg(int{p}));
    view.setPortPanel(QString());
    return false;
}
