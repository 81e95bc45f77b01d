/*
 * Builds the keys that name sources, with a prefix for each kind, and writes addresses as text.
 */
#include "service/transfer/transfer_source.h"

std::string PeerSourceKey(uint32_t uid) { return "vorn:" + std::to_string(uid); }
std::string HttpSourceKey(const std::string& host) { return "http:" + host; }
std::string FtpSourceKey(const std::string& host) { return "ftp:" + host; }

// Highest byte first: 0xC0A80001 gives 192.168.0.1.
std::string DottedIp(uint32_t hostIp) {
  return std::to_string(hostIp >> 24) + "." + std::to_string((hostIp >> 16) & 0xFF) + "." +
         std::to_string((hostIp >> 8) & 0xFF) + "." + std::to_string(hostIp & 0xFF);
}
