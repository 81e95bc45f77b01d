/*
 * Decides which version the service reports by comparing the built-in one with the one recorded
 * beside the executable. One parser both validates version texts and supplies the numbers to
 * compare, so an unreadable, malformed or older record falls back to the built-in version.
 */
#include "service/foundation/installed_version.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/file_system.h"
#include "platform/program_dir.h"
#include "platform/text_encoding.h"
#include "service/foundation/config_defaults.h"

namespace {

// The numbers of a version text; empty when it is none.
std::vector<uint32_t> VersionNumbers(const std::string& version) {
  std::vector<uint32_t> numbers;
  size_t start = 0;
  for (;;) {
    const size_t dot = version.find('.', start);
    const std::string part = version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // An empty part covers "", "806." and "1..2"; nine digits keep a number at 999999999 or less,
    // which fits 32 bits; the count check refuses a fifth number.
    if (part.empty() || part.size() > 9 || numbers.size() == 4) return {};
    uint32_t number = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return {};
      number = number * 10 + static_cast<uint32_t>(c - '0');
    }
    numbers.push_back(number);
    if (dot == std::string::npos) return numbers;
    start = dot + 1;
  }
}

}  // namespace

bool IsVersionText(const std::string& version) { return !VersionNumbers(version).empty(); }

int CompareVersions(const std::string& a, const std::string& b) {
  std::vector<uint32_t> x = VersionNumbers(a);
  std::vector<uint32_t> y = VersionNumbers(b);
  const size_t n = std::max(x.size(), y.size());
  // Padding with zeros makes "807" equal to "807.0" and older than "807.1".
  x.resize(n, 0);
  y.resize(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

std::string InstalledVersionIn(const std::string& programFilesNative) {
  std::string folder;
  std::string bytes;
  if (!platform::Utf8ToGbk(programFilesNative, folder) ||
      !platform::ReadWholeFile(platform::JoinPath(folder, kInstalledVersionFile), bytes)) {
    return kConfigVersion;
  }
  // Only the first line counts; without a line break the whole content is taken.
  const std::string recorded = bytes.substr(0, bytes.find_first_of("\r\n"));
  return IsVersionText(recorded) && CompareVersions(recorded, kConfigVersion) > 0 ? recorded : kConfigVersion;
}

std::string InstalledVersion() {
  const std::string program = platform::ExecutablePath();
  // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the folder is empty.
  return InstalledVersionIn(program.substr(0, program.rfind('/') + 1));
}
