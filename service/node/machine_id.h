#pragma once
// The machine's identity for registration: 32 bits of the system's machine-id file, and the
// computer name.

#include <cstdint>
#include <string>

// The first 32 bits (eight hex digits) of the machine-id file; 0 when no file can be read.
uint32_t ReadMachineSerial(const std::string& path = "/etc/machine-id");
// The Base64 text of the serial's four bytes in little-endian order (8 characters).
std::string MachineIdText(uint32_t serial);
// The host name, at most 255 characters; empty when it cannot be read.
std::string ComputerName();
