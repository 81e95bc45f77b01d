/*
 * Judges paths in two ways that complement each other. IsAcceptableVirtualPath looks at the text
 * alone, before anything is opened, while IsSharedRealLocation asks the file system where a local
 * path ends up once links are resolved. Both refuse the private folder, the first by its GBK name
 * and the second by its on-disk name. The separator searches step over double-byte characters as a
 * whole.
 */
#include "service/transfer/share_paths.h"

#include <algorithm>
#include <vector>

#include "common/gbk_text.h"
#include "platform/file_system.h"

namespace {

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// Index of the last "/" or "\" character, or npos.
size_t LastSeparator(const std::string& gbk) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < gbk.size(); ++i) {
    // The scan has to run forward: from the end, a "\" byte could not be told from the second half
    // of a character. A lead byte at the very end has no partner and counts as a single character.
    if (IsLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size()) {
      ++i;
    } else if (gbk[i] == '/' || gbk[i] == '\\') {
      last = i;
    }
  }
  return last;
}

bool IsUnder(const std::string& real, const std::string& baseReal) {
  if (real == baseReal || baseReal == "/") return true;
  // The "/" check keeps neighbours apart: "/srv/public" begins with "/srv/pub", but its character
  // at index 8 is "l", so it is not inside.
  return real.size() > baseReal.size() && real.compare(0, baseReal.size(), baseReal) == 0 &&
         real[baseReal.size()] == '/';
}

// Whether a real (on-disk) path below baseReal passes through a private folder.
bool EntersPrivateFolder(const std::string& real, const std::string& baseReal) {
  // Real paths come in the platform's own encoding, so the GBK name is converted once before it is
  // compared.
  static const std::string privateName = [] {
    std::string native;
    platform::NativePath(PrivateFolderName(), native);
    return native;
  }();
  // The base is cut off first, so a private folder name within the base's own path does not count.
  const std::string below = baseReal == "/" ? real : real.substr(std::min(baseReal.size(), real.size()));
  size_t start = 0;
  while (start <= below.size()) {
    const size_t slash = below.find('/', start);
    const size_t end = slash == std::string::npos ? below.size() : slash;
    if (below.compare(start, end - start, privateName) == 0 && end - start == privateName.size()) return true;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return false;
}

}  // namespace

const std::string& PrivateFolderName() { return GBK("私有资源"); }

bool HasBackslash(const std::string& gbk) {
  for (size_t i = 0; i < gbk.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size()) {
      ++i;
    } else if (gbk[i] == '\\') {
      return true;
    }
  }
  return false;
}

bool IsAcceptableVirtualPath(const std::string& virtualPath) {
  if (virtualPath.empty() || virtualPath[0] != '/' || HasBackslash(virtualPath)) return false;
  // "/" never occurs inside a GBK character, so the segments can be cut bytewise.
  std::vector<std::string> segments;
  size_t start = 1;
  for (size_t slash; (slash = virtualPath.find('/', start)) != std::string::npos; start = slash + 1) {
    segments.push_back(virtualPath.substr(start, slash - start));
  }
  // "/a/" gives "a" and an empty last segment and passes; "/a//b" gives "a", an empty one and "b",
  // and is refused.
  segments.push_back(virtualPath.substr(start));
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string& segment = segments[i];
    if (segment.empty()) {
      // Only the last segment may be empty: "/" itself, or one trailing "/".
      if (i + 1 != segments.size()) return false;
      continue;
    }
    if (segment == ".." || segment == PrivateFolderName()) return false;
  }
  return true;
}

std::string WithoutTrailingSeparator(const std::string& folder) {
  if (folder.size() <= 1) return folder;
  const size_t last = LastSeparator(folder);
  // Because the search goes by character, a folder whose last character merely ends in the "\"
  // byte stays whole.
  if (last == folder.size() - 1) return folder.substr(0, last);
  return folder;
}

bool IsSharedRealLocation(const std::string& base, const std::string& path) {
  std::string baseReal;
  if (!platform::RealPath(base, baseReal)) return true;
  std::string candidate = path;
  for (;;) {
    std::string real;
    // The first candidate that exists decides. With base "/pub" and nothing below it, "/pub/a/b"
    // is tried, then "/pub/a", then "/pub", which passes.
    if (platform::RealPath(candidate, real)) return IsUnder(real, baseReal) && !EntersPrivateFolder(real, baseReal);
    // Not there: judge by the nearest parent that exists. The walk ends at base at the latest.
    const size_t last = LastSeparator(candidate);
    if (last == std::string::npos || candidate.size() <= base.size()) return false;
    // Cutting at index 0 would leave an empty text, so the "/" itself is kept.
    candidate.resize(last == 0 ? 1 : last);
  }
}
