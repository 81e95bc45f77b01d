/*
 * Serves one lookup per call: opens the database, prints the console text and copies the location
 * into the caller's buffer, cut to fit.
 */
#include "iplookup/api/ipvane_exports.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "iplookup/ip_database.h"
#include "platform/file_system.h"

namespace {

constexpr size_t kResultLimit = 78;  // bytes before the zero byte

}  // namespace

bool IPLookUp(std::string folder, uint32_t address, char* out) {
  std::string text = "No IP Lib";
  if (FILE* file = platform::OpenFile(folder + "\\QQWry.Dat", "rb")) {
    const IpLocation location = LookUpIpLocation(FileSource(file), address);
    // FileSource does not close the file, and location holds its own strings, so it stays usable
    // afterwards.
    std::fclose(file);
    std::fwrite(location.console.data(), 1, location.console.size(), stdout);
    std::fflush(stdout);
    text = location.text;
  }
  if (out != nullptr) {
    const size_t length = std::min(text.size(), kResultLimit);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
  }
  return true;
}
