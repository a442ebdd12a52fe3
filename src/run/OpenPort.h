#pragma once

#include <cstdint>

class Adapter;
class MessageBoxes;

// Closes the adapter library and opens it on port p (0 = none). A port that does not open is reported in
// a message box and leaves the library closed. Returns true when the port is open.
bool openPort(std::uint8_t p, Adapter& adapter, MessageBoxes& messages);
