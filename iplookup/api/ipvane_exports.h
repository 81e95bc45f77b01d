#pragma once
// The export of the IP location library (Ipvane), looked up by name by the desktop program.

#include <cstdint>
#include <string>

// Writes the location of address (first octet in the top byte) from folder + "\QQWry.Dat" into
// out, ended by a zero byte, at most 79 bytes in all: the place name, "No IP Lib" when the
// database cannot be opened, or "未知" where it does not know. Always true.
extern "C" __attribute__((visibility("default"))) bool IPLookUp(std::string folder, uint32_t address, char* out);
