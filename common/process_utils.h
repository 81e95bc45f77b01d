#pragma once
// Small helpers used across the service: program folder, local adapter address, text splitting
// and the user description file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/network_adapters.h"

// The program folder as GBK text, ending in "/" (or $VORN_HOME).
std::string GetProgramDir();

// The first of the adapters with a gateway.
std::optional<platform::AdapterInfo> FindAdapterWithGateway(const platform::AdapterSource& adapters);
// Host-order IPv4 address of the first adapter with a gateway (its dotted text in ipText);
// 0 and ipText unchanged when there is none.
uint32_t GetLocalAdapterIp(const platform::AdapterSource& adapters, std::string& ipText);

std::vector<std::string> SplitText(const std::string& text, const std::string& separators, bool dropEmpty,
                                   const std::string& filler);

// The text of "user/<uid><extension>" in the program folder up to its first zero byte; "" when
// missing.
std::string ReadUserCacheFile(uint32_t uid, const std::string& extension);
// ReadUserCacheFile of ".desc".
std::string ReadUserDescription(uint32_t uid);
