#pragma once

#include <cstdint>

class Adapter;
class MessageBoxes;
class PortView;

// Closes the adapter library and opens it on port p (0 = none), marking the port in the port menu
// and the status bar. A port that does not open is reported in a message box and leaves the
// library closed, no port checked and the port panel empty. Returns true when the port is open.
bool openPort(std::uint8_t p, Adapter& adapter, PortView& view, MessageBoxes& messages);
