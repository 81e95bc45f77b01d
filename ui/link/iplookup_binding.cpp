/*
 * Turns a dotted address into one 32-bit number and asks the location library for its place name,
 * with the library loaded and freed by the two functions before it.
 */
#include "ui/link/iplookup_binding.h"

#include <cstdint>

#include "common/gbk_text.h"
#include "common/text_numbers.h"
#include "iplookup/api/ipvane_exports.h"

namespace {

constexpr size_t kPlaceBufferSize = 256;

}  // namespace

bool LoadIpvaneLibrary(LibraryModule& ipvane, const std::string& libraryFolder, MessageBoxSink& boxes) {
  return ipvane.LoadOrTell(libraryFolder, kIpvaneLibraryFile, boxes, GBK("提示"),
                           GBK("无法装载IP物理地址查询的动态库"));
}

bool FreeIpvaneLibrary(LibraryModule& ipvane) {
  ipvane.Free();
  return true;
}

std::string IpvaneIPLookUp(const LibraryModule& ipvane, const std::string& programFolder, const std::string& address) {
  if (!ipvane.IsLoaded()) return {};
  const size_t dot1 = address.find('.');
  // A missing dot is carried on as npos. Searching from npos + 1 would wrap to 0 and find the
  // first dot again, so "10.1" would seem to have three.
  const size_t dot2 = dot1 == std::string::npos ? dot1 : address.find('.', dot1 + 1);
  const size_t dot3 = dot2 == std::string::npos ? dot2 : address.find('.', dot2 + 1);
  if (dot3 == std::string::npos) return {};
  const uint32_t a = static_cast<uint32_t>(StringToInt(address.substr(0, dot1)));
  const uint32_t b = static_cast<uint32_t>(StringToInt(address.substr(dot1 + 1, dot2 - dot1 - 1)));
  const uint32_t c = static_cast<uint32_t>(StringToInt(address.substr(dot2 + 1, dot3 - dot2 - 1)));
  const uint32_t d = static_cast<uint32_t>(StringToInt(address.substr(dot3 + 1)));
  auto* lookUp = ipvane.Find<decltype(IPLookUp)>("IPLookUp");
  if (lookUp == nullptr) return {};
  char place[kPlaceBufferSize] = {};
  lookUp(programFolder, (a << 24) + (b << 16) + (c << 8) + d, place);
  return place;
}
