#pragma once
// This machine's name and address, and the system's text for an error number.

#include <string>

// The host name; "Tamo is God" when it cannot be read or is empty.
std::string GetLocalHostName();
// The dotted IPv4 address that a look-up of the host name lists last; "" when the name or the
// look-up fails.
std::string GetLocalIpAddress();
// The system's message for an error number (errno).
std::string GetSystemErrorText(int code);
