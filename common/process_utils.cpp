/*
 * Finds this machine's address through the adapter source it is handed, splits texts, and reads
 * small per-user files below the program folder. The functions keep no state of their own and tell
 * a failure by an empty or zero result.
 */
#include "common/process_utils.h"

#include <utility>

#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "platform/program_dir.h"

std::string GetProgramDir() { return platform::ProgramDirGbk(); }

std::optional<platform::AdapterInfo> FindAdapterWithGateway(const platform::AdapterSource& adapters) {
  for (auto& adapter : adapters()) {
    // "0.0.0.0" is seven characters: an adapter without a gateway.
    if (adapter.gatewayText.size() > 7) return std::move(adapter);
  }
  return std::nullopt;
}

uint32_t GetLocalAdapterIp(const platform::AdapterSource& adapters, std::string& ipText) {
  const auto adapter = FindAdapterWithGateway(adapters);
  if (!adapter) return 0;
  // Set before the conversion, so an address text that does not parse returns 0 yet leaves ipText
  // changed.
  ipText = adapter->ipText;
  uint32_t ip = 0;
  return platform::TextToIpv4(ipText, ip) ? ip : 0;
}

std::vector<std::string> SplitText(const std::string& text, const std::string& separators, bool dropEmpty,
                                   const std::string& filler) {
  std::vector<std::string> items;
  if (text.empty() || separators.empty()) return items;
  auto add = [&](size_t from, size_t to) {
    if (from < to) {
      items.push_back(text.substr(from, to - from));
    } else if (!dropEmpty) {
      items.push_back(filler);
    }
  };
  size_t c = 0;
  for (size_t e; (e = text.find_first_of(separators, c)) != std::string::npos; c = e + 1) add(c, e);
  // The piece after the last separator. "a,,b," split at "," gives a, filler, b, filler, or just a
  // and b with dropEmpty; an empty text gives no items at all, not one filler.
  add(c, text.size());
  return items;
}

std::string ReadUserDescription(uint32_t uid) { return ReadUserCacheFile(uid, ".desc"); }

std::string ReadUserCacheFile(uint32_t uid, const std::string& extension) {
  const std::string path = GetProgramDir() + "user/" + FormatUInt(static_cast<int32_t>(uid)) + extension;
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return {};
  const size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  return bytes;
}
